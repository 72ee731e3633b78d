// The main menu, the preset browser with stepping, and the snapshot copy menus,
// as data and through their callbacks.
#include "support/MenuCapture.h"

#include "gui/editor/NoxDRAV2_MainPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>


using nox::test::describeMenu;
using nox::test::freshFolder;
using nox::test::MenuCapture;
using nox::test::openEditor;
using Editor = Noxdrav2AudioProcessorEditor;
using Lines = std::vector<std::string>;

namespace
{
// The three suites below are aliases of this fixture, so every test starts with its own processor,
// editor and menu recorder. MenuCapture keeps the menu, its options and its callback, and choose()
// plays the user's answer, so no popup has to be clicked.
struct EditorFixture : public ::testing::Test
{
    void SetUp() override
    {
        // This must come before the editor opens, because the size checks below count on the
        // default 960 x 605 window and on the default switches.
        nox::test::useDefaultWindowSettings (p);
        editor = openEditor (p);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use editor
        // and menus without checking them again.
        ASSERT_NE (editor, nullptr);
        menus = std::make_unique<MenuCapture> (*editor);
    }

    // Text of the message window, or an empty string when there is no window or it is hidden.
    // Comparing with an empty string therefore means that the user is told nothing.
    juce::String message() const
    {
        auto* w = editor->getMessageWindow();
        return w != nullptr && w->isVisible() ? w->messageText : juce::String();
    }

    // Members are destroyed in reverse order: the recorder goes first, then the editor it was
    // built on, then the processor the editor was opened for. Keep this order when adding members.
    Noxdrav2AudioProcessor p;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<MenuCapture> menus;
};

using MainMenu = EditorFixture;
using PresetBrowser = EditorFixture;
using SnapshotCopyMenus = EditorFixture;

// Creates missing parent folders as well, so a nested path needs no setup. The content "x" is not
// a zip archive: such a file can be listed in a menu, but loading it changes nothing.
juce::File touch (const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText ("x");
    return f;
}
} // namespace

TEST_F (MainMenu, ItemsIdsTicksAndSeparators)
{
    Lines resize;
    // Zoom ids run upwards in steps of ten percent: i = 0 is 100000019 for 50%, i = 5 is 100000024
    // for 100%, and i = 15 is 100000034 for 200%.
    for (int i = 0; i < 16; ++i)
        resize.push_back ("  " + std::to_string (100000019 + i) + " " + std::to_string (50 + 10 * i) + "%");

    for (const bool corner : { false, true })
        for (const bool wide : { false, true })
        {
            SCOPED_TRACE (std::to_string (corner) + std::to_string (wide));
            p.resizeRightCorner = corner;
            p.resizeWidthMode = wide;
            editor->showMainMenu (&nox::test::byId (*editor, "menu"));
            // The loops visit corner/wide as 0/0, 0/1, 1/0, 1/1, for which this gives 1, 2, 3 and
            // 4. Each call must therefore show exactly one menu.
            ASSERT_EQ (menus->shown, 1 + 2 * corner + wide);

            // The description has one line per row: "-" is a separator, ">" opens a sub-menu,
            // "[x]" is a tick, and two spaces of indent mean one level deeper.
            Lines expected { "100000015 Copy to Clipboard", "100000016 Paste From Clipboard", "-",
                             "100000003 Initialize All Param Values", "-", "100000006 Set Preset Folder Location",
                             "100000007 Open Preset Folder", "-",
                             std::string ("100000018 Use Corner Resizer") + (corner ? " [x]" : ""), ">Resize" };
            // The sub-menu rows have to follow ">Resize" directly, before the rest of the top
            // level, since the description goes into a sub-menu where it meets it.
            expected.insert (expected.end(), resize.begin(), resize.end());
            for (const auto* line : { "-", wide ? "100000035 Wide Mode [x]" : "100000035 Wide Mode", "-",
                                      "100000014 Reset Window Size", "-", "100000008 Visit Noxwerk",
                                      "100000009 Go to Manual Page", "100000010 Bug Report", "-", "100000013 About" })
                expected.push_back (line);
            EXPECT_EQ (describeMenu (menus->menu), expected);
        }

    // At the editor's height of 605: minimum width 54, item height 24.
    EXPECT_EQ (menus->options.getMinimumWidth(), 54);
    EXPECT_EQ (menus->options.getStandardItemHeight(), 24);
    EXPECT_EQ (menus->options.getMaximumNumColumns(), 16);
    EXPECT_EQ (menus->options.getTargetComponent(), &nox::test::byId (*editor, "menu"));
    EXPECT_EQ (menus->options.getTargetScreenArea().getWidth(), 0);
}

