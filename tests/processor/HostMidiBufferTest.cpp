// The processor hands its MIDI to a host buffer of the size JUCE's VST3 wrapper
// reserves (2048 bytes, kept from block to block) without allocating on the
// audio thread, also when the block's output does not fit in it: long blocks,
// every matrix row sending, the host's own events passed through.
#include "processor/FullLoadTestSetup.h"
#include "support/AllocationGuard.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
namespace fl = nox::test::fullload;

constexpr double sampleRate = 48000.0;
// What JUCE's VST3 wrapper reserves for the MIDI buffer it hands the plug-in.
constexpr size_t wrapperMidiBufferBytes = 2048;
// JUCE's buffer reserve rounds 2048 bytes up to this capacity.
constexpr size_t wrapperMidiBufferCapacity = 2048 + 2048 / 2 + 8;
// Fits in it alone (8 bytes each), not together with what the plug-in adds.
constexpr int hostEventsPerBlock = 340;

struct Output
{
    int hostEvents = 0, noteOns = 0, pitchBends = 0, controllers = 0;
    size_t largestBlockBytes = 0;
};

void fillHostInput (juce::MidiBuffer& midi, int blockSize, int events)
{
    midi.clear();
    // Aftertouch on channel 16, which nothing of ours sends.
    for (int i = 0; i < events; ++i)
        midi.addEvent (juce::MidiMessage::channelPressureChange (16, i % 128), i * blockSize / events);
}

void collect (const juce::MidiBuffer& midi, Output& out)
{
    out.largestBlockBytes = juce::jmax (out.largestBlockBytes, (size_t) midi.data.size());
    for (const auto meta : midi)
    {
        const auto status = meta.data[0] & 0xf0;
        if (status == 0xd0 && (meta.data[0] & 0x0f) == 15)
            ++out.hostEvents;
        else if (status == 0x90 && meta.data[2] > 0)
            ++out.noteOns;
        else if (status == 0xe0)
            ++out.pitchBends;
        else if (status == 0xb0)
            ++out.controllers;
    }
}

class HostMidiBuffer : public testing::TestWithParam<bool>
{
};
} // namespace

TEST_P (HostMidiBuffer, LongDenseBlocksAllocateNothing)
{
    const bool thru = GetParam();
    constexpr int blockSize = 4096;

    Noxdrav2AudioProcessor p;
    nox::test::FakePlayHead head;
    p.setPlayHead (&head);
    p.prepareToPlay (sampleRate, blockSize);
    fl::setFullPattern (p);
    fl::setFourLfos (p);
    fl::setEightRows (p);
    p.midiThru = thru;

    juce::AudioBuffer<float> audio (2, blockSize);
    size_t allocations = 0;
    Output out;

    // The host's audio thread with one buffer of the wrapper's size, kept
    // across blocks as the wrapper keeps its own: a warm-up with little of the
    // host's MIDI, then dense blocks.
    std::thread audioThread ([&] {
        juce::MidiBuffer hostMidi;
        hostMidi.ensureSize (wrapperMidiBufferBytes);
        for (int b = 0; b < 40; ++b)
        {
            fillHostInput (hostMidi, blockSize, 10);
            p.processBlock (audio, hostMidi);
            head.advance (blockSize, sampleRate);
        }
        for (int b = 0; b < 60; ++b)
        {
            fillHostInput (hostMidi, blockSize, hostEventsPerBlock);
            {
                nox::test::ScopedThreadAllocationCount guard;
                p.processBlock (audio, hostMidi);
                allocations += guard.allocations();
            }
            collect (hostMidi, out);
            head.advance (blockSize, sampleRate);
        }
    });
    audioThread.join();
    p.setPlayHead (nullptr);

    EXPECT_EQ (allocations, 0u);
    const int blocks = 60;
    EXPECT_EQ (out.hostEvents, thru ? blocks * hostEventsPerBlock : 0);
    EXPECT_GT (out.noteOns, 20);
    EXPECT_GT (out.pitchBends, 100);
    EXPECT_GT (out.controllers, 100);
    if (thru)
    {
        EXPECT_GT (out.largestBlockBytes, wrapperMidiBufferCapacity) << "blocks larger than the wrapper's buffer";
    }
}

INSTANTIATE_TEST_SUITE_P (Thru, HostMidiBuffer, testing::Bool(),
                          [] (const testing::TestParamInfo<bool>& param) { return param.param ? "ThruOn" : "ThruOff"; });
