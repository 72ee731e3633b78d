// The preset bar and the main menu in our host's editor, driven by real X
// input events while the host plays.
#include "support/GuiTestSupport.h"
#include "processor/PluginSettingState.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"
#include "support/PresetBarPlaces.h"
#include "support/ScreenWindows.h"
#include "support/StoredSettings.h"

#include <gtest/gtest.h>

namespace
{
using nox::test::NoxhostSession;
using nox::test::storedZoom;
using nox::test::windowsNamed;

juce::PropertiesFile openSettings()
{
    const auto file = PluginSettingState::settingsFileOptions().getDefaultFile();
    file.getParentDirectory().createDirectory();
    return juce::PropertiesFile (file, PluginSettingState::settingsFileOptions());
}

using nox::test::presetbar::menuButton;

// The popup menus on screen: the framework names their windows "menu".
std::vector<juce::Rectangle<int>> menuWindows() { return windowsNamed ("^menu$"); }

bool clickOnScreen (juce::Point<int> at)
{
    return NoxhostSession::xdotool ({ "mousemove", "--sync", juce::String (at.x), juce::String (at.y), "click", "1" });
}
} // namespace

TEST (HostedPresets, MainMenuZoomChoiceResizesTheWindowAndIsStored)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    {
        auto settings = openSettings();
        settings.setValue ("window_scalefactor", 1.0);
        settings.setValue ("resize_widthmode", false);
        ASSERT_TRUE (settings.saveIfNeeded());
    }
    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    ASSERT_EQ (host.getEditorScreenBounds().getWidth(), 960);

    ASSERT_TRUE (host.click (menuButton.x, menuButton.y));
    std::vector<juce::Rectangle<int>> menus;
    ASSERT_TRUE (nox::test::pumpUntil ([&] { return (menus = menuWindows()).size() == 1; }, 30000));
    const auto mainMenu = menus[0];

    // Items are 24 pixels high and separators 2, inside a border of 2:
    // "Resize" is the tenth row, at 152. A click on it opens its sub-menu.
    const auto resizeItem = juce::Point<int> (mainMenu.getX() + 60, mainMenu.getY() + 152 + 12);
    ASSERT_TRUE (clickOnScreen (resizeItem));
    ASSERT_TRUE (nox::test::pumpUntil ([&] { return (menus = menuWindows()).size() == 2; }, 30000));
    const auto subMenu = menus[0] == mainMenu ? menus[1] : menus[0];

    // "150%" is the eleventh item of the sub-menu. The framework ignores a
    // click that comes too soon after a menu opened, and a click on an item
    // does nothing else, so it is repeated until the menus close.
    const juce::Point<int> item150 { subMenu.getX() + 30, subMenu.getY() + 2 + 10 * 24 + 12 };
    EXPECT_TRUE (nox::test::pumpUntil ([&] { return clickOnScreen (item150) && host.waitIdle() && menuWindows().empty(); }, 30000));

    juce::Rectangle<int> bounds;
    EXPECT_TRUE (nox::test::pumpUntil ([&] { bounds = host.refreshGeometry(); return bounds.getWidth() == 1440; }, 30000));
    EXPECT_EQ (bounds.getWidth(), 1440);
    EXPECT_EQ (bounds.getHeight(), 907);
    EXPECT_TRUE (nox::test::pumpUntil ([] { return std::abs (storedZoom() - 1.5) < 0.01; }, 30000)) << storedZoom();

    const auto out = host.quit();
    EXPECT_EQ (out.exitCode, 0);
}

namespace
{
// The note events our host plays offline from a state, comments left out.
juce::StringArray playedEvents (const juce::File& state, const juce::File& txt)
{
    juce::StringArray args;
    if (state != juce::File())
        args.addArray ({ "--state", state.getFullPathName() });
    if (! nox::test::playOffline (txt, 2, args))
        return {};
    juce::StringArray events;
    for (const auto& line : juce::StringArray::fromLines (txt.loadFileAsString()))
        if (line.isNotEmpty() && ! line.startsWith ("#"))
            events.add (line);
    return events;
}

using nox::test::presetbar::nextPresetButton;
using nox::test::presetbar::saveAsButton;
} // namespace

