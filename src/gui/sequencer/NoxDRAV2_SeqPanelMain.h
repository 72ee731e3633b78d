#pragma once

#include "gui/toolkit/NoxDelayedCall.h"

#include "gui/sequencer/NoxDRAV2_SeqBlockUnitPanel.h"
#include "gui/sequencer/NoxDRAV2_SeqCtrlBcPanel.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxCLAF_TabbedComp.h"
#include "gui/toolkit/NoxCustomViewPort.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class MidiRecData;

// The row of the eight sequence-block editors. It shows the playing step of
// the playing block from the processor's sequence position.
class SeqBlockViewPanel : public NoxDRAV2_GuiBase
{
public:
    SeqBlockViewPanel();
    ~SeqBlockViewPanel() override;

    static constexpr int bindDelayMs = 300;

    // Follows the processor's sequence position once the row is inside the editor.
    void bindPlayPosition();
    void setWheelToSlider (bool on);

    void valueChanged (juce::Value& value) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    juce::Array<juce::Rectangle<int>> blockRects;
    juce::OwnedArray<NoxDRAV2_SeqBlockUnitPanel> blockPanels;
    juce::Value positionValue;
    int currentBlock = -1;

private:
    NoxDelayedCall bindCall;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqBlockViewPanel)
};

// The two quick buttons under the block row: "0" scrolls to the left end, "1"
// to the right end.
class PageButton : public NoxDRAV2_GuiBase
{
public:
    PageButton();

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::SharedResourcePointer<NoxCLAF_PageButton> pageButtonLook;
    std::array<juce::TextButton, 2> buttons;

private:
    void jump (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageButton)
};

// The sequencer page ("SEQ"): the control strip with the block-chainer editor
// on the left and the scrolling row of block editors on the right. It keeps
// the row's scroll position in "mainscrollpos".
class NoxDRAV2_SeqPanelMain : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_SeqPanelMain (juce::AudioProcessorValueTreeState& state, juce::Value& transposerDisplay,
                           juce::ValueTree midiMapState, juce::ValueTree midiBc, MidiRecData* recData);
    ~NoxDRAV2_SeqPanelMain() override;

    static constexpr int savingDelayMs = 3000;
    static constexpr int scrollRestoreDelayMs = 100;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    NoxScalePanelMain& getScalePanel() { return stripContainer.controlStrip.scalePanel; }
    NoxDRAV2_SeqCtrlPanel& getControlStrip() { return stripContainer.controlStrip; }

    // The scroll position as a proportion of the viewport width, and its store.
    double currentScrollProportion() const;
    void storeScrollPosition();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    juce::SharedResourcePointer<NoxCLAF_ViewPort> viewportLook;
    juce::Rectangle<int> controlRect, viewportRect, rowRect, pageButton1Rect, pageButton2Rect;
    NoxCustomViewPort viewport { 0 };
    SeqBlockViewPanel blockRow;
    NoxDRAV2_SeqCtrlBcPanel stripContainer;
    PageButton pageButton1, pageButton2;
    bool savingEnabled = false;
    double savedProportion = 0.0;
    juce::Path stripPath;
    juce::DrawablePath stripShape;

private:
    NoxDelayedCall savingCall;
    NoxDelayedCall scrollRestoreCall;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_SeqPanelMain)
};
