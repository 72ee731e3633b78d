#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace noxhost
{
struct SnapshotOptions
{
    int width = 0;  // 0 keeps the editor's own size
    int height = 0;
    int settleMs = 1000; // time the editor gets to paint once its window shows
};

// Opens the plug-in's editor in a window on the current display, waits until
// the window shows and the editor had time to paint, and saves what is on
// screen as a PNG. Throws HostError when there is no display, no editor, or
// the file cannot be written.
void saveEditorSnapshot (juce::AudioPluginInstance& plugin, const juce::File& png, const SnapshotOptions& options);
} // namespace noxhost
