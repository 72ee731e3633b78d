#pragma once

#include "processor/PluginProcessor.h"
#include "support/FakePlayHead.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace nox::test
{
// A mouse click through a window's peer at a point in the window's coordinates.
inline void clickThroughPeer (juce::ComponentPeer& peer, juce::Point<float> at,
                              juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
{
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const auto t = juce::Time::currentTimeMillis();
    peer.handleMouseEvent (source, at, {}, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, t);
    peer.handleMouseEvent (source, at, button, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, t + 1);
    peer.handleMouseEvent (source, at, {}, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, t + 2);
}

// A real X click (xdotool) in the middle of a component on screen; the
// message loop runs while xdotool works.
inline bool xdotoolClick (const juce::Component& target)
{
    const auto at = target.getScreenBounds().getCentre();
    juce::ChildProcess xdotool;
    if (! xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "click",
                                             "1" }))
        return false;
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (xdotool.isRunning())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return xdotool.getExitCode() == 0;
}

// Plays the processor like a host: `blocks` blocks of `blockSize` samples at
// 48 kHz from the play head's current position.
inline void playBlocks (Noxdrav2AudioProcessor& p, FakePlayHead& head, int blocks, int blockSize = 512)
{
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        midi.clear();
        p.processBlock (audio, midi);
        head.advance (blockSize, 48000.0);
    }
}
} // namespace nox::test
