#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The scrolling viewport of the sequencer page (kind 0) and of the block
// chainer (kind 1). The owning page reads the view proportion when it lays out.
class NoxCustomViewPort : public juce::Viewport
{
public:
    explicit NoxCustomViewPort (int viewKind) : kind (viewKind) {}

    void visibleAreaChanged (const juce::Rectangle<int>&) override {}

    const int kind;
    double viewProportion = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCustomViewPort)
};
