/*
 * Runs the preset menu handler of an envelope field against real files in a temporary folder made
 * for each test. The fixture replaces the clipboard, the folder browser and the overwrite question
 * with callbacks that store what they get, and the derived handler counts messages instead of
 * showing them. Tests put points into the field, send a menu id or a chosen file to the handler,
 * then look at the file, the field and the counters. The preset list is filled by building the
 * menu, so that has to happen before a load by index or a step.
 */
#include "support/GuiTestSupport.h"

#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "gui/modulators/NoxMPE_PresetMenuHandler.h"

#include <gtest/gtest.h>

namespace
{
class TestHandler : public NoxMPE_PresetMenuHandler
{
public:
    using NoxMPE_PresetMenuHandler::NoxMPE_PresetMenuHandler;
    // The overrides record the call and return at once, so no test waits for someone to close a
    // message box.
    void showFolderNotFound() override { ++folderNotFound; }
    void showSaveFailed() override { ++saveFailed; }
    void presetFolderChanged (juce::String path) override { changedFolder = path; }
    int folderNotFound = 0, saveFailed = 0;
    juce::String changedFolder;
};

class EnvPresetFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("envpresets", "", false);
        ASSERT_TRUE (root.createDirectory());
        field.setSize (400, 200);
        handler = std::make_unique<TestHandler> (field);
        handler->presetFolder = root.getFullPathName();
        // These fixed loop settings turn up again in saved files as "0.25", "13" and "1".
        handler->getFreeRate = [] { return 0.25; };
        handler->getSyncRateId = [] { return 13; };
        handler->getSyncOn = [] { return true; };
        handler->copyToClipboard = [this] (const juce::String& t) { clipboard = t; };
        handler->readClipboard = [this] { return clipboard; };
        handler->openFolderInBrowser = [this] (const juce::File& f) {
            opened.add (f.getFullPathName());
            return true;
        };
        // Keeps the answer function instead of calling it, so a test can look at the file while
        // the question is open and then answer either way.
        handler->askOverwrite = [this] (juce::Component*, std::function<void (bool)> answer) { pendingAnswer = answer; };
    }

    // A read-only folder; with rights that ignore that, an immutable one.
    bool lockFolder (bool locked)
    {
        root.setReadOnly (locked);
        // Some accounts, such as root, can write to a read-only folder, so a probe file tests
        // whether the lock holds. If the probe can be created it is removed and the folder is made
        // immutable. The result is true on every path, so a caller that depends on the lock has to
        // probe again.
        if (! locked || ! root.getChildFile ("probe").create().wasOk())
        {
            if (! locked)
                runChattr ("-i");
            return true;
        }
        root.getChildFile ("probe").deleteFile();
        runChattr ("+i");
        return true;
    }

    // A failure to start or finish is ignored here, since chattr may be missing or not permitted.
    void runChattr (const char* flag)
    {
        juce::ChildProcess p;
        if (p.start (juce::StringArray { "chattr", flag, root.getFullPathName() }, 0))
            p.waitForProcessToFinish (10000);
    }

    void TearDown() override
    {
        handler.reset();
        // Runs after a failed ASSERT too, so a folder that a test left locked is unlocked here.
        // Entries cannot be removed from a locked folder, so this has to come before the delete.
        lockFolder (false);
        root.setReadOnly (false, true);
        root.deleteRecursively();
    }

    juce::File write (const juce::String& relative, const juce::String& text = "<mpe1><poinst1 xfactor=\"0.5\" yfactor=\"0.5\" breakflag=\"1\"/></mpe1>")
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    void drawTwoPoints()
    {
        // Makes a break point at the bottom left and a curve point at (0.5, 0.25). The children
        // are named without a number; the saved file numbers them, as poinst2 for the second.
        juce::ValueTree t ("mpe1");
        for (auto [x, y, b] : { std::tuple { 0.0, 1.0, true }, std::tuple { 0.5, 0.25, false } })
        {
            juce::ValueTree c ("poinst");
            c.setProperty ("xfactor", x, nullptr);
            c.setProperty ("yfactor", y, nullptr);
            c.setProperty ("breakflag", b, nullptr);
            t.appendChild (c, nullptr);
        }
        field.loadPointTree (t);
    }

    juce::File root;
    // Declared before the handler that is built on it, so it outlives the handler.
    NoxMPE_EnvPointsControlField field;
    std::unique_ptr<TestHandler> handler;
    juce::String clipboard;
    juce::StringArray opened;
    std::function<void (bool)> pendingAnswer;
};

