#include "modulation/DoublePhasor.h"

#include "core/UnitWrap.h"

#include <cmath>

DoublePhasor::DoublePhasor() noexcept
{
    frequency.setCurrentAndTargetValue (0.1);
}

void DoublePhasor::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = juce::jmax (spec.sampleRate, 1000.0);
    inverseSampleRate = 1.0 / sampleRate;

    // reset() keeps the target and drops any running glide.
    frequency.reset ((int) std::floor (sampleRate * 0.01));

    phase = 0.0;
    samplesPerBeat = sampleRate * 60.0 / bpm;
}

void DoublePhasor::setFrequency (double hz) noexcept
{
    frequency.setTargetValue (hz);
}

void DoublePhasor::setBpm (double newBpm) noexcept
{
    bpm = newBpm;
    samplesPerBeat = sampleRate * 60.0 / bpm;
}

void DoublePhasor::syncToPosition (float ppq) noexcept
{
    if (! synced)
        return;

    const double x = inverseSampleRate * frequency.getTargetValue() * samplesPerBeat * (double) ppq;
    phase = x - std::floor (x);
}

bool DoublePhasor::generate (juce::dsp::AudioBlock<double> block, int n) noexcept
{
    if (n <= 0 || block.getNumChannels() == 0)
        return false;

    n = juce::jmin (n, (int) block.getNumSamples());
    auto* out = block.getChannelPointer (0);
    const double startPhase = phase;

    if (! frequency.isSmoothing())
    {
        const double increment = frequency.getTargetValue() * inverseSampleRate;
        double p = phase;
        for (int i = 0; i < n; ++i)
        {
            out[i] = p;
            p = wrapToUnit (p + increment);
        }
        // From the start phase in one step, so rounding does not accumulate
        // across blocks.
        phase = wrapToUnit (startPhase + (double) n * increment);
    }
    else
    {
        double p = phase;
        for (int i = 0; i < n; ++i)
        {
            out[i] = p;
            p = wrapToUnit (p + frequency.getNextValue() * inverseSampleRate);
        }
        phase = p;
    }

    if (block.getNumChannels() > 1)
        juce::FloatVectorOperations::copy (block.getChannelPointer (1), out, n);

    return startPhase > phase;
}
