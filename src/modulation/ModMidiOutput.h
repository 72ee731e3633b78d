#pragma once

#include "modulation/ModRouting.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

// Turns the matrix's pitch-bend and controller routings into MIDI on the
// output channel: at most one value per controller and one pitch bend every
// 135 samples, each only when it differs from the last one sent. Pitch bend
// returns to centre and the modulation wheel to 0 when their routings go.
//
// All rows aimed at one controller (the modulation wheel included) are summed
// into a single value, so each controller gets at most one message per
// emission point. The centre and wheel-reset messages count as sent values.
//
// Owned by the main engine; audio thread only.
class ModMidiOutput
{
public:
    static constexpr int emissionInterval = 135;

    ModMidiOutput();

    // Reserves the emission positions for blocks up to maximumBlockSize
    // (call from the owner's prepare; emit then never allocates).
    void prepare (int maximumBlockSize);

    // Forgets the values sent, so the next emission sends every current value.
    // Called in the first playing block after a stop, before emit.
    void reset() noexcept;

    // Once per block while the transport plays. controllerList is taken over
    // (its storage is exchanged with this object's), so the caller gets back an
    // unspecified list with its capacity kept and must clear it before refilling.
    // midiChannel 1..16; out-of-range values are limited.
    void emit (juce::MidiBuffer& output,
               const juce::dsp::AudioBlock<float>& controlBuffer,
               const ModRoutingList& pitchBendList,
               ModRoutingList& controllerList,
               int midiChannel,
               int numSamples);

    int countdown = 0;
    ModRoutingList controllerRoutings;
    juce::Array<int> emissionPositions;
    bool pitchBendActive = false;
    bool modWheelActive = false;
    float lastPitchBend = -1.0f;
    std::array<int, 128> lastControllerValue;

private:
    void computeEmissionPositions (int numSamples) noexcept;
    void emitPitchBend (juce::MidiBuffer& output, const juce::dsp::AudioBlock<float>& controlBuffer,
                        const ModRoutingList& pitchBendList, int channelNibble) noexcept;
    void emitControllers (juce::MidiBuffer& output, const juce::dsp::AudioBlock<float>& controlBuffer,
                          int channelNibble) noexcept;
};