TEST_F (MainMenu, ADismissedMenuOrAClosedEditorDoesNothing)
{
    editor->showMainMenu (nullptr);
    const auto size = editor->getBounds();
    // A result of 0 is what the framework reports when a popup menu is closed without a choice.
    menus->choose (0);
    EXPECT_EQ (message(), juce::String());

    // The host closes the editor while the menu is open.
    auto callback = menus->callback;
    // The callback was copied out above because the recorder goes away here. It now outlives the
    // editor, as it does when a host closes the window under an open menu, so it has to notice
    // that the editor is gone before using it.
    menus.reset();
    editor.reset();
    // One command that would show a message and one that would change the zoom. The processor is
    // still alive, so a zoom that got through would show in its scale factor, which must stay at
    // 1.
    callback (Editor::aboutCommand);
    callback (Editor::firstZoomCommand);
    EXPECT_EQ (p.windowScaleFactor, 1.0f);
    juce::ignoreUnused (size);
}

TEST_F (MainMenu, ZoomSizes)
{
    struct Case
    {
        int id;
        bool wide;
        int w, h;
        float zoom;
    };
    // The base is 960 x 605, or 1440 x 605 in wide mode, times the zoom, with fractions dropped:
    // 605 x 0.7 = 423.5 gives 423, and 605 x 1.5 = 907.5 gives 907. Wide mode changes the width
    // only, and the stored zoom is the same in both modes.
    const Case cases[] = {
        { 100000019, false, 480, 302, 0.5f },  { 100000020, false, 576, 363, 0.6f },
        { 100000021, false, 672, 423, 0.7f },  { 100000024, false, 960, 605, 1.0f },
        { 100000025, false, 1056, 665, 1.1f }, { 100000029, false, 1440, 907, 1.5f },
        { 100000034, false, 1920, 1210, 2.0f }, { 100000024, true, 1440, 605, 1.0f },
        { 100000019, true, 720, 302, 0.5f },   { 100000034, true, 2880, 1210, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The switch is set directly, without its menu command, so the zoom command has to read
        // the mode at the moment it runs.
        p.resizeWidthMode = c.wide;
        editor->handleMenuResult (c.id);
        EXPECT_EQ (editor->getWidth(), c.w);
        EXPECT_EQ (editor->getHeight(), c.h);
        EXPECT_NEAR (p.windowScaleFactor, c.zoom, 1e-6f);
    }

    // A new zoom is saved at once; the zoom already stored is not saved again.
    const auto settings = p.getSettingsFile();
    // The last case left the zoom at 2.0, so going to 100% is a real change and must write the
    // file. If the table ended with a 100% case, this step would test nothing.
    editor->handleMenuResult (100000024);
    ASSERT_TRUE (settings.existsAsFile());
    EXPECT_TRUE (settings.loadFileAsString().contains ("name=\"window_scalefactor\" val=\"1.0\""));
    // With the file deleted, a second save would be visible as the file coming back. The same id
    // again must leave it missing.
    settings.deleteFile();
    editor->handleMenuResult (100000024);
    EXPECT_FALSE (settings.existsAsFile());
}

TEST_F (MainMenu, WideModeShowsTheSequencerPageFirst)
{
    auto* panel = editor->getMainPanel();
    juce::TabbedComponent* tabs = nullptr;
    for (auto* child : panel->getChildren())
        if (auto* t = dynamic_cast<juce::TabbedComponent*> (child))
            tabs = t;
    // Until the main panel has its page tabs, a stand-in pair of tabs shows the
    // page switch.
    std::unique_ptr<juce::TabbedComponent> standIn;
    // The tabs own their two pages, because addTab is told to delete them, while the panel does
    // not own the tabs.
    if (tabs == nullptr)
    {
        standIn = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtTop);
        standIn->addTab ("SEQ", juce::Colours::black, new juce::Component(), true);
        standIn->addTab ("MOD", juce::Colours::black, new juce::Component(), true);
        panel->addAndMakeVisible (*standIn);
        tabs = standIn.get();
    }
    // Start on the second page, so that the change to page 0 can only come from the wide mode
    // command.
    tabs->setCurrentTabIndex (1);

    editor->handleMenuResult (Editor::wideModeCommand);
    EXPECT_EQ (tabs->getCurrentTabIndex(), 0);
    EXPECT_TRUE (p.resizeWidthMode);
    EXPECT_EQ (editor->getWidth(), 1440);
    EXPECT_EQ (editor->getHeight(), 605);
    // The aspect ratio has to follow the new mode: 1440 / 605 = 2.3801653, against 960 / 605 =
    // 1.5867769 in normal mode.
    EXPECT_NEAR (editor->getAspectRatio(), 2.3801653f, 1e-6f);

    editor->handleMenuResult (Editor::wideModeCommand);
    EXPECT_FALSE (p.resizeWidthMode);
    EXPECT_EQ (editor->getWidth(), 960);
    // The panel only refers to this component, so it is taken out before the unique_ptr deletes it
    // at the end of the test.
    if (standIn != nullptr)
        panel->removeChildComponent (standIn.get());
}

