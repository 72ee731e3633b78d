// The first preset on a fresh machine, through the real module in our host
// driven by real X input: no preset folder exists yet, "Save as" opens the
// save dialog in the preset folder (made for it), the name typed into the
// dialog puts the file there, and the lists that read that folder find it:
// the preset arrows of the next editor step to it, and the same for the
// envelope's ".noxmpe" and the step LFO's ".noxpallik3" presets. The dialog is
// the framework's own file chooser, typed into as a user would.
#include "support/EditorTargets.h"
#include "support/ModTestSupport.h"
#include "processor/ParameterTable.h"
#include "processor/PluginSettingState.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"
#include "support/PresetBarPlaces.h"
#include "support/ScreenWindows.h"

#include <gtest/gtest.h>

namespace
{
using nox::test::NoxhostSession;
using nox::test::windowsNamed;

// A fresh user's settings: the editor at 960 x 605 (the positions below are
// taken at that size) and no preset folder chosen. Returns the default
// preset folder of the kind, which must not exist yet.
juce::File freshMachine (const char* presetFolderName)
{
    const auto settingsFile = PluginSettingState::settingsFileOptions().getDefaultFile();
    settingsFile.getParentDirectory().createDirectory();
    {
        juce::PropertiesFile settings (settingsFile, PluginSettingState::settingsFileOptions());
        for (const char* key : { "presetLocation", "presetLocation_corvel2", "presetLocation_pallik3" })
            settings.removeValue (key);
        settings.setValue ("window_scalefactor", 1.0);
        settings.setValue ("resize_widthmode", false);
        settings.saveIfNeeded();
    }
    const auto makerFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Noxwerk");
    makerFolder.deleteRecursively();
    return makerFolder.getChildFile (presetFolderName);
}

bool clickOnScreen (juce::Point<int> at)
{
    return NoxhostSession::xdotool ({ "mousemove", "--sync", juce::String (at.x), juce::String (at.y), "click", "1" });
}

bool saveDialogShown() { return ! windowsNamed ("^save preset as").empty(); }

// Types the name into the open save dialog's file name box and confirms it,
// until the file is there: a click that reaches the dialog before it takes
// input is typed again, as a user would.
bool saveInDialog (NoxhostSession& host, const juce::String& name, const juce::File& expected)
{
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        std::vector<juce::Rectangle<int>> dialogs;
        if (! nox::test::pumpUntil ([&] { return ! (dialogs = windowsNamed ("^save preset as")).empty(); }, 30000))
            return expected.existsAsFile();
        if (! host.waitIdle())
            return false;
        // The file name box lies at (41, 426, 538, 22) in the framework's dialog.
        const auto dialog = dialogs[0];
        if (! clickOnScreen ({ dialog.getX() + 100, dialog.getY() + 437 })
            || ! NoxhostSession::xdotool ({ "key", "ctrl+a" })
            || ! NoxhostSession::xdotool ({ "type", "--delay", "20", name })
            || ! NoxhostSession::xdotool ({ "key", "Return" }))
            return false;
        if (nox::test::pumpUntil ([&] { return expected.existsAsFile(); }, 10000))
            return true;
    }
    return expected.existsAsFile();
}

// Clicks the row of a popup menu until the menu has closed and the condition
// holds: the framework ignores clicks that come too soon after a menu opened,
// and a click where the pointer has not moved; each try moves it by a pixel.
bool chooseMenuRow (NoxhostSession& host, int rowTop, int itemHeight, const std::function<bool()>& done)
{
    std::vector<juce::Rectangle<int>> menus;
    if (! nox::test::pumpUntil ([&] { return (menus = windowsNamed ("^menu$")).size() == 1; }, 30000))
        return false;
    const auto menu = menus[0];
    const juce::Point<int> row { menu.getX() + menu.getWidth() / 2, menu.getY() + 2 + rowTop + itemHeight / 2 };
    int nudge = 0;
    return nox::test::pumpUntil (
        [&] {
            return (windowsNamed ("^menu$").empty() || clickOnScreen (row + juce::Point<int> (nudge++ % 2, 0)))
                   && host.waitIdle() && done();
        },
        30000);
}

// Opens a page's popup menu by its button: while no menu has appeared, the
// page's tab and the button are clicked again a pixel aside (a click that
// came too soon after the editor opened, or on an unmoved pointer, is not
// taken).
bool openMenuOnPage (NoxhostSession& host, juce::Point<int> tab, juce::Point<int> button)
{
    int nudge = 0;
    return nox::test::pumpUntil (
        [&] {
            if (windowsNamed ("^menu$").size() == 1)
                return true;
            const int dx = nudge++ % 2;
            if (nudge > 1)
                host.click (tab.x + dx, tab.y) && host.waitIdle();
            host.click (button.x + dx, button.y);
            return nox::test::pumpUntil ([] { return windowsNamed ("^menu$").size() == 1; }, 5000);
        },
        60000);
}

