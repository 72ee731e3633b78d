#include "engine/NoteLengthTable.h"

#include <algorithm>
#include <cmath>

NoteLengthTable::NoteLengthTable (bool quadrupleCycle) noexcept
    : cycleFactor (quadrupleCycle ? 4.0 : 1.0)
{
    // Seven groups of straight, triplet and dotted lengths, then three long
    // straight ones. The order is the one the speed lists index into, not
    // sorted by length.
    size_t e = 0;
    for (int k = 0; k < 7; ++k)
    {
        const double half = std::ldexp (1.0, k - 1); // 2^(k-1)
        lengths[e++] = { half, 1.0 };
        lengths[e++] = { std::ldexp (1.0, k), tripletDivisor };
        lengths[e++] = { half, dottedDivisor };
    }
    lengths[e++] = { 64.0, 1.0 };
    lengths[e++] = { 128.0, 1.0 };
    lengths[e++] = { 256.0, 1.0 };
}

double NoteLengthTable::sixteenthsOf (int entry) const noexcept
{
    const auto& l = lengths[(size_t) std::clamp (entry, 0, numEntries - 1)];
    return l.multiplier / l.divisor;
}

void NoteLengthTable::update (double sampleRate, double bpm, int entry) noexcept
{
    if (! (std::isfinite (sampleRate) && std::isfinite (bpm) && sampleRate > 0.0 && bpm > 0.0))
    {
        samplesPerBeat = 0.0;
        phaseIncrement = 0.0;
        return;
    }
    const auto& l = lengths[(size_t) std::clamp (entry, 0, numEntries - 1)];
    samplesPerBeat = sampleRate * 60.0 / bpm;
    phaseIncrement = l.divisor / (60.0 / bpm * 4.0 * l.multiplier * cycleFactor * sampleRate);
}

void NoteLengthTable::syncToPpq (double ppq) noexcept
{
    if (! std::isfinite (ppq) || ppq < 0.0)
        return;
    const double x = samplesPerBeat * phaseIncrement * ppq;
    phase = std::max (x - std::floor (x), 0.0);
    if (phase >= 1.0) // x - floor(x) can round up to 1 for tiny negative fractions
        phase = 0.0;
}
