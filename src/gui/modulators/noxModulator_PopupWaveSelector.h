#pragma once

#include "gui/modulators/NoxMod2_GuiBase.h"
#include "gui/toolkit/NoxMod2_CLAF_SLfoButton.h"

#include <array>

class IndexSlider;

// The wave grid a right click on a step opens in a call-out box: thirteen wave
// buttons, the step's wave selected; a click gives the step the new wave. The
// box can outlive the step row (an editor closed while it is open), so the
// targets are held through safe pointers.
class noxModulator_PopupWaveSelector : public NoxMod2_GuiBase
{
public:
    static constexpr int numWaves = 13;

    noxModulator_PopupWaveSelector();
    ~noxModulator_PopupWaveSelector() override;

    void applyUnitColour() override;
    void setSelectedWave (int wave);
    void setTargets (IndexSlider* valueBar, juce::Slider* waveHolder);
    void buttonClicked (juce::Button*) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    juce::SharedResourcePointer<NoxMod2_CLAF_SLfoButton> buttonLookHolder;
    juce::LookAndFeel* buttonLook = &buttonLookHolder.get();
    const juce::StringArray waveNames { "Sin",    "SinRev", "Tri",    "TriRev", "Up",       "Down", "UpC1",
                                        "DownC1", "UpC2",   "DownC2", "RectUp", "RectDown", "Bias" };
    juce::OwnedArray<juce::TextButton> buttons;
    int selectedWave = 0;
    juce::Component::SafePointer<juce::Slider> targetStepSlider;
    juce::Component::SafePointer<juce::Slider> targetWaveSlider;
    std::array<juce::Rectangle<int>, numWaves> cells;
    juce::Rectangle<int> innerArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (noxModulator_PopupWaveSelector)
};
