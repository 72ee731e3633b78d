#pragma once

#include "gui/toolkit/NoxDelayedCall.h"

#include "gui/sequencer/MidiTrigPanel.h"
#include "gui/sequencer/NoxDRAV2_OctSwingPanel.h"
#include "gui/sequencer/NoxScalePanelMain.h"
#include "gui/sequencer/NoxTamrix2_RecorderPanel.h"
#include "gui/sequencer/NoxTransposer.h"
#include "gui/sequencer/RndRangePanel.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MidiRecData;

// The control strip of the sequencer page ("SETTING"): five framed sections
// (scale; octave, swing and channel; transposer; MIDI trigger; randomise or
// recorder) under a title row with the "Rec Panel" and "Midi Input Map" buttons.
class NoxDRAV2_SeqCtrlPanel : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_SeqCtrlPanel (juce::Value& transposerDisplay, juce::ValueTree midiMapState, MidiRecData* recData);
    ~NoxDRAV2_SeqCtrlPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    static constexpr int restoreDelayMs = 1000;
    // True until the delayed restore of the last section has run.
    bool isRestorePending() const { return restoreCall.isPending(); }

    // The record-length knob's text: "----" for 0, else whole bars.
    static juce::String recordLengthText (double value);

    juce::SharedResourcePointer<NoxCLAF_SectionLabel> sectionLabelLook;
    juce::SharedResourcePointer<NoxCLAF_MidiMapButton> mapButtonLook;
    juce::Rectangle<int> titleRect, mapButtonRect, recToggleRect;
    juce::Array<juce::Rectangle<int>> sectionRects;
    juce::Label titleCaption;
    juce::TextButton mapButton;
    juce::TextButton recorderToggle;
    NoxScalePanelMain scalePanel;
    NoxDRAV2_OctSwingPanel octSwingPanel;
    NoxTransposer transposer;
    MidiTrigPanel trigPanel;
    RndRangePanel rangePanel;
    NoxTamrix2_RecorderPanel recorderPanel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> recordLengthAttachment;
    juce::DrawablePath sectionFrames;

private:
    void switchLastSection();
    void restoreLastSection();
    NoxDelayedCall restoreCall;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_SeqCtrlPanel)
};
