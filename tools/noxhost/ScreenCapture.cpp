#include "ScreenCapture.h"

// X11's headers define macros that clash with JUCE's names, so this file
// includes no JUCE header.
#if NOXHOST_HAVE_X11
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
#endif

namespace noxhost
{
#if NOXHOST_HAVE_X11
namespace
{
int shiftOf (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1ul) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

uint32_t channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const auto shift = shiftOf (mask);
    const auto max = mask >> shift;
    return (uint32_t) (((pixel & mask) >> shift) * 255ul / max);
}

int ignoreErrors (Display*, XErrorEvent*) { return 0; }
} // namespace

bool captureNativeWindow (void* nativeHandle, int x, int y, int width, int height, std::vector<uint32_t>& pixels)
{
    if (nativeHandle == nullptr || width <= 0 || height <= 0)
        return false;

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    const auto previousHandler = XSetErrorHandler (ignoreErrors);
    const auto window = (Window) (uintptr_t) nativeHandle;
    XImage* image = XGetImage (display, window, x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    XSync (display, False);
    XSetErrorHandler (previousHandler);

    bool ok = false;
    if (image != nullptr)
    {
        pixels.assign ((size_t) width * (size_t) height, 0u);
        for (int row = 0; row < height; ++row)
        {
            for (int col = 0; col < width; ++col)
            {
                const auto p = XGetPixel (image, col, row);
                pixels[(size_t) row * (size_t) width + (size_t) col] = 0xff000000u
                    | (channel (p, image->red_mask) << 16)
                    | (channel (p, image->green_mask) << 8)
                    | channel (p, image->blue_mask);
            }
        }
        XDestroyImage (image);
        ok = true;
    }
    XCloseDisplay (display);
    return ok;
}

bool queryNativeWindow (void* nativeHandle, NativeWindowGeometry& geometry)
{
    if (nativeHandle == nullptr)
        return false;

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    const auto previousHandler = XSetErrorHandler (ignoreErrors);
    const auto window = (Window) (uintptr_t) nativeHandle;
    XWindowAttributes attributes {};
    bool ok = XGetWindowAttributes (display, window, &attributes) != 0;
    if (ok)
    {
        Window child = 0;
        int rootX = 0, rootY = 0;
        ok = XTranslateCoordinates (display, window, attributes.root, 0, 0, &rootX, &rootY, &child) != 0;
        geometry.screenX = rootX;
        geometry.screenY = rootY;
        geometry.width = attributes.width;
        geometry.height = attributes.height;
        geometry.viewable = attributes.map_state == IsViewable;
    }
    XSync (display, False);
    XSetErrorHandler (previousHandler);
    XCloseDisplay (display);
    return ok;
}
#else
bool captureNativeWindow (void*, int, int, int, int, std::vector<uint32_t>&)
{
    return false;
}

bool queryNativeWindow (void*, NativeWindowGeometry&)
{
    return false;
}
#endif
} // namespace noxhost
