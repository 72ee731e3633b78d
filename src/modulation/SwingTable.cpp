/*
 * Bends the cycle phase through a piecewise linear table: setSwingPoint rebuilds it when the point
 * differs from the last one built, and apply runs warp over a block in place. The constructor
 * leaves the entries at 0, so warp returns 0 until a rebuild has run.
 */
#include "modulation/SwingTable.h"

#include <cmath>

SwingTable::SwingTable() noexcept
{
    table.fill (0.0);
}

void SwingTable::setSwingPoint (double newSwingPoint) noexcept
{
    swingPoint = newSwingPoint;
    if (newSwingPoint != builtSwingPoint)
    {
        builtSwingPoint = newSwingPoint;
        rebuild();
    }
}

void SwingTable::rebuild() noexcept
{
    constexpr int pairs = numSteps / 2;
    const double s = swingPoint;
    const double pointScale = 1.0 / (double) (numPoints - 1);

    for (int i = 0; i < numPoints; ++i)
    {
        // u counts pairs from 0 to 8, f is the place within the pair in steps (below 2), and
        // twicePair is the number of steps before that pair.
        const double u = (double) i * pointScale * (double) pairs;
        const double e = std::fmod (u, 1.0);
        const double f = 2.0 * e;
        const double twicePair = (u - e) * 2.0;

        double g;
        // With s = 1.5, f = 0.75 gives g = 0.5 and f = 1.75 gives g = 1.5. At s = 0 the first
        // branch is never taken and at s = 2 the second never is, so neither divides by zero.
        if (f < s)
            g = (midBound - lowBound) * (f - lowBound) / (s - lowBound) + lowBound;
        else
            g = (highBound - midBound) * (f - s) / (highBound - s) + midBound;

        table[(size_t) i] = (g + twicePair) / (double) numSteps;
    }

    // The extra entry lets interpolation at the last point read past it safely.
    table[(size_t) numPoints] = table[0];
    ++rebuildCount;
}

double SwingTable::warp (double phase) const noexcept
{
    const double x = juce::jlimit (0.0, 1.0, phase);
    // Phase 0.5 gives p = 255.5, halfway between entries 255 and 256.
    const double p = x * indexScale;
    const int k = (int) p;

    if (! interpolate)
        return table[(size_t) k];

    const double a = table[(size_t) k];
    const double b = table[(size_t) k + 1];
    return a + (b - a) * (p - (double) k);
}

void SwingTable::apply (juce::dsp::AudioBlock<double> block, int n) const noexcept
{
    if (block.getNumChannels() == 0)
        return;

    const int count = juce::jmin (n, (int) block.getNumSamples());
    auto* data = block.getChannelPointer (0);
    for (int i = 0; i < count; ++i)
        data[i] = warp (data[i]);
}
