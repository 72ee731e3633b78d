#include "EditorSnapshot.h"

#include "PluginLoader.h"
#include "ScreenCapture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace noxhost
{
namespace
{
// Lets the message loop run until the condition holds; false on time-out.
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return true;
}

juce::Image imageFromPixels (const std::vector<uint32_t>& pixels, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            data.setPixelColour (x, y, juce::Colour (pixels[(size_t) y * (size_t) width + (size_t) x]));
    return image;
}
} // namespace

void saveEditorSnapshot (juce::AudioPluginInstance& plugin, const juce::File& png, const SnapshotOptions& options)
{
   #if JUCE_LINUX || JUCE_BSD
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        throw HostError ("no display: set DISPLAY (for example run under Xvfb with a window manager)");
   #endif
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        throw HostError ("no display found");

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
        throw HostError ("the plug-in did not create an editor");

    // The size the plug-in asked for when its view was created. The host window
    // starts tiny and passes that through the plug-in's size check, which would
    // clamp the editor to its minimum (and the plug-in would store that zoom),
    // so the requested size is applied again once the window shows.
    const int wantedWidth = options.width > 0 && options.height > 0 ? options.width : editor->getWidth();
    const int wantedHeight = options.width > 0 && options.height > 0 ? options.height : editor->getHeight();
    if (wantedWidth > 0 && wantedHeight > 0)
        editor->setSize (wantedWidth, wantedHeight);

    juce::Image image;
    {
        juce::DocumentWindow window ("NOX-DRAV2 (noxhost)", juce::Colours::black, 0, true);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 40);
        window.setVisible (true);
        window.toFront (false);

        if (! pumpUntil ([&] { return window.isShowing() && window.getPeer() != nullptr; }, 10000))
            throw HostError ("the editor window did not show");

        if (wantedWidth > 0 && wantedHeight > 0)
            editor->setSize (wantedWidth, wantedHeight);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jmax (0, options.settleMs));

        const auto area = window.getLocalArea (editor.get(), editor->getLocalBounds());
        const auto scale = (double) window.getPeer()->getPlatformScaleFactor() * window.getDesktopScaleFactor();
        const auto physical = (area.toDouble() * scale).getSmallestIntegerContainer();

        std::vector<uint32_t> pixels;
        const auto captured = pumpUntil ([&]
        {
            return captureNativeWindow (window.getWindowHandle(), physical.getX(), physical.getY(),
                                        physical.getWidth(), physical.getHeight(), pixels);
        }, 5000);

        if (captured)
            image = imageFromPixels (pixels, physical.getWidth(), physical.getHeight());
        else
            image = window.createComponentSnapshot (area, true, (float) scale);

        window.clearContentComponent();
        window.setVisible (false);
    }
    editor.reset();

    if (! image.isValid())
        throw HostError ("the editor could not be captured");

    png.deleteFile();
    juce::FileOutputStream out (png);
    juce::PNGImageFormat format;
    if (! out.openedOk() || ! format.writeImageToStream (image, out))
        throw HostError ("cannot write PNG: " + png.getFullPathName().toStdString());
    out.flush();
}
} // namespace noxhost