// Turns a menu into a flat list that can be compared in one step. Separators get the id -1 and
// submenus -2, and each level of nesting puts two more spaces before the text.
std::vector<std::pair<int, juce::String>> flatten (const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            out.push_back ({ -1, "---" });
        else if (item.subMenu != nullptr)
        {
            out.push_back ({ -2, item.text });
            for (auto& sub : flatten (*item.subMenu))
                out.push_back ({ sub.first, "  " + sub.second });
        }
        else
            out.push_back ({ item.itemID, item.text });
    }
    return out;
}
} // namespace

TEST_F (EnvPresetFiles, SaveAsNamesExtensionsAndAttributeOrder)
{
    drawTwoPoints();
    struct Case
    {
        const char* chosen;
        const char* fileName;
        const char* presetName;
    };
    // An extension other than noxmpe is part of the name, so Bass.txt gets a second one, while
    // .NOXMPE is accepted in any case and kept as typed. The preset name drops only the noxmpe
    // ending, and missing folders on the way are created.
    const Case cases[] { { "Bass", "Bass.noxmpe", "Bass" },
                         { "Bass.txt", "Bass.txt.noxmpe", "Bass.txt" },
                         { "Lead.NOXMPE", "Lead.NOXMPE", "Lead" },
                         { "deep/er/Pad", "deep/er/Pad.noxmpe", "Pad" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        handler->onSaveFileChosen (root.getChildFile (c.chosen));
        const auto file = root.getChildFile (c.fileName);
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (handler->currentPresetPath, file.getFullPathName());
        EXPECT_EQ (handler->lastSaveFolder, file.getParentDirectory().getFullPathName());
        EXPECT_EQ (handler->presetNameValue.toString(), c.presetName);

        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "mpe1");
        ASSERT_EQ (xml->getNumAttributes(), 4);
        const char* order[] { "presetname", "loopspd_free", "loopspd_sync", "syncstate" };
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (xml->getAttributeName (i), order[i]);
        EXPECT_EQ (xml->getStringAttribute ("presetname"), c.presetName);
        EXPECT_EQ (xml->getStringAttribute ("loopspd_free"), "0.25");
        EXPECT_EQ (xml->getStringAttribute ("loopspd_sync"), "13");
        EXPECT_EQ (xml->getStringAttribute ("syncstate"), "1");
        ASSERT_EQ (xml->getNumChildElements(), 2);
        EXPECT_EQ (xml->getChildElement (1)->getTagName(), "poinst2");
        EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("yfactor"), "0.25");
        EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("breakflag"), "0");
    }
    EXPECT_EQ (handler->saveFailed, 0);
}

TEST_F (EnvPresetFiles, MenuListsNestedFoldersWithTheirIds)
{
    write ("x.noxmpe");
    write ("A/y.noxmpe");
    write ("A/B/z.noxmpe");
    write ("A/notes.txt");
    write (".hidden.noxmpe");
    write (".H/w.noxmpe");

    juce::PopupMenu menu;
    handler->buildPresetMenu (menu);
    // B appears beside A although its folder lies inside A; nested, it would read "  B". Files
    // directly in the root come after the folders. Ids count up from 1006 in menu order and match
    // the path list, so x with id 1008 is entry 2. Hidden entries and other file types get no id.
    const std::vector<std::pair<int, juce::String>> expected {
        { 1000, "Save" }, { 1001, "Save as..." }, { 1002, "Copy to Clipboard" }, { 1003, "Paste From Clipboard" },
        { -1, "---" },   { -2, "A" },             { 1006, "  y" },            { -2, "B" },
        { 1007, "  z" }, { 1008, "x" },           { -1, "---" },              { 1004, "Open Preset Folder" },
        { 1005, "Set Preset Folder" }
    };
    EXPECT_EQ (flatten (menu), expected);
    ASSERT_EQ (handler->presetPaths.size(), 3);
    EXPECT_EQ (handler->presetPaths[2], root.getChildFile ("x.noxmpe").getFullPathName());
}

TEST_F (EnvPresetFiles, WalkEndsOnLinkCycles)
{
    write ("A/y.noxmpe");
    // The link A/loop points back to the root, so a walk that follows links could go on through
    // A/loop/A/loop without end. The test accepts any result up to the entry limit.
    const bool linked = root.createSymbolicLink (root.getChildFile ("A/loop"), false);
#if defined(_WIN32)
    // Windows makes symbolic links only with a privilege ordinary users lack,
    // and wine makes none.
    if (! linked)
        GTEST_SKIP() << "no symbolic links on this file system";
#endif
    ASSERT_TRUE (linked);
    juce::PopupMenu menu;
    handler->buildPresetMenu (menu);
    EXPECT_GE (handler->presetPaths.size(), 1);
    EXPECT_LE (handler->presetPaths.size(), NoxMPE_PresetMenuHandler::maxListedEntries);
}

