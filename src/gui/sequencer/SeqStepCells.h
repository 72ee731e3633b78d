#pragma once

#include "gui/toolkit/NoxLayoutMath.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Step cells of the rows of a sequence-block editor. Every row centres its
// shown steps with one width table, indexed by the last shown step n (the step
// count minus 1).
namespace SeqStepCells
{
constexpr std::array<float, 8> widthTable { 0.95f, 0.48f, 0.317f, 0.234f, 0.189f, 0.154f, 0.13f, 0.114f };

using NoxLayout::truncMul;
inline int nonNegative (int v) noexcept { return v < 0 ? 0 : v; }
inline int clampStep (int n) noexcept { return n < 0 ? 0 : (n > 7 ? 7 : n); }

// (1, 1, W - 2, H - 2), or an empty area when the size is below 3.
inline juce::Rectangle<int> innerArea (int w, int h) noexcept
{
    if (w < 3 || h < 3)
        return { 1, 1, 0, 0 };
    return { 1, 1, w - 2, h - 2 };
}

// Cells 0..n of the position, lock and multi-slider rows inside an area
// (x and width of the area; every cell takes y and height).
inline std::array<juce::Rectangle<int>, 8> centredCells (juce::Rectangle<int> area, int n) noexcept
{
    n = clampStep (n);
    const int w = nonNegative (truncMul (widthTable[(size_t) n], area.getWidth()));
    const int s = juce::jmax (1, truncMul (0.005f, w));
    int x = area.getX() + (area.getWidth() - (n + 1) * w - n * s) / 2;
    std::array<juce::Rectangle<int>, 8> cells {};
    for (int k = 0; k <= n; ++k)
    {
        cells[(size_t) k] = { x, area.getY(), w, area.getHeight() };
        x += w + s;
    }
    return cells;
}
} // namespace SeqStepCells
