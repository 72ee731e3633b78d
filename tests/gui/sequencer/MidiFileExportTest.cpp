// The drag-out item writes the finished take as "file.mid" and starts the
// external drag only with a complete, closed file.
#include "gui/sequencer/DdMidiFileItem.h"
#include "gui/sequencer/NoxTamrix2_RecorderPanel.h"
#include "support/GuiTestSupport.h"
#include "support/RecorderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The values come as int so that hex bytes and character literals can stand in one list; each is
// cut to its low byte.
juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
    {
        // append copies from an address, so the value needs a one-byte variable of its own; the
        // address of the int would depend on byte order.
        const auto b = (juce::uint8) v;
        block.append (&b, 1);
    }
    return block;
}

// The load result is not looked at: a missing file gives an empty block, which then fails the
// comparison with the expected bytes.
juce::MemoryBlock fileBytes (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}

// The first 14 bytes of both expected files. With 23 track bytes behind them the file has 37
// bytes, with 39 it has 53.
const std::initializer_list<int> header { 0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x03, 0xC0 };

// The block made from the track is a temporary that lives until the end of the append statement,
// so its data pointer is valid for the copy.
juce::MemoryBlock withHeader (std::initializer_list<int> track)
{
    auto block = bytesOf (header);
    block.append (bytesOf (track).getData(), track.size());
    return block;
}

// An item writing into its own folder, recording the drags it starts and the
// failures it shows; at the moment of each drag it keeps the file's bytes.
struct ExportRig
{
    // The hooks capture this, so a rig stays where it was built; a copy would record into the old
    // one. The folder is not created here, each test does that or leaves it out.
    ExportRig()
    {
        item.exportFolder = [this] { return folder; };
        item.startFileDrag = [this] (const juce::StringArray& files) {
            // One entry per drag: a drag of two files would give one joined string that matches no
            // path, and the array's size counts drags, not files.
            dragged.add (files.joinIntoString ("|"));
            // Read inside the hook, because a file completed after the drag began would look the
            // same to a later check.
            bytesAtDrag.push_back (fileBytes (juce::File (files[0])));
        };
        item.showFailure = [this] (const juce::String& text) { failures.add (text); };
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("export-rig");
    DdMidiFileItem item { "midifile", juce::Colour (0xffdddddd) };
    juce::StringArray dragged, failures;
    std::vector<juce::MemoryBlock> bytesAtDrag;
};

// The tempo and the note-on share time 0.0, so an exact comparison of the file also fixes the
// order of simultaneous events. The note-off follows 960 ticks later.
juce::MidiMessageSequence exampleTake()
{
    juce::MidiMessageSequence take;
    take.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    take.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    take.addEvent (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0), 960.0);
    return take;
}
} // namespace

