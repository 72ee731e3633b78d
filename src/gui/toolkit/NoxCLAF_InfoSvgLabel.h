#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"

// Draws a label as the information symbol (a disc with an italic "i" cut out
// of it) in a fixed light grey, whatever the label's own colours.
class NoxCLAF_InfoSvgLabel : public NoxCLAF_Base
{
public:
    NoxCLAF_InfoSvgLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    static constexpr juce::uint32 symbolColour = 0xffcccccc;

    // The symbol's outline in its own 924 x 923 unit box, non-zero winding: the
    // dot and the stem run against the disc, so they show as holes.
    static const juce::Path& getInfoSymbolPath();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_InfoSvgLabel)
};