TEST_F (EnvPresetFiles, PreviousAndNextWrapAround)
{
    const auto a = write ("a.noxmpe").getFullPathName();
    const auto b = write ("b.noxmpe").getFullPathName();
    const auto c = write ("c.noxmpe").getFullPathName();

    // Before the list was ever built the arrows do nothing.
    handler->stepPreset (true);
    EXPECT_TRUE (handler->currentPresetPath.isEmpty());

    juce::PopupMenu menu;
    handler->buildPresetMenu (menu);
    handler->loadPresetByIndex (1);
    EXPECT_EQ (handler->currentPresetPath, b);

    // Starting from b, the second step wraps from c to a, and the third goes back over the same
    // end from a to c.
    const std::vector<std::pair<bool, juce::String>> steps { { true, c }, { true, a }, { false, c }, { false, b } };
    for (const auto& [next, expected] : steps)
    {
        handler->stepPreset (next);
        EXPECT_EQ (handler->currentPresetPath, expected);
    }
}

TEST_F (EnvPresetFiles, LoadTakesPointsAndNameButNotTheLoopSettings)
{
    write ("p.noxmpe", "<mpe2 presetname=\"Wobble\" loopspd_free=\"0.9\" loopspd_sync=\"20\" syncstate=\"1\">"
                       "<poinst1 xfactor=\"0.75\" yfactor=\"0.5\" breakflag=\"1\"/><poinst2 xfactor=\"0.25\" yfactor=\"0\" breakflag=\"0\"/></mpe2>");
    juce::PopupMenu menu;
    handler->buildPresetMenu (menu);
    handler->loadPresetByIndex (0);
    EXPECT_EQ (handler->presetNameValue.toString(), "Wobble");
    EXPECT_EQ (field.presetName.toString(), "Wobble");
    ASSERT_EQ (field.points.size(), 2);
    // The points keep the order of the file after a load, so 0.75 comes before 0.25.
    EXPECT_FLOAT_EQ (field.points[0]->xfactor, 0.75f);
    EXPECT_FALSE (field.points[1]->breakflag);
}

TEST_F (EnvPresetFiles, SaveOverTheCurrentFileAsksFirst)
{
    drawTwoPoints();
    handler->onSaveFileChosen (root.getChildFile ("Keep"));
    const auto file = root.getChildFile ("Keep.noxmpe");
    const auto before = file.loadFileAsString();

    // Leaves one point, so a written file can be told from the old one with two. It also names the
    // field "init*", yet the confirmed save has to store "Keep", the name of the file.
    field.initPoints();
    handler->handleMenuResult (NoxMPE_PresetMenuHandler::idSave, nullptr);
    ASSERT_TRUE (pendingAnswer != nullptr);
    EXPECT_EQ (file.loadFileAsString(), before); // nothing before the answer
    pendingAnswer (false);
    EXPECT_EQ (file.loadFileAsString(), before);

    handler->handleMenuResult (NoxMPE_PresetMenuHandler::idSave, nullptr);
    pendingAnswer (true);
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "Keep");
}

