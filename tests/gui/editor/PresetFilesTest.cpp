// Saving and loading preset archives through the editor's commands, dropping
// files on the editor, and the clipboard.
#include "support/MenuCapture.h"

#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/editor/NoxPresetArchive.h"
#include "support/FolderNames.h"

#include <gtest/gtest.h>

using nox::test::freshFolder;
using nox::test::openEditor;
using nox::test::pumpUntil;
using Editor = Noxdrav2AudioProcessorEditor;

namespace
{
using nox::test::namesIn;

// The binary state as a host would store it. Comparing two of these blocks covers whatever the
// processor saves, so a test need not name each parameter.
juce::MemoryBlock hostState (Noxdrav2AudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

// The save dialog answers with a fixed file and remembers that it was asked.
struct SaveDialog
{
    // The callback stored in the editor captures `this`, so commands that open the chooser may run
    // only while this object is alive. The tests declare it as a local, which is destroyed before
    // the fixture's editor. `done` is called at once, so a save has finished when
    // `handleMenuResult` returns.
    SaveDialog (Editor& editor, const juce::File& answer) : file (answer)
    {
        editor.services.launchSaveChooser = [this] (juce::FileChooser&, int f, std::function<void (const juce::File&)> done) {
            ++asked;
            flags = f;
            done (file);
        };
    }
    juce::File file;
    int asked = 0;
    int flags = 0;
};

// Fixture with a fresh preset folder, one processor and one editor on it. The member order
// matters: members are destroyed in reverse, so the editor goes before the processor it was opened
// on.
struct PresetFiles : public ::testing::Test
{
    void SetUp() override
    {
        // Window settings and preset folder are set before the editor is opened, so it never
        // starts on values left from elsewhere.
        nox::test::useDefaultWindowSettings (p);
        p.presetFolder = folder.getFullPathName();
        editor = openEditor (p);
        ASSERT_NE (editor, nullptr);
    }

    void setOctave (float v) { p.setParameterByIndex (ParameterTable::globalOctaveIndex, v); }
    float octave() const { return p.getParameterByIndex (ParameterTable::globalOctaveIndex); }

    // Returns an empty string both when there is no message window and when it is hidden. A test
    // that expects a second message must hide the first one, or the old text would satisfy the
    // check.
    juce::String message() const
    {
        auto* w = editor->getMessageWindow();
        return w != nullptr && w->isVisible() ? w->messageText : juce::String();
    }

    juce::File folder = freshFolder ("presets");
    Noxdrav2AudioProcessor p;
    std::unique_ptr<Editor> editor;
};
} // namespace

TEST_F (PresetFiles, SaveAsWritesOneArchiveAndMakesItTheCurrentPreset)
{
    // A user's own file of the entry's name is neither read nor touched.
    const auto userFile = folder.getChildFile ("foo.noxpreset");
    userFile.replaceWithText ("mine");

    // The answer has no extension; the archive is still expected as `foo.zip`, with
    // `foo.noxpreset` as the entry inside it.
    SaveDialog dialog (*editor, folder.getChildFile ("foo"));
    editor->handleMenuResult (Editor::savePresetAsCommand);
    ASSERT_EQ (dialog.asked, 1);
    EXPECT_NE (dialog.flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (dialog.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

    const auto archive = folder.getChildFile ("foo.zip");
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "foo.noxpreset", "foo.zip" }));
    EXPECT_EQ (userFile.loadFileAsString(), juce::String ("mine"));
    EXPECT_EQ (p.presetName.toString(), juce::String ("foo"));
    EXPECT_EQ (p.getCurrentPresetPath(), archive.getFullPathName());
    EXPECT_EQ (p.lastPresetFolder, folder.getFullPathName());
    // The button text may follow the name only once messages have been handled, so this pumps for
    // up to ten seconds instead of checking at once.
    EXPECT_TRUE (pumpUntil ([this] { return editor->getMainPanel()->presetBar.presetButton.getButtonText() == "foo"; }, 10000));

