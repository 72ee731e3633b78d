#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// A one-shot delayed call owned by the component that asks for it. A pending
// juce::Timer::callAfterDelay outlives its caller: an editor closed, or a module
// unloaded by the host, before the delay runs out leaves a callback behind that
// points into freed objects or unloaded code. This one is dropped with its owner.
// Message thread only.
class NoxDelayedCall : private juce::Timer
{
public:
    NoxDelayedCall() = default;
    ~NoxDelayedCall() override { stopTimer(); }

    void callAfter (int milliseconds, std::function<void()> fn)
    {
        callback = std::move (fn);
        startTimer (juce::jmax (1, milliseconds));
    }

    bool isPending() const { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        stopTimer();
        auto fn = std::move (callback);
        callback = nullptr;
        if (fn)
            fn();
    }

    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (NoxDelayedCall)
};
