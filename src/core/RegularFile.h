#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Files read from folders, drops and settings are outside input: a name may
// lead to a device that never ends (/dev/zero), a FIFO whose opening blocks
// until a writer comes, or a file that claims a size it does not have. Only
// regular files are read, and every read stops at its own limit, counted as
// the bytes arrive.
namespace nox::regularfile
{
// True for a regular file, links followed: false for folders, devices, FIFOs,
// sockets and links that lead nowhere.
bool isRegularFile (const juce::File& file);

// The whole file when it is a regular file of at most maxBytes bytes; nothing
// for anything else, for a file that cannot be read, and for one that yields
// more than maxBytes bytes, whatever size it reports.
std::optional<juce::MemoryBlock> read (const juce::File& file, size_t maxBytes);

// The same, as text decoded as the framework decodes a file's text (UTF-8, or
// UTF-16 behind a byte order mark).
std::optional<juce::String> readText (const juce::File& file, size_t maxBytes);
} // namespace nox::regularfile
