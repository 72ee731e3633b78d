// Reading a file that comes from outside: only regular files are opened, and a
// read ends at its limit, counted in the bytes that arrive, whatever size the
// file reports.
#include "core/RegularFile.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test a new folder under the temporary directory, so files left by another run can't
// affect it. The caller deletes the folder when it is done.
juce::File freshFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("regularfile", "", false);
    folder.createDirectory();
    return folder;
}
} // namespace

TEST (RegularFile, ReadsUpToItsLimitAndRefusesMore)
{
    const auto folder = freshFolder();
    constexpr size_t limit = 200000;
    juce::MemoryBlock bytes (limit);
    // Neighbouring bytes always differ, since each adds 7 and wraps at 256, so a read that is
    // shifted by a byte or filled with zeros fails the comparison below.
    for (size_t i = 0; i < limit; ++i)
        static_cast<char*> (bytes.getData())[i] = (char) (i * 7);

    const auto exact = folder.getChildFile ("exact.bin"), over = folder.getChildFile ("over.bin"),
               empty = folder.getChildFile ("empty.bin");
    ASSERT_TRUE (exact.replaceWithData (bytes.getData(), bytes.getSize()));
    // The block now holds limit + 1 bytes. Its first 200000 are unchanged and still serve as the
    // reference for exact.bin.
    bytes.append ("x", 1);
    ASSERT_TRUE (over.replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_TRUE (empty.create().wasOk());

    const auto read = nox::regularfile::read (exact, limit);
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->getSize(), limit);
    EXPECT_EQ (std::memcmp (read->getData(), bytes.getData(), limit), 0);
    // One byte too many gives no value at all, not the first 200000 bytes; raising the limit by
    // one lets the same file through.
    EXPECT_FALSE (nox::regularfile::read (over, limit).has_value());
    EXPECT_TRUE (nox::regularfile::read (over, limit + 1).has_value());
    // An empty file is a successful read of zero bytes, distinct from the missing value that
    // stands for a refusal.
    ASSERT_TRUE (nox::regularfile::read (empty, limit).has_value());
    EXPECT_EQ (nox::regularfile::read (empty, limit)->getSize(), (size_t) 0);

    // A UTF-8 byte order mark and a two-byte character, so readText must decode as JUCE does. The
    // literal is split because c, a and f are hex digits and would be taken into the escape before
    // them.
    ASSERT_TRUE (exact.replaceWithText ("\xef\xbb\xbf" "caf\xc3\xa9"));
    EXPECT_EQ (nox::regularfile::readText (exact, 100), exact.loadFileAsString());
    folder.deleteRecursively();
}

#if ! defined(_WIN32)
TEST (RegularFile, OnlyRegularFilesAreOpened)
{
    const auto folder = freshFolder();
    const auto regular = folder.getChildFile ("regular.txt");
    ASSERT_TRUE (regular.replaceWithText ("text"));
    const auto fifo = folder.getChildFile ("fifo.zip"), zero = folder.getChildFile ("zero.noxmpe"),
               toRegular = folder.getChildFile ("link.txt"), dangling = folder.getChildFile ("dangling.txt"),
               sub = folder.getChildFile ("sub.noxpallik3");
    ASSERT_TRUE (nox::test::makeFifo (fifo));
    ASSERT_TRUE (nox::test::makeLink (zero, "/dev/zero"));
    ASSERT_TRUE (nox::test::makeLink (toRegular, regular.getFullPathName()));
    ASSERT_TRUE (nox::test::makeLink (dangling, folder.getChildFile ("nowhere").getFullPathName()));
    ASSERT_TRUE (sub.createDirectory());

    // Opening a FIFO for reading normally waits for a writer. The watchdog has to be in place
    // before the first read, so that a wrong open shows up as a failed check at the end.
    nox::test::FifoWatchdog watchdog (juce::Array<juce::File> { fifo });
    struct Case
    {
        juce::File file;
        bool regularFile;
    };
    // Links are judged by what they lead to: the one to regular.txt is accepted, while those to
    // /dev/zero and to nowhere are refused, just like the folder and the missing file.
    const Case cases[] = {
        { regular, true },  { toRegular, true },           { fifo, false },
        { zero, false },    { juce::File ("/dev/null"), false }, { dangling, false },
        { sub, false },     { folder.getChildFile ("missing"), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        EXPECT_EQ (nox::regularfile::isRegularFile (c.file), c.regularFile);
        // The four bytes of text are far below this limit of 1048576, so the kind of file alone
        // decides the result.
        const auto read = nox::regularfile::read (c.file, 1 << 20);
        EXPECT_EQ (read.has_value(), c.regularFile);
        if (read.has_value())
        {
            EXPECT_EQ (read->toString(), juce::String ("text"));
        }
    }
    EXPECT_FALSE (watchdog.hadToUnblock()) << "a FIFO was opened and waited on";
    folder.deleteRecursively();
}

TEST (RegularFile, AFileThatClaimsNoSizeIsReadOnlyToTheLimit)
{
    // The kernel reports this file's size as 0 and yields 8 bytes for every
    // page of the address space: far more than any limit.
    const juce::File pagemap ("/proc/self/pagemap");
    if (! nox::regularfile::isRegularFile (pagemap) || pagemap.getSize() != 0)
        GTEST_SKIP() << "no /proc/self/pagemap here";
    const auto folder = freshFolder();
    const auto link = folder.getChildFile ("endless.noxmpe");
    ASSERT_TRUE (nox::test::makeLink (link, pagemap.getFullPathName()));

    // A reader that went by the reported size would return an empty block here. Counting the bytes
    // that arrive passes 1 MiB after 131072 entries of 8 bytes, and the read has to be refused.
    EXPECT_FALSE (nox::regularfile::read (link, 1 << 20).has_value());
    EXPECT_FALSE (nox::regularfile::readText (link, 1 << 20).has_value());
    folder.deleteRecursively();
}
#endif
