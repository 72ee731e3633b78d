/*
 * Edits and shows the step sequence of the block chainer: a grid of one slider per step, with a
 * number label above and a snapshot menu below each. The grid component takes all mouse input
 * itself, turns x into a step and y into a row, and writes the row to that step's parameter, whose
 * attachment then moves the slider. The outer panel aligns its labels and menus to the grid's
 * first column, so the grid must be laid out first. Separately, a shared play position value is
 * followed asynchronously to colour the label of the running step.
 */
#include "gui/sequencer/NoxDRAV2_BcGridSeqPanel.h"

#include "gui/sequencer/NoxDRAV2_BcMainPanel.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/NoxLayoutMath.h"
#include "processor/PluginProcessor.h"

namespace
{
using NoxLayout::truncMul;
} // namespace

//==============================================================================
NoxGridPanelComp::GridSlider::GridSlider()
{
}

double NoxGridPanelComp::GridSlider::snapValue (double attemptedValue, DragMode)
{
    return juce::jlimit (0.0, 9.0, attemptedValue);
}

int NoxGridPanelComp::GridSlider::getShownRow() const
{
    return juce::jlimit (0, 9, juce::roundToInt (getValue()));
}

void NoxGridPanelComp::GridSlider::valueChanged()
{
    // The range set up by the grid reaches 9.9, so a value such as 9.9 is pulled back to 9 here.
    // This is done silently so that listeners are not notified a second time for one change.
    if (getValue() > 9.0)
        setValue (9.0, juce::dontSendNotification);
}

//==============================================================================
NoxGridPanelComp::NoxGridPanelComp()
{
    backgroundColour = palette->getColour (9);
    setTooltip ("Step SEQ Block  :  sets the seq block index of each step,  '1~8' = seq block index, 'R' = random trigger,  'X' = nothing is triggered");

    for (auto& cell : cells)
    {
        cell.setLookAndFeel (&gridLook.get());
        cell.setSliderStyle (juce::Slider::LinearBarVertical);
        cell.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        cell.setRange (0.0, 9.9, 1.0);
        // The cells let the mouse through to this component, so one drag can draw across several
        // steps instead of staying with the slider first pressed.
        cell.setInterceptsMouseClicks (false, false);
        cell.setColour (juce::Slider::backgroundColourId, palette->getColour (9));
        cell.setColour (juce::Slider::trackColourId, palette->getColour (0));
        cell.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff505050));
        cell.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff202020));
        addAndMakeVisible (cell);
    }
}

NoxGridPanelComp::~NoxGridPanelComp()
{
    attachments.clear();
    for (auto& cell : cells)
        cell.setLookAndFeel (nullptr);
}

void NoxGridPanelComp::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxGridPanelComp::resized()
{
    layout();
    for (int k = 0; k < numCells; ++k)
        cells[(size_t) k].setBounds (columns[(size_t) k]);
}

void NoxGridPanelComp::layout()
{
    const int W = getWidth();
    const int H = getHeight();
    // An empty size is never treated as cached, so the columns are computed at least once.
    if (lastLayoutSize == getLocalBounds() && ! lastLayoutSize.isEmpty())
        return;
    lastLayoutSize = getLocalBounds();

    const int v = H < 3 ? 0 : H - 2;
    const int w = W < 3 ? 0 : W - 2;

    int r = truncMul (0.098f, v);
    while (r > 0 && 10 * r >= H)
        --r;
    int c = truncMul (0.0158f, w);
    // 64 times 0.0158 is slightly more than 1, so on a wide grid the columns could overrun. At W
    // 5102 the first result is 80, and 64 * 80 = 5120 does not fit; 79 gives 5056 and does.
    while (c > 0 && 64 * c >= W)
        --c;

    firstRowX = 1 + juce::jmax (1, truncMul (0.003f, w));
    firstRowY = 1 + truncMul (0.5f, v - 10 * r);
    rowHeight = r;

    // Each slider covers a whole column of ten rows; the rows exist only as heights within it.
    for (int k = 0; k < numCells; ++k)
        columns[(size_t) k] = { firstRowX + k * c, firstRowY, c, 10 * r };
}