TEST_F (MainMenu, CornerResizerAndResetWindowSize)
{
    // The corner resizer is on by default, so the first command turns it off and the second turns
    // it on again. The running timer shows that the command also schedules the storing of the
    // window settings.
    editor->handleMenuResult (Editor::cornerResizerCommand);
    EXPECT_FALSE (p.resizeRightCorner);
    EXPECT_TRUE (editor->isTimerRunning (Editor::storeSizeTimer));
    // The corner component exists even while the switch is off, so a null check on it does not
    // tell whether the switch is on.
    EXPECT_NE (editor->resizableCorner, nullptr);
    editor->handleMenuResult (Editor::cornerResizerCommand);
    EXPECT_TRUE (p.resizeRightCorner);

    // Zoom to 1440 x 907 first, so that the reset has something to undo.
    editor->handleMenuResult (100000029);
    editor->handleMenuResult (Editor::resetWindowSizeCommand);
    EXPECT_EQ (editor->getWidth(), 960);
    EXPECT_EQ (editor->getHeight(), 605);
    // Reset changes the size of the window but not the remembered zoom: the editor is back at 960
    // x 605 while the scale factor stays 1.5.
    EXPECT_FLOAT_EQ (p.windowScaleFactor, 1.5f);
}

TEST_F (MainMenu, InitializeGivesInitAndTheDefaults)
{
    for (int i : { 0, 100, ParameterTable::globalOctaveIndex, ParameterTable::chainerSizeIndex, 1000, 1372 })
    {
        auto* param = p.getParameterForIndex (i);
        ASSERT_NE (param, nullptr);
        // Values above 0.5 go to 0.1 and the others to 0.9, so each of these parameters is asked
        // to move by at least 0.4 whatever its default is.
        param->setValueNotifyingHost (param->getValue() > 0.5f ? 0.1f : 0.9f);
    }
    // Snapshots 3 and 7 are changed while 5 is the selected one, so a reset of the selected
    // snapshot alone would fail the check below.
    for (auto& block : p.seqBlockData)
    {
        block.currentSnapshot = 5;
        block.snapshots[3].sizeMinusOne = 1;
        block.snapshots[7].pitch[2] = 9;
    }
    p.setPresetName ("mine");
    p.setCurrentPresetPath ("/somewhere/mine.zip");

    editor->handleMenuResult (Editor::initializeCommand);

    // Initializing also drops the link to the preset file: the name becomes "init*" and the path
    // is emptied, so the browser has no current entry to tick.
    EXPECT_EQ (p.presetName.toString(), juce::String ("init*"));
    EXPECT_TRUE (p.getCurrentPresetPath().isEmpty());
    // Only six parameters were moved, but the whole table is checked, each against its own default
    // in normalised form.
    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        auto* param = p.getParameterForIndex (i);
        ASSERT_NE (param, nullptr);
        EXPECT_NEAR (param->getValue(), param->getDefaultValue(), 1e-6f) << p.paramIds[i];
    }
    for (auto& block : p.seqBlockData)
    {
        EXPECT_EQ (block.currentSnapshot.load(), 0);
        // Compared with the block's own default snapshot, not with fixed numbers, so a changed
        // default does not break the test.
        for (auto& s : block.snapshots)
            EXPECT_TRUE (s.equals (block.defaultSnapshot));
    }
}

