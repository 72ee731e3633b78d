#pragma once

#include <juce_core/juce_core.h>

namespace nox
{
// a mod m in 0..m-1 for negative a too; 0 for a modulus below 1.
inline int positiveMod (int a, int m) noexcept
{
    if (m <= 0)
        return 0;
    const int r = a % m;
    return r < 0 ? r + m : r;
}

// The step the running directions of the blocks and of the chainer pick, as
// an index into the step values: c counts the steps played across cycles,
// size (at least 1) is the number of steps from base on. Directions: 0
// forward, 1 backward, 2 ping-pong, 3 ping-pong with repeated ends, 4 random,
// 5 shuffled (the first shuffleSize entries of shuffleOrder, without base).
// -1 for any other direction.
inline int stepIndexForDirection (int c, int direction, int base, int size, juce::Random& random,
                                  const int* shuffleOrder, int shuffleSize) noexcept
{
    switch (direction)
    {
        case 0: return base + positiveMod (c, size);
        case 1: return base + size - 1 - positiveMod (c, size);
        case 2:
        {
            // 0, 1, .., size-1, size-2, .., 1 without repeating the ends.
            const int i = positiveMod (c, juce::jmax (2 * size - 2, 1));
            return base + (i < size ? i : 2 * (size - 1) - i);
        }
        case 3:
        {
            // 0, 1, .., size-1, size-1, .., 0.
            const int i = positiveMod (c, 2 * size);
            return base + (i < size ? i : 2 * size - 1 - i);
        }
        case 4: return base + random.nextInt (size);
        case 5: return shuffleOrder[(size_t) positiveMod (c, shuffleSize)];
        default: return -1;
    }
}
} // namespace nox