TEST (MidiFileExport, ExactBytesOfTheEmptyAndTheExampleTake)
{
    struct Case
    {
        const char* name;
        // When false, the item keeps the take source it was built with, and the export is still
        // expected to succeed and start a drag.
        bool withTake;
        juce::MemoryBlock expected;
    };
    const std::vector<Case> cases {
        { "no take", false,
          withHeader ({ 0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x0F, 0x00, 0xFF, 0x03, 0x07, 'M', 'i', 'd', 'i', 'R',
                        'e', 'c', 0x00, 0xFF, 0x2F, 0x00 }) },
        { "example take", true,
          withHeader ({ 0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x1F, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                        0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x03, 0x07, 'M', 'i', 'd', 'i', 'R', 'e', 'c',
                        0x87, 0x40, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00 }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ExportRig rig;
        // The folder has a fixed name in the temp directory, so files from an earlier run would
        // upset the count of one below.
        rig.folder.deleteRecursively();
        ASSERT_TRUE (rig.folder.createDirectory());
        if (c.withTake)
            rig.item.takeSource = [] (juce::MidiMessageSequence& take) {
                take = exampleTake();
                return true;
            };

        EXPECT_TRUE (rig.item.exportAndDrag());
        const auto file = rig.folder.getChildFile ("file.mid");
        // An assertion, since the index into bytesAtDrag below is unchecked; both lists grow by
        // one in the same hook.
        ASSERT_EQ (rig.dragged.size(), 1);
        EXPECT_EQ (rig.dragged[0], file.getFullPathName());
        EXPECT_EQ (fileBytes (file), c.expected);
        EXPECT_EQ (file.getSize(), c.withTake ? 53 : 37);
        EXPECT_EQ (rig.bytesAtDrag[0], c.expected) << "the drag starts only with the whole file written";
        EXPECT_EQ (rig.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary left";
        EXPECT_TRUE (rig.failures.isEmpty());
    }
}

TEST (MidiFileExport, TwoExportsGiveTheSameFileAndReplaceAnOlderOne)
{
    ExportRig rig;
    rig.folder.deleteRecursively();
    ASSERT_TRUE (rig.folder.createDirectory());
    // An older, longer file of that name is replaced, never appended to.
    ASSERT_TRUE (rig.folder.getChildFile ("file.mid").replaceWithText (juce::String::repeatedString ("x", 500)));
    rig.item.takeSource = [] (juce::MidiMessageSequence& take) {
        take = exampleTake();
        return true;
    };
    EXPECT_TRUE (rig.item.exportAndDrag());
    EXPECT_TRUE (rig.item.exportAndDrag());
    ASSERT_EQ (rig.bytesAtDrag.size(), 2u);
    // Appending to the old file would give 553 bytes, and writing over it without cutting it would
    // leave 500.
    EXPECT_EQ (rig.bytesAtDrag[0].getSize(), 53u);
    // Equal bytes from two runs mean that nothing in the file depends on the time or on the export
    // before it.
    EXPECT_EQ (rig.bytesAtDrag[0], rig.bytesAtDrag[1]);
    EXPECT_EQ (fileBytes (rig.folder.getChildFile ("file.mid")), rig.bytesAtDrag[1]);
}

TEST (MidiFileExport, AFailedWriteStartsNoDragAndLeavesNoPartialFile)
{
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& folder)> prepare;
        // Whether the folder is made before prepare runs. The last case needs the path free, as it
        // puts a plain file there.
        bool folderExists;
    };
    const std::vector<Case> cases {
        { "the folder is missing", [] (const juce::File&) {}, false },
        { "a folder named file.mid is in the way",
          [] (const juce::File& folder) {
              // A failed assertion in here leaves the lambda, not the test, which then goes on
              // with the case.
              ASSERT_TRUE (folder.getChildFile ("file.mid").createDirectory());
              // The file inside keeps the blocking folder from being removed by a plain delete,
              // which works on empty folders.
              ASSERT_TRUE (folder.getChildFile ("file.mid").getChildFile ("inside").replaceWithText ("x"));
          },
          true },
        { "the folder is a file", [] (const juce::File& folder) { ASSERT_TRUE (folder.replaceWithText ("x")); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ExportRig rig;
        // The path may hold a folder or a plain file from an earlier run; both are cleared before
        // the case builds its own obstacle.
        rig.folder.deleteRecursively();
        rig.folder.deleteFile();
        if (c.folderExists)
        {
            ASSERT_TRUE (rig.folder.createDirectory());
        }
        c.prepare (rig.folder);
        rig.item.takeSource = [] (juce::MidiMessageSequence& take) {
            take = exampleTake();
            return true;
        };

        EXPECT_FALSE (rig.item.exportAndDrag());
        EXPECT_TRUE (rig.dragged.isEmpty());
        // Exactly one message per failed export; the assertion also guards the index in the next
        // check.
        ASSERT_EQ (rig.failures.size(), 1);
        EXPECT_EQ (rig.failures[0], juce::String ("The MIDI file could not be written."));
        // existsAsFile is false for a folder, so this also holds in the second case, where the
        // folder file.mid is still there.
        EXPECT_FALSE (rig.folder.getChildFile ("file.mid").existsAsFile());
        if (rig.folder.isDirectory())
        {
            // Counts files directly in the folder: the blocking folder is not a file, and the file
            // inside it lies one level deeper.
            EXPECT_EQ (rig.folder.getNumberOfChildFiles (juce::File::findFiles), 0) << "no temporary left";
        }
        rig.folder.deleteRecursively();
        rig.folder.deleteFile();
    }
}

TEST (MidiFileExport, TheItemDrawsItsIconAndCarriesItsTooltip)
{
    DdMidiFileItem item ("midifile", juce::Colour (0xffdddddd));
    EXPECT_EQ (item.getTooltip(), juce::String ("Drag and drop this icon to") + juce::newLine + "your host's midi/inst track");
    item.setSize (55, 52);
    ASSERT_FALSE (item.getIcon().isEmpty());
    const auto iconBox = item.getIcon().getBounds();
    // The icon keeps a margin of 2.5 % of the height: 0.025 * 52 = 1.3 pixels at the top and
    // bottom, with 0.01 for rounding.
    EXPECT_GE (iconBox.getY(), 0.025f * 52.0f - 0.01f);
    EXPECT_LE (iconBox.getBottom(), 52.0f - 0.025f * 52.0f + 0.01f);
    // The image starts transparent, so the opaque corner pixel below can come only from the item's
    // own painting.
    juce::Image image (juce::Image::ARGB, 55, 52, true);
    juce::Graphics g (image);
    item.paintEntireComponent (g, false);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff303030u);
    // A point on the page's left edge carries the icon colour over the fill.
    const auto x = (int) std::round (iconBox.getX() + 1.5f), y = (int) std::round (iconBox.getCentreY());
    // The icon colour has a brightness of 221 / 255 = 0.87 and the fill 48 / 255 = 0.19, so 0.7
    // tells them apart and leaves room for a softened edge.
    EXPECT_GT (image.getPixelAt (x, y).getBrightness(), 0.7f);
}

// Inside the editor a failed export is shown in the editor's message window.
TEST (MidiFileExport, AFailureIsShownInTheEditorsMessageWindow)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = nox::test::openEditor (p);
    DdMidiFileItem item ("midifile", juce::Colour (0xffdddddd));
    // showFailure is not replaced here, so the failure takes the item's own way to the editor
    // around it.
    editor->addAndMakeVisible (item);
    juce::StringArray dragged;
    item.startFileDrag = [&] (const juce::StringArray& files) { dragged.addArray (files); };
    item.exportFolder = [] { return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("missing"); };
    EXPECT_FALSE (item.exportAndDrag());
    EXPECT_TRUE (dragged.isEmpty());
    ASSERT_NE (editor->getMessageWindow(), nullptr);
    EXPECT_EQ (editor->getMessageWindow()->messageText, juce::String ("The MIDI file could not be written."));
    // The editor does not own the item, which is a local of this test, so it is taken out before
    // both are destroyed.
    editor->removeChildComponent (&item);
}
