#include "gui/editor/NoxPresetArchive.h"

#include "core/RegularFile.h"
#include "processor/StateScreen.h"

#include <array>
#include <cstring>

namespace nox::presetarchive
{
namespace
{
juce::uint32 crc32 (const void* data, size_t size) noexcept
{
    static const auto table = [] {
        std::array<juce::uint32, 256> t {};
        for (juce::uint32 i = 0; i < 256; ++i)
        {
            auto c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    juce::uint32 crc = 0xffffffffu;
    const auto* bytes = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

juce::uint32 readLittleEndian32 (const unsigned char* p) noexcept
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}

// The CRC-32 that the archive's central directory records for its first
// entry. The directory is found as the framework's zip reader finds it (the
// end record searched from the end back, in steps of its 22 bytes, over at
// most the last MiB), so that the recorded value is the one of the entry
// that reader opens.
std::optional<juce::uint32> recordedCrcOfFirstEntry (juce::InputStream& in)
{
    constexpr juce::uint32 endRecord = 0x06054b50, directoryHeader = 0x02014b50;
    const auto total = in.getTotalLength();
    auto pos = total;
    const auto lowest = juce::jmax ((juce::int64) 0, pos - 1048576);
    unsigned char window[26] = {};
    while (pos > lowest)
    {
        const auto start = juce::jmax ((juce::int64) 0, pos - 22);
        std::memmove (window + 22, window, 4);
        if (! in.setPosition (start) || in.read (window, 22) != 22)
            return std::nullopt;
        pos = start;
        for (int i = 0; i < 22; ++i)
        {
            if (readLittleEndian32 (window + i) != endRecord)
                continue;
            unsigned char record[22] = {};
            if (! in.setPosition (pos + i) || in.read (record, 22) != 22)
                return std::nullopt;
            auto directory = (juce::int64) readLittleEndian32 (record + 16);
            unsigned char header[20] = {};
            const auto headerAt = [&in, &header] (juce::int64 at) {
                return at >= 0 && in.setPosition (at) && in.read (header, 20) == 20 && readLittleEndian32 (header) == directoryHeader;
            };
            // The zip reader takes an offset that points just past the
            // directory's first signature as one that points at it.
            if (directory >= 4 && ! headerAt (directory) && headerAt (directory - 4))
                directory -= 4;
            if (! headerAt (directory))
                return std::nullopt;
            return readLittleEndian32 (header + 16);
        }
    }
    return std::nullopt;
}
} // namespace

SaveTarget targetForChosenFile (const juce::File& chosen)
{
    auto file = chosen;
    // Only the exact ".zip" is taken off: the save dialog offers both patterns,
    // so a user who picks an existing archive means that preset.
    if (file.getFileExtension() == ".zip")
        file = file.withFileExtension ({});
    if (! file.hasFileExtension (".noxpreset"))
        file = file.getSiblingFile (file.getFileName() + ".noxpreset");

    return { file, file.withFileExtension (".zip"), file.getFileNameWithoutExtension() };
}

SaveTarget targetForCurrentPreset (const juce::File& currentArchive)
{
    const auto entry = currentArchive.withFileExtension (".noxpreset");
    return { entry, currentArchive.withFileExtension (".zip"), entry.getFileNameWithoutExtension() };
}

juce::MemoryBlock buildArchive (const juce::String& stateText, const juce::String& entryName)
{
    juce::MemoryBlock text;
    {
        juce::MemoryOutputStream out (text, false);
        out.writeString (stateText);
    }
    // writeString appends the terminating zero; the entry is the text only.
    if (text.getSize() > 0)
        text.setSize (text.getSize() - 1);

    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (std::move (text)), 0, entryName, juce::Time::getCurrentTime());

    juce::MemoryBlock archive;
    juce::MemoryOutputStream out (archive, false);
    if (! builder.writeToStream (out, nullptr))
        return {};
    out.flush();
    return archive;
}

bool replaceFileWithData (const juce::File& target, const juce::MemoryBlock& data)
{
    if (data.isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    // The temporary file gets a random name beside the target (same file
    // system, so the final rename replaces the target in one step); it is
    // deleted again when anything fails.
    juce::TemporaryFile temp (target);
    {
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (! out.openedOk())
            return false;
        if (! out.write (data.getData(), data.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (temp.getFile().getSize() != (juce::int64) data.getSize())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

std::optional<juce::String> readFirstEntryText (const juce::File& archive)
{
    // The whole archive is read first, from a regular file only and no
    // further than an archive of the largest entry can reach.
    auto archiveBytes = nox::regularfile::read (archive, (size_t) maxArchiveSize);
    if (! archiveBytes.has_value())
        return std::nullopt;

    // The stream stays ours: the entry's recorded checksum is read from it.
    juce::MemoryInputStream stream (*archiveBytes, false);
    juce::ZipFile zip (&stream, false);
    const auto* entry = zip.getEntry (0);
    if (entry == nullptr || entry->uncompressedSize < 0 || entry->uncompressedSize > maxEntrySize)
        return std::nullopt;

    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (0));
    if (in == nullptr)
        return std::nullopt;

    // Read no further than the declared size plus one byte: an entry that
    // inflates to more than it declares is refused, and so is one cut short.
    const auto declared = (size_t) entry->uncompressedSize;
    juce::MemoryBlock bytes (declared + 1);
    size_t total = 0;
    while (total < declared + 1)
    {
        const int chunk = (int) juce::jmin ((size_t) 65536, declared + 1 - total);
        const int got = in->read (static_cast<char*> (bytes.getData()) + total, chunk);
        if (got <= 0)
            break;
        total += (size_t) got;
    }
    if (total != declared || declared == 0)
        return std::nullopt;

    // The zip reader does not check the entry against its checksum; a
    // damaged archive is refused here, before any of it is read as a state.
    const auto recorded = recordedCrcOfFirstEntry (stream);
    if (! recorded.has_value() || *recorded != crc32 (bytes.getData(), declared))
        return std::nullopt;

    const auto* text = static_cast<const char*> (bytes.getData());
    // The framework's UTF-8 decoding trusts its input; check it first.
    if (! nox::statescreen::isValidUtf8 (text, declared))
        return std::nullopt;
    return juce::String::fromUTF8 (text, (int) declared);
}
} // namespace nox::presetarchive
