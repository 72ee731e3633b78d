// Preset folders hold what anybody put there: FIFOs, links to devices,
// folders named like presets. The preset browser, the preset arrows, both
// modulator preset menus and a drop on the editor list and open regular files
// only; nothing blocks on a FIFO or reads a device, and what cannot be a
// preset changes nothing.
#include "support/GuiTestSupport.h"
#include "support/MenuCapture.h"

#include "gui/editor/NoxPresetArchive.h"
#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "gui/modulators/NoxMPE_PresetMenuHandler.h"
#include "gui/modulators/NoxMod2_PallikPanel.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

#if ! defined(_WIN32)
namespace
{
using Editor = Noxdrav2AudioProcessorEditor;

class PresetFolderEntries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = nox::test::freshFolder ("preset-folder-entries");
        // One good preset of each kind, and beside it, for each extension, a
        // FIFO, a link to /dev/zero and a folder with the preset's name.
        Noxdrav2AudioProcessor source;
        source.setParameterByIndex (624, 4.0f);
        const auto archive = nox::presetarchive::buildArchive (source.getStateAsText(), "good.noxpreset");
        ASSERT_TRUE (root.getChildFile ("good.zip").replaceWithData (archive.getData(), archive.getSize()));
        ASSERT_TRUE (root.getChildFile ("good.noxmpe")
                         .replaceWithText ("<mpe1 presetname=\"good\"><poinst1 xfactor=\"0.5\" yfactor=\"0.5\" "
                                           "breakflag=\"1\"/></mpe1>"));
        ASSERT_TRUE (root.getChildFile ("good.noxpallik3")
                         .replaceWithText ("<pallik3 presetname=\"good\"><stepwave wf_step1=\"0.5\"/></pallik3>"));
        for (const char* extension : { ".zip", ".noxmpe", ".noxpallik3" })
        {
            const auto fifo = root.getChildFile (juce::String ("fifo") + extension);
            ASSERT_TRUE (nox::test::makeFifo (fifo));
            fifos.add (fifo);
            ASSERT_TRUE (nox::test::makeLink (root.getChildFile (juce::String ("zero") + extension), "/dev/zero"));
            ASSERT_TRUE (root.getChildFile (juce::String ("folder") + extension).createDirectory());
        }
        watchdog = std::make_unique<nox::test::FifoWatchdog> (fifos);
    }

    void TearDown() override
    {
        EXPECT_FALSE (watchdog->hadToUnblock()) << "a FIFO was opened and waited on";
        watchdog.reset();
        root.deleteRecursively();
    }

    juce::String good (const char* extension) const { return root.getChildFile (juce::String ("good") + extension).getFullPathName(); }

    // Every entry that is no preset, by the file the lists would have given.
    juce::StringArray notPresets (const char* extension) const
    {
        juce::StringArray paths;
        for (const char* name : { "fifo", "zero", "folder" })
            paths.add (root.getChildFile (juce::String (name) + extension).getFullPathName());
        return paths;
    }

    juce::File root;
    juce::Array<juce::File> fifos;
    std::unique_ptr<nox::test::FifoWatchdog> watchdog;
};
} // namespace

TEST_F (PresetFolderEntries, TheBrowserTheArrowsAndADropTakeOnlyRegularFiles)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = nox::test::openEditor (p);
    ASSERT_NE (editor, nullptr);
    p.presetFolder = root.getFullPathName();

    // The folders named like presets stay sub-menus (empty ones); no item
    // but the good archive.
    const auto menu = editor->buildPresetBrowserMenu (root, {});
    EXPECT_EQ (editor->presetPaths, juce::StringArray { good (".zip") });
    EXPECT_EQ (nox::test::describeMenu (menu),
               (std::vector<std::string> { ">folder.noxmpe (off)", ">folder.noxpallik3 (off)", ">folder.zip (off)", "1 good" }));

    // Both arrows step to it, and it loads.
    editor->selectNeighbourPreset (true);
    EXPECT_EQ (p.getCurrentPresetPath(), good (".zip"));
    EXPECT_EQ (p.getParameterByIndex (624), 4.0f);
    editor->selectNeighbourPreset (false);
    EXPECT_EQ (p.getCurrentPresetPath(), good (".zip"));

    // Entries that were listed once and have been replaced since, and drops,
    // change nothing.
    p.setParameterByIndex (624, 2.0f);
    for (const auto& path : notPresets (".zip"))
    {
        SCOPED_TRACE (path);
        editor->presetPaths = { path };
        editor->handleMenuResult (1);
        editor->filesDropped ({ path }, 10, 10);
        EXPECT_EQ (p.getCurrentPresetPath(), good (".zip"));
        EXPECT_EQ (p.getParameterByIndex (624), 2.0f);
    }
}

TEST_F (PresetFolderEntries, TheEnvelopeMenuAndArrowsTakeOnlyRegularFiles)
{
    NoxMPE_EnvPointsControlField field;
    field.setSize (400, 200);
    NoxMPE_PresetMenuHandler handler (field);
    handler.presetFolder = root.getFullPathName();

    juce::PopupMenu menu;
    handler.buildPresetMenu (menu);
    EXPECT_EQ (handler.presetPaths, juce::StringArray { good (".noxmpe") });

    handler.currentPresetPath = good (".noxmpe");
    handler.stepPreset (true);
    EXPECT_EQ (handler.currentPresetPath, good (".noxmpe"));
    EXPECT_EQ (handler.presetNameValue.toString(), juce::String ("good"));
    handler.stepPreset (false);
    EXPECT_EQ (handler.currentPresetPath, good (".noxmpe"));

    for (const auto& path : notPresets (".noxmpe"))
    {
        SCOPED_TRACE (path);
        handler.presetPaths = { path };
        handler.loadPresetByIndex (0);
        EXPECT_EQ (handler.currentPresetPath, good (".noxmpe"));
    }
}

TEST_F (PresetFolderEntries, TheStepLfoMenuTakesOnlyRegularFiles)
{
    Noxdrav2AudioProcessor p;
    NoxMod2_PallikPanel page (0);
    page.attachToParameters (*p.getValueTreeState(), 0);
    page.setBounds (0, 0, 1000, 600);
    page.presetFolder = root.getFullPathName();

    juce::PopupMenu menu;
    page.buildPresetMenu (menu);
    EXPECT_EQ (page.presetPaths, juce::StringArray { good (".noxpallik3") });
    page.handleMenuResult (NoxPallik_PresetMenuHandler::idFirstPreset);
    EXPECT_EQ (page.currentPresetPath, good (".noxpallik3"));

    for (const auto& path : notPresets (".noxpallik3"))
    {
        SCOPED_TRACE (path);
        page.presetPaths = { path };
        page.loadPresetByIndex (0);
        EXPECT_EQ (page.currentPresetPath, good (".noxpallik3"));
    }
}
#endif
