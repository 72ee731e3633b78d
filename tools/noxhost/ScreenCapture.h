#pragma once

#include <cstdint>
#include <vector>

namespace noxhost
{
// Reads the pixels of an area of a native window as it is on screen, child
// windows included (a plug-in editor lives in a child window of its own, so a
// component snapshot of the host's side would miss it). Pixels come back as
// 0xAARRGGBB, row by row. Returns false where the platform offers no way.
bool captureNativeWindow (void* nativeHandle, int x, int y, int width, int height, std::vector<uint32_t>& pixels);

// Where the display server has a native window: its top-left on the screen,
// its size, and whether it is mapped and viewable. Asked of the server itself
// (after a round trip), so it holds what is really on screen rather than what
// the toolkit last requested. Returns false where the platform offers no way.
struct NativeWindowGeometry
{
    int screenX = 0, screenY = 0, width = 0, height = 0;
    bool viewable = false;
};
bool queryNativeWindow (void* nativeHandle, NativeWindowGeometry& geometry);
} // namespace noxhost
