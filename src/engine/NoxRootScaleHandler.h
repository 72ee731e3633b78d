#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The scale quantiser: 26 built-in scales or a custom 12-note scale, with root
// and root shift.
class NoxRootScaleHandler
{
public:
    NoxRootScaleHandler() = default;

    void rebuildNormalMap() {}
    void rebuildCustomMap() {}

    std::atomic<bool> customMode { false };
    std::atomic<int> root { 0 };
    std::atomic<bool> rootShift { false };
    std::atomic<int> scaleIndex { 0 };
    std::array<std::atomic<bool>, 12> customNoteOn {};
    std::atomic<bool> namesChanged { false };

private:
    JUCE_DECLARE_NON_COPYABLE (NoxRootScaleHandler)
};
