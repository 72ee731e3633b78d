/*
 * Loads whole files into memory under a byte limit and turns down anything that is not a regular
 * file. readText decodes what read returns; read checks the file's type, then gives readBounded a
 * small platform reader to call until the data ends. Each failure comes back as an empty optional,
 * whereas an empty file gives an empty block.
 */
#include "core/RegularFile.h"

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace nox::regularfile
{
namespace
{
// Reads through `next` (returning the bytes read, 0 at the end, -1 on an
// error) into a block that grows as bytes arrive, never past maxBytes + 1.
template <typename ReadFunction>
std::optional<juce::MemoryBlock> readBounded (size_t maxBytes, ReadFunction&& next)
{
    // The extra byte tells a full-size file from a longer one: with maxBytes 100, a total of 100
    // passes and 101 is refused.
    const size_t limit = maxBytes + 1;
    juce::MemoryBlock data;
    size_t total = 0;
    for (;;)
    {
        if (total == data.getSize())
        {
            if (data.getSize() >= limit)
                break;
            // With maxBytes 100000 the block is 65536 bytes, then 100001.
            data.setSize (juce::jmin (limit, juce::jmax ((size_t) 65536, data.getSize() * 2)));
        }
        const auto got = next (static_cast<char*> (data.getData()) + total, data.getSize() - total);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        total += (size_t) got;
    }
    if (total > maxBytes)
        return std::nullopt;
    data.setSize (total);
    return data;
}
} // namespace

bool isRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;
#if JUCE_WINDOWS
    // With an error code passed in, a failed lookup gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file (std::filesystem::path (path.toWideCharPointer()), ec);
#else
    struct stat info;
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

std::optional<juce::MemoryBlock> read (const juce::File& file, size_t maxBytes)
{
    if (! isRegularFile (file))
        return std::nullopt;

#if JUCE_WINDOWS
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;
    return readBounded (maxBytes, [&in] (char* dest, size_t room) -> juce::int64 {
        // At most 1 MiB is asked for at a time, so the size fits the int that the stream's read
        // takes.
        const auto got = in.read (dest, (int) juce::jmin (room, (size_t) 1 << 20));
        return got < 0 ? -1 : (juce::int64) got;
    });
#else
    // Opened without waiting, and checked again on the open file: the name
    // may have been replaced by a FIFO or a device since it was looked at.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Closes the descriptor on every return below, the failed type check included.
    struct Closer
    {
        int fd;
        ~Closer() { ::close (fd); }
    } closer { fd };

    struct stat info;
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return std::nullopt;

    return readBounded (maxBytes, [fd] (char* dest, size_t room) -> juce::int64 {
        for (;;)
        {
            const auto got = ::read (fd, dest, room);
            if (got >= 0)
                return (juce::int64) got;
            // A signal can interrupt a read before any byte arrives; that read is retried, and
            // other errors end the load.
            if (errno != EINTR)
                return -1;
        }
    });
#endif
}

std::optional<juce::String> readText (const juce::File& file, size_t maxBytes)
{
    const auto data = read (file, maxBytes);
    if (! data.has_value())
        return std::nullopt;
    return juce::String::createStringFromData (data->getData(), (int) data->getSize());
}
} // namespace nox::regularfile