    juce::ZipFile zip (archive);
    ASSERT_EQ (zip.getNumEntries(), 1);
    EXPECT_EQ (zip.getEntry (0)->filename, juce::String ("foo.noxpreset"));
    // A failed read becomes an empty string, so the checks below fail normally instead of
    // dereferencing an empty optional.
    const auto text = nox::presetarchive::readFirstEntryText (archive).value_or (juce::String());
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("presetName=\"foo\""));
    EXPECT_EQ (text, p.getStateAsText());
    for (const auto& line : juce::StringArray::fromLines (text))
        EXPECT_FALSE (line.containsChar ('\n'));
    // Counts the line feeds: there must be one fewer than there are lines. For "a\r\nb" that is 3
    // characters without the line feed, plus 2 lines, minus 1, which gives the full length of 4. A
    // carriage return on its own would add a line without a line feed and break the sum.
    EXPECT_EQ (text.removeCharacters ("\n").length() + juce::StringArray::fromLines (text).size() - 1, text.length());

    // A cancelled dialog changes nothing.
    dialog.file = juce::File();
    editor->handleMenuResult (Editor::savePresetAsCommand);
    EXPECT_EQ (dialog.asked, 2);
    EXPECT_EQ (p.getCurrentPresetPath(), archive.getFullPathName());
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "foo.noxpreset", "foo.zip" }));
}

TEST_F (PresetFiles, OverwriteTakesTheNameOnDiskAndAsksForAFileWithoutAPreset)
{
    SaveDialog dialog (*editor, folder.getChildFile ("first.zip"));
    // No current preset: "Overwrite" asks for a file.
    editor->handleMenuResult (Editor::savePresetCommand);
    ASSERT_EQ (dialog.asked, 1);
    const auto first = folder.getChildFile ("first.zip");
    ASSERT_TRUE (first.existsAsFile());

    // The archive renamed on disk: saving over it takes the new file name.
    const auto renamed = folder.getChildFile ("renamed.zip");
    ASSERT_TRUE (first.moveFileTo (renamed));
    // Moving the file does not tell the processor, so the path is set by hand. The preset name is
    // still "first" here, which is what lets the checks below show that the name comes from the
    // file.
    p.setCurrentPresetPath (renamed.getFullPathName());
    setOctave (4.0f);
    editor->handleMenuResult (Editor::savePresetCommand);
    // Still one question: with a current path set, the overwrite goes straight to that file.
    EXPECT_EQ (dialog.asked, 1);
    EXPECT_EQ (p.presetName.toString(), juce::String ("renamed"));
    EXPECT_EQ (p.getCurrentPresetPath(), renamed.getFullPathName());
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "renamed.zip" }));
    EXPECT_TRUE (nox::presetarchive::readFirstEntryText (renamed).value_or (juce::String()).contains ("presetName=\"renamed\""));

    // After "Initialize All Param Values" there is no current preset again.
    editor->handleMenuResult (Editor::initializeCommand);
    editor->handleMenuResult (Editor::savePresetCommand);
    EXPECT_EQ (dialog.asked, 2);
}

TEST_F (PresetFiles, FailedOverwriteKeepsTheOldArchiveNameAndPath)
{
    SaveDialog dialog (*editor, folder.getChildFile ("keep"));
    editor->handleMenuResult (Editor::savePresetAsCommand);
    const auto archive = folder.getChildFile ("keep.zip");
    juce::MemoryBlock before;
    ASSERT_TRUE (archive.loadFileAsData (before));
    const auto path = p.getCurrentPresetPath();

    // A write that fails part-way.
    int writes = 0;
    // Stands in for the writer: it counts the call and reports failure without touching the disk.
    // One call in total also shows that the editor does not retry.
    editor->services.replaceFileWithData = [&writes] (const juce::File&, const juce::MemoryBlock&) {
        ++writes;
        return false;
    };
    // The name now differs from the file name "keep". A successful save would change it to "keep",
    // so finding "edited" afterwards shows that the failure left the user's name in place.
    p.setPresetName ("edited");
    setOctave (0.0f);
    editor->handleMenuResult (Editor::savePresetCommand);

    EXPECT_EQ (writes, 1);
    juce::MemoryBlock after;
    ASSERT_TRUE (archive.loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (p.presetName.toString(), juce::String ("edited"));
    EXPECT_EQ (p.getCurrentPresetPath(), path);
    EXPECT_EQ (message(), juce::String ("Preset could not be saved."));
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "keep.zip" }));

    // Save as into a place that cannot take the file: the same, through the
    // real writer.
    editor->services.replaceFileWithData = nox::presetarchive::replaceFileWithData;
    editor->hideMessageWindow();
    // A folder occupies the target name, and the file inside keeps it from being empty, so it
    // cannot simply be removed or replaced by a file.
    folder.getChildFile ("taken.zip").createDirectory();
    folder.getChildFile ("taken.zip/inside").replaceWithText ("x");
    dialog.file = folder.getChildFile ("taken");
    editor->handleMenuResult (Editor::savePresetAsCommand);
    EXPECT_EQ (message(), juce::String ("Preset could not be saved."));
    EXPECT_EQ (p.presetName.toString(), juce::String ("edited"));
    EXPECT_EQ (p.getCurrentPresetPath(), path);
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "keep.zip", "taken.zip" }));
}

