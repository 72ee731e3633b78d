#pragma once

#include "core/PublishedValue.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cmath>

// Per modulator unit: the active engine and the output smoothing.
struct ModSlotParams
{
    static constexpr int numUnits = 4;

    struct Slot
    {
        std::atomic<int> engine { 0 };
        std::atomic<float> smoothing { 0.0f };
        std::atomic<bool> smoothingChanged { true };
        std::atomic<bool> smoothingOn { false };
        std::atomic<bool> engineChanged { false };
    };

    std::array<Slot, numUnits> slots;
    juce::StringArray parameterIds;

    void buildParameterIdList()
    {
        parameterIds.clear();
        for (int n = 1; n <= numUnits; ++n)
            parameterIds.add ("mod" + juce::String (n) + "_activeeng");
        for (int n = 1; n <= numUnits; ++n)
            parameterIds.add ("mod" + juce::String (n) + "_smth");
    }

    void setParameterAt (int position, float v) noexcept
    {
        if (position >= 0 && position < numUnits)
        {
            auto& s = slots[(size_t) position];
            // Engine index 0..4; anything else would select an engine that does not exist.
            s.engine.exchange (std::isfinite (v) ? (int) juce::jlimit (0.0f, 4.0f, v) : 0);
            s.engineChanged.exchange (true);
        }
        else if (position >= numUnits && position < 2 * numUnits)
        {
            auto& s = slots[(size_t) (position - numUnits)];
            s.smoothing.exchange (v);
            s.smoothingChanged.exchange (true);
            s.smoothingOn.exchange (v > 0.0f);
        }
    }
};

// Two values per modulator unit that the editor shows: the current level and
// the current position or step.
//
// The processor's records are published only while a display shows them: each
// display that shows the unit counts itself in with addViewer() and out with
// removeViewer() on the message thread, and the engines ask isShown() on the
// audio thread. A record nobody restricts (an engine's test rig) is always
// published.
struct ModDisplayValues
{
    PublishedValue<float> level { 0.0f };
    PublishedValue<float> position { 0.0f };

    // From now on published only while at least one viewer is counted in.
    void publishOnlyWhileViewed() noexcept { viewedOnly.store (true, std::memory_order_relaxed); }

    void addViewer() noexcept { viewers.fetch_add (1, std::memory_order_relaxed); }
    void removeViewer() noexcept { viewers.fetch_sub (1, std::memory_order_relaxed); }
    int getNumViewers() const noexcept { return viewers.load (std::memory_order_relaxed); }

    // Whether the engines render and publish the values in this block. Seen
    // late by one block at most; what a display shows then is the value the
    // next publish writes, the same one it would have been.
    bool isShown() const noexcept
    {
        return ! viewedOnly.load (std::memory_order_relaxed) || viewers.load (std::memory_order_relaxed) > 0;
    }

private:
    std::atomic<int> viewers { 0 };
    std::atomic<bool> viewedOnly { false };
};
