/*
 * Drives the preset menu of a step-LFO page against real files in a temporary folder and reads the
 * outcome back from the processor's parameters. The tests enter through handleMenuResult, or
 * through onSaveFileChosen behind the file chooser, with the dialogs they meet replaced by
 * callbacks. A typical pass sets a pattern, saves or copies it, disturbs the parameters and the
 * name, loads or pastes, and compares. Controls follow the parameters through the message loop, so
 * the helpers pump messages before a test goes on.
 */
#include "support/ModTestSupport.h"

#include "gui/editor/NoxMessageWindow.h"
#include "gui/modulators/NoxMod2_PallikPanel.h"

#include <gtest/gtest.h>

using namespace nox::test;

namespace
{
// A unit's step-LFO page bound to a processor, its preset folder a fresh
// temporary one and its clipboard and overwrite question replaced.
class PallikPresetFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This picks a name that is not taken, so files left by another run cannot appear in the
        // menu. It creates nothing by itself, hence createDirectory below.
        root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("pallikpresets", "", false);
        // A failure here skips the test body, but TearDown still runs; resetting the null page
        // there is harmless.
        ASSERT_TRUE (root.createDirectory());
        page = std::make_unique<NoxMod2_PallikPanel> (0);
        page->attachToParameters (*p.getValueTreeState(), 0);
        page->setBounds (0, 0, 1000, 600);
        setUpSeams (*page);
    }

    // Takes the handler rather than the page member, so the panel inside an editor can get the
    // same replacements. The lambdas capture the fixture, so the handler must not use them once
    // the fixture has gone.
    void setUpSeams (NoxPallik_PresetMenuHandler& h)
    {
        h.presetFolder = root.getFullPathName();
        h.copyToClipboard = [this] (const juce::String& t) { clipboard = t; };
        h.readClipboard = [this] { return clipboard; };
        // The answer is given within the call, so no dialog waits for a click.
        h.askOverwrite = [] (juce::Component*, std::function<void (bool)> answer) { answer (true); };
    }

    void TearDown() override
    {
        // The page is attached to the processor's parameters, so it goes first, while the
        // processor still exists. A test may already have reset it.
        page.reset();
        root.deleteRecursively();
    }

    // A pattern that differs from a fresh unit's in every row and setting.
    void setPattern (NoxMod2_PallikPanel& target)
    {
        // These are plain parameter values, not normalised ones and not always the numbers in the
        // file. The same ids are listed in resetPattern and expectPattern, so the three must
        // change together.
        setPlain (p, "mod1_slfo_vl3", 0.7f);
        setPlain (p, "mod1_slfo_w3", 5.0f);
        setPlain (p, "mod1_slfo_vl16", 0.25f);
        setPlain (p, "mod1_slfo_lk4", 1.0f);
        setPlain (p, "mod1_slfo_on5", 0.0f);
        setPlain (p, "mod1_slfo_m1_r6", 8.0f);
        setPlain (p, "mod1_slfo_m2_r7", 0.75f);
        setPlain (p, "mod1_slfo_spd", 4.0f);
        setPlain (p, "mod1_slfo_start", 2.0f);
        setPlain (p, "mod1_slfo_size", 9.0f);
        setPlain (p, "mod1_slfo_swg", 0.25f);
        // Waits until a control shows its new value, which tells that the parameter changes have
        // travelled to this panel.
        pumpUntil ([&] { return target.controlStrip.sizeSlider.getValue() == 9.0; }, 10000);
    }

    // Run between saving and loading: an id left out here would keep its value, and expectPattern
    // would pass without the load having done anything.
    void resetPattern()
    {
        for (const char* id : { "mod1_slfo_vl3", "mod1_slfo_w3", "mod1_slfo_vl16", "mod1_slfo_lk4", "mod1_slfo_on5",
                                "mod1_slfo_m1_r6", "mod1_slfo_m2_r7", "mod1_slfo_spd", "mod1_slfo_start",
                                "mod1_slfo_size", "mod1_slfo_swg" })
        {
            auto& r = param (p, id);
            // getDefaultValue is already normalised, which is what setValueNotifyingHost expects,
            // so no conversion is needed.
            r.setValueNotifyingHost (r.getDefaultValue());
        }
        pumpMessages (20);
    }

    // Fractional values get a small tolerance, whole ones must match exactly. The trace text tells
    // which of several calls in a test failed.
    void expectPattern (const char* where)
    {
        SCOPED_TRACE (where);
        EXPECT_NEAR (plainValue (p, "mod1_slfo_vl3"), 0.7f, 1.0e-6);
        EXPECT_EQ (plainValue (p, "mod1_slfo_w3"), 5.0f);
        EXPECT_NEAR (plainValue (p, "mod1_slfo_vl16"), 0.25f, 1.0e-6);
        EXPECT_EQ (plainValue (p, "mod1_slfo_lk4"), 1.0f);
        EXPECT_EQ (plainValue (p, "mod1_slfo_on5"), 0.0f);
        EXPECT_EQ (plainValue (p, "mod1_slfo_m1_r6"), 8.0f);
        EXPECT_NEAR (plainValue (p, "mod1_slfo_m2_r7"), 0.75f, 1.0e-6);
        EXPECT_EQ (plainValue (p, "mod1_slfo_spd"), 4.0f);
        EXPECT_EQ (plainValue (p, "mod1_slfo_start"), 2.0f);
        EXPECT_EQ (plainValue (p, "mod1_slfo_size"), 9.0f);
        EXPECT_NEAR (plainValue (p, "mod1_slfo_swg"), 0.25f, 1.0e-6);
    }

    // Lists the folder in the menu and loads the entry of `file`.
    void loadFromMenu (NoxPallik_PresetMenuHandler& h, const juce::File& file)
    {
        juce::PopupMenu menu;
        // Building the menu fills presetPaths, so it has to come before the lookup. An entry's
        // menu id is idFirstPreset plus its index in that list: the second of two files has index
        // 1 and, as ids start at 1006, the id 1007.
        h.buildPresetMenu (menu);
        const int index = h.presetPaths.indexOf (file.getFullPathName());
        ASSERT_GE (index, 0) << file.getFullPathName();
        h.handleMenuResult (NoxPallik_PresetMenuHandler::idFirstPreset + index);
        pumpMessages (20);
    }

    // An existing file of that name is overwritten, which lets a loop reuse one name for different
    // contents.
    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto f = root.getChildFile (name);
        f.replaceWithText (text);
        return f;
    }

    Noxdrav2AudioProcessor p;
    juce::File root;
    std::unique_ptr<NoxMod2_PallikPanel> page;
    juce::String clipboard;
};
} // namespace