TEST_F (PresetFiles, SavedAndLoadedAgainGivesTheHostsOwnState)
{
    setOctave (3.0f);
    p.setParameterByIndex (ParameterTable::blockBase (2) + 10, 7.0f);
    p.setParameterByIndex (ParameterTable::chainerSizeIndex, 12.0f);
    p.midiThru.store (true);
    SaveDialog dialog (*editor, folder.getChildFile ("roundtrip"));
    editor->handleMenuResult (Editor::savePresetAsCommand);
    // Taken after the save, because saving renames the preset to "roundtrip" and the name is part
    // of the state. A block taken earlier would not match the loaded one.
    const auto saved = hostState (p);

    setOctave (0.0f);
    p.setParameterByIndex (ParameterTable::blockBase (2) + 10, 1.0f);
    p.setParameterByIndex (ParameterTable::chainerSizeIndex, 3.0f);
    p.midiThru.store (false);
    p.setPresetName ("other");
    p.setCurrentPresetPath ({});
    // Guards the test itself: if the edits above did not alter the state, the comparison after
    // loading would pass without proving anything.
    ASSERT_NE (hostState (p), saved);

    editor->loadPresetFile (folder.getChildFile ("roundtrip.zip").getFullPathName());
    EXPECT_EQ (hostState (p), saved);
    EXPECT_EQ (p.presetName.toString(), juce::String ("roundtrip"));
    EXPECT_TRUE (p.midiThru.load());
    EXPECT_EQ (p.getCurrentPresetPath(), folder.getChildFile ("roundtrip.zip").getFullPathName());
    EXPECT_TRUE (editor->isTimerRunning (Editor::envelopeReloadTimer));
}

TEST_F (PresetFiles, OnlyAnAppliedStateBecomesTheCurrentPreset)
{
    const auto state = p.getStateAsText();
    // Writes a one-entry zip into the test folder; level 0 stores the text, 9 deflates it. The
    // stream keeps its own copy of the data (`true`), since the memory block is a temporary that
    // is gone before `writeToStream` reads it. The output stream closes on return, so the caller
    // sees a complete file.
    auto zipOf = [this] (const juce::String& name, const juce::String& text, int level) {
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), true),
                          level, "x.noxpreset", juce::Time::getCurrentTime());
        const auto file = folder.getChildFile (name);
        juce::FileOutputStream out (file);
        builder.writeToStream (out, nullptr);
        return file;
    };

    // A deflated archive written by another tool, whose stored name differs
    // from its file name.
    auto changed = state.replace ("presetName=\"" + p.presetName.toString() + "\"", "presetName=\"Deflated\"");
    const auto deflated = zipOf ("deflated.zip", changed, 9);

    struct Case
    {
        juce::File file;
        bool applies;
    };
    // One byte over the entry limit. Zeros deflate to very little, so the archive on disk stays
    // small and only the unpacked size is too large.
    juce::MemoryBlock zeros ((size_t) nox::presetarchive::maxEntrySize + 1, true);
    juce::MemoryBlock truncated;
    deflated.loadFileAsData (truncated);
    // A zip keeps its directory at the end, so the first half alone has entry data but no
    // directory to find it by.
    truncated.setSize (truncated.getSize() / 2);
    const auto cut = folder.getChildFile ("cut.zip");
    cut.replaceWithData (truncated.getData(), truncated.getSize());
    const auto big = folder.getChildFile ("big.zip");
    {
        // The inner scope closes the output stream, so the archive is complete on disk before any
        // case loads it.
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (zeros, true), 9, "big.noxpreset", juce::Time::getCurrentTime());
        juce::FileOutputStream out (big);
        builder.writeToStream (out, nullptr);
    }
    const auto notZip = folder.getChildFile ("text.zip");
    // The content is a valid state, so only the absent zip container can be the reason for
    // refusal.
    notZip.replaceWithText (state);

    // The case that applies comes last: it replaces the state and the current path, and the
    // refused cases all expect the path set before the loop.
    const Case cases[] = {
        { zipOf ("foreign.zip", "<?xml version=\"1.0\"?><OTHERPLUGIN presetName=\"x\" global_oct=\"0\"/>", 0), false },
        { zipOf ("badxml.zip", "<NOXDRAV2 presetName=", 0), false },
        { big, false },
        { cut, false },
        { notZip, false },
        { folder.getChildFile ("missing.zip"), false },
        { deflated, true },
    };

    p.setCurrentPresetPath ("/previous/preset.zip");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        // Stopped before each load, so a running timer afterwards must have been started by that
        // load. This is expected for refused files too.
        editor->stopTimer (Editor::envelopeReloadTimer);
        const auto before = p.getStateAsText();
        editor->loadPresetFile (c.file.getFullPathName());
        EXPECT_TRUE (editor->isTimerRunning (Editor::envelopeReloadTimer));
        if (c.applies)
        {
            EXPECT_EQ (p.presetName.toString(), juce::String ("Deflated"));
            EXPECT_EQ (p.getCurrentPresetPath(), c.file.getFullPathName());
        }
        else
        {
            EXPECT_EQ (p.getStateAsText(), before);
            EXPECT_EQ (p.getCurrentPresetPath(), juce::String ("/previous/preset.zip"));
            // A refused load stays silent, unlike a failed save, which shows a message.
            EXPECT_FALSE (message().isNotEmpty());
        }
    }
}

