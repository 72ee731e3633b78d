#pragma once

#include <cmath>

// std::fmod (x, 1) with the same result bit for bit, without its cost in the
// per-sample loops of the phase generators: a phase plus one increment is
// almost always in [0, 2), where the remainder is x or x - 1 (both exact), so
// the library call is left for the rare other values (negative, large, NaN).
template <typename T>
inline T wrapToUnit (T x) noexcept
{
    if (x >= T (0) && x < T (2))
        return x >= T (1) ? x - T (1) : x;
    return std::fmod (x, T (1));
}