void NoxGridPanelComp::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    // The state and the parameters are kept as plain pointers, so they must outlive the use of
    // this component or be replaced by another attach.
    parameterState = &state;
    attachments.clear();
    for (int k = 0; k < numCells; ++k)
    {
        // Parameter ids count from 1, so cell 0 belongs to "bc_stpblk1".
        const auto id = "bc_stpblk" + juce::String (k + 1);
        cellParameters[(size_t) k] = state.getParameter (id);
        attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, cells[(size_t) k]));
    }
}

void NoxGridPanelComp::setStepCount (int count)
{
    // Steps from count onwards keep their values but are disabled, which makes the mouse handlers
    // skip them.
    for (int k = 0; k < numCells; ++k)
        cells[(size_t) k].setEnabled (k < count);
}

int NoxGridPanelComp::findCellIndexAt (int x) const
{
    // The margin left of the grid counts as the first column. To the right of the last column
    // there is no such help, and the result is -1.
    x = juce::jmax (x, columns[0].getX());
    for (int k = 0; k < numCells; ++k)
    {
        const auto& col = columns[(size_t) k];
        if (x >= col.getX() && x < col.getRight())
            return k;
    }
    return -1;
}

NoxGridPanelComp::GridSlider* NoxGridPanelComp::findCellAt (int x)
{
    const int k = findCellIndexAt (x);
    return k < 0 ? nullptr : &cells[(size_t) k];
}

int NoxGridPanelComp::rowAt (int y) const
{
    // Before a usable layout the row height is 0 and would be a division by zero below.
    if (rowHeight <= 0)
        return 0;
    const int fromTop = (int) std::floor ((double) (y - firstRowY) / (double) rowHeight);
    // Rows count upwards from the bottom while y grows downwards. With firstRowY 5 and rows 20
    // high, y 30 gives fromTop 1 and so the second row from the top. A pointer above or below the
    // rows is held at the nearest end row.
    return juce::jlimit (0, numRows - 1, numRows - 1 - fromTop);
}

void NoxGridPanelComp::routeMouseToCell (const juce::MouseEvent& e)
{
    // The row is taken from the pointer's height within the drawn rows, so a
    // press always sets the row drawn under it.
    const int k = findCellIndexAt (e.x);
    if (k < 0 || ! cells[(size_t) k].isEnabled())
        return;
    setCellValue (k, (double) rowAt (e.y));
}

void NoxGridPanelComp::setCellValue (int k, double value)
{
    auto& cell = cells[(size_t) k];
    auto* param = cellParameters[(size_t) k];
    // Without a parameter the slider itself is the only store, so it is set directly and its
    // listeners are told.
    if (param == nullptr)
    {
        cell.setValue (value, juce::sendNotificationSync);
        return;
    }
    // Each edit reaches the host as a gesture of its own: begin, value, end.
    // The attachment then shows the value in the cell. A host value above the
    // rest row shows as the top row; an edit of that row stores the row.
    const float normalised = param->convertTo0to1 ((float) value);
    // A drag calls this for every mouse move, so moves within the same row must not send the host
    // empty gestures.
    if (param->getValue() == normalised)
        return;
    param->beginChangeGesture();
    param->setValueNotifyingHost (normalised);
    param->endChangeGesture();
}

void NoxGridPanelComp::mouseDown (const juce::MouseEvent& e)
{
    gesture = true;
    // Opened before the first write, so that everything from press to release, across all cells
    // touched, falls into one undo step.
    undoStep.begin (parameterState);
    routeMouseToCell (e);
}