// The saved file is checked twice, as XML for its exact format and by loading it for its effect,
// since a save and a load that share one mistake would still agree with each other.
TEST_F (PallikPresetFiles, SaveAsAndLoadRoundTripTheWholePatternAndTheName)
{
    setPattern (*page);
    page->onSaveFileChosen (root.getChildFile ("myseq"));
    const auto file = root.getChildFile ("myseq.noxpallik3");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (page->presetName.toString(), "myseq");
    EXPECT_EQ (page->currentPresetPath, file.getFullPathName());

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("pallik3"));
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "myseq");
    // The order counts as well as the names, because files with unknown child names are read by
    // position.
    const char* types[] = { "stepwave", "steplock", "steprate", "steponoff", "numbsliders" };
    ASSERT_EQ (xml->getNumChildElements(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (xml->getChildElement (i)->hasTagName (types[i])) << i;
    // Menu ids are values plus one; speed is the item index.
    EXPECT_EQ (xml->getChildElement (2)->getIntAttribute ("rate_mode1_step6"), 9);
    EXPECT_EQ (xml->getChildElement (4)->getIntAttribute ("spd"), 4);
    // The wave is written as its plain value, 5, whereas the rate mode above is shifted from 8 to
    // 9.
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("wf_wave3"), "5");

    resetPattern();
    // A different name makes sure that "myseq" below comes from the file and not from the save
    // before.
    page->presetName = "other";
    loadFromMenu (*page, file);
    expectPattern ("loaded");
    EXPECT_EQ (page->presetName.toString(), "myseq");

    // A name already ending in the extension (any case) gets no second one;
    // "Save" over the current file keeps the name in the file too.
    page->onSaveFileChosen (root.getChildFile ("Loud.NOXPALLIK3"));
    EXPECT_TRUE (root.getChildFile ("Loud.NOXPALLIK3").existsAsFile());
    EXPECT_FALSE (root.getChildFile ("Loud.NOXPALLIK3.noxpallik3").exists());
    // The save just made left a current path, so this writes to that file without asking for one;
    // the chooser is not replaced in this test.
    page->handleMenuResult (NoxPallik_PresetMenuHandler::idSave);
    const auto saved = juce::parseXML (root.getChildFile ("Loud.NOXPALLIK3"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("presetname"), "Loud");

    // Copy and paste carry the same pattern under the clipboard's root.
    page->handleMenuResult (NoxPallik_PresetMenuHandler::idCopy);
    const auto copied = juce::parseXML (clipboard);
    ASSERT_NE (copied, nullptr);
    EXPECT_TRUE (copied->hasTagName ("pallik"));
    resetPattern();
    page->handleMenuResult (NoxPallik_PresetMenuHandler::idPaste);
    pumpMessages (20);
    expectPattern ("pasted");
}

TEST_F (PallikPresetFiles, ChildrenAreMatchedByTypeAndOlderFilesByPosition)
{
    // Children out of order, an unknown one among them, a wave past the last.
    const auto shuffled = write ("shuffled.noxpallik3",
                                 "<pallik3 presetname=\"S\"><extra wf_step1=\"1\"/>"
                                 "<steponoff onoff_step2=\"0\"/><steplock lock_step3=\"1\"/>"
                                 "<stepwave wf_step1=\"0.5\" wf_wave1=\"99\"/></pallik3>");
    loadFromMenu (*page, shuffled);
    // The unknown child comes first and has a wf_step1 of 1. Getting 0.5 shows that it was passed
    // over and the later stepwave was used.
    EXPECT_NEAR (plainValue (p, "mod1_slfo_vl1"), 0.5f, 1.0e-6);
    // 99 is brought down to 12, the last wave, and the rest of the file still loads.
    EXPECT_EQ (plainValue (p, "mod1_slfo_w1"), 12.0f);
    EXPECT_EQ (plainValue (p, "mod1_slfo_on2"), 0.0f);
    EXPECT_EQ (plainValue (p, "mod1_slfo_lk3"), 1.0f);
    EXPECT_EQ (page->presetName.toString(), "S");
    // The clamped wave is what a save writes back.
    page->onSaveFileChosen (root.getChildFile ("again"));
    const auto again = juce::parseXML (root.getChildFile ("again.noxpallik3"));
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getChildByName ("stepwave")->getStringAttribute ("wf_wave1"), "12");

    // An older file names its rows by position only: three rows change, the
    // on/off row and the strip stay as they were.
    setPlain (p, "mod1_slfo_size", 9.0f);
    // The names a, b and c are unknown, so the first three children are taken as wave, lock and
    // rate rows.
    const auto legacy = write ("legacy.noxpallik3",
                               "<pallik3><a wf_step2=\"0.25\" wf_wave2=\"4\"/><b lock_step5=\"1\"/>"
                               "<c rate_mode1_step1=\"3\" rate_mode2_step1=\"0.125\"/></pallik3>");
    loadFromMenu (*page, legacy);
    EXPECT_NEAR (plainValue (p, "mod1_slfo_vl2"), 0.25f, 1.0e-6);
    EXPECT_EQ (plainValue (p, "mod1_slfo_w2"), 4.0f);
    EXPECT_EQ (plainValue (p, "mod1_slfo_lk5"), 1.0f);
    // The file holds the menu id 3, one more than the plain value 2.
    EXPECT_EQ (plainValue (p, "mod1_slfo_m1_r1"), 2.0f);
    EXPECT_NEAR (plainValue (p, "mod1_slfo_m2_r1"), 0.125f, 1.0e-6);
    // The 0 comes from the shuffled file loaded earlier, so it also shows that a missing row is
    // not set back to its default.
    EXPECT_EQ (plainValue (p, "mod1_slfo_on2"), 0.0f);
    EXPECT_EQ (plainValue (p, "mod1_slfo_size"), 9.0f);
    // A file without a presetname clears the name that the save before had set.
    EXPECT_EQ (page->presetName.toString(), "");
}

