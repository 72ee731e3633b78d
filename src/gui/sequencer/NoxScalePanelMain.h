#pragma once

#include "gui/sequencer/NoxScale_CustomScalePanel.h"
#include "gui/sequencer/NoxScale_NormalScalePanel.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxSteppedRadio.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The "Normal"/"Custom" pair bound to "scaler_mode" through a hidden slider.
class ScaleModeButton : public NoxDRAV2_GuiBase
{
public:
    ScaleModeButton();
    ~ScaleModeButton() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void handleAsyncUpdate() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> buttonLook;
    std::array<juce::TextButton, 2> buttons;
    int selectedIndex = 0;
    juce::Slider hiddenSlider;
    const juce::StringArray itemTexts { "Normal", "Custom" };
    std::array<juce::Rectangle<int>, 2> buttonRects;

private:
    // A click reaches "scaler_mode" from the message loop after the click.
    NoxSteppedRadio radio { hiddenSlider, selectedIndex, { juce::sendNotification, false } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleModeButton)
};

// The scale section: title, mode selector, scale lock and whichever of the
// normal and the custom scale editor "scaler_mode" selects.
class NoxScalePanelMain : public NoxDRAV2_GuiBase
{
public:
    NoxScalePanelMain();
    ~NoxScalePanelMain() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    // Hands a list of exactly 12 note names to the normal editor unless the
    // custom scale is selected; other lists are ignored.
    void setScaleNoteNames (const juce::StringArray& names);

    void valueChanged (juce::Value& value) override;
    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    static constexpr int modeCheckIntervalMs = 300;

    juce::SharedResourcePointer<NoxCLAF_TargetParamLabel> titleLook;
    juce::SharedResourcePointer<NoxCLAF_LockButton> lockLook;

    int modeLaidOut = -1;
    juce::Rectangle<int> editorArea, titleRect, selectorRect, lockRect;
    juce::Label title;
    juce::Value modeValue;
    juce::TextButton lockButton;
    ScaleModeButton modeSelector;
    std::unique_ptr<NoxScale_NormalScalePanel> normalEditor;
    std::unique_ptr<NoxScale_CustomScalePanel> customEditor;

    // The normal editor, by the name the editor's scale timer uses.
    NoxScale_NormalScalePanel& normalScalePanel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxScalePanelMain)
};
