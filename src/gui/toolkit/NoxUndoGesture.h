#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One user gesture, from a mouse press to its release, as one undo step.
//
// The value-tree state writes parameter changes into its tree, and so into the
// undo history, on its own timer. Beginning a gesture writes what was pending
// before it and opens its transaction; while it is open the state's writes
// wait, so whatever the controls under the pointer do (the framework's
// attachments open a transaction on each press, and a sweep over a row gives
// every step control presses of its own) the gesture's changes reach the tree
// in one write when it ends, as one step.
//
// Gestures nest: a row that brackets its sweep inside a panel that brackets the
// presses of its children opens one step, which the last open gesture closes.
// end may be called more than once; a destroyed gesture ends itself.
// Message thread only.
class NoxUndoGesture
{
public:
    NoxUndoGesture() = default;
    ~NoxUndoGesture();

    // Nothing for a null state. A gesture still open ends first.
    void begin (juce::AudioProcessorValueTreeState* state);
    void end();
    bool isOpen() const noexcept { return openOn != nullptr; }

    // A complete edit that is no drag (a double click's reset, a wheel step).
    template <typename Edit>
    static void asOneStep (juce::AudioProcessorValueTreeState* state, Edit&& edit)
    {
        NoxUndoGesture gesture;
        gesture.begin (state);
        edit();
        gesture.end();
    }

private:
    juce::AudioProcessorValueTreeState* openOn = nullptr;

    JUCE_DECLARE_NON_COPYABLE (NoxUndoGesture)
};
