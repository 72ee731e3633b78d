#include "gui/editor/NoxPresetArchive.h"

#include "core/RegularFile.h"
#include "processor/StateScreen.h"

namespace nox::presetarchive
{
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

    juce::ZipFile zip (new juce::MemoryInputStream (std::move (*archiveBytes)), true);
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

    const auto* text = static_cast<const char*> (bytes.getData());
    // The framework's UTF-8 decoding trusts its input; check it first.
    if (! nox::statescreen::isValidUtf8 (text, declared))
        return std::nullopt;
    return juce::String::fromUTF8 (text, (int) declared);
}
} // namespace nox::presetarchive
