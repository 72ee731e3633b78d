#pragma once

#include "core/UnhostedEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <utility>

class NoxRootScaleHandler;
struct ModDisplayValues;

// Pairs of (sample position, transpose index 0..24) caught from the MIDI input
// during one block.
using TransposeEvents = juce::Array<std::pair<int, int>>;
// (unused, chainer snapshot 0..7 chosen by a snapshot key, or -1).
using SnapshotSelection = std::pair<int, int>;

// Base of the main engine and the modulation engine: never hosted, driven
// only through its own operations.
class NoxAudioProcBase : public UnhostedEngine
{
public:
    NoxAudioProcBase() = default;
    ~NoxAudioProcBase() override = default;

    virtual void prepare (const juce::dsp::ProcessSpec& spec) { processSpec = spec; }
    virtual void process (juce::MidiBuffer& hostMidi,
                          juce::MidiBuffer& output,
                          NoxRootScaleHandler& scale,
                          ModDisplayValues* displayValues,
                          TransposeEvents& transposeEvents,
                          SnapshotSelection& snapshotSelection,
                          const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                          int& numSamples)
    {
        juce::ignoreUnused (hostMidi, output, scale, displayValues, transposeEvents, snapshotSelection, position, numSamples);
    }
    virtual void setBpm (float newBpm) { bpm = (double) newBpm; }


    juce::dsp::ProcessSpec processSpec { 10000.0, 10, 2 };
    double bpm = 10.0;
    std::atomic<bool> alignToBeat { false };
    bool waitingForStart = true;
    std::atomic<int> midiChannel { 1 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxAudioProcBase)
};
