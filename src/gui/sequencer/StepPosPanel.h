#pragma once

#include "gui/toolkit/NoxDRAV2_GuiBase.h"

#include <array>

// The step-position row of a block editor: one label per step; the playing
// step's label is highlighted.
class StepPosPanel : public NoxDRAV2_GuiBase
{
public:
    static constexpr juce::uint32 playColour = 0xfff17965;

    StepPosPanel()
    {
        for (auto& l : labels)
        {
            addAndMakeVisible (l);
            l.setColour (juce::Label::backgroundColourId, palette->getColour (0));
        }
    }

    // A step of 0 or more highlights that step; a negative one clears the row.
    void setPlayStep (int step)
    {
        if (juce::isPositiveAndBelow (playStep, (int) labels.size()))
            labels[(size_t) playStep].setColour (juce::Label::backgroundColourId, palette->getColour (0));
        if (step >= 0)
        {
            if (juce::isPositiveAndBelow (step, (int) labels.size()))
                labels[(size_t) step].setColour (juce::Label::backgroundColourId, juce::Colour (playColour));
            playStep = step;
        }
        else
        {
            playStep = -1;
            repaint();
        }
    }

    std::array<juce::Label, 8> labels;
    int playStep = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepPosPanel)
};
