/*
 * Puts a known settings file, a damaged one or none at all in place, loads it through
 * PluginSettingState or a whole processor, and checks the values in memory or in the file written
 * back. The tests share one path on disk, the default file of settingsFileOptions(), so those that
 * load settings first reset it and must not run at the same time under one HOME. Written files are
 * read back through a separate juce::PropertiesFile, which loads when it is constructed and so has
 * to be created after the save under test.
 */
#include "processor/PluginProcessor.h"
#include "processor/DamagedSettingsFiles.h"
#include "processor/PluginSettingState.h"

#include <gtest/gtest.h>

namespace
{
// Each test starts from a settings folder that holds nothing, or exactly the
// given XML text.
juce::File freshSettingsFile (const juce::String& contents = {})
{
    // The folder may be missing, since some tests here delete it when they finish, so it is
    // created before anything is written. Without contents no file is left at all, which is not
    // the same as an empty file.
    auto file = PluginSettingState::settingsFileOptions().getDefaultFile();
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    if (contents.isNotEmpty())
        file.replaceWithText (contents);
    return file;
}

// Builds the XML layout that juce::PropertiesFile reads. Keys and values go in unescaped, so they
// must not contain quotes, ampersands or angle brackets.
juce::String settingsXml (std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n");
    for (const auto& [k, v] : values)
        xml << "  <VALUE name=\"" << k << "\" val=\"" << v << "\"/>\n";
    return xml + "</PROPERTIES>\n";
}
} // namespace

