// Preset archives on disk: the names a save-dialog choice gives, the archive's
// layout, replacing a file in one step, and reading archives that are outside
// input (foreign, damaged, oversized or inflating past what they declare).
#include "gui/editor/NoxPresetArchive.h"
#include "support/FolderNames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pa = nox::presetarchive;

namespace
{
using nox::test::namesIn;

juce::File freshFolder (const juce::String& name)
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    dir.deleteRecursively();
    dir.createDirectory();
    return dir;
}

juce::MemoryBlock zipOf (const juce::String& entryName, const juce::MemoryBlock& content, int level)
{
    juce::ZipFile::Builder builder;
    // Moved in: copying an empty block into the stream passes memcpy a null pointer.
    juce::MemoryBlock copy (content);
    builder.addEntry (new juce::MemoryInputStream (std::move (copy)), level, entryName, juce::Time::getCurrentTime());
    juce::MemoryBlock out;
    juce::MemoryOutputStream stream (out, false);
    builder.writeToStream (stream, nullptr);
    stream.flush();
    return out;
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::File write (const juce::File& file, const juce::MemoryBlock& data)
{
    file.replaceWithData (data.getData(), data.getSize());
    return file;
}

// Offset of needle in haystack, or -1.
int findBytes (const juce::MemoryBlock& haystack, const juce::MemoryBlock& needle)
{
    const auto* h = static_cast<const char*> (haystack.getData());
    const auto* n = static_cast<const char*> (needle.getData());
    for (size_t i = 0; i + needle.getSize() <= haystack.getSize(); ++i)
        if (std::memcmp (h + i, n, needle.getSize()) == 0)
            return (int) i;
    return -1;
}

const juce::String sampleState = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<NOXDRAV2 presetName=\"foo\"/>\r\n";
} // namespace

TEST (PresetArchive, SaveDialogChoiceGivesArchiveEntryAndName)
{
    const auto dir = freshFolder ("naming");
    struct Case
    {
        const char* typed;
        const char* archive;
        const char* entry;
        const char* name;
    };
    const Case cases[] = {
        { "foo", "foo.zip", "foo.noxpreset", "foo" },
        { "foo.zip", "foo.zip", "foo.noxpreset", "foo" },
        { "foo.noxpreset", "foo.zip", "foo.noxpreset", "foo" },
        { "foo.txt", "foo.txt.zip", "foo.txt.noxpreset", "foo.txt" },
        { "foo.ZIP", "foo.ZIP.zip", "foo.ZIP.noxpreset", "foo.ZIP" },
        { "foo.NOXPRESET", "foo.zip", "foo.NOXPRESET", "foo" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto t = pa::targetForChosenFile (dir.getChildFile (c.typed));
        EXPECT_EQ (t.archiveFile, dir.getChildFile (c.archive));
        EXPECT_EQ (t.entryFile.getFileName(), juce::String (c.entry));
        EXPECT_EQ (t.presetName, juce::String (c.name));
    }

    // A folder whose name holds ".zip" stays as it is.
    const auto inZipFolder = pa::targetForChosenFile (dir.getChildFile ("my.zip/bar"));
    EXPECT_EQ (inZipFolder.archiveFile, dir.getChildFile ("my.zip/bar.zip"));

    // Saving over an archive renamed on disk takes the name on disk.
    const auto over = pa::targetForCurrentPreset (dir.getChildFile ("renamed.zip"));
    EXPECT_EQ (over.archiveFile, dir.getChildFile ("renamed.zip"));
    EXPECT_EQ (over.entryFile.getFileName(), juce::String ("renamed.noxpreset"));
    EXPECT_EQ (over.presetName, juce::String ("renamed"));
}

TEST (PresetArchive, OneStoredEntryHoldingTheTextAsIs)
{
    const auto dir = freshFolder ("layout");
    const auto file = write (dir.getChildFile ("foo.zip"), pa::buildArchive (sampleState, "foo.noxpreset"));

    juce::ZipFile zip (file);
    ASSERT_EQ (zip.getNumEntries(), 1);
    EXPECT_EQ (zip.getEntry (0)->filename, juce::String ("foo.noxpreset"));
    EXPECT_EQ (zip.getEntry (0)->uncompressedSize, (juce::int64) sampleState.getNumBytesAsUTF8());

    // Stored: method 0 in the local header, and the text readable in the raw bytes.
    juce::MemoryBlock raw;
    file.loadFileAsData (raw);
    const auto* bytes = static_cast<const juce::uint8*> (raw.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x04034b50u);
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (bytes + 8), 0);
    EXPECT_GE (findBytes (raw, bytesOf ("<NOXDRAV2 presetName=\"foo\"/>\r\n")), 0);

    const auto text = pa::readFirstEntryText (file);
    ASSERT_TRUE (text.has_value());
    EXPECT_EQ (*text, sampleState);
}