TEST_F (PallikPresetFiles, CorruptOrForeignFilesAndPastesChangeNothingAndSaySo)
{
    NOX_REQUIRE_DISPLAY();
    // From here on the editor's own panel for the unit stands in for the fixture's page, on the
    // same processor.
    page.reset();
    ModPageWindow w (p);
    // The page is in the editor while its tab is the unit's current one.
    w.unit (0).tabs.setCurrentTabIndex (2);
    auto& shown = w.unit (0).pallikPanel;
    ASSERT_TRUE (pumpUntil ([&] { return shown.isShowing(); }, 10000));
    setUpSeams (shown);
    setPattern (shown);
    shown.presetName = "Mine";
    // The refusal is looked for in this editor's message window, so the panel has to sit inside
    // this very editor.
    ASSERT_EQ (shown.findParentComponentOfClass<Noxdrav2AudioProcessorEditor>(), w.editor.get());

    // Each element has 26 bytes, so 60000 of them make 1,560,000, well above the 1,048,576
    // asserted below. The text is well formed and its names are known, which leaves size as the
    // reason to refuse it.
    const auto big = "<pallik3>" + juce::String::repeatedString ("<stepwave wf_step1=\"0.1\"/>", 60000) + "</pallik3>";
    ASSERT_GT (big.getNumBytesAsUTF8(), (size_t) (1 << 20));
    // Some of these parse well but have the wrong shape. The plug-in state holds a good pallik3,
    // but one level too deep. The foreign children are unknown names like those in the older file,
    // yet carry no attribute of a row. Where wf_step3 appears it is 0.1 against the pattern's 0.7,
    // so a partial load would show.
    const std::pair<const char*, juce::String> refused[] {
        { "cut short", "<?xml version=\"1.0\"?>\r\n<pallik3 presetname=\"x\"><stepwave wf_step3=\"0.1\"" },
        { "not xml", "\x01\x02garbage" },
        { "plug-in state", "<NOXDRAV2><pallik3><stepwave wf_step3=\"0.1\"/></pallik3></NOXDRAV2>" },
        { "envelope", "<mpe1 presetname=\"x\"><poinst1 xfactor=\"0.5\" yfactor=\"0.5\" breakflag=\"1\"/></mpe1>" },
        { "empty step lfo", "<pallik3 presetname=\"x\"/>" },
        { "foreign children", "<pallik3><script src=\"x\"/><img/></pallik3>" },
        { "too large", big },
    };
    for (const auto& [name, text] : refused)
    {
        SCOPED_TRACE (name);
        // Hidden before each attempt, so a visible window afterwards must come from that attempt
        // and not from the last one.
        w.editor->hideMessageWindow();
        const auto file = write ("bad.noxpallik3", text);
        loadFromMenu (shown, file);
        expectPattern ("after the file");
        EXPECT_EQ (shown.presetName.toString(), "Mine");
        ASSERT_NE (w.editor->getMessageWindow(), nullptr);
        EXPECT_TRUE (w.editor->getMessageWindow()->isVisible());
        EXPECT_EQ (w.editor->getMessageWindow()->messageText, NoxMod2_PallikPanel::presetRefusedMessage);

        w.editor->hideMessageWindow();
        clipboard = text;
        shown.handleMenuResult (NoxPallik_PresetMenuHandler::idPaste);
        pumpMessages (20);
        expectPattern ("after the paste");
        EXPECT_EQ (shown.presetName.toString(), "Mine");
        ASSERT_NE (w.editor->getMessageWindow(), nullptr);
        EXPECT_TRUE (w.editor->getMessageWindow()->isVisible());
        EXPECT_EQ (w.editor->getMessageWindow()->messageText, NoxMod2_PallikPanel::presetRefusedMessage);
    }
    // A listed file that has gone meanwhile loads nothing and says nothing.
    w.editor->hideMessageWindow();
    const auto gone = write ("gone.noxpallik3", "<pallik3><stepwave wf_step3=\"0.1\"/></pallik3>");
    juce::PopupMenu menu;
    // loadFromMenu does not fit here, because the file has to vanish between the listing and the
    // choice. Its content is valid, so a load would change step 3 from 0.7 to 0.1.
    shown.buildPresetMenu (menu);
    const int index = shown.presetPaths.indexOf (gone.getFullPathName());
    ASSERT_GE (index, 0);
    gone.deleteFile();
    shown.handleMenuResult (NoxPallik_PresetMenuHandler::idFirstPreset + index);
    expectPattern ("gone");
    EXPECT_TRUE (w.editor->getMessageWindow() == nullptr || ! w.editor->getMessageWindow()->isVisible());
}

