#pragma once

#include "gui/toolkit/NoxDelayedCall.h"

#include "gui/toolkit/NoxCLAF_BarSliders.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxComboBox.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"
#include "gui/toolkit/NoxUndoGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

// The cell area of the chainer grid: 64 block cells of ten rows each. The
// cells take no clicks themselves; the area routes the pointer to the cell
// under it, so one sweep across the grid paints many steps.
class NoxGridPanelComp : public NoxDRAV2_GuiBase,
                         public juce::SettableTooltipClient
{
public:
    // One chainer step's block cell. Values stay within 0..9, so an edit
    // reaches at most the rest row even though the parameter allows 10.
    class GridSlider : public juce::Slider
    {
    public:
        GridSlider();
        double snapValue (double attemptedValue, DragMode) override;
        // The row the cell shows for its value: 0 at the bottom, 9 at the top
        // (a stored 10 shows as the top row).
        int getShownRow() const;

    protected:
        // A value above the rest row (possible from the host) is shown as the
        // top row; the parameter keeps it until the cell is edited.
        void valueChanged() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridSlider)
    };

    static constexpr int numCells = 64;
    static constexpr int numRows = 10;

    NoxGridPanelComp();
    ~NoxGridPanelComp() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);
    // Cells 0..count - 1 enabled, the others disabled (still visible).
    void setStepCount (int count);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // The cell whose column holds x (left of the first column counts as the
    // first), or nullptr right of the last column.
    GridSlider* findCellAt (int x);
    int findCellIndexAt (int x) const;
    // The row drawn under y (area coordinates), 0 at the bottom, clamped to 0..9.
    int rowAt (int y) const;
    void routeMouseToCell (const juce::MouseEvent&);

    juce::SharedResourcePointer<NoxCLAF_GridSlider> gridLook;
    std::array<GridSlider, numCells> cells;
    std::array<juce::Rectangle<int>, numCells> columns;
    int rowHeight = 1;
    int firstRowY = 1;
    int firstRowX = 1;
    bool gesture = false;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> attachments;

private:
    void endGesture();
    // Cell k to value (a row 0..9), through its parameter when bound.
    void setCellValue (int k, double value);

    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    std::array<juce::RangedAudioParameter*, numCells> cellParameters {};
    // A press to its release, the whole paint, is one undo step.
    NoxUndoGesture undoStep;
    juce::Rectangle<int> lastLayoutSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxGridPanelComp)
};

// The block chainer's 64-step grid: step numbers lit while playing, the block
// cells and the step snapshot selectors.
class NoxDRAV2_BcGridSeqPanel : public NoxDRAV2_GuiBase
{
public:
    static constexpr int numSteps = NoxGridPanelComp::numCells;
    static constexpr juce::uint32 labelColour = 0xff303030;
    static constexpr juce::uint32 playingColour = 0xfff17965;
    static constexpr juce::uint32 stoppedColour = 0xff1d1d1d;
    static constexpr int bindDelayMs = 300;

    NoxDRAV2_BcGridSeqPanel();
    ~NoxDRAV2_BcGridSeqPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);
    // Follows the processor's playing chainer step once an editor is above.
    void bindPlayStep();
    // Follows the given value (the processor's playing chainer step).
    void bindPlayStepTo (const juce::Value& source);

    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;

    juce::SharedResourcePointer<NoxCLAF_SectionLabel> labelLook;
    juce::SharedResourcePointer<NoxCLAF_BcStepSnapMenu> snapMenuLook;
    NoxGridPanelComp cellArea;
    std::array<juce::Label, numSteps> stepLabels;
    std::array<NoxComboBox, numSteps> snapSelectors;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> snapAttachments;
    juce::Value playPosition;
    int highlightedStep = -1;
    bool isPlayStepBound() const noexcept { return playPositionBound; }

    juce::Rectangle<int> cellAreaBounds;
    std::array<juce::Rectangle<int>, numSteps> labelBounds;
    std::array<juce::Rectangle<int>, numSteps> selectorBounds;

private:
    bool playPositionBound = false;
    juce::Rectangle<int> lastLayoutSize;
    NoxDelayedCall bindCall;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NoxDRAV2_BcGridSeqPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_BcGridSeqPanel)
};