TEST_F (MainMenu, PresetFolderOpensOnlyWhenItIsADirectory)
{
    const auto root = freshFolder ("opener");
    // Spaces, backquotes and a command substitution in the name: the path has to arrive at the
    // opener as one unchanged piece of text.
    const auto dir = root.getChildFile ("folder with $(touch pwned) `x`");
    dir.createDirectory();
    const auto file = touch (root.getChildFile ("a file"));

    juce::Array<juce::File> opened;
    // Records the folder and reports success, so no file manager starts during the test.
    editor->services.openFolder = [&opened] (const juce::File& f) {
        opened.add (f);
        return true;
    };

    struct Case
    {
        juce::String setting;
        bool opens;
        bool tellsNotFound;
    };
    // An empty setting is ignored silently. A setting that names a missing folder, a plain file or
    // a relative path is answered with a message, and only an existing directory reaches the
    // opener.
    const Case cases[] = {
        { {}, false, false },
        { root.getChildFile ("missing").getFullPathName(), false, true },
        { file.getFullPathName(), false, true },
        { "relative/folder", false, true },
        { dir.getFullPathName(), true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        opened.clear();
        // message() reads whatever window is visible, so text left from the previous case would
        // count for this one.
        editor->hideMessageWindow();
        p.presetFolder = c.setting;
        editor->handleMenuResult (Editor::openPresetFolderCommand);
        EXPECT_EQ (opened.size(), c.opens ? 1 : 0);
        if (c.opens)
        {
            EXPECT_EQ (opened[0], dir);
        }
        EXPECT_EQ (message(), c.tellsNotFound ? juce::String ("Preset folder not found.") : juce::String());
    }
    EXPECT_FALSE (root.getChildFile ("pwned").exists());
}

TEST_F (MainMenu, LinksAboutAndPresetFolderChoice)
{
    juce::StringArray urls;
    // Links are collected in the order of the commands instead of starting a browser; toString
    // (false) leaves out query parameters.
    editor->services.openUrl = [&urls] (const juce::URL& u) { urls.add (u.toString (false)); };
    for (int id : { Editor::visitHomePageCommand, Editor::manualPageCommand, Editor::bugReportCommand })
        editor->handleMenuResult (id);
    EXPECT_EQ (urls.joinIntoString (" "), juce::String (Editor::homePageAddress) + " " + Editor::manualPageAddress + " "
                                              + Editor::contactPageAddress);
    EXPECT_FALSE (editor->homePageLink.isVisible());

    editor->handleMenuResult (Editor::aboutCommand);
    const auto lines = juce::StringArray::fromLines (message());
    ASSERT_EQ (lines.size(), 4);
    EXPECT_TRUE (lines[0].contains ("NOX-DRAV2") && lines[0].contains ("Noxwerk"));
    // The blank line of the about text is a single space, not an empty string.
    EXPECT_EQ (lines[1], juce::String (" "));
    EXPECT_EQ (lines[2], juce::String ("VST is a trademark of Steinberg Media Technologies GmbH"));
    EXPECT_EQ (lines[3], juce::String ("Audio Units is a trademark of Apple Inc"));

    juce::String title;
    const auto chosen = freshFolder ("chosen");
    // The chooser answers before it returns, so the new folder setting can be checked right after
    // the command.
    p.folderChooserFunction = [&] (const juce::String& t, const juce::File&, std::function<void (const juce::File&)> done) {
        title = t;
        done (chosen);
    };
    editor->handleMenuResult (Editor::setPresetFolderCommand);
    EXPECT_EQ (title, juce::String ("Select Preset Folder of NOX-DRAV2"));
    EXPECT_EQ (p.presetFolder.toString(), chosen.getFullPathName());

    // Ids in the command range that name no command do nothing.
    for (int id : { 100000004, 100000005, 100000011, 100000012, 100000017, 100000036 })
        editor->handleMenuResult (id);
}

//==============================================================================
namespace
{
// root/{a.zip, b.zip, B.zip, notes.txt, .hidden.zip, Empty/, Sub/{c.zip, loop -> root, Deeper/{d.zip}}}
juce::File makePresetTree()
{
    const auto root = freshFolder ("tree");
    // notes.txt has the wrong extension and .hidden.zip starts with a dot; neither may appear in
    // the browser. Sub, Deeper and their files are created by touch.
    for (auto* name : { "a.zip", "b.zip", "B.zip", "notes.txt", ".hidden.zip", "Sub/c.zip", "Sub/Deeper/d.zip" })
        touch (root.getChildFile (name));
    root.getChildFile ("Empty").createDirectory();
    std::error_code ec;
    // The link leads from Sub back to the root, so a walk that followed it would come round again.
    // With an error code the call does not throw, and a failure is reported by the expectation
    // below.
    std::filesystem::create_directory_symlink (root.getFullPathName().toStdString(),
                                               root.getChildFile ("Sub/loop").getFullPathName().toStdString(), ec);
    EXPECT_FALSE (ec) << ec.message();
    return root;
}
} // namespace

TEST_F (PresetBrowser, WalkOrderIdsAndTheTick)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows file names ignore case (b.zip and B.zip are one file) and folder links need privileges";
#endif
    const auto root = makePresetTree();
    p.presetFolder = root.getFullPathName();
    // Only the path is set and nothing is loaded; the tick is found by comparing this path with
    // the files met during the walk.
    p.setCurrentPresetPath (root.getChildFile ("b.zip").getFullPathName());
    editor->showPresetBrowser (&editor->getMainPanel()->presetBar.presetButton);
    ASSERT_EQ (menus->shown, 1);

    // The framework greys a sub-menu without items; the empty folder still shows.
    const Lines expected { ">Empty (off)", ">Sub", "  >Deeper", "    1 d", "  2 c", "3 a", "4 B", "5 b [x]" };
    // Folders come before files and are walked to the bottom first, and ids count files from 1 in
    // that order: d is 1, c is 2, then the root's a, B and b. Names sort without regard to case,
    // with the capital first on a tie. The linked folder is left out.
    EXPECT_EQ (describeMenu (menus->menu), expected);
    juce::StringArray paths;
    for (auto* name : { "Sub/Deeper/d.zip", "Sub/c.zip", "a.zip", "B.zip", "b.zip" })
        paths.add (root.getChildFile (name).getFullPathName());
    // The list is in id order and starts at 0, so the file for id n is at n - 1.
    EXPECT_EQ (editor->presetPaths, paths);

    // At the editor's width of 960: minimum width 172, item height 23.
    EXPECT_EQ (menus->options.getMinimumWidth(), 172);
    EXPECT_EQ (menus->options.getStandardItemHeight(), 23);
    EXPECT_EQ (menus->options.getMaximumNumColumns(), 8);

    // Choosing an entry loads it (and refreshes the Midi Thru switch later).
    editor->stopTimer (Editor::midiThruTimer);
    // The refresh timer was stopped just above, so it runs again only because of this choice. It
    // starts even though d.zip holds no real preset.
    menus->choose (1);
    EXPECT_TRUE (editor->isTimerRunning (Editor::midiThruTimer));
    EXPECT_EQ (editor->getTimerInterval (Editor::midiThruTimer), 200);

    // A deep chain of folders is walked only so far.
    auto deep = root.getChildFile ("Sub/Deeper");
    for (int i = 0; i < 30; ++i)
        deep = deep.getChildFile ("x");
    touch (deep.getChildFile ("deep.zip"));
    editor->buildPresetBrowserMenu (root, {});
    // Still the five files from before: deep.zip lies beyond the depth limit, and building the
    // menu replaces the list instead of adding to it.
    EXPECT_EQ (editor->presetPaths.size(), 5);

    // No folder setting: nothing opens.
    p.presetFolder = juce::String();
    editor->showPresetBrowser (nullptr);
    EXPECT_EQ (menus->shown, 1);
}

