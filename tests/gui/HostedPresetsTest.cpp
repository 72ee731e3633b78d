// The preset bar and the main menu in our host's editor, driven by real X
// input events while the host plays.
#include "gui/GuiTestSupport.h"
#include "processor/PluginSettingState.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

namespace
{
using nox::test::NoxhostSession;

double storedZoom()
{
    const auto file = PluginSettingState::settingsFileOptions().getDefaultFile();
    juce::PropertiesFile settings (file, PluginSettingState::settingsFileOptions());
    return settings.getDoubleValue ("window_scalefactor", -1.0);
}

// The preset bar's "Menu" button in the editor at 960 x 605: the bar lies at
// (212, 5) in the main panel, the button at (109, 1, 27, 14) in the bar.
const juce::Point<int> menuButton { 212 + 109 + 13, 5 + 1 + 7 };

// Runs xdotool and returns what it printed.
juce::String xdotoolOutput (const juce::StringArray& args)
{
    juce::ChildProcess tool;
    juce::StringArray all { "xdotool" };
    all.addArray (args);
    if (! tool.start (all, juce::ChildProcess::wantStdOut))
        return {};
    const auto out = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (30000);
    return out;
}

// The popup menus on screen: the framework names their windows "menu".
std::vector<juce::Rectangle<int>> menuWindows()
{
    std::vector<juce::Rectangle<int>> windows;
    for (const auto& id : juce::StringArray::fromLines (xdotoolOutput ({ "search", "--onlyvisible", "--name", "^menu$" })))
    {
        if (id.trim().isEmpty())
            continue;
        // "X=..", "Y=..", "WIDTH=..", "HEIGHT=.." lines.
        juce::StringPairArray values;
        for (const auto& line : juce::StringArray::fromLines (xdotoolOutput ({ "getwindowgeometry", "--shell", id.trim() })))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
        windows.emplace_back (values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
                              values["HEIGHT"].getIntValue());
    }
    return windows;
}

bool clickOnScreen (juce::Point<int> at)
{
    return NoxhostSession::xdotool ({ "mousemove", "--sync", juce::String (at.x), juce::String (at.y), "click", "1" });
}
} // namespace

TEST (HostedPresets, MainMenuZoomChoiceResizesTheWindowAndIsStored)
{
    NOX_REQUIRE_DISPLAY();
    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    ASSERT_EQ (host.getEditorScreenBounds().getWidth(), 960);

    ASSERT_TRUE (host.click (menuButton.x, menuButton.y));
    std::vector<juce::Rectangle<int>> menus;
    ASSERT_TRUE (nox::test::pumpUntil ([&] { return (menus = menuWindows()).size() == 1; }, 10000));
    const auto mainMenu = menus[0];

    // Items are 24 pixels high and separators 2, inside a border of 2:
    // "Resize" is the tenth row, at 152. A click on it opens its sub-menu.
    const auto resizeItem = juce::Point<int> (mainMenu.getX() + 60, mainMenu.getY() + 152 + 12);
    ASSERT_TRUE (clickOnScreen (resizeItem));
    ASSERT_TRUE (nox::test::pumpUntil ([&] { return (menus = menuWindows()).size() == 2; }, 10000));
    const auto subMenu = menus[0] == mainMenu ? menus[1] : menus[0];

    // "150%" is the eleventh item of the sub-menu. The framework ignores a
    // click that comes too soon after a menu opened, and a click on an item
    // does nothing else, so it is repeated until the menus close.
    const juce::Point<int> item150 { subMenu.getX() + 30, subMenu.getY() + 2 + 10 * 24 + 12 };
    EXPECT_TRUE (nox::test::pumpUntil ([&] { return clickOnScreen (item150) && host.waitIdle() && menuWindows().empty(); }, 10000));

    juce::Rectangle<int> bounds;
    EXPECT_TRUE (nox::test::pumpUntil ([&] { bounds = host.refreshGeometry(); return bounds.getWidth() == 1440; }, 10000));
    EXPECT_EQ (bounds.getWidth(), 1440);
    EXPECT_EQ (bounds.getHeight(), 907);
    EXPECT_TRUE (nox::test::pumpUntil ([] { return std::abs (storedZoom() - 1.5) < 0.01; }, 10000)) << storedZoom();

    const auto out = host.quit();
    EXPECT_EQ (out.exitCode, 0);
}
