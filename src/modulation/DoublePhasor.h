#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// A phase generator in double precision: a phase rising from 0 to 1 at a given
// frequency, with a 10 ms linear glide on frequency changes and a tempo for
// host synchronisation. The owner supplies the block it writes into.
class DoublePhasor
{
public:
    DoublePhasor() noexcept;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void setFrequency (double hz) noexcept;
    void setBpm (double newBpm) noexcept;
    void syncToPosition (float ppq) noexcept;

    // Fills samples 0..n-1 of channel 0 (and a copy into channel 1 where the
    // block has one) and returns true when the phase wrapped in the block.
    bool generate (juce::dsp::AudioBlock<double> block, int n) noexcept;

    bool synced = false;

    double getPhase() const noexcept { return phase; }
    void setPhase (double newPhase) noexcept { phase = newPhase; }
    double getTargetFrequency() const noexcept { return frequency.getTargetValue(); }
    double getCurrentFrequency() const noexcept { return frequency.getCurrentValue(); }
    bool isGliding() const noexcept { return frequency.isSmoothing(); }
    double getSampleRate() const noexcept { return sampleRate; }
    double getInverseSampleRate() const noexcept { return inverseSampleRate; }
    double getBpm() const noexcept { return bpm; }
    double getSamplesPerBeat() const noexcept { return samplesPerBeat; }

private:
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> frequency;
    double sampleRate = 48000.0;
    double inverseSampleRate = 1.0 / 48000.0;
    double samplesPerBeat = 24000.0;
    double bpm = 120.0;
    double phase = 0.0;
};
