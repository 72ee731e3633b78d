#pragma once

#include "gui/modulators/NoxMod2_GuiBase.h"
#include "gui/modulators/NoxPallik_PresetMenuHandler.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The step-LFO page of one unit: the wave selector, the step row, the lock,
// on/off and rate rows and the control strip, stacked; it pushes the unit
// colour into them and fades the steps outside the loop window. It is also the
// unit's step-LFO preset handler, which owns the rows.
class NoxMod2_PallikPanel : public NoxPallik_PresetMenuHandler,
                            public NoxMod2_GuiBase
{
public:
    static constexpr int fadeDelayMs = 60;

    explicit NoxMod2_PallikPanel (int unit);
    ~NoxMod2_PallikPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, int unit);

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;
    void applyUnitColour() override;
    void handleAsyncUpdate() override;
    void attachDisplayValues() override;
    void timerCallback() override;

    void presetFolderChanged (juce::String folderPath) override;
    void showPresetRefused() override;

    static constexpr const char* presetRefusedMessage = "Not a step LFO preset: nothing was changed.";

    // The fade of the loop window, applied from the strip's Start and Size.
    void applyLoopWindow();

    NoxPallik_WaveSelectPanel waveSelector;
    juce::Rectangle<int> waveSelectorArea, stepRowArea, lockRowArea, onOffRowArea, rateRowArea, controlStripArea;
    juce::Colour backgroundColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_PallikPanel)
};
