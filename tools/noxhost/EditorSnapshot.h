#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace noxhost
{
struct SnapshotOptions
{
    int width = 0;  // 0 keeps the editor's own size
    int height = 0;
    int settleMs = 0; // extra time after the editor has shown and painted
};

// Opens the plug-in's editor in a window on the current display, waits until
// the window is mapped at its size and the editor has painted, and saves what
// is on screen as a PNG. Throws HostError when there is no display, no editor,
// or the file cannot be written.
void saveEditorSnapshot (juce::AudioPluginInstance& plugin, const juce::File& png, const SnapshotOptions& options);

// Writes the image as a PNG (to a temporary file first, renamed into place).
void writePng (const juce::Image& image, const juce::File& png);
} // namespace noxhost