TEST_F (PresetFiles, OnlyTheFirstDroppedFileCountsAndOnlyAsAnExactZip)
{
    SaveDialog dialog (*editor, folder.getChildFile ("dropme"));
    setOctave (3.0f);
    editor->handleMenuResult (Editor::savePresetAsCommand);
    const auto zip = folder.getChildFile ("dropme.zip");
    const auto upper = folder.getChildFile ("dropme.ZIP");
    ASSERT_TRUE (zip.copyFileTo (upper));
    const auto other = folder.getChildFile ("x.txt");
    other.replaceWithText ("x");
    // Saving made the archive current. The path is cleared so that the later checks can tell
    // whether a drop set it.
    p.setCurrentPresetPath ({});

    // Interest is reported for any drag, even an empty one; the choice of file is made in
    // `filesDropped`.
    EXPECT_TRUE (editor->isInterestedInFileDrag ({ other.getFullPathName() }));
    EXPECT_TRUE (editor->isInterestedInFileDrag ({}));

    setOctave (0.0f);
    // The archive is in second place and must not be reached, although it would load. With the
    // octave at 0 here and 3 in the archive, a wrongly accepted drop would show.
    editor->filesDropped ({ other.getFullPathName(), zip.getFullPathName() }, 10, 10);
    editor->filesDropped ({ upper.getFullPathName() }, 10, 10);
    editor->filesDropped ({}, 10, 10);
    EXPECT_EQ (octave(), 0.0f);
    EXPECT_TRUE (p.getCurrentPresetPath().isEmpty());

    editor->filesDropped ({ zip.getFullPathName(), other.getFullPathName() }, 10, 10);
    EXPECT_EQ (octave(), 3.0f);
    EXPECT_EQ (p.getCurrentPresetPath(), zip.getFullPathName());
}

TEST_F (PresetFiles, ClipboardRoundTripOnTheDesktopClipboard)
{
    NOX_REQUIRE_DISPLAY();
    editor->addToDesktop (0);
    editor->setVisible (true);
    nox::test::pumpMessages (100);

    setOctave (3.0f);
    p.setPresetName ("copied");
    // The path only has to be recognisable. A paste replaces the state but, unlike loading a file,
    // leaves the current path alone.
    p.setCurrentPresetPath ("/kept/path.zip");
    const auto copied = p.getStateAsText();
    editor->handleMenuResult (Editor::copyToClipboardCommand);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), copied);

    setOctave (1.0f);
    p.setPresetName ("changed");
    editor->handleMenuResult (Editor::pasteFromClipboardCommand);
    EXPECT_EQ (p.getStateAsText(), copied);
    EXPECT_EQ (p.getCurrentPresetPath(), juce::String ("/kept/path.zip"));
    EXPECT_EQ (editor->getTimerInterval (Editor::scaleNamesTimer), 50);

    // Text that is not a state, or a state of something else, changes nothing.
    for (const auto& text : { juce::String ("just some words"), juce::String ("<OTHER global_oct=\"0\"/>"),
                                     juce::String ("<NOXDRAV2 global_oct=\"0\"") })
    {
        // After the paste above, the state equals `copied` and each refused text must leave it so.
        // All the texts can therefore be compared with the same string.
        juce::SystemClipboard::copyTextToClipboard (text);
        editor->handleMenuResult (Editor::pasteFromClipboardCommand);
        EXPECT_EQ (p.getStateAsText(), copied) << text;
    }
}
