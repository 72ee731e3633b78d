#pragma once

#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"
#include "gui/toolkit/NoxSteppedRadio.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A row of radio buttons bound to a stepped parameter through a hidden slider:
// a click moves the slider (and through its attachment the parameter), and any
// parameter change (host automation, undo, preset load) comes back through the
// slider's notification and lights the matching button.
class NoxButtonGroup : public NoxDRAV2_GuiBase
{
public:
    NoxButtonGroup (const juce::StringArray& texts, float buttonWidthFactor, const juce::String& tooltip,
                    const juce::String& sliderName);
    ~NoxButtonGroup() override;

    // Binds the hidden slider to the parameter, lights the button of its value
    // and gives every button the parameter id as component ID. Without the
    // parameter the buttons stay unbound.
    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void handleAsyncUpdate() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> buttonLook;
    juce::Array<juce::Rectangle<int>> buttonRects;
    juce::OwnedArray<juce::TextButton> buttons;
    const juce::StringArray buttonTexts;
    int currentIndex = 0;
    juce::Slider hiddenSlider;

private:
    const float widthFactor;
    // A click reaches the parameter from the message loop after the click.
    NoxSteppedRadio radio { hiddenSlider, currentIndex, { juce::sendNotificationAsync, false } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxButtonGroup)
};

// The global octave buttons "-2" .. "+2" ("global_oct").
class NoxGOctButton : public NoxButtonGroup
{
public:
    NoxGOctButton();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxGOctButton)
};

// The MIDI trigger mode buttons "1" and "2" ("mtrig_mode").
class TrigModeButton : public NoxButtonGroup
{
public:
    TrigModeButton();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigModeButton)
};
