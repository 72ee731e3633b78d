/*
 * Runs the whole engine without a real host: the rig owns the records the engine works on, hands
 * it a fake play head block by block and gathers the MIDI it puts out. Tests change records, play
 * head or host MIDI between calls and then render. Event positions are shifted by the number of
 * samples rendered so far. That count also runs on while the host is stopped or jumps, so event
 * times are elapsed samples, not song positions.
 */
#pragma once

#include "engine/BlockChainerData.h"
#include "engine/MidiInputSettings.h"
#include "engine/MidiRecData.h"
#include "engine/NoxDRAV2_MainEngine.h"
#include "engine/NoxRootScaleHandler.h"
#include "engine/SeqBlockData.h"
#include "engine/SeqGlobals.h"
#include "modulation/LfoParams.h"
#include "modulation/ModulatorRecords.h"
#include "modulation/ModMatrixRow.h"
#include "modulation/ModSlotParams.h"
#include "modulation/MpeEnvParams.h"
#include "modulation/PallikParams.h"
#include "modulation/ProbLfoParams.h"
#include "modulation/SahParams.h"
#include "support/FakePlayHead.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace nox::test
{
// A MIDI event with its position counted from the first rendered sample.
struct TimedEvent
{
    juce::int64 sample = 0;
    juce::uint8 status = 0;
    int data1 = 0;
    int data2 = 0;

    // A note-on with velocity 0 counts as a note-off, as MIDI defines it, so an event is never
    // both.
    bool isNoteOn() const noexcept { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool isNoteOff() const noexcept { return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0); }
    // The low four bits hold 0 to 15: status 0x94 is channel 5.
    int channel() const noexcept { return (status & 0x0F) + 1; }
};

inline std::vector<juce::int64> samplesOf (const std::vector<TimedEvent>& events, bool noteOns)
{
    std::vector<juce::int64> result;
    for (const auto& e : events)
        if (noteOns ? e.isNoteOn() : e.isNoteOff())
            result.push_back (e.sample);
    return result;
}

// The engine on hand-made records, driven block by block like the processor
// drives it, with every output event collected at its absolute position.
struct EngineRig
{
    explicit EngineRig (double sampleRate = 48000.0, int maxBlock = 4096)
    {
        for (int i = 0; i < 8; ++i)
        {
            blocks[(size_t) i].buildStateTree (i);
            rows[(size_t) i].buildParameterIdList (i);
        }
        chainer.buildStateTree();
        engine = std::make_unique<NoxDRAV2_MainEngine> (chainer, blocks, globals, chainerPosition, sequencePosition,
                                                        modulators, rows, midiInputSettings, mapTree, recData);
        // A fixed seed keeps random choices the same from run to run.
        engine->seedRandomGenerators (1234);
        prepare (sampleRate, maxBlock);
        transposeEvents.ensureStorageAllocated (128);
        output.ensureSize (8192);
        hostMidi.ensureSize (1024);
    }

    void prepare (double sampleRate, int maxBlock)
    {
        // renderBlock moves the play head by this rate. It must match the rate given to the
        // engine, or host position and engine clocks would drift apart.
        rate = sampleRate;
        engine->prepare (juce::dsp::ProcessSpec { sampleRate, (juce::uint32) maxBlock, 2 });
    }

    // One block at the play head's position; events are appended to `events`,
    // then the play head moves on.
    void renderBlock (int n)
    {
        output.clear();
        // Cleared before the block and not after it, so that a test can still read the events of
        // the last block.
        transposeEvents.clearQuick();
        // Stays empty when hasPlayHead is false, which stands for a host that reports no position.
        juce::Optional<juce::AudioPlayHead::PositionInfo> position;
        if (hasPlayHead)
            position = head.getPosition();
        int samples = n;
        engine->process (hostMidi, output, scale, displayValues.data(), transposeEvents, snapshotSelection, position, samples);
        for (const auto meta : output)
        {
            const auto* d = meta.data;
            events.push_back ({ rendered + meta.samplePosition, d[0], meta.numBytes > 1 ? (int) d[1] : 0,
                                meta.numBytes > 2 ? (int) d[2] : 0 });
        }
        // Host events are meant for one block; left in place they would be played again in the
        // next.
        hostMidi.clear();
        rendered += n;
        head.advance (n, rate);
    }

    void render (juce::int64 totalSamples, int blockSize)
    {
        // The last block is cut to fit: 4000 samples in blocks of 512 are seven full blocks and
        // one of 416.
        const auto end = rendered + totalSamples;
        while (rendered < end)
            renderBlock ((int) (juce::int64) std::min<juce::int64> (blockSize, end - rendered));
    }

    std::vector<juce::int64> noteOns() const { return samplesOf (events, true); }
    std::vector<juce::int64> noteOffs() const { return samplesOf (events, false); }

    // What the engine is built on is declared before it and so outlives it. Tests write to these
    // records after construction, and the engine picks the changes up in later blocks.
    BlockChainerData chainer;
    std::array<SeqBlockData, 8> blocks;
    SeqGlobals globals;
    // -1 here and -10 below are also what the engine publishes while stopped.
    PublishedValue<int> chainerPosition { -1 };
    PublishedValue<int> sequencePosition { -10 };
    ModulatorRecords modulators;
    std::array<ModMatrixRow, 8> rows;
    MidiInputSettings midiInputSettings;
    juce::ValueTree mapTree { "MidiMapState" };
    MidiRecData recData;
    NoxRootScaleHandler scale;
    std::array<ModDisplayValues, 4> displayValues;
    std::unique_ptr<NoxDRAV2_MainEngine> engine;

    FakePlayHead head;
    bool hasPlayHead = true;
    double rate = 48000.0;
    juce::MidiBuffer hostMidi, output;
    TransposeEvents transposeEvents;
    SnapshotSelection snapshotSelection { -1, -1 };
    std::vector<TimedEvent> events;
    juce::int64 rendered = 0;
};
} // namespace nox::test
