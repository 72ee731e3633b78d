#pragma once

#include <juce_graphics/juce_graphics.h>

// The button icons, built once in code and kept for the process. Each outline
// fills its bounding box (0, 0, aspect, 1) exactly, uses non-zero winding and
// is meant to be filled after fitting into an area.
namespace NoxIcons
{
enum class Icon
{
    presetLeftArrow,
    presetRightArrow,
    undoArrow,
    redoArrow,
    presetMenu,
    smallLeftArrow,
    smallRightArrow,
    menuBars,
    tick,
    metronome,
    phase,
    exponent,
    fuelPump,
    lockClosed,
    lockOpen,
    keyholeLockClosed,
    keyholeLockOpen,
    boldLeftArrow,
    boldRightArrow,
    skipToStart,
    skipToEnd,
    power,
};
constexpr int numIcons = 22;

// The outline, in its box of height 1.
const juce::Path& get (Icon icon);
// The box's width for height 1.
float aspectOf (Icon icon) noexcept;
const char* nameOf (Icon icon) noexcept;
} // namespace NoxIcons
