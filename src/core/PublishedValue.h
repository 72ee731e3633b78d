#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

// A value the audio thread publishes for the editor. The audio thread only
// stores into the atomic; a message-thread timer copies it into the juce::Value
// that panels listen to, so the audio thread never touches a var or posts a
// notification.
template <typename T>
struct PublishedValue
{
    explicit PublishedValue (T initial = T {}) : current (initial) {}

    void publish (T v) noexcept { current.store (v, std::memory_order_relaxed); }
    T get() const noexcept { return current.load (std::memory_order_relaxed); }

    // Message thread only.
    void syncToValue()
    {
        const T v = get();
        if (value.getValue().isVoid() || static_cast<T> (value.getValue()) != v)
            value = v;
    }

    std::atomic<T> current;
    juce::Value value;
};
