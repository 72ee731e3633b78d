#pragma once

#include "gui/editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <stdexcept>
#include <memory>

// Desktop windows (alert windows, editors on the desktop) need a display; run
// the binary under Xvfb with a window manager.
#define NOX_REQUIRE_DISPLAY()                                                                       \
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty()                         \
        || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)               \
        GTEST_SKIP() << "needs a display (run under Xvfb with a window manager)"

// Real X input comes from xdotool, a Linux program, which a Windows test
// process (under wine) cannot start.
#if defined(_WIN32)
 #define NOX_REQUIRE_XDOTOOL() GTEST_SKIP() << "drives the display with xdotool, a Linux program a Windows process cannot start"
#else
 #define NOX_REQUIRE_XDOTOOL() static_cast<void> (0)
#endif

namespace nox::test
{
// The first component below root (depth first, root included) with that id
// and of that type, or nullptr.
template <typename ComponentType = juce::Component>
ComponentType* findById (juce::Component& root, juce::StringRef id)
{
    if (root.getComponentID() == id)
        if (auto* found = dynamic_cast<ComponentType*> (&root))
            return found;
    for (auto* child : root.getChildren())
        if (auto* found = findById<ComponentType> (*child, id))
            return found;
    return nullptr;
}

// The same, for a test that needs the component: a missing one ends the test
// with a failure that names the id (GoogleTest reports the exception) rather
// than with a crash.
template <typename ComponentType = juce::Component>
ComponentType& byId (juce::Component& root, const juce::String& id)
{
    if (auto* found = findById<ComponentType> (root, id))
        return *found;
    throw std::runtime_error (("no component with the id " + id + " of that type").toStdString());
}

// The message loop for a given time, or until a condition holds (see
// MessagePump.h).
using nox::host::pumpMessages;
using nox::host::pumpUntil;

// Brings the window of a component on the desktop to the front and waits
// until this process is the one in front: a popup menu closes itself while
// another process's window is (on Windows a new window is not always brought
// to the front).
inline bool bringToFront (juce::Component& window)
{
    window.toFront (true);
    return pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 10000);
}

// Tests of one process share a settings file, which every processor writes
// when it is destroyed; this puts the window settings back to their defaults.
inline void useDefaultWindowSettings (Noxdrav2AudioProcessor& p)
{
    p.windowScaleFactor = 1.0f;
    p.resizeWidthMode = false;
    p.resizeRightCorner = true;
}

// The editor as a host gets it from the processor.
inline std::unique_ptr<Noxdrav2AudioProcessorEditor> openEditor (Noxdrav2AudioProcessor& p)
{
    auto* editor = dynamic_cast<Noxdrav2AudioProcessorEditor*> (p.createEditorIfNeeded());
    return std::unique_ptr<Noxdrav2AudioProcessorEditor> (editor);
}

inline juce::File screenshotFolder()
{
    auto dir = juce::File (NOX_TEST_BUILD_DIR).getChildFile ("screenshots");
    dir.createDirectory();
    return dir;
}

inline bool savePng (const juce::Image& image, const juce::String& name)
{
    auto file = screenshotFolder().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}

inline juce::uint32 argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

// How many pixels of the area differ from the background: a look that drew
// nothing there leaves zero.
inline int pixelsDrawnIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int drawn = 0;
    const auto clipped = area.getIntersection (image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (image.getPixelAt (x, y) != background)
                ++drawn;
    return drawn;
}
} // namespace nox::test
