// The phase generators' replacement for fmod (x, 1) must give the library's
// result bit for bit, or the output of every phase-driven part would drift.
#include "core/UnitWrap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace
{
template <typename T>
bool sameBits (T a, T b)
{
    if (std::isnan (a) && std::isnan (b))
        return true;
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

template <typename T>
void expectLikeFmod()
{
    const T edges[] = { T (0), -T (0), T (1), -T (1), T (2), T (1) - std::numeric_limits<T>::epsilon(),
                        T (2) - std::numeric_limits<T>::epsilon(), std::nextafter (T (1), T (2)), T (0.5), T (-0.25),
                        T (3.75), T (-7.5), T (1e9), std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::max(),
                        std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity(),
                        std::numeric_limits<T>::quiet_NaN() };
    for (const T x : edges)
        EXPECT_TRUE (sameBits (wrapToUnit (x), std::fmod (x, T (1)))) << x;

    // Phase plus increment, as the generators form it, over many magnitudes.
    std::mt19937 generator (7);
    std::uniform_real_distribution<T> phase (T (0), T (1));
    std::uniform_real_distribution<T> exponent (T (-30), T (2));
    for (int i = 0; i < 200000; ++i)
    {
        const T x = phase (generator) + std::pow (T (2), exponent (generator));
        ASSERT_TRUE (sameBits (wrapToUnit (x), std::fmod (x, T (1)))) << x;
    }
}
} // namespace

TEST (UnitWrap, FloatMatchesFmodBitForBit) { expectLikeFmod<float>(); }
TEST (UnitWrap, DoubleMatchesFmodBitForBit) { expectLikeFmod<double>(); }