// Where the modulator controls are in an editor of this build at the host's
// editor size.
struct ModTargets
{
    juce::Point<int> modTab, envelopeTab, sLfoTab, envelopePreset, envelopeNext, pallikMenu;
    juce::Rectangle<int> envelopeField;
    int envelopeItemHeight = 0, pallikItemHeight = 0;
};

ModTargets findModTargets (juce::Rectangle<int> hostEditor)
{
    ModTargets t;
    nox::test::EditorTargets where (hostEditor);
    auto& editor = where.editor;
    editor->setVisible (true);
    const auto at = [&] (juce::Component& c) { return where.centreOf (c); };
    auto* modTab = nox::test::findTab (*editor, "MOD");
    if (modTab == nullptr)
        return t;
    t.modTab = at (*modTab);
    editor->getMainPanel()->tabs.setCurrentTabIndex (1);
    nox::test::pumpMessages (50);
    auto& unit = *editor->getMainPanel()->modPage.tabPages[0]->unitPanels[0];
    t.envelopeTab = at (*unit.tabs.getTabbedButtonBar().getTabButton (3));
    t.sLfoTab = at (*unit.tabs.getTabbedButtonBar().getTabButton (2));

    unit.tabs.setCurrentTabIndex (3);
    nox::test::pumpMessages (50);
    auto& envelope = unit.mpePanel;
    t.envelopePreset = at (envelope.presetBar.presetButtons[2]);
    t.envelopeNext = at (envelope.presetBar.presetButtons[1]);
    t.envelopeField = editor->getLocalArea (&unit.envelopeEditor, unit.envelopeEditor.getLocalBounds());
    t.envelopeItemHeight = (int) (0.093 * envelope.getHeight());

    unit.tabs.setCurrentTabIndex (2);
    nox::test::pumpMessages (50);
    auto& pallik = unit.pallikPanel;
    t.pallikMenu = at (pallik.controlStrip.menuButton);
    t.pallikItemHeight = (int) (0.09f * (float) pallik.getHeight());
    return t;
}

juce::String presetNameInState (const juce::File& hostState)
{
    const auto state = nox::test::pluginStateInHostStateFile (hostState);
    return state != nullptr ? state->getStringAttribute ("presetName") : juce::String ("(no state)");
}

int envelopePointsInState (const juce::File& hostState)
{
    const auto state = nox::test::pluginStateInHostStateFile (hostState);
    const auto* points = state != nullptr ? state->getChildByName ("mpe1") : nullptr;
    return points != nullptr ? points->getNumChildElements() : -1;
}

using nox::test::presetbar::nextPresetButton;
using nox::test::presetbar::saveAsButton;
} // namespace

TEST (HostedFirstPreset, SaveAsPutsThePresetInTheNewPresetFolderAndTheArrowsFindIt)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    const auto folder = freshMachine ("NOX-DRAV2");
    ASSERT_FALSE (folder.exists());
    const auto preset = folder.getChildFile ("first.zip");
    {
        NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE, { "--set", "624=4" });
        ASSERT_TRUE (host.isReady()) << host.describeFailure();
        ASSERT_EQ (host.getEditorScreenBounds().getWidth(), 960);
        ASSERT_TRUE (host.click (saveAsButton.x, saveAsButton.y));
        ASSERT_TRUE (saveInDialog (host, "first", preset))
            << "files in the maker's folder: "
            << folder.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, true).size();
        EXPECT_FALSE (folder.getSiblingFile ("first.zip").exists());
        ASSERT_TRUE (host.waitIdle());
        EXPECT_EQ (host.quit().exitCode, 0);
    }
    {
        // The next editor's arrow steps to it.
        NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
        ASSERT_TRUE (host.isReady()) << host.describeFailure();
        ASSERT_TRUE (host.click (nextPresetButton.x, nextPresetButton.y));
        ASSERT_TRUE (host.waitIdle());
        const auto out = host.quit();
        ASSERT_EQ (out.exitCode, 0);
        EXPECT_EQ (presetNameInState (out.state), juce::String ("first"));
    }
}

