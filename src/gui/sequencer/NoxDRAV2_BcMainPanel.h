#pragma once

#include "gui/toolkit/NoxDelayedCall.h"

#include "gui/sequencer/NoxDRAV2_BcGridSeqPanel.h"
#include "gui/toolkit/NoxCLAF_FlatButtons.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxCLAF_TabbedComp.h"
#include "gui/toolkit/NoxComboBox.h"
#include "gui/toolkit/NoxCustomViewPort.h"
#include "gui/toolkit/NoxSteppedRadio.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

// One of the eight chainer snapshot buttons: a right click opens the snapshot
// copy menu instead of selecting.
class BcSnapButtonBase : public juce::TextButton
{
public:
    BcSnapButtonBase() : juce::TextButton (juce::String()) {}
    void mouseDown (const juce::MouseEvent&) override;

    int snapshotIndex = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BcSnapButtonBase)
};

// The six running-direction buttons of the chainer, bound to "bc_seqdir".
class BcSeqDirButton : public NoxDRAV2_GuiBase
{
public:
    BcSeqDirButton();
    ~BcSeqDirButton() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;
    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& id);
    void handleAsyncUpdate() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    juce::SharedResourcePointer<NoxCLAF_SeqDirButton2> buttonLook;
    std::array<juce::TextButton, 6> buttons;
    juce::Slider hiddenSlider;
    juce::StringArray texts { ">", "<", "><1", "><2", "R1", "R2" };
    int currentIndex = 0;
    NoxSteppedRadio radio { hiddenSlider, currentIndex };

private:
    juce::Rectangle<int> lastLayoutSize;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BcSeqDirButton)
};

// The eight chainer snapshots, bound to "bc_seqsnap".
class BcSnapButton : public NoxDRAV2_GuiBase
{
public:
    BcSnapButton();
    ~BcSnapButton() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;
    void attachToParameters (juce::AudioProcessorValueTreeState& state);
    void handleAsyncUpdate() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> buttonLook;
    std::array<BcSnapButtonBase, 8> buttons;
    juce::Slider hiddenSlider;
    juce::StringArray texts { "1", "2", "3", "4", "5", "6", "7", "8" };
    int currentIndex = 0;
    NoxSteppedRadio radio { hiddenSlider, currentIndex };

private:
    juce::Rectangle<int> lastLayoutSize;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BcSnapButton)
};

// A pair of buttons acting on the chainer steps: rotate ("<", ">") or
// randomise and clear ("R", "C").
class BcButtonPair : public NoxDRAV2_GuiBase
{
public:
    BcButtonPair (const juce::String& first, const juce::String& second, const juce::String& tooltip);
    ~BcButtonPair() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> buttonLook;
    std::array<juce::TextButton, 2> buttons;
    std::function<void (int)> onPress;

private:
    juce::Rectangle<int> lastLayoutSize;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BcButtonPair)
};

// Step rotate: "<" left, ">" right, through the processor's own rotation.
class BcArrowButton : public BcButtonPair
{
public:
    BcArrowButton();
};

// "R" randomises, "C" clears the blocks of steps 1..length, through the
// processor's own operation (one undo step).
class BcRcButton : public BcButtonPair
{
public:
    BcRcButton();
};

// Direction, length, speed, randomise and clear of the chainer.
class BcSeqCtrlPanel : public NoxDRAV2_GuiBase
{
public:
    BcSeqCtrlPanel();
    ~BcSeqCtrlPanel() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;
    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    juce::SharedResourcePointer<NoxCLAF_FlatMenu> menuLook;
    BcSeqDirButton dirButtons;
    NoxComboBox sizeBox;
    NoxComboBox speedBox;
    BcRcButton rcButtons;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> sizeAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> speedAttachment;

private:
    void sizeChanged();
    juce::Rectangle<int> lastLayoutSize;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BcSeqCtrlPanel)
};

// The block-chainer editor: switches, key-range label, the scrolling grid with
// its row labels, the controls and the snapshots.
class NoxDRAV2_BcMainPanel : public NoxDRAV2_GuiBase,
                             public juce::ValueTree::Listener
{
public:
    // "C1 to G1" for the eight snapshot keys from key, "--------" without one;
    // the keys are named as the MIDI input map window, where they are chosen,
    // names them in that host.
    static juce::String snapshotKeyText (const juce::var& key, juce::PluginHostType::HostType host);

    static constexpr int restoreDelayMs = 100;
    static constexpr int saveAllowedDelayMs = 3000;
    static constexpr int snapSwitchRefreshMs = 200;

    NoxDRAV2_BcMainPanel (juce::ValueTree midiMapState, juce::ValueTree midiBc);
    ~NoxDRAV2_BcMainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);
    void updateSnapshotKeyText();
    void restoreScrollPosition();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback() override;

    // The chainer snapshot copy menu for a snapshot, shown at a button: the
    // editor's menu (tests put their own in its place).
    std::function<void (int snapshot, juce::Component& target)> showSnapshotCopyMenu;
    juce::PluginHostType::HostType host = juce::PluginHostType().type;

    juce::SharedResourcePointer<NoxCLAF_SectionLabel> labelLook;
    juce::SharedResourcePointer<NoxCLAF_TickButton> tickLook;
    juce::SharedResourcePointer<NoxCLAF_PowerButton> powerLook;
    juce::SharedResourcePointer<NoxCLAF_ViewPort> viewportLook;

    juce::Label titleLabel;
    std::array<juce::Label, 10> rowLabels;
    NoxCustomViewPort viewport { 1 };
    BcSeqCtrlPanel seqCtrl;
    BcSnapButton snapButtons;
    juce::ToggleButton autoScrollSwitch { "Auto Scroll" };
    juce::ToggleButton midiSnapSwitch { "Midi Snap Change" };
    juce::TextButton onOffButton;
    BcArrowButton arrowButtons;
    juce::Label snapKeyLabel;
    NoxDRAV2_BcGridSeqPanel* grid = nullptr;

    juce::ValueTree midiMapTree;
    juce::ValueTree midiBcTree;
    const juce::Identifier midiBcId { "midibc" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> onOffAttachment;

    bool saveAllowed = false;
    double scrollRatio = 0.0;
    int scrollBarThickness = 2;

    juce::Rectangle<int> onOffBounds, titleBounds, autoScrollBounds, midiSnapBounds, snapKeyBounds;
    juce::Rectangle<int> viewportBounds, gridBounds, ctrlBounds, snapRowBounds, arrowBounds;
    std::array<juce::Rectangle<int>, 10> rowLabelBounds;
    int labelColumnWidth = 1;

private:
    void midiSnapClicked();
    void setupLabel (juce::Label& label, const juce::String& text, juce::uint32 textColour);
    NoxDelayedCall saveAllowedCall;

    NoxDelayedCall scrollRestoreCall;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NoxDRAV2_BcMainPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_BcMainPanel)
};
