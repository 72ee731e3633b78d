/*
 * Declares a panel whose rectangles are kept as members between layout() and resized(), and whose
 * edits leave either through a parameter attachment or through the two private store methods.
 */
#pragma once

#include "gui/sequencer/NoxButtonGroup.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxCLAF_NumberBoxes.h"
#include "gui/toolkit/NoxComboBox.h"

#include <array>

// The global octave, swing and output channel section of the control strip,
// with the two locks that keep octave and swing through preset loads.
class NoxDRAV2_OctSwingPanel : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_OctSwingPanel();
    ~NoxDRAV2_OctSwingPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    // Members are destroyed in reverse order, so the looks stay declared ahead of the widgets that
    // point to them.
    juce::SharedResourcePointer<NoxCLAF_SectionLabel> sectionLabelLook;
    juce::SharedResourcePointer<NoxCLAF_NumbBoxSlider> numberBoxLook;
    juce::SharedResourcePointer<NoxCLAF_FlatMenu> menuLook;
    juce::SharedResourcePointer<NoxCLAF_LockButton> lockLook;
    // Filled by layout() and read by resized(); captions run octave, swing, channel, and locks
    // octave, swing.
    juce::Array<juce::Rectangle<int>> captionRects, lockRects;
    juce::Rectangle<int> selectorRect, knobRect, comboRect;
    std::array<juce::Label, 3> captions;
    NoxGOctButton octaveSelector;
    juce::Slider swingKnob;
    NoxComboBox channelCombo;
    std::array<juce::TextButton, 2> lockToggles;
    // Declared after swingKnob, which it refers to; empty while no parameter is linked.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> swingAttachment;

private:
    void storeChannel();
    void storeLock (int which);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_OctSwingPanel)
};