TEST_F (PallikPresetFiles, MenuPathsGoThroughTheChooserAndTheFolderOpener)
{
    // Holds the latest chooser request with its callback, so the test can inspect the request
    // first and answer it later.
    struct Asked
    {
        juce::String title, filter;
        juce::File start;
        int flags = 0;
        std::function<void (const juce::File&)> answer;
    } asked;
    page->chooseFile = [&] (const juce::String& title, const juce::File& start, const juce::String& filter, int flags,
                            std::function<void (const juce::File&)> answer) {
        asked = { title, filter, start, flags, std::move (answer) };
    };
    juce::StringArray opened;
    page->openFolderInBrowser = [&] (const juce::File& f) {
        opened.add (f.getFullPathName());
        return true;
    };

    // The menu as data.
    write ("b.noxpallik3", "<pallik3/>");
    // Written after b but expected before it, so the menu must sort its entries. The .noxmpe file
    // below must not be listed.
    write ("a.noxpallik3", "<pallik3/>");
    write ("other.noxmpe", "<mpe1/>");
    juce::PopupMenu menu;
    page->buildPresetMenu (menu);
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().isSeparator ? "---" : juce::String (it.getItem().itemID) + " " + it.getItem().text);
    EXPECT_EQ (texts.joinIntoString ("|"), "1000 Save|1001 Save as...|1002 Copy to Clipboard|1003 Paste From Clipboard|---|"
                                           "1006 a|1007 b|---|1004 Open Preset Folder|1005 Set Preset Folder");

    // "Save" without a current file asks where, starting in the preset folder.
    setPattern (*page);
    page->handleMenuResult (NoxPallik_PresetMenuHandler::idSave);
    // Stops the test if nothing was asked, since calling an empty std::function throws.
    ASSERT_TRUE (asked.answer != nullptr);
    EXPECT_EQ (asked.title, "save preset as...");
    EXPECT_EQ (asked.filter, "*.noxpallik3");
    EXPECT_EQ (asked.start, root);
    EXPECT_NE (asked.flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (asked.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    const auto sub = root.getChildFile ("sub");
    // The folder "sub" does not exist yet, so the save has to create it as well as add the
    // extension.
    asked.answer (sub.getChildFile ("deep"));
    EXPECT_TRUE (sub.getChildFile ("deep.noxpallik3").existsAsFile());
    // The next "Save as..." starts where the last one saved; a cancelled one writes nothing.
    asked = {};
    // The record was cleared just before, so a filled one proves a new request.
    page->handleMenuResult (NoxPallik_PresetMenuHandler::idSaveAs);
    ASSERT_TRUE (asked.answer != nullptr);
    EXPECT_EQ (asked.start, sub);
    // A default File stands for a cancelled chooser, so the folder still holds just
    // deep.noxpallik3.
    asked.answer (juce::File());
    EXPECT_EQ (sub.findChildFiles (juce::File::findFiles, false).size(), 1);

    // "Set Preset Folder" takes only a folder.
    asked = {};
    page->handleMenuResult (NoxPallik_PresetMenuHandler::idSetFolder);
    ASSERT_TRUE (asked.answer != nullptr);
    EXPECT_NE (asked.flags & juce::FileBrowserComponent::canSelectDirectories, 0);
    // The path exists but is a file, so the preset folder stays at root. The same callback is then
    // answered again with a real folder.
    asked.answer (sub.getChildFile ("deep.noxpallik3"));
    EXPECT_EQ (page->presetFolder, root.getFullPathName());
    asked.answer (sub);
    EXPECT_EQ (page->presetFolder, sub.getFullPathName());

    // "Open Preset Folder" opens directories only.
    page->handleMenuResult (NoxPallik_PresetMenuHandler::idOpenFolder);
    // The folder has been opened once by now. A file's path and then a relative path follow, and
    // neither may reach the opener, so the list ends with a single entry.
    page->presetFolder = sub.getChildFile ("deep.noxpallik3").getFullPathName();
    page->handleMenuResult (NoxPallik_PresetMenuHandler::idOpenFolder);
    page->presetFolder = "relative/folder";
    page->handleMenuResult (NoxPallik_PresetMenuHandler::idOpenFolder);
    EXPECT_EQ (opened, juce::StringArray (sub.getFullPathName()));

    // With neither a last folder nor a preset folder "Save as..." asks nothing.
    NoxMod2_PallikPanel fresh (0);
    bool askedFresh = false;
    fresh.chooseFile = [&] (const juce::String&, const juce::File&, const juce::String&, int,
                            std::function<void (const juce::File&)>) { askedFresh = true; };
    // Emptied explicitly, so the result does not depend on what a new panel starts with. This
    // panel has saved nothing either, which leaves no folder to start from.
    fresh.presetFolder = {};
    fresh.handleMenuResult (NoxPallik_PresetMenuHandler::idSaveAs);
    EXPECT_FALSE (askedFresh);
}