TEST_F (PresetBrowser, NeighbourIndexesWrap)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows file names ignore case (b.zip and B.zip are one file) and folder links need privileges";
#endif
    const auto root = makePresetTree();
    auto path = [&root] (const char* name) { return root.getChildFile (name).getFullPathName(); };
    struct Case
    {
        juce::String current;
        int next, previous;
    };
    // With d 1, c 2, a 3, B 4 and b 5, d steps back to 5 and b steps on to 1. A path that is not
    // in the folder gives 1 in both directions, while no path at all gives the first or the last
    // entry.
    const Case cases[] = {
        { path ("Sub/Deeper/d.zip"), 2, 5 }, { path ("a.zip"), 4, 2 }, { path ("b.zip"), 1, 4 },
        { "/elsewhere/x.zip", 1, 1 },        { {}, 1, 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current);
        EXPECT_EQ (editor->getNeighbourPresetIndex (true, root, c.current), c.next);
        EXPECT_EQ (editor->getNeighbourPresetIndex (false, root, c.current), c.previous);
    }
    // Indexes start at 1, so 0 is free to mean that there is no preset to go to.
    EXPECT_EQ (editor->getNeighbourPresetIndex (true, root.getChildFile ("Empty"), {}), 0);
    EXPECT_EQ (editor->getNeighbourPresetIndex (true, root.getChildFile ("missing"), {}), 0);

    // Only one preset, and it is current: both ways give it again.
    const auto one = root.getChildFile ("Sub/Deeper");
    EXPECT_EQ (editor->getNeighbourPresetIndex (true, one, path ("Sub/Deeper/d.zip")), 1);
    EXPECT_EQ (editor->getNeighbourPresetIndex (false, one, path ("Sub/Deeper/d.zip")), 1);

    // Entries outside the list, or turned into a folder, give no file.
    editor->buildPresetBrowserMenu (root, {});
    // 3 is the id of a.zip; 0 and 6 lie just outside the five entries and give an empty File.
    EXPECT_EQ (editor->getPresetFileByIndex (3), root.getChildFile ("a.zip"));
    EXPECT_EQ (editor->getPresetFileByIndex (0), juce::File());
    EXPECT_EQ (editor->getPresetFileByIndex (6), juce::File());
    root.getChildFile ("a.zip").deleteFile();
    root.getChildFile ("a.zip").createDirectory();
    // The list is not rebuilt here and still holds the path of a.zip, so the lookup itself has to
    // check on disk that the entry is a file.
    EXPECT_EQ (editor->getPresetFileByIndex (3), juce::File());
}