// If HOME is not set, the fallback path makes the last check fail instead of letting the tests run
// on in an unknown folder.
TEST (Settings, LivesInTheMakersFolderOfTheUserHome)
{
    const auto file = PluginSettingState::settingsFileOptions().getDefaultFile();
    EXPECT_EQ (file.getFileName(), juce::String ("NOX-DRAV2.ini"));
    EXPECT_EQ (file.getParentDirectory().getFileName(), juce::String ("Noxwerk"));
    // The test main points HOME at a fresh folder: a test never touches a user's file.
    EXPECT_TRUE (file.isAChildOf (juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", "/nonexistent"))));
}

TEST (Settings, NoFileGivesTheDefaults)
{
    freshSettingsFile();
    PluginSettingState s;
    s.loadSettings();
    const auto docs = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    EXPECT_EQ (s.presetFolder.toString(), docs.getChildFile ("Noxwerk/NOX-DRAV2").getFullPathName());
    EXPECT_EQ (s.pallikPresetFolder, docs.getChildFile ("Noxwerk/NOX-Pallik3").getFullPathName());
    EXPECT_EQ (s.corvelPresetFolder, docs.getChildFile ("Noxwerk/NOX-CORVEL2").getFullPathName());
    EXPECT_EQ (s.getWindowSize(), std::make_pair (838, 497));
    EXPECT_EQ (s.windowScaleFactor, 1.0f);
    EXPECT_TRUE (s.resizeRightCorner);
    EXPECT_FALSE (s.resizeWidthMode);
    EXPECT_FALSE (s.openGlOn);
    EXPECT_EQ ((int) s.midiMapTree.getProperty ("midimap_tp"), 60);
    // 129 is also the upper limit that stored MIDI map values are clamped to, as the clamping test
    // below shows.
    EXPECT_EQ ((int) s.midiMapTree.getProperty ("midimap_bc"), 129);
    EXPECT_EQ ((int) s.midiMapTree.getProperty ("midimap_trig"), 48);
    EXPECT_EQ (s.presetName.toString(), juce::String ("Preset"));
    EXPECT_EQ (s.rootTag, juce::String ("NOXDRAV2"));
}

TEST (Settings, AWrittenFileReloadsEqual)
{
    freshSettingsFile();
    {
        // This scope destroys the writing instance before the second one loads, so what the second
        // holds can only have come from the file.
        PluginSettingState s;
        s.loadSettings();
        s.presetFolder = "/tmp/presets here";
        s.pallikPresetFolder = "/tmp/p3";
        s.corvelPresetFolder = "/tmp/c2";
        s.openGlOn = true;
        s.setWindowSize (1200, 700);
        s.windowScaleFactor = 1.5f;
        s.resizeRightCorner = false;
        s.resizeWidthMode = true;
        s.midiMapTree.setProperty ("midimap_tp", 36, nullptr); // saves at once
        s.saveSettings();
    }
    PluginSettingState r;
    r.loadSettings();
    EXPECT_EQ (r.presetFolder.toString(), juce::String ("/tmp/presets here"));
    EXPECT_EQ (r.pallikPresetFolder, juce::String ("/tmp/p3"));
    EXPECT_EQ (r.corvelPresetFolder, juce::String ("/tmp/c2"));
    EXPECT_TRUE (r.openGlOn);
    EXPECT_EQ (r.getWindowSize(), std::make_pair (1200, 700));
    EXPECT_FLOAT_EQ (r.windowScaleFactor, 1.5f);
    EXPECT_FALSE (r.resizeRightCorner);
    EXPECT_TRUE (r.resizeWidthMode);
    EXPECT_EQ ((int) r.midiMapTree.getProperty ("midimap_tp"), 36);
}

TEST (Settings, StoredValuesAreClampedOrFallBackToDefaults)
{
    struct Case
    {
        const char* key;
        const char* value;
        std::function<void (const PluginSettingState&)> check;
    };
    // The scale is held to 0.4 to 8: 12 becomes 8 and 0.1 becomes 0.4. Text without a number
    // counts as 0 and so also ends at 0.4, while "nan" and an exponent too large for a double give
    // the default 1. A negative or unreadable width brings back the whole default size, a huge one
    // stops at 16384. MIDI map values are held to 0 to 129, also when they do not fit in 32 bits.
    const Case cases[] = {
        { "window_scalefactor", "12", [] (auto& s) { EXPECT_EQ (s.windowScaleFactor, 8.0f); } },
        { "window_scalefactor", "0.1", [] (auto& s) { EXPECT_EQ (s.windowScaleFactor, 0.4f); } },
        { "window_scalefactor", "nan", [] (auto& s) { EXPECT_EQ (s.windowScaleFactor, 1.0f); } },
        { "window_scalefactor", "hello", [] (auto& s) { EXPECT_EQ (s.windowScaleFactor, 0.4f); } },
        { "window_width", "-50", [] (auto& s) { EXPECT_EQ (s.getWindowSize(), std::make_pair (838, 497)); } },
        { "window_width", "garbage", [] (auto& s) { EXPECT_EQ (s.getWindowSize(), std::make_pair (838, 497)); } },
        { "midimap_tp", "-5", [] (auto& s) { EXPECT_EQ ((int) s.midiMapTree.getProperty ("midimap_tp"), 0); } },
        { "midimap_trig", "100000", [] (auto& s) { EXPECT_EQ ((int) s.midiMapTree.getProperty ("midimap_trig"), 129); } },
        { "resize_rightcorner", "0", [] (auto& s) { EXPECT_FALSE (s.resizeRightCorner); } },
        { "window_scalefactor", "1e4742268020", [] (auto& s) { EXPECT_EQ (s.windowScaleFactor, 1.0f); } },
        { "window_width", "99999999999999", [] (auto& s) { EXPECT_EQ (s.getWindowSize().first, 16384); } },
        { "midimap_bc", "-99999999999999", [] (auto& s) { EXPECT_EQ ((int) s.midiMapTree.getProperty ("midimap_bc"), 0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + "=" + c.value);
        // The file holds this one key, so everything else loads as if absent; a bad width is
        // therefore checked together with the default height 497.
        freshSettingsFile (settingsXml ({ { c.key, c.value } }));
        PluginSettingState s;
        s.loadSettings();
        c.check (s);
    }
}

TEST (Settings, HeightChangeAloneIsKept)
{
    // The width equals the default 838 throughout, so loading or setting that looked at the width
    // alone would lose the height.
    freshSettingsFile (settingsXml ({ { "window_width", "838" }, { "window_height", "600" } }));
    PluginSettingState s;
    s.loadSettings();
    EXPECT_EQ (s.getWindowSize(), std::make_pair (838, 600));
    s.setWindowSize (838, 650);
    EXPECT_EQ (s.getWindowSize(), std::make_pair (838, 650));
}

TEST (Settings, GarbageOrWrongTypedFilesGiveDefaults)
{
    // In order: no XML, a value without its val attribute, a foreign root element, and a root that
    // is never closed around an empty value.
    for (const auto& contents : { juce::String ("\x01\x02 not xml at all"),
                                         juce::String ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"window_width\"/></PROPERTIES>"),
                                         juce::String ("<?xml version=\"1.0\"?><SOMETHING><x/></SOMETHING>"),
                                         juce::String ("<PROPERTIES><VALUE name=\"midimap_bc\" val=\"\"/>") })
    {
        freshSettingsFile (contents);
        PluginSettingState s;
        s.loadSettings();
        EXPECT_EQ (s.getWindowSize().first, 838);
        EXPECT_EQ (s.windowScaleFactor, 1.0f);
        const int bc = s.midiMapTree.getProperty ("midimap_bc");
        // Either outcome is accepted for the unclosed file: 129 if it is dropped as a whole, 0 if
        // its empty value is read as a number.
        EXPECT_TRUE (bc == 129 || bc == 0);
    }
}

TEST (Settings, SavingWithNoWidthWritesTheDefaults)
{
    auto file = freshSettingsFile();
    PluginSettingState s;
    s.loadSettings();
    // Assigned directly, so these values reach saveSettings as they are. A width of 0 discards the
    // height too, and 497 is written instead of 123; the scale 20 is clamped to 8 on saving just
    // as it is on loading.
    s.windowWidth = 0;
    s.windowHeight = 123;
    s.windowScaleFactor = 20.0f;
    s.saveSettings();
    juce::PropertiesFile read (file, PluginSettingState::settingsFileOptions());
    EXPECT_EQ (read.getIntValue ("window_width"), 838);
    EXPECT_EQ (read.getIntValue ("window_height"), 497);
    EXPECT_EQ (read.getDoubleValue ("window_scalefactor"), 8.0);
}

TEST (Settings, MidiMapChangeWritesTheFileAtOnce)
{
    auto file = freshSettingsFile();
    PluginSettingState s;
    s.loadSettings();
    // There is no call to saveSettings here: the change to the tree must itself cause the write.
    s.midiMapTree.setProperty ("midimap_bc", 72, nullptr);
    ASSERT_TRUE (file.existsAsFile());
    juce::PropertiesFile read (file, PluginSettingState::settingsFileOptions());
    EXPECT_EQ (read.getIntValue ("midimap_bc"), 72);
}

TEST (Settings, PresetNameGetsOneModifiedMark)
{
    // An empty name becomes the default one before it is marked. A star anywhere in the name
    // counts as the mark, so "A*B" gains no second one.
    const std::pair<const char*, const char*> cases[] = {
        { "", "Preset*" }, { "Bass", "Bass*" }, { "Bass*", "Bass*" }, { "A*B", "A*B" },
    };
    for (const auto& [in, out] : cases)
    {
        PluginSettingState s;
        s.presetName = juce::String (in);
        s.markPresetModified();
        EXPECT_EQ (s.presetName.toString(), juce::String (out)) << in;
    }
}

TEST (Settings, SettersSaveOnlyOnChange)
{
    auto file = freshSettingsFile();
    PluginSettingState s;
    s.loadSettings();
    s.setResizeWidthMode (false); // unchanged: nothing written
    // Shows two things: loading does not create the file, and setting a value that is already held
    // does not either.
    EXPECT_FALSE (file.existsAsFile());
    s.setResizeWidthMode (true);
    ASSERT_TRUE (file.existsAsFile());
    s.setWindowScaleFactor (2.0f);
    s.setResizeRightCorner (false);
    juce::PropertiesFile read (file, PluginSettingState::settingsFileOptions());
    EXPECT_TRUE (read.getBoolValue ("resize_widthmode"));
    // The fallback is true, so a missing key fails this check instead of passing for a stored
    // false.
    EXPECT_FALSE (read.getBoolValue ("resize_rightcorner", true));
    EXPECT_EQ (read.getDoubleValue ("window_scalefactor"), 2.0);
}

TEST (Settings, FolderChooserSetsThePresetFolderOnlyWhenChosen)
{
    freshSettingsFile();
    PluginSettingState s;
    s.loadSettings();
    const auto original = s.presetFolder.toString();
    juce::String seenTitle;
    juce::File answer;
    // The answer is captured by reference and handed over during the call, so the test can change
    // it between two calls. An empty File stands for a cancelled dialog. The start folder checked
    // is the parent of the original preset folder, which still holds on the second call because
    // the first changed nothing.
    s.folderChooserFunction = [&] (const juce::String& title, const juce::File& start, auto done) {
        seenTitle = title;
        EXPECT_EQ (start, juce::File (original).getParentDirectory());
        done (answer);
    };
    s.choosePresetFolder();
    EXPECT_EQ (seenTitle, juce::String ("Select Preset Folder of NOX-DRAV2"));
    EXPECT_EQ (s.presetFolder.toString(), original); // cancelled

    answer = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("chosen");
    s.choosePresetFolder();
    EXPECT_EQ (s.presetFolder.toString(), answer.getFullPathName());
}

TEST (Settings, ProcessorReadsAtConstructionAndWritesAtDestruction)
{
    auto file = freshSettingsFile (settingsXml ({ { "window_width", "1000" }, { "window_height", "640" } }));
    {
        // The processor has to be destroyed before the file is read below, because its destructor
        // does the writing this test is about.
        Noxdrav2AudioProcessor p;
        EXPECT_EQ (p.getWindowSize(), std::make_pair (1000, 640));
        p.setWindowSize (1100, 700);
    }
    juce::PropertiesFile read (file, PluginSettingState::settingsFileOptions());
    EXPECT_EQ (read.getIntValue ("window_width"), 1100);
    EXPECT_EQ (read.getIntValue ("window_height"), 700);
}

TEST (Settings, AFileTheFrameworkCannotReadIsSetAsideAndTheDefaultsHold)
{
    using namespace nox::test::damagedsettings;
    for (const auto kind : { Kind::deep, Kind::instruction, Kind::fifo, Kind::manyEntries, Kind::manySmall, Kind::binary })
    {
        SCOPED_TRACE (nameOf (kind));
        // A kind that could not be written is passed over, not counted as a failure.
        if (! writeSettings (kind))
            continue;
        const auto file = settingsFile();
        {
            Noxdrav2AudioProcessor p;
            EXPECT_EQ (p.getWindowSize(), std::make_pair (838, 497));
            EXPECT_EQ (p.windowScaleFactor, 1.0f);
            EXPECT_EQ ((int) p.midiMapTree.getProperty ("midimap_tp"), 60);
            const auto docs = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
            EXPECT_EQ (p.presetFolder.toString(), docs.getChildFile ("Noxwerk/NOX-DRAV2").getFullPathName());
        }
        // Renamed, not deleted; the instance then wrote a new file of its own.
        const auto aside = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "NOX-DRAV2.ini.unreadable*");
        // Exactly one in each round, which also relies on writeSettings leaving no renamed file
        // from the round before.
        EXPECT_EQ (aside.size(), 1);
        juce::PropertiesFile written (file, PluginSettingState::settingsFileOptions());
        EXPECT_EQ (written.getIntValue ("window_width"), 838);
        // Twelve keys: three preset folders, window width, height and scale, three switches and
        // three MIDI map values. A new setting has to raise this number.
        EXPECT_EQ (written.getAllProperties().size(), 12);
    }

    // What the plug-in writes, and a file with a byte order mark, are read.
    writeSettings (Kind::normal);
    {
        // 1000 differs from the default width, so finding it later proves that the file was read
        // and not replaced by defaults.
        const auto text = settingsFile().loadFileAsString().replace ("838", "1000");
        // The UTF-8 byte order mark is three bytes, put in front of the text and written as raw
        // data so that they reach the file unchanged.
        juce::MemoryBlock withMark ("\xef\xbb\xbf", 3);
        withMark.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        settingsFile().replaceWithData (withMark.getData(), withMark.getSize());
    }
    {
        Noxdrav2AudioProcessor p;
        EXPECT_EQ (p.getWindowSize().first, 1000);
        EXPECT_EQ (p.presetFolder.toString(), juce::String ("/tmp/presets"));
    }
    EXPECT_TRUE (settingsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.unreadable*").isEmpty());
    settingsFile().getParentDirectory().deleteRecursively();
}

// A pipe stands where the settings file belongs, in a folder that allows no renaming. Opening a
// pipe for reading with no writer at the other end blocks, so a processor that tried it would hang
// here and not just fail a check.
TEST (Settings, AFileThatCannotBeSetAsideIsNeverOpened)
{
#if defined(_WIN32)
    GTEST_SKIP() << "no named pipes in a folder on Windows";
#else
    using namespace nox::test::damagedsettings;
    ASSERT_TRUE (writeSettings (Kind::fifo));
    const auto folder = settingsFile().getParentDirectory();
    folder.setReadOnly (true);
    // Some users, such as root, may write despite the read-only mode, so a trial file shows
    // whether the lock holds. If it does not, the pipe could be renamed after all and the test
    // would prove nothing.
    const bool locked = ! folder.getChildFile ("probe").create().wasOk();
    if (! locked)
    {
        folder.getChildFile ("probe").deleteFile();
        folder.setReadOnly (false);
        folder.deleteRecursively();
        GTEST_SKIP() << "this user may write into a read-only folder";
    }
    {
        Noxdrav2AudioProcessor p;
        EXPECT_EQ (p.getWindowSize(), std::make_pair (838, 497));
        p.setWindowScaleFactor (2.0f); // saves, or would
    }
    // Entries can only be removed from a writable folder, so this comes before the deletion at the
    // end.
    folder.setReadOnly (false);
    EXPECT_TRUE (settingsFile().exists()) << "the pipe is where it was";
    // Fails if an ordinary file with contents has taken the pipe's place, that is, if a save got
    // through.
    EXPECT_FALSE (settingsFile().existsAsFile() && settingsFile().getSize() > 0);
    folder.deleteRecursively();
#endif
}
