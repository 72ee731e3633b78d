#pragma once

#include "gui/toolkit/NoxDRAV2_GuiBase.h"

// The normal scale editor; it shows the twelve note names of the current scale
// after its asynchronous update.
class NoxScale_NormalScalePanel : public NoxDRAV2_GuiBase
{
public:
    NoxScale_NormalScalePanel() = default;

    void handleAsyncUpdate() override {}

    juce::StringArray noteNames;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxScale_NormalScalePanel)
};
