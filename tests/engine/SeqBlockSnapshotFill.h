#pragma once

// A block snapshot with every field set from a seed, different for every seed
// and away from the defaults, for the record and state tests.
#include "engine/SeqBlockData.h"

namespace nox::test
{
inline void fillBlockSnapshot (SeqBlockSnapshot& s, int seed)
{
    s.direction = seed % 4;
    s.sizeMinusOne = (seed + 1) % 8;
    s.divide = (seed + 2) % 4;
    for (size_t k = 0; k < 8; ++k)
    {
        const int v = seed * 8 + (int) k;
        s.pitch[k] = v % 12;
        s.on[k] = (v % 3) != 0;
        s.tie[k] = (v % 2) != 0;
        s.octave[k] = v % 5;
        s.velocity[k] = (float) ((v % 97) / 97.0);
        s.gate[k] = (float) ((v % 89) / 89.0);
        s.probability[k] = (float) ((v % 83) / 83.0);
        s.shift[k] = (float) ((v % 79) / 79.0);
    }
}
} // namespace nox::test