TEST_F (PresetBrowser, ArrowsLoadTheNeighbourAndAClickLoadsTheEntryItShowed)
{
    const auto root = freshFolder ("stepping");
    auto& bar = editor->getMainPanel()->presetBar;
    // The chooser returns p1, p2 and p3 without an extension; saving adds ".zip". Each preset gets
    // its own octave, 0, 1 and 2, which later tells which one was really loaded.
    editor->services.launchSaveChooser = [&root] (juce::FileChooser&, int, std::function<void (const juce::File&)> done) {
        static int n = 0;
        done (root.getChildFile (juce::String ("p") + juce::String (++n)));
    };
    for (float octave : { 0.0f, 1.0f, 2.0f })
    {
        p.setParameterByIndex (ParameterTable::globalOctaveIndex, octave);
        editor->handleMenuResult (Editor::savePresetAsCommand);
    }
    p.presetFolder = root.getFullPathName();
    const auto p1 = root.getChildFile ("p1.zip").getFullPathName();
    const auto p2 = root.getChildFile ("p2.zip").getFullPathName();
    const auto p3 = root.getChildFile ("p3.zip").getFullPathName();
    // Saving makes the new file the current preset, so stepping starts at p3, the last entry, and
    // "next" has to wrap to p1.
    ASSERT_EQ (p.getCurrentPresetPath(), p3);

    bar.nextButton.triggerClick();
    // triggerClick only posts the click, so the message loop has to run before the step takes
    // effect.
    EXPECT_TRUE (nox::test::pumpUntil ([&] { return p.getCurrentPresetPath() == p1; }, 10000));
    EXPECT_EQ (p.getCurrentPresetPath(), p1);
    EXPECT_EQ (p.getParameterByIndex (ParameterTable::globalOctaveIndex), 0.0f);
    bar.previousButton.triggerClick();
    EXPECT_TRUE (nox::test::pumpUntil ([&] { return p.getCurrentPresetPath() == p3; }, 10000));
    EXPECT_EQ (p.getCurrentPresetPath(), p3);

    // The browser shows p1, p2, p3 with ids 1, 2, 3 ...
    editor->showPresetBrowser (&bar.presetButton);
    EXPECT_EQ (describeMenu (menus->menu), (Lines { "1 p1", "2 p2", "3 p3 [x]" }));
    // ... then a file that sorts first appears and an arrow step rebuilds the
    // list, where id 2 now means p1 (the step wraps to that file, which is no
    // preset and loads nothing).
    touch (root.getChildFile ("p0.zip"));
    bar.nextButton.triggerClick();
    // The current path does not change in this step, so the wait is for the rebuilt list of p0,
    // p1, p2 and p3.
    EXPECT_TRUE (nox::test::pumpUntil ([&] { return editor->presetPaths.size() == 4; }, 10000));
    EXPECT_EQ (p.getCurrentPresetPath(), p3);
    EXPECT_EQ (editor->presetPaths[1], p1);
    // Choosing "p2" in the open menu still loads p2.
    menus->choose (2);
    // In the rebuilt list id 2 is p1, so the open menu has to keep the paths it was shown with.
    // The octave of 1 confirms that p2 was loaded.
    EXPECT_EQ (p.getCurrentPresetPath(), p2);
    EXPECT_EQ (p.getParameterByIndex (ParameterTable::globalOctaveIndex), 1.0f);
}

