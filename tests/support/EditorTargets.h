// Where the controls are that a test of our host's editor window points at:
// an editor of this build opened in this process with the default window
// settings (and, if given, at the host's editor size), whose positions are
// those in the host's window. Controls are found by the component ids the
// panels give them.
#pragma once

#include "support/GuiTestSupport.h"

#include <memory>

namespace nox::test
{
struct EditorTargets
{
    EditorTargets()
    {
        useDefaultWindowSettings (processor);
        editor = openEditor (processor);
    }

    explicit EditorTargets (juce::Rectangle<int> hostEditor) : EditorTargets()
    {
        editor->setSize (hostEditor.getWidth(), hostEditor.getHeight());
    }

    // A point of a control in the editor's coordinates.
    juce::Point<int> at (juce::Component& c, juce::Point<int> p) const { return editor->getLocalPoint (&c, p); }
    juce::Point<int> centreOf (juce::Component& c) const { return at (c, c.getLocalBounds().getCentre()); }

    // The pointer at that point reaches the target (in view, not covered);
    // hit tests need a visible editor.
    bool reaches (juce::Point<int> p, juce::Component& target) const
    {
        auto* hit = editor->getComponentAt (p);
        return hit != nullptr && (hit == &target || target.isParentOf (hit));
    }

    Noxdrav2AudioProcessor processor;
    std::unique_ptr<Noxdrav2AudioProcessorEditor> editor;
};
} // namespace nox::test
