// A preset folder that does not exist yet (a fresh machine) is made, with its
// parents, before a save dialog opens on it and when a preset list walks it;
// one that cannot be made changes nothing else.
#include "support/GuiTestSupport.h"
#include "support/MenuCapture.h"

#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "gui/modulators/NoxMPE_PresetMenuHandler.h"
#include "gui/modulators/NoxMod2_PallikPanel.h"

#include <gtest/gtest.h>

namespace
{
using Editor = Noxdrav2AudioProcessorEditor;

// Gives each test a scratch folder with one plain file in it, and from these builds two kinds of
// path: one whose folders are absent but can be made, and one that can never be made. The tests
// point an editor, an envelope menu and a modulator page at such paths, then run a save command or
// build a menu. Stubs in place of the file choosers record whether the folder was there at the
// moment the dialog would open. Between steps the folder is deleted again, so each step has to
// make it by itself.
struct PresetFolderCreation : public ::testing::Test
{
    void SetUp() override
    {
        root = nox::test::freshFolder ("preset-folder-creation");
        blocker = root.getChildFile ("a file");
        ASSERT_TRUE (blocker.replaceWithText ("x"));
    }
    void TearDown() override { root.deleteRecursively(); }

    // Two parent levels are absent as well, so making only the last folder would not be enough.
    juce::File missing (const char* name) const { return root.getChildFile ("Documents/Noxwerk").getChildFile (name); }
    // Below a file: cannot be made.
    juce::File impossible() const { return blocker.getChildFile ("Presets"); }

    juce::File root, blocker;
};
} // namespace

TEST_F (PresetFolderCreation, TheMainSaveDialogAndTheBrowserMakeTheFolder)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = nox::test::openEditor (p);
    ASSERT_NE (editor, nullptr);
    int launched = 0;
    bool existedAtLaunch = false;
    juce::File folder;
    // No dialog opens and the callback is never called, so nothing is saved. The folder is looked
    // at inside the stub because a check after the command could not tell whether it was made
    // before or after the launch. It is captured by reference, so later assignments to folder are
    // seen here.
    editor->services.launchSaveChooser = [&] (juce::FileChooser&, int, std::function<void (const juce::File&)>) {
        ++launched;
        existedAtLaunch = folder.isDirectory();
    };

    folder = missing ("NOX-DRAV2");
    p.presetFolder = folder.getFullPathName();
    editor->handleMenuResult (Editor::savePresetAsCommand);
    EXPECT_EQ (launched, 1);
    EXPECT_TRUE (existedAtLaunch);

    // The save command has already made the folder; without this the next check would pass
    // whatever the walk does.
    folder.deleteRecursively();
    editor->selectNeighbourPreset (true);
    EXPECT_TRUE (folder.isDirectory()) << "the arrows' walk makes it";
    folder.deleteRecursively();
    editor->buildPresetBrowserMenu (folder, {});
    EXPECT_TRUE (folder.isDirectory()) << "the browser's walk makes it";

    // One that cannot be made: the dialog still opens, the list stays empty.
    folder = impossible();
    p.presetFolder = folder.getFullPathName();
    editor->handleMenuResult (Editor::savePresetAsCommand);
    EXPECT_EQ (launched, 2);
    EXPECT_FALSE (existedAtLaunch);
    EXPECT_TRUE (editor->buildPresetBrowserMenu (folder, {}).getNumItems() == 0);
    // The file in the way must not be replaced by a folder of the same name.
    EXPECT_TRUE (blocker.existsAsFile());

    // The last save folder of this editor is not a preset folder: left alone.
    p.lastPresetFolder = missing ("elsewhere").getFullPathName();
    // The stub looks at folder, so it has to name the same path as lastPresetFolder before the
    // command runs.
    folder = missing ("elsewhere");
    editor->handleMenuResult (Editor::savePresetAsCommand);
    EXPECT_FALSE (existedAtLaunch);
}

TEST_F (PresetFolderCreation, BothModulatorMenusMakeTheirFolder)
{
    NoxMPE_EnvPointsControlField field;
    NoxMPE_PresetMenuHandler envelope (field);
    const auto envelopeFolder = missing ("NOX-CORVEL2");
    envelope.presetFolder = envelopeFolder.getFullPathName();
    juce::PopupMenu menu;
    // Building the menu is enough; no command is handled.
    envelope.buildPresetMenu (menu);
    EXPECT_TRUE (envelopeFolder.isDirectory());

    Noxdrav2AudioProcessor p;
    NoxMod2_PallikPanel page (0);
    // The page is attached to p's parameters, so p is declared first and outlives it.
    page.attachToParameters (*p.getValueTreeState(), 0);
    const auto pallikFolder = missing ("NOX-Pallik3");
    page.presetFolder = pallikFolder.getFullPathName();
    int launched = 0;
    bool existedAtLaunch = false;
    page.chooseFile = [&] (const juce::String&, const juce::File& start, const juce::String&, int,
                           std::function<void (const juce::File&)>) {
        ++launched;
        // True only if the dialog would start in this very folder and it already exists.
        existedAtLaunch = start.isDirectory() && start == pallikFolder;
    };
    page.handleMenuResult (NoxPallik_PresetMenuHandler::idSaveAs);
    EXPECT_EQ (launched, 1);
    EXPECT_TRUE (existedAtLaunch);

    pallikFolder.deleteRecursively();
    juce::PopupMenu pallikMenu;
    page.buildPresetMenu (pallikMenu);
    EXPECT_TRUE (pallikFolder.isDirectory());

    page.presetFolder = impossible().getFullPathName();
    page.handleMenuResult (NoxPallik_PresetMenuHandler::idSaveAs);
    // The count shows that the stub ran again, so the false below comes from this launch and
    // replaces the earlier true.
    EXPECT_EQ (launched, 2);
    EXPECT_FALSE (existedAtLaunch);
    EXPECT_TRUE (blocker.existsAsFile());
}
