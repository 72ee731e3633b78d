#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The file rules both modulator preset handlers follow: the bounded folder
// list of the preset menu, files replaced only by complete new ones, bounded
// parsing, folders opened without a shell and the asynchronous overwrite question.
namespace NoxMod_PresetFileRules
{
// Text from files and the clipboard above this size is not parsed.
constexpr juce::int64 maxPresetBytes = 1 << 20;
// The folder walk stops after this many entries, however deep the tree.
constexpr int maxListedEntries = 4096;

// Adds the folder's sub-folders (any depth, each its own sub-menu) and then its
// own files with the extension to the menu, ids from firstId on; paths gets
// the full path of every listed file in id order.
void addPresetList (juce::PopupMenu& menu, const juce::String& folderPath, const juce::String& extension,
                    int firstId, juce::StringArray& paths);

// Writes the XML through a temporary file that replaces the target only when
// complete; creates the parent folders. False when anything failed.
bool writeXmlReplacing (const juce::XmlElement& xml, const juce::File& file);

// Parses text up to maxPresetBytes that passes the state's screen (see
// StateScreen.h); nullptr for anything else.
std::unique_ptr<juce::XmlElement> parseBytesBounded (const char* bytes, size_t size);
std::unique_ptr<juce::XmlElement> parseBounded (const juce::String& text);
// The bytes of a regular file (links followed) that yields at most
// maxPresetBytes bytes, parsed as parseBytesBounded does.
std::unique_ptr<juce::XmlElement> parseFileBounded (const juce::File& file);

// Opens a directory (nothing else) in the desktop's file browser, leaving no
// child process behind; false when no opener started.
bool openDirectory (const juce::File& folder);

// Asks "Overwrite existing file?" without blocking; answers true for OK.
void askOverwrite (juce::Component* component, std::function<void (bool)> answer);

// The chosen save path with the extension appended unless it already ends in it (any case).
juce::File withExtension (const juce::File& chosen, const juce::String& extension);
} // namespace NoxMod_PresetFileRules