TEST (HostedFirstPreset, EnvelopeSaveAsPutsThePresetInTheNewFolderAndTheArrowsFindIt)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    const auto folder = freshMachine ("NOX-CORVEL2");
    const auto preset = folder.getChildFile ("bend.noxmpe");
    ModTargets t;
    {
        NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
        ASSERT_TRUE (host.isReady()) << host.describeFailure();
        t = findModTargets (host.getEditorScreenBounds());
        ASSERT_GT (t.envelopeItemHeight, 4);
        ASSERT_TRUE (host.click (t.modTab.x, t.modTab.y) && host.waitIdle());
        ASSERT_TRUE (host.click (t.envelopeTab.x, t.envelopeTab.y) && host.waitIdle());
        // A break point more than the default envelope has, saved with it.
        const auto f = t.envelopeField;
        ASSERT_TRUE (host.rightClick (f.getX() + f.getWidth() / 3, f.getY() + f.getHeight() / 4) && host.waitIdle());

        // "Save as..." is the menu's second row.
        ASSERT_FALSE (folder.exists());
        ASSERT_TRUE (openMenuOnPage (host, t.envelopeTab, t.envelopePreset));
        ASSERT_TRUE (chooseMenuRow (host, t.envelopeItemHeight, t.envelopeItemHeight, saveDialogShown));
        ASSERT_TRUE (saveInDialog (host, "bend", preset));
        EXPECT_FALSE (folder.getSiblingFile ("bend.noxmpe").exists());
        ASSERT_TRUE (host.waitIdle());
        const auto out = host.quit();
        ASSERT_EQ (out.exitCode, 0);
        ASSERT_EQ (envelopePointsInState (out.state), 2);
    }
    {
        // A fresh editor with the default envelope: once its menu has been
        // opened (and closed), its ">" steps to the saved preset.
        NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
        ASSERT_TRUE (host.isReady()) << host.describeFailure();
        ASSERT_TRUE (host.click (t.modTab.x, t.modTab.y) && host.waitIdle());
        ASSERT_TRUE (host.click (t.envelopeTab.x, t.envelopeTab.y) && host.waitIdle());
        ASSERT_TRUE (openMenuOnPage (host, t.envelopeTab, t.envelopePreset));
        ASSERT_TRUE (nox::test::pumpUntil ([&] { return NoxhostSession::xdotool ({ "key", "Escape" }) && host.waitIdle()
                                                        && windowsNamed ("^menu$").empty(); },
                                           30000));
        ASSERT_TRUE (host.click (t.envelopeNext.x, t.envelopeNext.y) && host.waitIdle());
        const auto state = host.getControlFolder().getSiblingFile ("stepped.state");
        ASSERT_TRUE (nox::test::pumpUntil ([&] { return host.saveState (state) && envelopePointsInState (state) == 2; }, 30000))
            << envelopePointsInState (state);
        EXPECT_EQ (host.quit().exitCode, 0);
    }
}

TEST (HostedFirstPreset, StepLfoSaveAsPutsThePresetInTheNewFolderAndItsMenuListsIt)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    const auto folder = freshMachine ("NOX-Pallik3");
    const auto preset = folder.getChildFile ("steps.noxpallik3");
    const int stepValue = ParameterTable().indexOf ("mod1_slfo_vl3");
    ASSERT_GE (stepValue, 0);
    ModTargets t;
    {
        NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE, { "--set", juce::String (stepValue) + "=0.7" });
        ASSERT_TRUE (host.isReady()) << host.describeFailure();
        t = findModTargets (host.getEditorScreenBounds());
        ASSERT_GT (t.pallikItemHeight, 4);
        ASSERT_TRUE (host.click (t.modTab.x, t.modTab.y) && host.waitIdle());
        ASSERT_TRUE (host.click (t.sLfoTab.x, t.sLfoTab.y) && host.waitIdle());

        ASSERT_FALSE (folder.exists());
        ASSERT_TRUE (openMenuOnPage (host, t.sLfoTab, t.pallikMenu));
        ASSERT_TRUE (chooseMenuRow (host, t.pallikItemHeight, t.pallikItemHeight, saveDialogShown));
        ASSERT_TRUE (saveInDialog (host, "steps", preset));
        EXPECT_FALSE (folder.getSiblingFile ("steps.noxpallik3").exists());
        ASSERT_TRUE (host.waitIdle());
        EXPECT_EQ (host.quit().exitCode, 0);
    }
    {
        // A fresh editor's step-LFO menu lists it after the four commands and
        // a separator (a tenth of a row), and choosing it loads the pattern.
        NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
        ASSERT_TRUE (host.isReady()) << host.describeFailure();
        ASSERT_TRUE (host.click (t.modTab.x, t.modTab.y) && host.waitIdle());
        ASSERT_TRUE (host.click (t.sLfoTab.x, t.sLfoTab.y) && host.waitIdle());
        ASSERT_TRUE (openMenuOnPage (host, t.sLfoTab, t.pallikMenu));
        const auto state = host.getControlFolder().getSiblingFile ("loaded.state");
        const auto loaded = [&] {
            if (! host.saveState (state))
                return false;
            const auto xml = nox::test::pluginStateInHostStateFile (state);
            return xml != nullptr && std::abs (xml->getDoubleAttribute ("mod1_slfo_vl3", -1.0) - 0.7) < 0.01;
        };
        const int rowTop = 4 * t.pallikItemHeight + t.pallikItemHeight / 10;
        ASSERT_TRUE (chooseMenuRow (host, rowTop, t.pallikItemHeight, loaded));
        EXPECT_EQ (host.quit().exitCode, 0);
    }
}
