#include "gui/toolkit/NoxUndoGesture.h"

#include "processor/ParameterTreeFlush.h"

namespace
{
void closeStep (juce::AudioProcessorValueTreeState& state)
{
    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction();
}
} // namespace

NoxUndoGesture::~NoxUndoGesture() { end(); }

void NoxUndoGesture::begin (juce::AudioProcessorValueTreeState* state)
{
    // A press while this gesture is still open (its release never came) starts
    // a step of its own.
    end();
    if (state == nullptr)
        return;
    openOn = state;
    if (! parameterTreeWritesHeld (*state))
    {
        flushParameterValuesToTree (*state);
        closeStep (*state);
    }
    holdParameterTreeWrites (*state);
}

void NoxUndoGesture::end()
{
    auto* state = openOn;
    if (state == nullptr)
        return;
    openOn = nullptr;
    releaseParameterTreeWrites (*state);
    if (! parameterTreeWritesHeld (*state))
        closeStep (*state);
}
