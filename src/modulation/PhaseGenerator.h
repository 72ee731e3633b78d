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
        bool phasesInUnit = false;

        if (! frequency.isSmoothing())
        {
            const T increment = frequency.getTargetValue() * inverseSampleRate;
            if (out != nullptr)
                phasesInUnit = writeSteadyPhases (out, n, increment);
            // From the start phase in one step, so rounding does not
            // accumulate across blocks.
            phase = wrapToUnit (startPhase + (T) n * increment);
        }
        else
        {
            T p = phase;
            if (out != nullptr)
            {
                for (int i = 0; i < n; ++i)
                {
                    out[i] = p;
                    p = wrapToUnit (p + frequency.getNextValue() * inverseSampleRate);
                }
            }
            else
            {
                for (int i = 0; i < n; ++i)
                    p = wrapToUnit (p + frequency.getNextValue() * inverseSampleRate);
            }
            phase = p;
        }

        if (out != nullptr && offset != (T) 0)
            addWrappedOffset (out, n, offset, phasesInUnit);

        return phase < startPhase;
    }

    // a.step (outA, n, offsetA) and then b.step (outB, n, offsetB), with the
    // same results. Two generators at steady frequencies run their phase
    // chains in one loop, where each hides the other's latency.
    static void stepTogether (PhaseGenerator& a, T* outA, T offsetA, PhaseGenerator& b, T* outB, T offsetB,
                              int n) noexcept
    {
        const T incrementA = a.frequency.getTargetValue() * a.inverseSampleRate;
        const T incrementB = b.frequency.getTargetValue() * b.inverseSampleRate;
        if (a.frequency.isSmoothing() || b.frequency.isSmoothing() || outA == nullptr || outB == nullptr
            || ! (isInUnit (a.phase) && isInUnit (incrementA) && isInUnit (b.phase) && isInUnit (incrementB)))
        {
            a.step (outA, n, offsetA);
            b.step (outB, n, offsetB);
            return;
        }

        T p = a.phase, q = b.phase;
        for (int i = 0; i < n; ++i)
        {
            outA[i] = p;
            outB[i] = q;
            p = nextInUnit (p, incrementA);
            q = nextInUnit (q, incrementB);
        }

        a.phase = wrapToUnit (a.phase + (T) n * incrementA);
        b.phase = wrapToUnit (b.phase + (T) n * incrementB);
        if (offsetA != (T) 0)
            addWrappedOffset (outA, n, offsetA, true);
        if (offsetB != (T) 0)
            addWrappedOffset (outB, n, offsetB, true);
    }

    // The phase at a host position in quarter notes, from the target (not the
    // gliding) frequency.
    T phaseAtPosition (float ppq) const noexcept
    {
        const T x = inverseSampleRate * frequency.getTargetValue() * samplesPerBeat * (T) ppq;
        return x - std::floor (x);
    }

private:
    static bool isInUnit (T x) noexcept { return x >= (T) 0 && x < (T) 1; }

    // wrapToUnit (p + increment) for p and increment in [0, 1): their sum lies
    // in [0, 2), where the wrap subtracts 1 or nothing; one rarely taken
    // branch.
    static T nextInUnit (T p, T increment) noexcept
    {
        p += increment;
        return p >= (T) 1 ? p - (T) 1 : p;
    }

    // Writes n phases from the current one at a constant increment, without
    // moving the phase; true when all of them lie in [0, 1). The phase and
    // its wrap are the only dependency from one sample to the next, so the
    // wrap is kept to nextInUnit's short form where it applies.
    bool writeSteadyPhases (T* out, int n, T increment) const noexcept
    {
        T p = phase;
        if (! (isInUnit (p) && isInUnit (increment)))
        {
            for (int i = 0; i < n; ++i)
            {
                out[i] = p;
                p = wrapToUnit (p + increment);
            }
            return false;
        }

        for (int i = 0; i < n; ++i)
        {
            out[i] = p;
            p = nextInUnit (p, increment);
        }
        return true;
    }

    // out[i] = wrapToUnit (out[i] + offset), the phase offset applied after
    // the phases are written: a loop without a dependency between samples,
    // with a branch-free (vectorised) form of the wrap when phases and offset
    // lie in [0, 1).
    static void addWrappedOffset (T* out, int n, T offset, bool phasesInUnit) noexcept
    {
        if (phasesInUnit && isInUnit (offset))
        {
            for (int i = 0; i < n; ++i)
            {
                const T x = out[i] + offset; // in [0, 2): truncation gives 0 or 1
                out[i] = x - (T) (int) x;
            }
            return;
        }

        for (int i = 0; i < n; ++i)
            out[i] = wrapToUnit (out[i] + offset);
    }

    int glideLength = 0;
};
