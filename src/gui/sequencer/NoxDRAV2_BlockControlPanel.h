#pragma once

#include "gui/sequencer/NoxDRAV2_UserEdit.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxCLAF_NumberBoxes.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxComboBox.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"
#include "gui/toolkit/NoxSteppedRadio.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// A row of mutually exclusive buttons standing for one stepped parameter,
// bound through a hidden slider: a click sets the slider and so the parameter;
// a parameter change reaches the slider and lights the matching button later,
// without notification, so nothing is written back.
class NoxRadioGroupPanel : public NoxDRAV2_GuiBase
{
public:
    // makeButton builds button i (plain text buttons when empty).
    NoxRadioGroupPanel (const juce::StringArray& texts, const juce::String& sliderName,
                        const std::function<juce::TextButton* (int)>& makeButton = {});
    ~NoxRadioGroupPanel() override;

    // Binds the hidden slider and lights the button of the current value.
    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& id);

    void buttonClicked (juce::Button* b) override;
    void sliderValueChanged (juce::Slider* s) override;
    void handleAsyncUpdate() override;

    int getCurrentIndex() const noexcept { return currentIndex; }

    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> buttonLook;
    const juce::StringArray texts;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Slider hiddenSlider;

protected:
    int currentIndex = -1;
    NoxSteppedRadio radio { hiddenSlider, currentIndex };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxRadioGroupPanel)
};

// Running direction: ">", "<", "R1", "R2".
class SeqDirButton : public NoxRadioGroupPanel
{
public:
    SeqDirButton();

    static std::array<juce::Rectangle<int>, 4> computeCells (int width, int height);
    void resized() override;
};

// A snapshot button: it knows its block and snapshot. A right-button press opens
// the editor's snapshot copy menu instead of pressing the button.
class BlkSnapButton : public juce::TextButton
{
public:
    BlkSnapButton() : juce::TextButton (juce::String()) {}

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    int blockIndex = 0;
    int snapshotIndex = 0;

private:
    bool rightPress = false;
};

// The eight snapshots of a block. A click with Shift held selects the same
// snapshot in every other block of the page.
class SnapButton : public NoxRadioGroupPanel
{
public:
    explicit SnapButton (int blockIndex);

    static std::array<juce::Rectangle<int>, 8> computeCells (int width, int height);
    void resized() override;
    void buttonClicked (juce::Button* b) override;

    // Reads the modifier keys when a click is handled; tests replace it.
    std::function<juce::ModifierKeys()> readModifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

    const int blockIndex;
};

// Step rotate: "<" and ">".
class BlkArrowButton : public NoxDRAV2_GuiBase
{
public:
    BlkArrowButton();

    void resized() override;

    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> buttonLook;
    juce::TextButton leftButton { juce::String() }, rightButton { juce::String() };
};

// The randomise ("R") and clear ("C") pair of one step row.
class RCButton : public NoxDRAV2_GuiBase
{
public:
    explicit RCButton (int rowId);

    void resized() override;

    const int rowId;
    juce::SharedResourcePointer<NoxCLAF_RcButton> buttonLook;
    juce::TextButton randomiseButton { juce::String() }, clearButton { juce::String() };
};

// The seven randomise/clear pairs, left to right: pitch, step on/off, octave,
// velocity, gate, probability, shift.
class RCPanel : public NoxDRAV2_GuiBase
{
public:
    RCPanel();

    static std::array<juce::Rectangle<int>, 7> computeCells (int width, int height);
    void resized() override;

    juce::OwnedArray<RCButton> pairs;
};

// The top of a sequence-block editor: block number, direction, clock
// multiplier, step size, snapshots, rotate and the randomise/clear column.
class NoxDRAV2_BlockControlPanel : public NoxDRAV2_GuiBase
{
public:
    explicit NoxDRAV2_BlockControlPanel (int blockIndex);
    ~NoxDRAV2_BlockControlPanel() override;

    struct Layout
    {
        juce::Rectangle<int> numberLabel, direction, clockBox, sizeBox, snapshots, arrows, rcColumn;
    };
    static Layout computeLayout (int width, int height);

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    static juce::String clockText (double v);
    static juce::String sizeText (double v);

    const int blockIndex;
    juce::SharedResourcePointer<NoxCLAF_NumbLabel> numberLook;
    juce::SharedResourcePointer<NoxCLAF_FlatMenu> menuLook;
    juce::SharedResourcePointer<NoxCLAF_NumbBox> numberBoxLook;
    juce::Label numberLabel;
    SeqDirButton directionGroup;
    SnapButton snapshotGroup;
    RCPanel rcPanel;
    BlkArrowButton arrowButtons;
    juce::Slider clockBox, sizeBox;
    // Follows "_seqsize" and tells the block editor how many steps to show; it
    // is never given bounds.
    NoxComboBox sizeFollower;

private:
    Layout cells;
    NoxUserEdit::GestureListener gestures;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_BlockControlPanel)
};
