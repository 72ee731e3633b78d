#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <unordered_map>

// The colours every panel takes its backgrounds and widget colours from. One
// instance per process, shared through juce::SharedResourcePointer; it never
// changes after construction. Several entries hold equal colours but serve
// different roles, so they stay separate entries.
class GuiColourPalette
{
public:
    static constexpr int numColours = 17;

    GuiColourPalette() noexcept
        : colours { {
              juce::Colour (0xff1d1d1d), // 0 sequence-block editors
              juce::Colour (0xff030303), // 1 editor, main panel, preset bar, tooltip bar
              juce::Colour (0xff2d90f5), // 2 pitch row accent
              juce::Colour (0xff6db3f8), // 3 step on/off row accent
              juce::Colour (0xff50c9c6), // 4 octave row accent
              juce::Colour (0xff4bc16b), // 5 velocity row accent
              juce::Colour (0xfff3d445), // 6 gate row accent
              juce::Colour (0xfffb822c), // 7 probability row accent
              juce::Colour (0xffdf6f72), // 8 shift row accent
              juce::Colour (0xff303030), // 9 control strip and block chainer
              juce::Colour (0xffdddddd), // 10 button on colour
              juce::Colour (0xff282828), // 11 normal scale buttons, text on
              juce::Colour (0xff282828), // 12 small selector buttons, text on
              juce::Colour (0xff858585), // 13 small selector buttons, text off
              juce::Colour (0xff303030), // 14 modulation matrix and modulator page
              juce::Colour (0xff1d4443), // 15 overwrite call-out, message box
              juce::Colour (0xffefe1cd), // 16 call-out outline, message text
          } }
    {
    }

    // Entry n; indexes outside 0..16 give transparent black rather than
    // reading past the table.
    juce::Colour getColour (int index) const noexcept
    {
        return index >= 0 && index < numColours ? colours[(size_t) index] : juce::Colour();
    }
    juce::Colour operator[] (int index) const noexcept { return getColour (index); }

    const std::array<juce::Colour, numColours> colours;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiColourPalette)
};

// Translates the row of a randomise/clear button (0 pitch, 1 octave, 2 velocity,
// 3 gate, 4 probability, 5 shift, 6 step on/off: the order the buttons are
// shown in) into the row kind the processor's randomise operation takes (0
// pitch, 1 step on/off, 2 octave, 3 velocity, 4 gate, 5 probability, 6 shift).
// One shared instance per process.
class GuiIndexMap
{
public:
    GuiIndexMap()
    {
        map.insert ({ 0, 0 });
        map.insert ({ 6, 1 });
        map.insert ({ 1, 2 });
        map.insert ({ 2, 3 });
        map.insert ({ 3, 4 });
        map.insert ({ 4, 5 });
        map.insert ({ 5, 6 });
    }

    // The row kind of a button row, or -1 for a row that does not exist.
    int kindForRow (int row) const
    {
        const auto it = map.find (row);
        return it != map.end() ? it->second : -1;
    }

    std::unordered_map<int, int> map;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiIndexMap)
};
