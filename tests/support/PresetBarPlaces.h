// Where our host's editor shows the preset bar's buttons at the editor's
// default size, 960 x 605: the bar lies at (212, 5) in the main panel, each
// point is the middle of its button.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace nox::test::presetbar
{
// "Menu" at (109, 1, 27, 14) in the bar.
inline const juce::Point<int> menuButton { 212 + 109 + 13, 5 + 1 + 7 };
inline const juce::Point<int> saveAsButton { 212 + 332 + 22, 5 + 1 + 7 };
inline const juce::Point<int> nextPresetButton { 212 + 286 + 6, 5 + 1 + 7 };
} // namespace nox::test::presetbar
