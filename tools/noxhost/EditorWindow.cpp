#include "EditorWindow.h"

#include "PluginLoader.h"
#include "ScreenCapture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace noxhost
{
namespace
{
juce::Image imageFromPixels (const std::vector<uint32_t>& pixels, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            data.setPixelColour (x, y, juce::Colour (pixels[(size_t) y * (size_t) width + (size_t) x]));
    return image;
}

// Before the plug-in paints, its area shows one colour (the host's black
// backing); anything drawn makes it vary.
bool showsSomething (const juce::Image& image)
{
    if (! image.isValid())
        return false;
    const auto first = image.getPixelAt (0, 0);
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (image.getPixelAt (x, y) != first)
                return true;
    return false;
}
} // namespace

HostedEditorWindow::HostedEditorWindow (juce::AudioPluginInstance& plugin, int width, int height)
{
   #if JUCE_LINUX || JUCE_BSD
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        throw HostError ("no display: set DISPLAY (for example run under Xvfb with a window manager)");
   #endif
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        throw HostError ("no display found");

    editor.reset (plugin.createEditorIfNeeded());
    if (editor == nullptr)
        throw HostError ("the plug-in did not create an editor");

    // The size the plug-in asked for when its view was created, unless the
    // caller wants another.
    wantedWidth = width > 0 && height > 0 ? width : editor->getWidth();
    wantedHeight = width > 0 && height > 0 ? height : editor->getHeight();
    if (wantedWidth <= 0 || wantedHeight <= 0)
        throw HostError ("the plug-in's editor has no size");
    editor->setSize (wantedWidth, wantedHeight);
}

HostedEditorWindow::~HostedEditorWindow()
{
    if (window != nullptr)
    {
        window->clearContentComponent();
        window->setVisible (false);
        window.reset();
    }
    editor.reset();
}

juce::Rectangle<int> HostedEditorWindow::editorAreaInWindow() const
{
    return window->getLocalArea (editor.get(), editor->getLocalBounds());
}

// Physical pixels (the display server's) per logical pixel of the window.
double HostedEditorWindow::physicalScale (const juce::ComponentPeer& peer) const
{
    return (double) peer.getPlatformScaleFactor() * window->getDesktopScaleFactor();
}

// Where the toolkit takes the window to be on the screen, in physical pixels.
juce::Point<int> HostedEditorWindow::toolkitPosition (const juce::ComponentPeer& peer) const
{
    return (window->getScreenPosition().toDouble() * physicalScale (peer)).roundToInt();
}

bool HostedEditorWindow::windowIsAtSize (int width, int height) const
{
    auto* peer = window->getPeer();
    if (peer == nullptr || ! window->isShowing())
        return false;
    NativeWindowGeometry geometry;
    if (! queryNativeWindow (peer->getNativeHandle(), geometry))
        return window->getWidth() == width && window->getHeight() == height;
    const auto scale = physicalScale (*peer);
    return geometry.viewable
        && geometry.width == juce::roundToInt (width * scale) && geometry.height == juce::roundToInt (height * scale)
        && window->getWidth() == width && window->getHeight() == height;
}

// The window manager frames the window after it has been mapped at its size,
// and the toolkit learns the frame and the window's new place only from the
// events that follow. Until it has, the toolkit still takes the window for
// unframed at the place it asked for, and the first resize it makes would
// move the window by the frame's size: so the window is only placed once the
// toolkit knows the frame and puts the window where the display server has it.
bool HostedEditorWindow::windowIsPlaced() const
{
    auto* peer = window->getPeer();
    if (peer == nullptr || ! peer->getFrameSizeIfPresent())
        return false;
    NativeWindowGeometry geometry;
    if (! queryNativeWindow (peer->getNativeHandle(), geometry))
        return true;
    const auto known = toolkitPosition (*peer);
    return geometry.viewable && known == juce::Point<int> { geometry.screenX, geometry.screenY };
}

// The toolkit reads the frame's size only when its window is configured and
// when it sets the window's bounds itself; a window manager that sets the
// frame's property after its last configure event leaves the toolkit without
// it, and no later event brings it. So while the window is not placed, it is
// resized by a pixel and back every second: the toolkit's own resize reads the
// frame again, and the configure events that follow bring the place. The
// editor is not in the window yet, so it sees none of this.
bool HostedEditorWindow::waitUntilPlaced (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! pumpUntil ([this] { return windowIsPlaced(); }, 1000))
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        window->setSize (wantedWidth + 1, wantedHeight);
        pumpUntil ([this] { return windowIsAtSize (wantedWidth + 1, wantedHeight); }, 1000);
        window->setSize (wantedWidth, wantedHeight);
        pumpUntil ([this] { return windowIsAtSize (wantedWidth, wantedHeight); }, 1000);
    }
    return true;
}

