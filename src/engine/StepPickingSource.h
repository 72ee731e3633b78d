#pragma once

#include "core/EngineRandom.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// What the step engines of the blocks and of the chainer pick their steps
// from: the 256 step values, the generator of the random direction and the
// shuffled order of the first OrderSize steps.
template <int OrderSize>
class StepPickingSource
{
public:
    static constexpr int numStepValues = 256;
    static constexpr int orderSize = OrderSize;

    StepPickingSource()
    {
        for (int i = 0; i < numStepValues; ++i)
            stepValues[(size_t) i] = i % 64;
        for (int i = 0; i < OrderSize; ++i)
            identityOrder[(size_t) i] = shuffleOrder[(size_t) i] = i;
        random.setSeedRandomly();
    }

    // A new uniform order of 0..count-1 in the first count entries of
    // shuffleOrder; the rest is the identity.
    void shuffleFirst (int count) noexcept
    {
        shuffleOrder = identityOrder;
        shuffler.permute (shuffleOrder, juce::jlimit (0, OrderSize, count));
    }

    // Seeds the random direction from stream `stream` of the seed and the
    // shuffles from the stream after it.
    void seedStreams (std::uint64_t seed, std::uint64_t stream) noexcept
    {
        random.setSeed ((juce::int64) nox::mixSeed (seed, stream));
        shuffler.seed (nox::mixSeed (seed, stream + 1));
    }

    std::array<int, numStepValues> stepValues {};
    juce::Random random;
    nox::ShuffleGenerator shuffler;
    std::array<int, (size_t) OrderSize> shuffleOrder {};
    std::array<int, (size_t) OrderSize> identityOrder {};
};
