#pragma once

#include <juce_core/juce_core.h>

// The folders the editor's presets live in.
namespace nox::folders
{
// Shows a folder in the desktop's file browser. The opener runs on its own,
// not as a child of the host (nothing is left behind for the host to reap),
// and is started from an argument vector, never through a shell: the folder's
// name may hold any character. False when the folder is not an existing
// directory or no opener could be started (none installed, or it failed to
// start).
bool openInFileBrowser (const juce::File& folder);

// Creates a preset folder that does not exist yet, with its parents, so that a
// save dialog opens in it and the first preset lands where the lists look. A
// path that is not absolute, or names something else, is left alone. True
// when the folder is a directory afterwards.
bool createIfMissing (const juce::File& folder);
} // namespace nox::folders
