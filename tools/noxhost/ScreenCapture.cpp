/*
 * Reads pixels and on-screen geometry of a native window, with one pair of functions for X11, one
 * for Windows and a fallback pair that just reports failure. The calls keep nothing between them:
 * each opens the display connection or device contexts it needs and gives them back before
 * returning. On X11 the window's own contents are fetched from the server and its colour masks
 * converted to 0xAARRGGBB, while on Windows the matching part of the screen is copied through a
 * memory bitmap. The output arguments count only when the result is true.
 */
#include "ScreenCapture.h"

// X11's headers define macros that clash with JUCE's names, so this file
// includes no JUCE header.
#if NOXHOST_HAVE_X11
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
#elif defined(_WIN32)
 #include <windows.h>
#endif

namespace noxhost
{
#if NOXHOST_HAVE_X11
namespace
{
// Counts the zero bits below the mask's lowest set bit, so 0xf800 gives 11. The test for a zero
// mask also ends the loop, which would otherwise never find a set bit.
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

// Scales one colour field to 0..255 whatever its width. With mask 0xf800 the shift is 11 and the
// largest value 31, so a field of 31 gives 255 and one of 16 gives 16 * 255 / 31 = 131. A zero
// mask returns early, as it would otherwise divide by zero.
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

    // Xlib's default handler ends the process on a protocol error, for example when the window has
    // just been closed. The handler is process-wide, not per connection, so the previous one is
    // put back afterwards.
    const auto previousHandler = XSetErrorHandler (ignoreErrors);
    const auto window = (Window) (uintptr_t) nativeHandle;
    XImage* image = XGetImage (display, window, x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    // Waits until the server has answered everything sent so far, so that late errors still reach
    // the ignoring handler.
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
        // Frees the pixel data along with the image structure.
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
        // A window's own x and y are relative to its parent, so its corner (0, 0) is translated to
        // the root window instead. The call demands the child argument, but its result is not
        // used.
        ok = XTranslateCoordinates (display, window, attributes.root, 0, 0, &rootX, &rootY, &child) != 0;
        geometry.screenX = rootX;
        geometry.screenY = rootY;
        geometry.width = attributes.width;
        geometry.height = attributes.height;
        // IsViewable also requires all ancestors to be mapped, not just this window.
        geometry.viewable = attributes.map_state == IsViewable;
    }
    XSync (display, False);
    XSetErrorHandler (previousHandler);
    XCloseDisplay (display);
    return ok;
}
#elif defined(_WIN32)
// A plug-in editor on Windows draws into a child window of its own as well, so
// the pixels are read from the screen where the window is.
bool captureNativeWindow (void* nativeHandle, int x, int y, int width, int height, std::vector<uint32_t>& pixels)
{
    if (nativeHandle == nullptr || width <= 0 || height <= 0)
        return false;
    const auto window = static_cast<HWND> (nativeHandle);
    POINT origin { x, y };
    if (! ClientToScreen (window, &origin))
        return false;

    HDC screen = GetDC (nullptr);
    if (screen == nullptr)
        return false;
    HDC memory = CreateCompatibleDC (screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so the bitmap can be read with the same running index as
    // `pixels`.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The memory behind `bits` belongs to the bitmap and must not be read after DeleteObject.
    HBITMAP bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (memory != nullptr && bitmap != nullptr && bits != nullptr)
    {
        const auto previous = SelectObject (memory, bitmap);
        ok = BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != 0;
        // GDI may batch drawing calls, so the copy has to be finished before the memory is read
        // directly.
        GdiFlush();
        if (ok)
        {
            const auto* source = static_cast<const uint32_t*> (bits);
            pixels.assign ((size_t) width * (size_t) height, 0u);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = 0xff000000u | (source[i] & 0x00ffffffu);
        }
        // A bitmap can't be deleted while it is selected into a device context, hence the old one
        // goes back first.
        SelectObject (memory, previous);
    }
    if (bitmap != nullptr)
        DeleteObject (bitmap);
    if (memory != nullptr)
        DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return ok;
}

bool queryNativeWindow (void* nativeHandle, NativeWindowGeometry& geometry)
{
    if (nativeHandle == nullptr)
        return false;
    const auto window = static_cast<HWND> (nativeHandle);
    RECT client {};
    POINT origin { 0, 0 };
    if (! GetClientRect (window, &client) || ! ClientToScreen (window, &origin))
        return false;
    geometry.screenX = origin.x;
    geometry.screenY = origin.y;
    geometry.width = (int) (client.right - client.left);
    geometry.height = (int) (client.bottom - client.top);
    // A minimised window still counts as visible for IsWindowVisible, so that state is tested
    // separately.
    geometry.viewable = IsWindowVisible (window) != 0 && IsIconic (window) == 0;
    return true;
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
