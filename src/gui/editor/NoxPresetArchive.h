#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Preset archives: a ZIP file holding one entry, the plug-in state as XML text.
// Archives are built in memory and replace the file on disk only once they are
// complete, so a failed save never leaves a broken or missing preset behind and
// never touches any file beside it. Archives read from disk are outside input
// (shared presets, dropped files): what is read is bounded in size.
namespace nox::presetarchive
{
// No state comes near this; anything larger is refused unread.
constexpr juce::int64 maxEntrySize = 16 * 1024 * 1024;
// An archive file holding such an entry, with room for its headers and names;
// a larger file is refused unread.
constexpr juce::int64 maxArchiveSize = maxEntrySize + 1024 * 1024;

// What a file chosen in the save dialog becomes.
struct SaveTarget
{
    juce::File entryFile;   // the XML file name the archive's entry carries
    juce::File archiveFile; // the ".zip" written to disk
    juce::String presetName;
};

// A chosen "foo.zip" loses its ".zip" (exact case); anything not ending in
// ".noxpreset" (any case) gains it; the archive is that file with ".zip".
SaveTarget targetForChosenFile (const juce::File& chosen);

// Saving over the archive at path: entry and name come from its file name on disk.
SaveTarget targetForCurrentPreset (const juce::File& currentArchive);

// The archive bytes: one stored (uncompressed) entry with the text as UTF-8.
juce::MemoryBlock buildArchive (const juce::String& stateText, const juce::String& entryName);

// Writes data to a temporary file beside target and renames it over target.
// On failure target is left as it was and no other file remains.
bool replaceFileWithData (const juce::File& target, const juce::MemoryBlock& data);

// The first entry's text, or nothing when the file is missing, not a regular
// file (links followed), larger than maxArchiveSize, not a ZIP
// archive, empty, cut short, larger than maxEntrySize (declared or inflated),
// other than the CRC-32 the archive records for it, or not valid UTF-8.
std::optional<juce::String> readFirstEntryText (const juce::File& archive);
} // namespace nox::presetarchive