TEST (PresetArchive, ReplacingAFileLeavesNoOtherFileAndKeepsTheOldOneOnFailure)
{
    const auto dir = freshFolder ("replace");
    const auto target = write (dir.getChildFile ("foo.zip"), bytesOf ("old archive"));
    const auto keep = write (dir.getChildFile ("foo.noxpreset"), bytesOf ("a user's own file"));

    ASSERT_TRUE (pa::replaceFileWithData (target, bytesOf ("new archive")));
    EXPECT_EQ (target.loadFileAsString(), juce::String ("new archive"));
    EXPECT_EQ (keep.loadFileAsString(), juce::String ("a user's own file"));
    EXPECT_EQ (namesIn (dir), juce::StringArray ({ "foo.noxpreset", "foo.zip" }));

    // A folder in the archive's place cannot be replaced: it stays, with its
    // content, and no temporary file is left beside it.
    const auto blocked = dir.getChildFile ("blocked.zip");
    blocked.createDirectory();
    write (blocked.getChildFile ("inside"), bytesOf ("x"));
    EXPECT_FALSE (pa::replaceFileWithData (blocked, bytesOf ("new archive")));
    EXPECT_TRUE (blocked.getChildFile ("inside").existsAsFile());
    EXPECT_EQ (namesIn (dir), juce::StringArray ({ "blocked.zip", "foo.noxpreset", "foo.zip" }));

    // Nothing to write, or no folder to write into: nothing happens.
    EXPECT_FALSE (pa::replaceFileWithData (target, {}));
    EXPECT_FALSE (pa::replaceFileWithData (dir.getChildFile ("missing/foo.zip"), bytesOf ("x")));
    EXPECT_EQ (target.loadFileAsString(), juce::String ("new archive"));
}

TEST (PresetArchive, ReadsStoredAndDeflatedArchivesAndOnlyTheFirstEntry)
{
    const auto dir = freshFolder ("read");
    const auto deflated = write (dir.getChildFile ("deflated.zip"), zipOf ("whatever.xml", bytesOf (sampleState), 9));
    ASSERT_EQ (pa::readFirstEntryText (deflated).value_or ("-"), sampleState);

    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (bytesOf ("first"), true), 0, "a", juce::Time::getCurrentTime());
    builder.addEntry (new juce::MemoryInputStream (bytesOf ("second"), true), 9, "b", juce::Time::getCurrentTime());
    const auto two = dir.getChildFile ("two.zip");
    {
        juce::FileOutputStream out (two);
        builder.writeToStream (out, nullptr);
    }
    EXPECT_EQ (pa::readFirstEntryText (two).value_or ("-"), juce::String ("first"));
}

TEST (PresetArchive, RefusesWhatIsNotACompleteBoundedArchive)
{
    const auto dir = freshFolder ("refuse");
    const auto good = pa::buildArchive (sampleState, "foo.noxpreset");

    // A zip bomb: a small file that inflates far past the limit.
    juce::MemoryBlock zeros ((size_t) pa::maxEntrySize + 4096, true);
    const auto bomb = zipOf ("bomb.noxpreset", zeros, 9);
    ASSERT_LT (bomb.getSize(), (size_t) 200000);

    // The same bomb declaring a small size: it is read no further than that.
    auto lying = bomb;
    {
        auto* bytes = static_cast<juce::uint8*> (lying.getData());
        const auto central = findBytes (lying, juce::MemoryBlock ("PK\x01\x02", 4));
        ASSERT_GT (central, 0);
        const juce::uint32 small = 100;
        std::memcpy (bytes + central + 24, &small, 4);
    }

    // A stored entry just over the limit.
    juce::MemoryBlock big ((size_t) pa::maxEntrySize + 1, true);
    std::memset (big.getData(), 'a', big.getSize());

    // Text that is not valid UTF-8.
    juce::MemoryBlock badText ("<NOXDRAV2 a=\"\xc3\"/>", 15);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "bomb.zip", bomb },
        { "lying.zip", lying },
        { "big.zip", zipOf ("big.noxpreset", big, 0) },
        { "truncated.zip", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "text.zip", bytesOf (sampleState) },
        { "empty.zip", juce::MemoryBlock() },
        { "utf8.zip", zipOf ("bad.noxpreset", badText, 0) },
        { "emptyentry.zip", zipOf ("e.noxpreset", juce::MemoryBlock(), 0) },
    };
    for (const auto& [name, data] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (pa::readFirstEntryText (write (dir.getChildFile (name), data)).has_value());
    }
    EXPECT_FALSE (pa::readFirstEntryText (dir.getChildFile ("missing.zip")).has_value());
    EXPECT_FALSE (pa::readFirstEntryText (dir).has_value());
}

TEST (PresetArchive, RefusesAnEntryThatDiffersFromItsRecordedChecksum)
{
    const auto dir = freshFolder ("checksum");
    const auto good = pa::buildArchive (sampleState, "foo.noxpreset");
    ASSERT_EQ (pa::readFirstEntryText (write (dir.getChildFile ("good.zip"), good)).value_or ("-"), sampleState);

    // One byte of the stored text changed ("foo" made "fop").
    auto changedText = good;
    {
        const auto at = findBytes (changedText, bytesOf ("presetName=\"foo\""));
        ASSERT_GT (at, 0);
        static_cast<char*> (changedText.getData())[at + 14] = 'p';
    }
    // The checksum the central directory records changed, the text not.
    auto changedRecord = good;
    {
        const auto central = findBytes (changedRecord, juce::MemoryBlock ("PK\x01\x02", 4));
        ASSERT_GT (central, 0);
        static_cast<juce::uint8*> (changedRecord.getData())[central + 16] ^= 0x01;
    }
    // A deflated entry whose inflated text differs from what was recorded.
    auto changedDeflated = zipOf ("foo.noxpreset", bytesOf (sampleState), 9);
    {
        const auto central = findBytes (changedDeflated, juce::MemoryBlock ("PK\x01\x02", 4));
        ASSERT_GT (central, 0);
        static_cast<juce::uint8*> (changedDeflated.getData())[central + 19] ^= 0x80;
    }
    for (const auto& [name, data] : { std::pair { "text.zip", changedText }, std::pair { "record.zip", changedRecord },
                                      std::pair { "deflated.zip", changedDeflated } })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (pa::readFirstEntryText (write (dir.getChildFile (name), data)).has_value());
    }
}
