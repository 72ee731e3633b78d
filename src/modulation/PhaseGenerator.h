#pragma once

#include "core/UnitWrap.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

// A phase rising from 0 to 1 at a frequency, with a 10 ms linear glide on
// frequency changes and a tempo for host synchronisation: the one phase
// generator of the modulators, in single precision for the waves and in double
// precision where a step LFO counts steps from it.
template <typename T>
class PhaseGenerator
{
public:
    PhaseGenerator() noexcept { frequency.setCurrentAndTargetValue ((T) 0.1); }

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = juce::jmax ((T) spec.sampleRate, (T) 1000);
        inverseSampleRate = (T) 1 / sampleRate;
        glideLength = (int) std::floor (sampleRate * (T) 0.01);
        frequency.reset (glideLength); // also ends any glide: current = target
        phase = 0;
        samplesPerBeat = sampleRate * (T) 60 / bpm;
    }

    // SmoothedValue ignores an unchanged target and jumps when the glide
    // length is 0.
    void setFrequency (T hz) noexcept { frequency.setTargetValue (hz); }

    void setBpm (T newBpm) noexcept
    {
        bpm = newBpm;
        samplesPerBeat = sampleRate * (T) 60 / bpm;
    }

    T getTargetFrequency() const noexcept { return frequency.getTargetValue(); }
    T getCurrentFrequency() const noexcept { return frequency.getCurrentValue(); }
    bool isGliding() const noexcept { return frequency.isSmoothing(); }
    int getGlideLength() const noexcept { return glideLength; }

    bool synced = false;
    juce::SmoothedValue<T, juce::ValueSmoothingTypes::Linear> frequency;
    T sampleRate = (T) 48000;
    T inverseSampleRate = (T) 1 / (T) 48000;
    T samplesPerBeat = (T) 24000;
    T bpm = (T) 120;
    T phase = 0;

protected:
    // Moves the phase on by n samples; with `out`, writes each sample's phase
    // (plus `offset`, wrapped, when it is not 0) first. True when the phase
    // wrapped in those samples.
    bool step (T* out, int n, T offset) noexcept
    {
        const T startPhase = phase;
        const bool offsetOn = offset != (T) 0;

        if (! frequency.isSmoothing())
        {
            const T increment = frequency.getTargetValue() * inverseSampleRate;
            if (out != nullptr)
            {
                T p = phase;
                for (int i = 0; i < n; ++i)
                {
                    out[i] = offsetOn ? wrapToUnit (p + offset) : p;
                    p = wrapToUnit (p + increment);
                }
            }
            // From the start phase in one step, so rounding does not
            // accumulate across blocks.
            phase = wrapToUnit (startPhase + (T) n * increment);
        }
        else
        {
            T p = phase;
            for (int i = 0; i < n; ++i)
            {
                if (out != nullptr)
                    out[i] = offsetOn ? wrapToUnit (p + offset) : p;
                const T f = frequency.getNextValue();
                p = wrapToUnit (p + f * inverseSampleRate);
            }
            phase = p;
        }
        return phase < startPhase;
    }

    // The phase at a host position in quarter notes, from the target (not the
    // gliding) frequency.
    T phaseAtPosition (float ppq) const noexcept
    {
        const T x = inverseSampleRate * frequency.getTargetValue() * samplesPerBeat * (T) ppq;
        return x - std::floor (x);
    }

private:
    int glideLength = 0;
};
