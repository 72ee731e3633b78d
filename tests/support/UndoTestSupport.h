#pragma once

// Undo steps as the value-tree state makes them: it writes parameter changes
// into its tree, and so into the undo history, on its own timer (every 20 to
// 500 ms). Tests that send pointer events faster than that fire the timer
// between the events, as it would fire during a real gesture.
#include "processor/ParameterTreeFlush.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace nox::test
{
// The state's timer firing now, when it is running.
inline void fireStateTimer (juce::AudioProcessorValueTreeState& state)
{
    auto& timer = nox::detail::flushTimerOf (state);
    if (timer.isTimerRunning())
        timer.timerCallback();
}

// An undo history that starts here: what came before is written and forgotten.
inline void startUndoHistory (juce::AudioProcessorValueTreeState& state)
{
    flushParameterValuesToTree (state);
    if (state.undoManager != nullptr)
    {
        state.undoManager->clearUndoHistory();
        state.undoManager->beginNewTransaction();
    }
}
} // namespace nox::test
