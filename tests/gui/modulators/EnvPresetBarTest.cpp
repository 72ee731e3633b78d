/*
 * Checks a preset bar without a window: how its two arrows and menu button share the width, and
 * how the menu button's text follows a shared name value.
 */
#include "support/GuiTestSupport.h"

#include "gui/modulators/NoxMPE_PresetPanel.h"

#include <gtest/gtest.h>

TEST (EnvPresetBar, ButtonsLayoutAndTexts)
{
    NoxMPE_PresetPanel bar;
    bar.setSize (364, 31);
    // f 3, h 25, gx 10, aw 43.
    EXPECT_EQ (bar.presetButtons[0].getBounds(), juce::Rectangle<int> (10, 3, 43, 25));
    // The next arrow ends at the right margin: 364 - 10 - 43 = 311. The menu button fills the gap
    // between the arrows, 311 - 53 = 258.
    EXPECT_EQ (bar.presetButtons[1].getBounds(), juce::Rectangle<int> (311, 3, 43, 25));
    EXPECT_EQ (bar.presetButtons[2].getBounds(), juce::Rectangle<int> (53, 3, 258, 25));

    const char* ids[] { "<", ">", "preset" };
    const char* tips[] { "Arrow  :  loads the previous preset file", "Arrow  :  loads the next preset file",
                         "Menu  :  opens the preset menu" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (bar.presetButtons[(size_t) i].getComponentID(), ids[i]);
        EXPECT_EQ (bar.presetButtons[(size_t) i].getTooltip(), tips[i]);
    }
    EXPECT_EQ (bar.presetButtons[2].getButtonText(), "Preset");
}

TEST (EnvPresetBar, ShowsOnlyNonEmptyNames)
{
    NoxMPE_PresetPanel bar;
    juce::Value name;
    bar.nameValue.referTo (name);
    // The order matters: the empty name comes second and must leave the "Bass" of the first round
    // in place.
    for (auto [text, shown] : { std::pair { "Bass", "Bass" }, std::pair { "", "Bass" }, std::pair { "init*", "init*" } })
    {
        name = juce::String (text);
        // Value listeners are called asynchronously: wait for the shown text
        // (an empty name changes nothing, so that wait ends at once).
        EXPECT_TRUE (nox::test::pumpUntil ([&, s = juce::String (shown)] { return bar.presetButtons[2].getButtonText() == s; }, 10000));
        // Gives a late callback time to arrive, so a wrong change by the empty name would show in
        // the check below.
        nox::test::pumpMessages (20);
        EXPECT_EQ (bar.presetButtons[2].getButtonText(), shown);
    }
}
