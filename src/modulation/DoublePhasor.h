#pragma once

#include "modulation/PhaseGenerator.h"

// The phase generator in double precision for a step LFO, which counts its
// steps from the phase: the owner supplies the block it writes into.
class DoublePhasor : private PhaseGenerator<double>
{
public:
    using PhaseGenerator<double>::prepare;
    using PhaseGenerator<double>::setFrequency;
    using PhaseGenerator<double>::setBpm;
    using PhaseGenerator<double>::getTargetFrequency;
    using PhaseGenerator<double>::getCurrentFrequency;
    using PhaseGenerator<double>::isGliding;
    using PhaseGenerator<double>::synced;

    // Takes the phase from a host position in quarter notes, when synced.
    void syncToPosition (float ppq) noexcept;

    // Fills samples 0..n-1 of channel 0 (and a copy into channel 1 where the
    // block has one) and returns true when the phase wrapped in the block.
    bool generate (juce::dsp::AudioBlock<double> block, int n) noexcept;

    double getPhase() const noexcept { return phase; }
    void setPhase (double newPhase) noexcept { phase = newPhase; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getInverseSampleRate() const noexcept { return inverseSampleRate; }
    double getBpm() const noexcept { return bpm; }
    double getSamplesPerBeat() const noexcept { return samplesPerBeat; }
};