TEST_F (EnvPresetFiles, FailedWriteKeepsTheOldFileAndSaysSo)
{
    drawTwoPoints();
    handler->onSaveFileChosen (root.getChildFile ("Old"));
    const auto file = root.getChildFile ("Old.noxmpe");
    const auto before = file.loadFileAsString();
    ASSERT_TRUE (before.isNotEmpty());

    field.initPoints();
    ASSERT_TRUE (lockFolder (true));
    // The lock may have had no effect, so the folder is probed once more. Without this check the
    // save would succeed and the test would fail for the wrong reason.
    if (root.getChildFile ("probe").create().wasOk())
    {
        lockFolder (false);
        GTEST_SKIP() << "no way to make the folder unwritable here";
    }
    handler->handleMenuResult (NoxMPE_PresetMenuHandler::idSave, nullptr);
    pendingAnswer (true);
    lockFolder (false);

    EXPECT_EQ (handler->saveFailed, 1);
    EXPECT_EQ (file.loadFileAsString(), before);
    // One file in the folder means the failed save left no partial or temporary file behind.
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (EnvPresetFiles, PastesAreTypeCheckedAndBounded)
{
    drawTwoPoints();
    handler->presetNameValue = "Mine";
    handler->handleMenuResult (NoxMPE_PresetMenuHandler::idCopy, nullptr);
    const auto copied = juce::parseXML (clipboard);
    ASSERT_NE (copied, nullptr);
    EXPECT_EQ (copied->getStringAttribute ("presetname"), "Mine");
    EXPECT_FALSE (copied->hasAttribute ("loopspd_free"));

    // One element is 52 characters long, so 25000 of them make 1,300,000 bytes, above the
    // 1,048,576 checked below. They look like ordinary points, so this case is about size.
    const auto big = "<mpe1>" + juce::String::repeatedString ("<poinst1 xfactor=\"0.1\" yfactor=\"0.1\" breakflag=\"1\"/>", 25000)
                     + "</mpe1>";
    ASSERT_GT (big.getNumBytesAsUTF8(), (size_t) (1 << 20));

    const std::pair<const char*, juce::String> refused[] {
        { "plug-in state", "<NOXDRAV2 version=\"1\"><mpe1><poinst1 xfactor=\"0.5\"/></mpe1><PARAM id=\"a\"/></NOXDRAV2>" },
        { "foreign xml", "<html><body><p>hi</p></body></html>" },
        { "step lfo page", "<pallik3><stepwave/><steplock/></pallik3>" },
        { "mixed children", "<mpe1><poinst1 xfactor=\"0.5\"/><script/></mpe1>" },
        { "not xml", "hello" },
        { "no points", "<mpe1 presetname=\"x\"/>" },
        { "too large", big },
    };
    // The cases share one field: each refusal must leave the two points and the name as they were,
    // or the following cases fail as well.
    for (const auto& [name, text] : refused)
    {
        SCOPED_TRACE (name);
        clipboard = text;
        handler->handleMenuResult (NoxMPE_PresetMenuHandler::idPaste, nullptr);
        ASSERT_EQ (field.points.size(), 2);
        EXPECT_FLOAT_EQ (field.points[1]->yfactor, 0.25f);
        EXPECT_EQ (handler->presetNameValue.toString(), "Mine");
    }

    // An envelope from another unit: points only, the name stays.
    clipboard = "<mpe3 presetname=\"Other\"><poinst1 xfactor=\"0.3\" yfactor=\"0.6\" breakflag=\"1\"/></mpe3>";
    handler->handleMenuResult (NoxMPE_PresetMenuHandler::idPaste, nullptr);
    // The single pasted point replaces the two drawn ones and is not added to them.
    ASSERT_EQ (field.points.size(), 1);
    EXPECT_FLOAT_EQ (field.points[0]->xfactor, 0.3f);
    EXPECT_EQ (handler->presetNameValue.toString(), "Mine");
}

TEST_F (EnvPresetFiles, FoldersAreOpenedOnlyAsDirectories)
{
    const auto notAFolder = write ("run.sh", "#!/bin/sh\n");
    // Four ways not to be a folder: empty, relative, an existing file and a missing path. The file
    // shows that a check for mere existence would not do.
    const juce::String cases[] { "", "relative/path", notAFolder.getFullPathName(), root.getChildFile ("missing").getFullPathName() };
    for (const auto& path : cases)
    {
        handler->presetFolder = path;
        handler->handleMenuResult (NoxMPE_PresetMenuHandler::idOpenFolder, nullptr);
    }
    EXPECT_EQ (handler->folderNotFound, 4);
    EXPECT_TRUE (opened.isEmpty());

    handler->presetFolder = root.getFullPathName();
    handler->handleMenuResult (NoxMPE_PresetMenuHandler::idOpenFolder, nullptr);
    EXPECT_EQ (opened, juce::StringArray { root.getFullPathName() });

    // A chosen file is dropped without a change of folder; only the directory after it is passed
    // on, with its full path.
    handler->onFolderChosen (notAFolder);
    EXPECT_TRUE (handler->changedFolder.isEmpty());
    handler->onFolderChosen (root);
    EXPECT_EQ (handler->changedFolder, root.getFullPathName());
}

TEST_F (EnvPresetFiles, SaveAsWithoutAFolderSaysSo)
{
    handler->presetFolder = {};
    handler->handleMenuResult (NoxMPE_PresetMenuHandler::idSaveAs, nullptr);
    EXPECT_EQ (handler->folderNotFound, 1);
}