//==============================================================================
TEST_F (SnapshotCopyMenus, ChainerMenuOffersTheOtherSevenPatterns)
{
    // The argument counts from 0 while labels and ids count from 1: index 2 is pattern 3, and that
    // id is missing from the targets.
    EXPECT_EQ (describeMenu (Editor::buildChainerSnapshotCopyMenu (2)),
               (Lines { ">Copy pattern 3 & paste it to", "  1 Pattern 1", "  2 Pattern 2", "  4 Pattern 4", "  5 Pattern 5",
                        "  6 Pattern 6", "  7 Pattern 7", "  8 Pattern 8" }));
    EXPECT_EQ (describeMenu (Editor::buildChainerSnapshotCopyMenu (0))[1], "  2 Pattern 2");
    EXPECT_EQ (describeMenu (Editor::buildChainerSnapshotCopyMenu (7)).back(), "  7 Pattern 7");

    juce::TextButton button;
    p.blockChainerData.snapshots[2].sizeMinus1 = 33;
    p.blockChainerData.snapshots[2].stepBlock[5] = 9;
    editor->showChainerSnapshotCopyMenu (2, &button);
    EXPECT_EQ (menus->options.getMinimumWidth(), 96);
    EXPECT_EQ (menus->options.getStandardItemHeight(), 19);
    EXPECT_EQ (menus->options.getMaximumNumColumns(), 8);
    EXPECT_EQ (menus->options.getTargetComponent(), &button);
    // Id 6 is the snapshot at index 5. Both the size and a step are checked, as they are separate
    // fields of the copy.
    menus->choose (6);
    EXPECT_EQ (p.blockChainerData.snapshots[5].sizeMinus1.load(), 33);
    EXPECT_EQ (p.blockChainerData.snapshots[5].stepBlock[5].load(), 9);
    // Dismissed, or the source itself: nothing.
    p.blockChainerData.snapshots[2].sizeMinus1 = 20;
    // The source size was changed to 20 after the first copy, so if either answer copied to
    // pattern 6 again, its 33 would be overwritten.
    menus->choose (0);
    menus->choose (3);
    EXPECT_EQ (p.blockChainerData.snapshots[5].sizeMinus1.load(), 33);
    EXPECT_EQ (p.blockChainerData.snapshots[2].sizeMinus1.load(), 20);
}

