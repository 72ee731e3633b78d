#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One user gesture on a panel (a click, a sweep, a wheel step) as one undo
// step. The value-tree state writes parameter changes into its tree, and so
// into the undo history, later on its own timer; a gesture therefore flushes
// what was pending before it and opens its transaction, and at its end flushes
// its own writes and closes it. Panels outside an editor do nothing here.
namespace NoxUserEdit
{
void begin (const juce::Component& panel);
void end (const juce::Component& panel);

// Brackets every press on the components it listens to (with their nested
// children) as one gesture: mouse down begins, mouse up ends. For children
// whose own handling changes values on the click (buttons), not on the press.
class GestureListener : public juce::MouseListener
{
public:
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    // A double click's reset comes after the second release: it closes the
    // transaction the reset went into.
    void mouseDoubleClick (const juce::MouseEvent& e) override;
};
} // namespace NoxUserEdit
