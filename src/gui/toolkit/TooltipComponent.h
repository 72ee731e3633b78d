#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's tooltip bar: a label that shows, every 123 ms, the tooltip of
// whatever component is under the mouse, so tooltips read as a one-line help
// line instead of pop-up windows.
class TooltipComponent : public juce::Label,
                         public juce::Timer
{
public:
    static constexpr int refreshIntervalMs = 123;

    TooltipComponent();
    ~TooltipComponent() override;

    // The tooltip of component, or empty when it is null, not a tooltip client,
    // or blocked by another modal component.
    virtual juce::String getTipFor (juce::Component* component);

    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipComponent)
};
