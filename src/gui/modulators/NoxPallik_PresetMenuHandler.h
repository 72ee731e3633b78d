#pragma once

#include "gui/modulators/NoxMod_PresetFlow.h"
#include "gui/modulators/NoxPallik_ControlPanel.h"
#include "gui/modulators/NoxPallik_StepPanel.h"
#include "gui/modulators/NoxPallik_StepRows.h"
#include "gui/toolkit/NoxCLAF_Menus.h"

#include <functional>
#include <memory>

// The step-LFO presets of one unit: ".noxpallik3" files with the whole step
// pattern (levels, waves, locks, on/off flags, rates) and the strip's settings,
// saved, listed, loaded, copied and pasted. It owns the page's rows.
class NoxPallik_PresetMenuHandler : public NoxMod_PresetFlow
{
public:
    NoxPallik_PresetMenuHandler();
    ~NoxPallik_PresetMenuHandler() override;

    // Opens the preset menu at the mouse, asynchronously.
    void showPresetMenu();
    // The commands with the page as the overwrite question's component.
    void handleMenuResult (int id);
    void savePreset (int id);
    // Takes a step-LFO tree from XML text; anything else is refused and said so.
    bool pasteFromText (const juce::String& text) override;

    juce::ValueTree buildPresetTree (const juce::String& type);
    void applyPresetTree (const juce::ValueTree& tree);
    // A step-LFO tree: a "pallik3" or "pallik" root whose children are either
    // the rows' trees by type or, in older files, five row trees by position.
    static bool isStepLfoXml (const juce::XmlElement& xml);
    // Applies XML that passes isStepLfoXml; false (nothing changed) otherwise.
    bool applyPresetXml (const juce::XmlElement& xml);

    static const juce::StringArray& rowTypes();

    juce::SharedResourcePointer<NoxMod2_CLAF_FlatMenu> menuLookHolder;

    NoxPallik_StepPanel stepRow;
    NoxPallik_LockButtonPanel lockRow;
    NoxPallik_StepRatePanel rateRow;
    NoxPallik_StepOnOffPanel onOffRow;
    NoxPallik_ControlPanel controlStrip;

protected:
    std::unique_ptr<juce::XmlElement> createFileXml (const juce::String& name) override;
    std::unique_ptr<juce::XmlElement> createClipboardXml() override;
    bool loadFileXml (const juce::XmlElement& xml) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPallik_PresetMenuHandler)
};
