#pragma once

#include "gui/sequencer/DdMidiFileItem.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_NumberBoxes.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

class MidiRecData;

// The record-length knob: a press (other than with the right button) opens the
// call-out for typing the length; dragging does nothing, the wheel steps.
class RecLengKnob : public juce::Slider, public juce::Timer
{
public:
    RecLengKnob() = default;
    ~RecLengKnob() override;

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void timerCallback() override;

    // Opens the call-out for typing the length; returns false when the knob
    // is not inside an editor.
    bool openCallOut();
    // Takes a call-out that is still open away.
    void dismissCallOut();
    juce::CallOutBox* getCallOut() const noexcept { return callOut.getComponent(); }

    // "----" for 0, else the bar count followed by " Bar".
    static juce::String lengthText (double value);

private:
    juce::Component::SafePointer<juce::CallOutBox> callOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecLengKnob)
};

// Content of the record-length call-out: a prompt and a text field; Return
// sets the knob and closes the call-out.
class NoxRecLengCountWndw : public juce::Component
{
public:
    NoxRecLengCountWndw (const juce::String& prompt, juce::Colour background, juce::Colour text, RecLengKnob* knob);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The length a typed text sets on a knob whose range ends at `maximum`,
    // or nothing: text that holds no number ("", "abc") and non-finite
    // numbers change nothing; a number the text starts with ("4x" is 4) is
    // clamped to 0..maximum.
    static std::optional<double> lengthFromText (const juce::String& text, double maximum);

    // The Return key: sets the knob when the text gives a length, then closes
    // the call-out.
    void applyEntry();

    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::Rectangle<int> getPromptArea() const noexcept { return promptArea; }

    const juce::String promptText;
    const juce::Colour backgroundColour, textColour;

private:
    juce::Component::SafePointer<RecLengKnob> knob;
    juce::TextEditor editor;
    juce::Rectangle<int> promptArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxRecLengCountWndw)
};

// The recorder section: the record button arms the recorder, the knob sets the
// record length in bars, and the drag-out item appears once a take is ready.
class NoxTamrix2_RecorderPanel : public NoxDRAV2_GuiBase,
                                 public juce::DragAndDropContainer,
                                 public juce::MultiTimer
{
public:
    explicit NoxTamrix2_RecorderPanel (MidiRecData& recData);
    // Without a recorder record the button arms nothing and no take shows.
    explicit NoxTamrix2_RecorderPanel (MidiRecData* recData);
    ~NoxTamrix2_RecorderPanel() override;

    static constexpr int armPollTimer = 0;
    static constexpr int armPollIntervalMs = 300;

    // Binds the knob to "record_leng" when the state has it.
    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;
    void timerCallback (int timerId) override;
    using NoxDRAV2_GuiBase::timerCallback;

    struct Layout
    {
        juce::Rectangle<int> recordButton, label, knob, dragItem;
    };
    static Layout computeLayout (int width, int height);

    juce::SharedResourcePointer<NoxCLAF_SecLabel4> labelLook;
    juce::SharedResourcePointer<NoxCLAF_RecButton> recButtonLook;
    juce::SharedResourcePointer<NoxCLAF_NumbBoxSliderNoLabel> knobLook;
    juce::Label lengthLabel;
    juce::TextButton recordButton;
    RecLengKnob recordLengthKnob;
    DdMidiFileItem dragItem { "midifile", juce::Colour (0xffdddddd) };

private:
    void recordButtonClicked();

    juce::Value recorderStateValue;
    MidiRecData* recData = nullptr;
    std::unique_ptr<juce::SliderParameterAttachment> lengthAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxTamrix2_RecorderPanel)
};