void NoxGridPanelComp::mouseDrag (const juce::MouseEvent& e)
{
    // The main panel gets every drag as well, converted to its own coordinates, whether or not a
    // cell is being edited.
    if (auto* main = findParentComponentOfClass<NoxDRAV2_BcMainPanel>())
        main->mouseDrag (e.getEventRelativeTo (main));
    // Once endGesture has run, the rest of a drag that is still held down no longer edits cells.
    if (gesture)
        routeMouseToCell (e);
}

void NoxGridPanelComp::mouseUp (const juce::MouseEvent&)
{
    endGesture();
}

void NoxGridPanelComp::endGesture()
{
    gesture = false;
    undoStep.end();
}

void NoxGridPanelComp::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int k = findCellIndexAt (e.x);
    if (k < 0)
        return;
    auto& cell = cells[(size_t) k];
    if (! cell.isEnabled() || ! cell.isDoubleClickReturnEnabled())
        return;
    // The slider attachment sets the return value to the parameter's default. The reset gets an
    // undo step of its own.
    NoxUndoGesture::asOneStep (parameterState, [this, k, &cell] { setCellValue (k, cell.getDoubleClickReturnValue()); });
}

//==============================================================================
NoxDRAV2_BcGridSeqPanel::NoxDRAV2_BcGridSeqPanel()
{
    backgroundColour = palette->getColour (9);
    addAndMakeVisible (cellArea);

    for (int k = 0; k < numSteps; ++k)
    {
        auto& label = stepLabels[(size_t) k];
        label.setText (juce::String (k + 1), juce::dontSendNotification);
        label.setLookAndFeel (&labelLook.get());
        label.setEditable (false, false, false);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (labelColour));
        label.setColour (juce::Label::textColourId, juce::Colour (0xff707070));
        addAndMakeVisible (label);
    }

    for (auto& box : snapSelectors)
    {
        box.setName ("Step Snap");
        box.setLookAndFeel (&snapMenuLook.get());
        box.setTooltip ("Step Snapshot :  sets the snapshot of seq block, if '-' is selected, current active snapshot will be triggered");
        box.setEditableText (false);
        box.setJustificationType (juce::Justification::centred);
        box.setScrollWheelEnabled (false);
        box.setTextWhenNothingSelected ("-");
        box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
        box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff9a4eae));
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff506fd2));
        // Item ids start at 1 because 0 means no selection in a ComboBox, so snapshot 8 has id 9.
        // The attachment maps the parameter by item position, so the items must be complete and in
        // this order before attachToParameters runs.
        box.addItem ("-", 1);
        for (int i = 1; i <= 8; ++i)
            box.addItem (juce::String (i), i + 1);
        box.addListener (this);
        addAndMakeVisible (box);
    }

    // The component has no parent while it is being constructed, so the lookup of the processor is
    // put off. The weak reference turns the delayed call into nothing if the panel is gone by
    // then.
    juce::WeakReference<NoxDRAV2_BcGridSeqPanel> weak (this);
    bindCall.callAfter (bindDelayMs, [weak] {
        if (auto* panel = weak.get())
            panel->bindPlayStep();
    });
}

NoxDRAV2_BcGridSeqPanel::~NoxDRAV2_BcGridSeqPanel()
{
    cancelPendingUpdate();
    playPosition.removeListener (this);
    snapAttachments.clear();
    // Clears every weak reference to this panel, including the one held by the delayed bind call.
    masterReference.clear();
    for (auto& label : stepLabels)
        label.setLookAndFeel (nullptr);
    for (auto& box : snapSelectors)
        box.setLookAndFeel (nullptr);
}

void NoxDRAV2_BcGridSeqPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxDRAV2_BcGridSeqPanel::resized()
{
    layout();
    cellArea.setBounds (cellAreaBounds);
    for (int k = 0; k < numSteps; ++k)
    {
        stepLabels[(size_t) k].setBounds (labelBounds[(size_t) k]);
        snapSelectors[(size_t) k].setBounds (selectorBounds[(size_t) k]);
    }
}

