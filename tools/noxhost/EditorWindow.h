#pragma once

#include "MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace noxhost
{
// Lets the message loop run until the condition holds; false on time-out.
using nox::host::pumpUntil;

// The plug-in's editor in a top-level window on the current display, opened
// the way the plug-in's size check never sees a size it did not ask for: the
// window is first put on screen empty at the editor's size and waited for
// until the display server has it mapped at that size, and only then does the
// editor (and with it the plug-in's view) join it. A window that starts tiny
// would pass its first size through the plug-in's size check, which clamps
// the editor to its minimum.
class HostedEditorWindow
{
public:
    // Creates the editor. width/height 0 keep the size the editor asks for.
    // Throws HostError when there is no display or the plug-in has no editor.
    HostedEditorWindow (juce::AudioPluginInstance& plugin, int width, int height);
    ~HostedEditorWindow();

    // Shows the window and returns once it is mapped at the wanted size, the
    // window manager has framed it and the toolkit knows where it put it, and
    // the editor has painted. Throws HostError when that does not happen
    // within the time-out.
    void open (int timeoutMs);

    // The editor's area on screen, in physical pixels, as the display server
    // has it now.
    juce::Rectangle<int> getEditorScreenBounds() const;

    // The top-level window's native id (an X window id on Linux).
    juce::uint64 getWindowId() const;

    // What the editor shows now, read back from the screen; waits (within the
    // time-out) until the editor has painted something. Invalid on failure.
    juce::Image capture (int timeoutMs);

    // Runs the message loop until the queued asynchronous work of the host
    // and of the plug-in (which shares the host's run loop) has run and the
    // resulting repaints reached the screen.
    void waitIdle();

    juce::AudioProcessorEditor& getEditor() noexcept { return *editor; }

private:
    juce::Rectangle<int> editorAreaInWindow() const;
    double physicalScale (const juce::ComponentPeer& peer) const;
    juce::Point<int> toolkitPosition (const juce::ComponentPeer& peer) const;
    bool windowIsAtSize (int width, int height) const;
    bool windowIsPlaced() const;
    bool waitUntilPlaced (int timeoutMs);
    std::string placeReport() const;
    juce::Image grab() const;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
    int wantedWidth = 0, wantedHeight = 0;
};
} // namespace noxhost