TEST (HostedPresets, APresetSavedFromTheEditorLoadsTheSamePatternAgain)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("hosted-presets");
    folder.deleteRecursively();
    folder.createDirectory();
    {
        // The button positions below are those of the editor at 960 x 605.
        auto settings = openSettings();
        settings.setValue ("presetLocation", folder.getFullPathName());
        settings.setValue ("window_scalefactor", 1.0);
        settings.setValue ("resize_widthmode", false);
        ASSERT_TRUE (settings.saveIfNeeded());
    }
    const auto archive = folder.getChildFile ("fromhost.zip");
    const auto work = folder.getSiblingFile ("hosted-presets-work");
    work.deleteRecursively();
    work.createDirectory();

    // A pattern other than the default: global octave up two, block 1's first
    // pitch raised.
    const juce::File saved = work.getChildFile ("saved.state"), reloaded = work.getChildFile ("reloaded.state");
    {
        NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE, { "--set", "624=4", "--set", "4=5" });
        ASSERT_TRUE (host.isReady()) << host.describeFailure();

        // "Save as" opens the save dialog in the preset folder; the name typed
        // into its file name box and Return save the archive.
        ASSERT_TRUE (host.click (saveAsButton.x, saveAsButton.y));
        std::vector<juce::Rectangle<int>> dialogs;
        ASSERT_TRUE (nox::test::pumpUntil ([&] { return ! (dialogs = windowsNamed ("^save preset as")).empty(); }, 30000));
        const auto dialog = dialogs[0];
        // The file name box lies at (41, 426, 538, 22) in the framework's dialog.
        ASSERT_TRUE (clickOnScreen ({ dialog.getX() + 100, dialog.getY() + 437 }));
        ASSERT_TRUE (NoxhostSession::xdotool ({ "type", "--delay", "20", "fromhost" }));
        ASSERT_TRUE (NoxhostSession::xdotool ({ "key", "Return" }));
        ASSERT_TRUE (nox::test::pumpUntil ([&] { return archive.existsAsFile(); }, 30000));
        ASSERT_TRUE (host.waitIdle());

        const auto out = host.quit();
        ASSERT_EQ (out.exitCode, 0);
        ASSERT_TRUE (out.state.copyFileTo (saved));
    }
    juce::ZipFile zip (archive);
    ASSERT_EQ (zip.getNumEntries(), 1);
    EXPECT_EQ (zip.getEntry (0)->filename, juce::String ("fromhost.noxpreset"));

    // A second session with the default pattern steps to that preset with the
    // arrow (the same load a drop does once it has checked the file).
    {
        NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
        ASSERT_TRUE (host.isReady()) << host.describeFailure();
        ASSERT_TRUE (host.click (nextPresetButton.x, nextPresetButton.y));
        ASSERT_TRUE (host.waitIdle());
        const auto out = host.quit();
        ASSERT_EQ (out.exitCode, 0);
        ASSERT_TRUE (out.state.copyFileTo (reloaded));
    }

    const auto asSaved = playedEvents (saved, work.getChildFile ("saved.txt"));
    const auto asReloaded = playedEvents (reloaded, work.getChildFile ("reloaded.txt"));
    const auto asDefault = playedEvents ({}, work.getChildFile ("default.txt"));
    ASSERT_FALSE (asSaved.isEmpty());
    EXPECT_EQ (asReloaded, asSaved);
    EXPECT_NE (asDefault, asSaved);

    // Dropped on an editor, the archive the host wrote gives that pattern too.
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = nox::test::openEditor (p);
    editor->filesDropped ({ archive.getFullPathName() }, 100, 100);
    EXPECT_EQ (p.getParameterByIndex (624), 4.0f);
    EXPECT_EQ (p.getParameterByIndex (4), 5.0f);
    EXPECT_EQ (p.getCurrentPresetPath(), archive.getFullPathName());
    EXPECT_EQ (p.presetName.toString(), juce::String ("fromhost"));
}