TEST_F (SnapshotCopyMenus, BlockMenuOffersAllSixtyFourTargets)
{
    const auto lines = describeMenu (Editor::buildBlockSnapshotCopyMenu (4));
    // One heading, then a heading and eight patterns for each of eight blocks: 1 + 8 x 9 = 73
    // rows.
    ASSERT_EQ (lines.size(), 1u + 8u * 9u);
    EXPECT_EQ (lines[0], ">Copy pattern 5 & paste it to");
    EXPECT_EQ (lines[1], "  >Block1");
    EXPECT_EQ (lines[2], "    1 Pattern 1");
    EXPECT_EQ (lines[10], "  >Block2");
    EXPECT_EQ (lines[11], "    11 Pattern 1");
    // An id is ten times the block index plus the pattern number: block 3, pattern 5 is 2 x 10 + 5
    // = 25. The row is found by skipping the heading and two blocks of nine rows.
    EXPECT_EQ (lines[1 + 2 * 9 + 5], "    25 Pattern 5");
    EXPECT_EQ (lines.back(), "    78 Pattern 8");

    auto& source = p.seqBlockData[6].snapshots[4];
    source.sizeMinusOne = 6;
    source.pitch[0] = 11;
    juce::TextButton button;
    editor->showBlockSnapshotCopyMenu (6, 4, &button);
    menus->choose (25); // block 3, pattern 5
    EXPECT_TRUE (p.seqBlockData[2].snapshots[4].equals (source));
    menus->choose (0);
    menus->choose (70); // pattern 0 does not exist
    // 89 would mean a ninth block and a ninth pattern, so it lies outside both ranges and must be
    // ignored.
    menus->choose (89);
    EXPECT_FALSE (p.seqBlockData[6].snapshots[0].equals (source));
}
