#pragma once

#include "gui/toolkit/NoxUndoGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The sequencer panels' way to the parameter state their gestures are undone
// in (NoxUndoGesture): the state of the processor of the editor above a panel.
namespace NoxUserEdit
{
// Null for a panel outside an editor, whose gestures record nothing.
juce::AudioProcessorValueTreeState* stateOf (const juce::Component& panel);

// Brackets every press on the components it listens to (with their nested
// children) as one gesture: mouse down begins, mouse up ends. For children
// whose own handling changes values on the click (buttons), not on the press.
class GestureListener : public juce::MouseListener
{
public:
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    // A double click's reset comes after the second release: it is a step of
    // its own.
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    NoxUndoGesture gesture;
};
} // namespace NoxUserEdit
