#pragma once

#include "gui/sequencer/NoxScale_NormalScalePanel.h"

// The scale section: switches between the normal and the custom scale editor.
class NoxScalePanelMain : public NoxDRAV2_GuiBase
{
public:
    NoxScalePanelMain() = default;

    // Hands a list of exactly 12 note names to the normal editor unless the
    // custom scale is selected; other lists are ignored.
    void setScaleNoteNames (const juce::StringArray& names)
    {
        if (customMode || names.size() != 12)
            return;
        normalScalePanel.noteNames = names;
        normalScalePanel.triggerAsyncUpdate();
    }

    bool customMode = false;
    NoxScale_NormalScalePanel normalScalePanel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxScalePanelMain)
};
