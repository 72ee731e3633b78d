/*
 * Cuts the requested sample count to the block, runs the inherited phase step once for channel 0
 * and copies that result into channel 1.
 */
#include "modulation/DoublePhasor.h"

void DoublePhasor::syncToPosition (float ppq) noexcept
{
    if (synced)
        phase = phaseAtPosition (ppq);
}

bool DoublePhasor::generate (juce::dsp::AudioBlock<double> block, int n) noexcept
{
    if (n <= 0 || block.getNumChannels() == 0)
        return false;

    n = juce::jmin (n, (int) block.getNumSamples());
    auto* out = block.getChannelPointer (0);
    const bool wrapped = step (out, n, 0.0);

    if (block.getNumChannels() > 1)
        juce::FloatVectorOperations::copy (block.getChannelPointer (1), out, n);

    return wrapped;
}