std::string HostedEditorWindow::placeReport() const
{
    auto* peer = window->getPeer();
    if (peer == nullptr)
        return "the window has no peer";
    std::string report = peer->getFrameSizeIfPresent() ? "frame known" : "frame not known";
    const auto known = toolkitPosition (*peer);
    report += ", toolkit has it at " + known.toString().toStdString();
    NativeWindowGeometry geometry;
    if (queryNativeWindow (peer->getNativeHandle(), geometry))
        report += ", display server at " + juce::Point<int> { geometry.screenX, geometry.screenY }.toString().toStdString()
                + (geometry.viewable ? "" : " (not viewable)");
    return report;
}

void HostedEditorWindow::open (int timeoutMs)
{
    window = std::make_unique<juce::DocumentWindow> ("NOX-DRAV2 (noxhost)", juce::Colours::black, 0, false);
    window->setUsingNativeTitleBar (true);
    window->setResizable (true, false);
    window->setSize (wantedWidth, wantedHeight);
    window->setTopLeftPosition (40, 40);
    window->addToDesktop();
    window->setVisible (true);
    window->toFront (false);

    if (! pumpUntil ([this] { return windowIsAtSize (wantedWidth, wantedHeight); }, timeoutMs))
        throw HostError ("the editor window did not show at " + std::to_string (wantedWidth) + " x "
                         + std::to_string (wantedHeight));

    if (! waitUntilPlaced (timeoutMs))
        throw HostError ("the window manager did not frame the editor window (is one running?): " + placeReport());

    // The window already has the editor's size, so adding it changes no size.
    window->setContentNonOwned (editor.get(), true);

    const auto editorReady = [this]
    {
        return editor->getWidth() == wantedWidth && editor->getHeight() == wantedHeight
            && windowIsAtSize (wantedWidth, wantedHeight);
    };
    if (! pumpUntil (editorReady, timeoutMs))
        throw HostError ("the editor did not keep its size " + std::to_string (wantedWidth) + " x "
                         + std::to_string (wantedHeight) + " (it has " + std::to_string (editor->getWidth()) + " x "
                         + std::to_string (editor->getHeight()) + ")");

    if (! pumpUntil ([this] { return showsSomething (grab()); }, timeoutMs))
        throw HostError ("the editor did not paint");

    if (! pumpUntil ([this] { return windowIsPlaced(); }, timeoutMs))
        throw HostError ("the editor window did not stay where the window manager put it");
}

juce::Rectangle<int> HostedEditorWindow::getEditorScreenBounds() const
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return {};
    const auto scale = physicalScale (*peer);
    const auto physical = (editorAreaInWindow().toDouble() * scale).getSmallestIntegerContainer();
    NativeWindowGeometry geometry;
    if (queryNativeWindow (peer->getNativeHandle(), geometry))
        return physical.translated (geometry.screenX, geometry.screenY);
    return physical + toolkitPosition (*peer);
}

juce::uint64 HostedEditorWindow::getWindowId() const
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return peer != nullptr ? (juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

juce::Image HostedEditorWindow::grab() const
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return {};
    const auto area = editorAreaInWindow();
    const auto scale = physicalScale (*peer);
    const auto physical = (area.toDouble() * scale).getSmallestIntegerContainer();

    std::vector<uint32_t> pixels;
    if (captureNativeWindow (peer->getNativeHandle(), physical.getX(), physical.getY(), physical.getWidth(),
                             physical.getHeight(), pixels))
        return imageFromPixels (pixels, physical.getWidth(), physical.getHeight());
    return window->createComponentSnapshot (area, true, (float) scale);
}

juce::Image HostedEditorWindow::capture (int timeoutMs)
{
    juce::Image image;
    pumpUntil ([&] { image = grab(); return showsSomething (image); }, timeoutMs);
    return image;
}

void HostedEditorWindow::waitIdle()
{
    // Three rounds of a message posted behind whatever is queued: work that
    // queued further work gets its turn too.
    for (int round = 0; round < 3; ++round)
    {
        auto reached = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([reached] { reached->store (true); });
        pumpUntil ([&] { return reached->load(); }, 10000);
    }

    // Repaints go out on the next screen refresh (60 per second); let two
    // pass, then make sure the display server has handled every request.
    const auto until = juce::Time::getMillisecondCounter() + 40;
    pumpUntil ([until] { return juce::Time::getMillisecondCounter() >= until; }, 1000);
    if (auto* peer = window != nullptr ? window->getPeer() : nullptr)
    {
        NativeWindowGeometry geometry;
        queryNativeWindow (peer->getNativeHandle(), geometry);
    }
}
} // namespace noxhost
