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
} // namespace noxhost
