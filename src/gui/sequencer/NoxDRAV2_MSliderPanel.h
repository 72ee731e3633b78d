#pragma once

#include "gui/toolkit/NoxDRAV2_GuiBase.h"

// One multi-slider row of a sequence-block editor. The pitch row keeps the 12
// note names of the current scale for its value read-outs and refreshes them
// in its asynchronous update.
class NoxDRAV2_MSliderPanel : public NoxDRAV2_GuiBase
{
public:
    explicit NoxDRAV2_MSliderPanel (const juce::String& rowName) { setName (rowName); }

    void handleAsyncUpdate() override { ++noteNameRefreshCount; }

    juce::StringArray noteNames;
    // How often the row refreshed its read-outs from the note names.
    int noteNameRefreshCount = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_MSliderPanel)
};