void NoxDRAV2_BcGridSeqPanel::layout()
{
    if (lastLayoutSize == getLocalBounds() && ! lastLayoutSize.isEmpty())
        return;
    lastLayoutSize = getLocalBounds();

    const int W = getWidth();
    const int H = getHeight();
    const int s = juce::jmin (H, truncMul (0.0125f, W));
    // The menu strip is 3 pixels higher than the label strip as long as the height allows. At 800
    // x 300, s is 10 and e is 13, so the grid gets y 10 and height 277, and the menus y 287 and
    // height 11.
    const int e = juce::jmax (0, juce::jmin (H - s, truncMul (0.0125f, W) + 3));
    cellAreaBounds = { 0, s, W, juce::jmax (0, H - s - e) };
    // Set here and not only in resized, because a new size makes the grid recompute its columns at
    // once, and columns[0] is read just below. The grid starts at x 0, so its column positions
    // hold for this panel too.
    cellArea.setBounds (cellAreaBounds);

    const auto first = cellArea.columns[0];
    const int x0 = first.getWidth() > 0 ? first.getX() : 1;
    const int cw = first.getWidth() > 0 ? first.getWidth() : 1;
    for (int k = 0; k < numSteps; ++k)
    {
        labelBounds[(size_t) k] = { x0 + k * cw, 0, cw, s };
        selectorBounds[(size_t) k] = { x0 + k * cw, H - e, cw, juce::jmax (e - 2, 0) };
    }
}

void NoxDRAV2_BcGridSeqPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    cellArea.attachToParameters (state);
    snapAttachments.clear();
    for (int k = 0; k < numSteps; ++k)
        snapAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
            state, "bc_stpsnap" + juce::String (k + 1), snapSelectors[(size_t) k]));
}

void NoxDRAV2_BcGridSeqPanel::bindPlayStep()
{
    if (auto* p = NoxEditorAccess::processorOf (*this))
        bindPlayStepTo (p->chainerPosition.value);
}

void NoxDRAV2_BcGridSeqPanel::bindPlayStepTo (const juce::Value& source)
{
    // The flag lets the first bind through whatever source the value refers to at the start; later
    // binds to the same source change nothing.
    if (playPositionBound && playPosition.refersToSameSourceAs (source))
        return;
    // The listener is off while the source is switched, so binding itself reports no change and
    // the highlight waits for the next one.
    playPosition.removeListener (this);
    playPosition.referTo (source);
    playPosition.addListener (this);
    playPositionBound = true;
}

void NoxDRAV2_BcGridSeqPanel::valueChanged (juce::Value&)
{
    // Only the newest position matters, so changes that arrive close together are merged and the
    // value is read when the update runs.
    triggerAsyncUpdate();
}

void NoxDRAV2_BcGridSeqPanel::handleAsyncUpdate()
{
    const auto& v = playPosition.getValue();
    // A void value would convert to 0 and wrongly light the first label.
    if (v.isVoid())
        return;
    const int c = (int) v;

    // Only a real chainer step, or the stop mark, moves the highlight.
    if (c >= numSteps)
        return;

    if (c >= 0)
    {
        // The previous label gets its normal colour back before the new one is lit: going from 4
        // to 5 resets label 4 and colours label 5.
        if (highlightedStep >= 0 && highlightedStep != c)
            stepLabels[(size_t) highlightedStep].setColour (juce::Label::backgroundColourId, juce::Colour (labelColour));
        stepLabels[(size_t) c].setColour (juce::Label::backgroundColourId, juce::Colour (playingColour));
        highlightedStep = c;
        return;
    }

    if (highlightedStep >= 0)
        stepLabels[(size_t) highlightedStep].setColour (juce::Label::backgroundColourId, juce::Colour (stoppedColour));
    highlightedStep = c;
    repaint();
}
