#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct ModDisplayValues;

// Counts a display in as a viewer of a modulator unit's display values while
// the display is on screen (it and all its parents visible, in a window), and
// out when it is hidden, moved off screen or destroyed, so that the engines
// render those values only while someone can see them. Message thread only.
class ModDisplayViewer : private juce::ComponentMovementWatcher
{
public:
    explicit ModDisplayViewer (juce::Component& display);
    ~ModDisplayViewer() override;

    // The values the display shows from now on; nullptr for none.
    void watch (ModDisplayValues* values);

    bool isCounted() const noexcept { return counted; }

private:
    void componentMovedOrResized (bool, bool) override { update(); }
    void componentPeerChanged() override { update(); }
    void componentVisibilityChanged() override { update(); }
    void update();
    void countOut();

    juce::Component& display;
    ModDisplayValues* watched = nullptr;
    bool counted = false;

    JUCE_DECLARE_NON_COPYABLE (ModDisplayViewer)
};
