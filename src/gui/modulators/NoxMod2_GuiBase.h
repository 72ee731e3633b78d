#pragma once

#include "gui/toolkit/NoxPanelCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The six colours shared by every modulator-page panel: the engine-page
// background, the colours of units 1..4 and the light text colour. One instance
// per process, created by the first panel and deleted with the last.
class ModulatorColourSet
{
public:
    static constexpr int numColours = 6;

    ModulatorColourSet() noexcept
        : colours { { juce::Colour (0xff202020), juce::Colour (0xff7ce8f4), juce::Colour (0xff27a865),
                      juce::Colour (0xfffcf012), juce::Colour (0xfffa7c68), juce::Colour (0xffcccccc) } }
    {
    }

    // Entry n; indexes outside 0..5 give the background.
    juce::Colour getColour (int n) const noexcept
    {
        return colours[(size_t) juce::jlimit (0, numColours - 1, n)];
    }

    // The colour of unit 0..3 (entries 1..4).
    juce::Colour getUnitColour (int unit) const noexcept { return getColour (juce::jlimit (0, 3, unit) + 1); }

private:
    std::array<juce::Colour, numColours> colours;
};

// Base of every panel below the modulator page: the framework interfaces a
// panel needs (NoxPanelCallbacks), the unit colour with its change hook, the
// shared colour set, the names of the 27 synchronised rates and the unit index.
class NoxMod2_GuiBase : public NoxPanelCallbacks
{
public:
    static constexpr int numSyncRates = 27;

    NoxMod2_GuiBase();
    ~NoxMod2_GuiBase() override;

    // Stores the colour and always runs applyUnitColour.
    virtual void setUnitColour (const juce::Colour& colour);
    // Binds the live displays of the panel; containers forward it to the
    // child that is shown.
    virtual void attachDisplayValues() {}
    virtual void applyUnitColour() {}
    virtual void layout() {}
    // Adds a slider as a visible continuous 0..1 rotary control without text box.
    virtual void setupChild (juce::Slider& slider, juce::LookAndFeel* lookAndFeel, juce::String name,
                             juce::String tooltip);

    // The name of synchronised rate index int (v x 26.9999) for a normalised
    // value v; values outside 0..1 give the first or last name.
    static int syncRateIndex (double normalisedValue) noexcept;
    const juce::String& getSyncRateName (double normalisedValue) const noexcept;

    juce::Rectangle<int> layoutArea;
    juce::Rectangle<float> layoutAreaF;
    juce::SharedResourcePointer<ModulatorColourSet> colourSet;
    juce::Colour unitColour { 0xffffffff };
    std::array<juce::String, numSyncRates> syncRateNames;
    int unitIndex = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_GuiBase)
};
