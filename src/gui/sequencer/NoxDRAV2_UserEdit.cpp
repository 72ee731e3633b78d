/*
 * Finds the parameter state through the editor above a component, and brackets mouse presses on
 * listened-to components as undo gestures.
 */
#include "gui/sequencer/NoxDRAV2_UserEdit.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "processor/PluginProcessor.h"

juce::AudioProcessorValueTreeState* NoxUserEdit::stateOf (const juce::Component& panel)
{
    auto* processor = NoxEditorAccess::processorOf (panel);
    return processor != nullptr ? processor->getValueTreeState() : nullptr;
}

void NoxUserEdit::GestureListener::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        gesture.begin (stateOf (*e.eventComponent));
}

void NoxUserEdit::GestureListener::mouseUp (const juce::MouseEvent&) { gesture.end(); }

void NoxUserEdit::GestureListener::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Any gesture still open is closed first, so the empty step made next stands apart from the
    // press before it.
    gesture.end();
    if (e.eventComponent != nullptr)
        NoxUndoGesture::asOneStep (stateOf (*e.eventComponent), [] {});
}
