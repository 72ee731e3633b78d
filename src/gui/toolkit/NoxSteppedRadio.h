#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A row of radio buttons standing for one stepped parameter through a hidden
// slider: a click on button i sets the slider to i (its attachment writes the
// parameter), and a value that reaches the slider from elsewhere (host
// automation, undo, preset or state load) lights its button, without
// notification, so nothing is written back.
//
// The owning panel keeps the slider, the current index and the buttons, lists
// itself as their listener and forwards its buttonClicked and its asynchronous
// update here; the slider's change only triggers that update, so a value is
// shown after the change that brought it has finished.
class NoxSteppedRadio
{
public:
    static constexpr int radioGroupId = 1000;

    struct Options
    {
        // How a click's value reaches the slider and so the parameter: at once
        // (inside the click, and so inside its press-to-release undo step) or
        // from the message loop after the click.
        juce::NotificationType clickNotification = juce::sendNotificationSync;
        // Pass a click on, and show a slider value, also when it equals the
        // current index (the index then follows the slider in every case).
        bool repeatCurrent = false;
    };

    // The four flat-button colours of a row's buttons.
    struct Colours
    {
        juce::Colour on, off, textOff, textOn;
    };

    NoxSteppedRadio (juce::Slider& hiddenSlider, int& currentIndex, Options options);
    NoxSteppedRadio (juce::Slider& hiddenSlider, int& currentIndex) : NoxSteppedRadio (hiddenSlider, currentIndex, Options {}) {}
    ~NoxSteppedRadio();

    // Button i of the row is the i-th added.
    void addButton (juce::Button& button);
    int size() const noexcept { return buttons.size(); }

    // Binds the slider to the parameter (a previous binding is dropped first);
    // false, and no binding, when the state has no such parameter.
    bool attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    void detach();

    // Every button's component ID (the MIDI-learn menu reads a clicked
    // control's parameter from it).
    void setButtonIDs (const juce::String& parameterId);

    // The slider's value truncated and clamped to the row becomes the current
    // index, and its button is lit without notification.
    void showClampedValue();

    // The owner's buttonClicked: a button that is now on selects its index.
    void buttonClicked (juce::Button* button);

    // The owner's asynchronous update: trunc(slider value), when it names a
    // button, becomes the current index and that button is lit.
    void showSliderValue();

    // A row button: its text, look, radio group, toggling on click, tooltip
    // and colours.
    static void setUpButton (juce::Button& button, juce::LookAndFeel* look, const juce::String& text,
                             const juce::String& tooltip, const Colours& colours);
    // The connected edges of button i of n touching in a row: the first on its
    // right, the last on its left, any between on both sides.
    static int rowEdges (int i, int n) noexcept;
    // The hidden slider: its name, linear horizontal, a read-only empty text
    // box of the given size.
    static void setUpSlider (juce::Slider& slider, const juce::String& name, int textBoxSize = 0);

private:
    void light (int index);

    juce::Slider& slider;
    int& current;
    const Options options;
    juce::Array<juce::Button*> buttons;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (NoxSteppedRadio)
};
