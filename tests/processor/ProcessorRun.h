#pragma once

// The real processor driven by a moving host transport, block by block, with
// every output event kept at its absolute sample position.
#include "processor/PluginProcessor.h"
#include "support/FakePlayHead.h"
#include "engine/EngineRig.h"

#include <functional>
#include <vector>

namespace nox::test
{
// A note as a listener hears it: from its note-on to the first later note-off
// of the same key and channel.
struct HeardNote
{
    juce::int64 on = 0, off = -1;
    int number = 0, channel = 1;
};

// Pairs note-ons and note-offs key by key, oldest first. A note-off without a
// sounding note of its key is counted in unmatchedOffs.
inline std::vector<HeardNote> heardNotes (const std::vector<TimedEvent>& events, int* unmatchedOffs = nullptr)
{
    std::vector<HeardNote> notes;
    int unmatched = 0;
    for (const auto& e : events)
    {
        if (e.isNoteOn())
        {
            notes.push_back ({ e.sample, -1, e.data1, e.channel() });
        }
        else if (e.isNoteOff())
        {
            bool found = false;
            for (auto& n : notes)
                if (n.off < 0 && n.number == e.data1 && n.channel == e.channel())
                {
                    n.off = e.sample;
                    found = true;
                    break;
                }
            if (! found)
                ++unmatched;
        }
    }
    if (unmatchedOffs != nullptr)
        *unmatchedOffs = unmatched;
    return notes;
}

struct ProcessorRun
{
    explicit ProcessorRun (int maxBlockSize, double sampleRate = 48000.0) : rate (sampleRate)
    {
        processor.setPlayHead (&head);
        processor.prepareToPlay (rate, maxBlockSize);
        if (auto* engine = processor.getEngine())
            engine->seedRandomGenerators (77);
        buffer.setSize (2, maxBlockSize);
        midi.ensureSize (8192);
        events.reserve (100000);
    }

    ~ProcessorRun() { processor.setPlayHead (nullptr); }

    void renderBlock (int n)
    {
        buffer.setSize (2, n, false, false, true);
        midi.clear();
        while (nextInput < input.size() && input[nextInput].first < rendered + n)
        {
            const auto& e = input[nextInput++];
            if (e.first >= rendered)
                midi.addEvent (e.second, (int) (e.first - rendered));
        }
        processor.processBlock (buffer, midi);
        for (const auto meta : midi)
            events.push_back ({ rendered + meta.samplePosition, meta.data[0], meta.numBytes > 1 ? meta.data[1] : (juce::uint8) 0,
                                meta.numBytes > 2 ? meta.data[2] : (juce::uint8) 0 });
        rendered += n;
        head.advance (n, rate);
    }

    // Blocks of blockSize (the last one shorter) up to total samples more.
    void render (juce::int64 total, int blockSize)
    {
        render (total, [blockSize] { return blockSize; });
    }

    // Blocks whose sizes the function gives.
    void render (juce::int64 total, const std::function<int()>& nextBlockSize)
    {
        const auto end = rendered + total;
        while (rendered < end)
            renderBlock ((int) std::min<juce::int64> (juce::jmax (1, nextBlockSize()), end - rendered));
    }

    // One stopped block: every sounding note ends.
    void stop (int blockSize = 512)
    {
        head.playing = false;
        renderBlock (blockSize);
    }

    void set (int index, float plainValue) { processor.setParameterByIndex (index, plainValue); }

    // Host MIDI for the blocks to come: each message goes to the block that
    // holds its sample. Add them in order of their samples.
    void addInput (juce::int64 sample, const juce::MidiMessage& message) { input.emplace_back (sample, message); }

    double rate;
    Noxdrav2AudioProcessor processor;
    FakePlayHead head;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<TimedEvent> events;
    juce::int64 rendered = 0;
    std::vector<std::pair<juce::int64, juce::MidiMessage>> input;
    size_t nextInput = 0;
};
} // namespace nox::test
