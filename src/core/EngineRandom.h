#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <random>

namespace nox
{
// A seed from the system's non-deterministic source. Reading it may open a
// device or make a system call, so it is only used while an engine is built,
// never on the audio thread.
inline std::uint32_t freshRandomSeed()
{
    std::random_device device;
    return (std::uint32_t) device();
}

// Derives well-spread seeds for the several generators of one engine from one
// seed, so that a test can make a whole engine reproducible with a single value.
inline std::uint64_t mixSeed (std::uint64_t seed, std::uint64_t stream) noexcept
{
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (stream + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The generator behind the shuffled directions: one Mersenne Twister per step
// engine, seeded once, drawing uniform permutations without allocating.
class ShuffleGenerator
{
public:
    ShuffleGenerator() : engine (freshRandomSeed()) {}

    void seed (std::uint64_t s) noexcept { engine.seed ((std::mt19937::result_type) (s ^ (s >> 32))); }

    // Uniform integer in 0..bound-1 (bound >= 1), by rejection so no value is
    // favoured.
    int below (int bound) noexcept
    {
        if (bound <= 1)
            return 0;
        const auto range = (std::uint32_t) bound;
        const std::uint32_t limit = (std::uint32_t) (0x100000000ull - (0x100000000ull % range));
        for (;;)
        {
            const std::uint32_t v = (std::uint32_t) engine();
            if (limit == 0 || v < limit)
                return (int) (v % range);
        }
    }

    // Fisher-Yates: the first count entries of order become a uniform
    // permutation of 0..count-1.
    template <size_t Size>
    void permute (std::array<int, Size>& order, int count) noexcept
    {
        count = juce::jlimit (0, (int) Size, count);
        for (int i = 0; i < count; ++i)
            order[(size_t) i] = i;
        for (int i = count - 1; i > 0; --i)
            std::swap (order[(size_t) i], order[(size_t) below (i + 1)]);
    }

private:
    std::mt19937 engine;
};
} // namespace nox
