/*
 * Lets the user control one sequence block. Direction, snapshot, clock and size are bound to the
 * block's parameters, while rotate, randomise and clear call the processor with the blockIndex of
 * the control panel found around the button at click time. In the radio groups a click goes
 * through a hidden slider, and a slider change queues an asynchronous refresh of the lit button.
 * Geometry comes from static functions that turn a size into rectangles, which resized() then
 * applies. Controls are built first and bound later by attachToParameters(), and the bindings are
 * released while the controls still exist.
 */
#include "gui/sequencer/NoxDRAV2_BlockControlPanel.h"

#include "gui/sequencer/NoxDRAV2_SeqBlockUnitPanel.h"
#include "gui/sequencer/NoxDRAV2_SeqPanelMain.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
using SeqStepCells::nonNegative;
using SeqStepCells::truncMul;

// Sharing one id does not link the arrow pairs of different blocks, because JUCE applies a radio
// group only among buttons with the same parent.
constexpr int radioGroupId = NoxSteppedRadio::radioGroupId;

// Mind the argument order: the backgrounds come as on, off, but the text colours as off, on.
void setFlatColours (juce::TextButton& b, juce::Colour on, juce::Colour off, juce::Colour textOff, juce::Colour textOn)
{
    b.setColour (juce::TextButton::buttonOnColourId, on);
    b.setColour (juce::TextButton::buttonColourId, off);
    b.setColour (juce::TextButton::textColourOffId, textOff);
    b.setColour (juce::TextButton::textColourOnId, textOn);
}

// Every block editor inside a component, at any depth.
void collectBlockEditors (juce::Component& c, juce::Array<NoxDRAV2_SeqBlockUnitPanel*>& out)
{
    for (auto* child : c.getChildren())
    {
        // The search stops at a block editor and does not look inside it; results are appended, so
        // the caller passes an empty array.
        if (auto* block = dynamic_cast<NoxDRAV2_SeqBlockUnitPanel*> (child))
            out.add (block);
        else
            collectBlockEditors (*child, out);
    }
}

struct RcRowInfo
{
    // Palette index for the text of the pair while its buttons are off.
    int paletteColour;
    const char* tooltip;
};

RcRowInfo rcRowInfo (int rowId)
{
    // The position in this table is the row id, not the place on screen: 0 is pitch, 1 octave, up
    // to 6 for step on/off. An id outside 0 to 6 is clamped, so 9 would give the step on/off
    // entry.
    static const RcRowInfo table[7] = {
        { 2, "Rnd/Clear Pitch  :  randomize/clear pitch slider values" },
        { 4, "Rnd/Clear Octave  :  randomize/clear octave slider values" },
        { 5, "Rnd/Clear Velocity  :  randomize/clear velocity slider values" },
        { 6, "Rnd/Clear Gate  :  randomize/clear gate slider values" },
        { 7, "Rnd/Clear Probability  :  randomize/clear probability slider values" },
        { 8, "Rnd/Clear Shift  :  randomize/clear shift slider values" },
        { 3, "Rnd/Clear Step On/Off  :  randomize/clear step on/off values" },
    };
    return table[juce::jlimit (0, 6, rowId)];
}
} // namespace

//==============================================================================
NoxRadioGroupPanel::NoxRadioGroupPanel (const juce::StringArray& buttonTexts, const juce::String& sliderName,
                                        const std::function<juce::TextButton* (int)>& makeButton)
    : texts (buttonTexts)
{
    backgroundColour = palette->getColour (0);
    const NoxSteppedRadio::Colours colours { juce::Colour (0xffdddddd), palette->getColour (0), juce::Colour (0xff909090),
                                             juce::Colour (0xff121212) };
    for (int i = 0; i < texts.size(); ++i)
    {
        // The array takes ownership, so makeButton has to return a new heap object for each index.
        auto* b = buttons.add (makeButton ? makeButton (i) : new juce::TextButton (juce::String()));
        NoxSteppedRadio::setUpButton (*b, &*buttonLook, texts[i], {}, colours);
        b->addListener (this);
        addAndMakeVisible (b);
        radio.addButton (*b);
    }
    NoxSteppedRadio::setUpSlider (hiddenSlider, sliderName);
    hiddenSlider.addListener (this);
    // Added without being made visible: the slider only carries the value between the buttons and
    // the parameter.
    addChildComponent (hiddenSlider);
}

NoxRadioGroupPanel::~NoxRadioGroupPanel()
{
    // The queued refresh is dropped first, since it would reach radio and the buttons during
    // teardown. The radio is then detached and the listeners removed while the slider and buttons
    // are still alive.
    cancelPendingUpdate();
    radio.detach();
    hiddenSlider.removeListener (this);
    for (auto* b : buttons)
        b->removeListener (this);
}

void NoxRadioGroupPanel::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    // When the radio cannot be attached, the slider keeps its component ID and the buttons stay as
    // they are.
    if (! radio.attach (state, id))
        return;
    hiddenSlider.setComponentID (id);
    // Attaching can move the slider and so queue a refresh. It is cancelled because the value is
    // shown at once on the next line, leaving no stale button lit until the message loop runs.
    cancelPendingUpdate();
    radio.showClampedValue();
}

void NoxRadioGroupPanel::buttonClicked (juce::Button* b)
{
    radio.buttonClicked (b);
}

void NoxRadioGroupPanel::sliderValueChanged (juce::Slider* s)
{
    // Several changes arriving before the message loop runs collapse into one refresh, which works
    // from the slider's latest value.
    if (s == &hiddenSlider)
        triggerAsyncUpdate();
}

void NoxRadioGroupPanel::handleAsyncUpdate()
{
    radio.showSliderValue();
}

//==============================================================================
SeqDirButton::SeqDirButton() : NoxRadioGroupPanel ({ ">", "<", "R1", "R2" }, "Seq Dir")
{
    using E = juce::Button::ConnectedEdgeFlags;
    // The two end buttons keep their outer edge free and the middle ones join on both sides, so
    // the four read as one bar.
    buttons[0]->setConnectedEdges (E::ConnectedOnRight);
    buttons[1]->setConnectedEdges (E::ConnectedOnLeft | E::ConnectedOnRight);
    buttons[2]->setConnectedEdges (E::ConnectedOnLeft | E::ConnectedOnRight);
    buttons[3]->setConnectedEdges (E::ConnectedOnLeft);
    for (auto* b : buttons)
        b->setTooltip ("Running Direction  :  sets the running direction of this sequencer block");
}

std::array<juce::Rectangle<int>, 4> SeqDirButton::computeCells (int w, int h)
{
    // The four cells share one whole-pixel width and the remainder is split around them. At a
    // width of 102 a cell is 25 and x0 is 1, so the cells start at 1, 26, 51 and 76 with one spare
    // pixel on each side.
    const int cell = truncMul (0.25f, w);
    const int x0 = (w - 4 * cell) / 2;
    std::array<juce::Rectangle<int>, 4> r {};
    for (int k = 0; k < 4; ++k)
        r[(size_t) k] = { x0 + k * cell, 0, cell, nonNegative (h) };
    return r;
}

void SeqDirButton::resized()
{
    // A repeated call at an unchanged size leaves the buttons alone.
    if (layoutBounds == getLocalBounds())
        return;
    layoutBounds = getLocalBounds();
    const auto cells = computeCells (getWidth(), getHeight());
    for (int k = 0; k < 4; ++k)
        buttons[k]->setBounds (cells[(size_t) k]);
}

//==============================================================================
void BlkSnapButton::mouseDown (const juce::MouseEvent& e)
{
    // The kind of press is remembered for mouseUp(), which has to swallow the matching release:
    // the base button never saw this press.
    rightPress = e.mods.isRightButtonDown();
    if (rightPress)
    {
        // Outside an editor no menu opens, but the right press is still consumed and selects
        // nothing.
        if (auto* editor = NoxEditorAccess::of (*this))
            editor->showBlockSnapshotCopyMenu (blockIndex, snapshotIndex, this);
        return;
    }
    juce::TextButton::mouseDown (e);
}

// Swallows the release of a right press and clears the flag; other releases go to the base class,
// where they complete the click.
void BlkSnapButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightPress)
    {
        rightPress = false;
        return;
    }
    juce::TextButton::mouseUp (e);
}

//==============================================================================
namespace
{
juce::StringArray snapshotTexts()
{
    juce::StringArray t;
    for (int i = 1; i <= 8; ++i)
        t.add (juce::String (i));
    return t;
}
} // namespace

SnapButton::SnapButton (int block)
    : NoxRadioGroupPanel (snapshotTexts(), "Snap Index",
                          [block] (int i) {
                              // This runs inside the base class constructor, before the member
                              // blockIndex is initialised, which is why the lambda captures the
                              // constructor argument by value.
                              auto* b = new BlkSnapButton();
                              b->blockIndex = block;
                              b->snapshotIndex = i;
                              return b;
                          }),
      blockIndex (block)
{
    for (auto* b : buttons)
        b->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
}

std::array<juce::Rectangle<int>, 8> SnapButton::computeCells (int w, int h)
{
    // Eight equal cells with seven gaps of at least one pixel, centred. At a width of 210 a cell
    // is 23, a gap is 3 and x starts at (210 - 21 - 184) / 2 = 2, so the cells begin at 2, 28, 54
    // and so on, and the last one ends at 207.
    const int cell = truncMul (0.11f, w);
    const int s = juce::jmax (1, truncMul (0.15f, cell));
    int x = (w - 7 * s - 8 * cell) / 2;
    std::array<juce::Rectangle<int>, 8> r {};
    for (int k = 0; k < 8; ++k)
    {
        r[(size_t) k] = { x, 0, cell, nonNegative (h) };
        x += cell + s;
    }
    return r;
}

void SnapButton::resized()
{
    if (layoutBounds == getLocalBounds())
        return;
    layoutBounds = getLocalBounds();
    const auto cells = computeCells (getWidth(), getHeight());
    for (int k = 0; k < 8; ++k)
        buttons[k]->setBounds (cells[(size_t) k]);
}

void SnapButton::buttonClicked (juce::Button* b)
{
    // The base class goes first, so this block's own snapshot is handled before the choice is
    // passed on to the others.
    NoxRadioGroupPanel::buttonClicked (b);
    auto* snap = dynamic_cast<BlkSnapButton*> (b);
    // The choice spreads only if the clicked button is lit after that handling and Shift is held.
    if (snap == nullptr || ! snap->getToggleState() || ! readModifiers().isShiftDown())
        return;
    const int d = snap->snapshotIndex;
    if (! juce::isPositiveAndBelow (blockIndex, 8) || ! juce::isPositiveAndBelow (d, 8))
        return;
    // The search for other blocks starts at the enclosing view panel, so blocks outside that view
    // are not touched.
    auto* view = findParentComponentOfClass<SeqBlockViewPanel>();
    if (view == nullptr)
        return;
    juce::Array<NoxDRAV2_SeqBlockUnitPanel*> blocks;
    collectBlockEditors (*view, blocks);
    // Setting each hidden slider takes the same route as a click in that block. The synchronous
    // notification lets its listeners, the parameter binding included, react before the loop moves
    // on. This block is skipped because the base class has already dealt with it.
    for (auto* block : blocks)
        if (block->blockIndex != blockIndex)
            block->controlPanel.snapshotGroup.hiddenSlider.setValue (d, juce::sendNotificationSync);
}

//==============================================================================
BlkArrowButton::BlkArrowButton()
{
    backgroundColour = palette->getColour (0);
    const juce::String tip ("Step Rotate :  '<' = rotates step value left, '>' = rotates step values right ");
    // Mode 0 is left and 1 is right; the same number picks the text, the joined edge and the
    // direction handed to the processor.
    int mode = 0;
    for (auto* b : { &leftButton, &rightButton })
    {
        b->setLookAndFeel (&*buttonLook);
        b->setButtonText (mode == 0 ? "<" : ">");
        b->setRadioGroupId (radioGroupId);
        b->setConnectedEdges (mode == 0 ? juce::Button::ConnectedOnRight : juce::Button::ConnectedOnLeft);
        setFlatColours (*b, palette->getColour (10), palette->getColour (0), palette->getColour (13),
                        palette->getColour (12));
        b->setTooltip (tip);
        // mode is captured by value because the loop goes on to change it. The control panel and
        // processor are looked up at click time, since this component has no parent yet while it
        // is being constructed.
        b->onClick = [this, mode] {
            auto* control = findParentComponentOfClass<NoxDRAV2_BlockControlPanel>();
            auto* processor = NoxEditorAccess::processorOf (*this);
            if (control != nullptr && processor != nullptr)
                processor->shiftBlockSteps (control->blockIndex, mode);
        };
        addAndMakeVisible (b);
        ++mode;
    }
}

void BlkArrowButton::resized()
{
    // A one-pixel border surrounds two equal halves. At a width of 41 each half is 19 wide, the
    // left one starting at 1 and the right one at 20, and the odd pixel joins the right margin.
    const int w = nonNegative ((getWidth() - 2) / 2);
    const int h = nonNegative (getHeight() - 2);
    leftButton.setBounds (1, 1, w, h);
    rightButton.setBounds (1 + w, 1, w, h);
}

//==============================================================================
RCButton::RCButton (int row) : rowId (row)
{
    const auto info = rcRowInfo (rowId);
    // Mode 0 randomises and 1 clears, both for the text here and for the processor call below.
    int mode = 0;
    for (auto* b : { &randomiseButton, &clearButton })
    {
        b->setLookAndFeel (&*buttonLook);
        b->setButtonText (mode == 0 ? "R" : "C");
        b->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        setFlatColours (*b, juce::Colour (0xff909090), palette->getColour (0), palette->getColour (info.paletteColour),
                        juce::Colour (0xff121212));
        b->setTooltip (info.tooltip);
        b->onClick = [this, mode] {
            // Without an enclosing control panel there is no block to act on.
            auto* control = findParentComponentOfClass<NoxDRAV2_BlockControlPanel>();
            auto* processor = NoxEditorAccess::processorOf (*this);
            // The processor works by parameter kind, not by row, so the row id is translated
            // first; a negative kind makes the click do nothing.
            const int kind = indexMap->kindForRow (rowId);
            if (control != nullptr && processor != nullptr && kind >= 0)
                processor->randomiseParameters (control->blockIndex, kind, mode);
        };
        addAndMakeVisible (b);
        ++mode;
    }
}

void RCButton::resized()
{
    // Each button takes 45% of the height, anchored to the top and bottom edges, so the gap
    // absorbs the rounding. At a height of 50 both are 22 high and the gap is 6.
    const int h = truncMul (0.45f, getHeight());
    randomiseButton.setBounds (0, 0, getWidth(), h);
    clearButton.setBounds (0, getHeight() - h, getWidth(), h);
}

RCPanel::RCPanel()
{
    backgroundColour = palette->getColour (0);
    // These are row ids in screen order, so a position in pairs is not a row id: pairs[1] holds
    // row 6 (step on/off) and pairs[2] holds row 1 (octave).
    for (int id : { 0, 6, 1, 2, 3, 4, 5 })
        addAndMakeVisible (pairs.add (new RCButton (id)));
}

std::array<juce::Rectangle<int>, 7> RCPanel::computeCells (int w, int h)
{
    // Seven cells and six gaps, centred. At a width of 310 a cell is 37, a gap is 7 and x starts
    // at (310 - 42 - 259) / 2 = 4, so the cells step by 44 pixels.
    const int cell = truncMul (0.12f, w);
    const int s = truncMul (0.21f, cell);
    int x = (w - 6 * s - 7 * cell) / 2;
    std::array<juce::Rectangle<int>, 7> r {};
    for (int k = 0; k < 7; ++k)
    {
        r[(size_t) k] = { x, 1, cell, nonNegative (h - 2) };
        x += cell + s;
    }
    return r;
}

void RCPanel::resized()
{
    if (layoutBounds == getLocalBounds())
        return;
    layoutBounds = getLocalBounds();
    const auto cells = computeCells (getWidth(), getHeight());
    for (int k = 0; k < 7; ++k)
        pairs[k]->setBounds (cells[(size_t) k]);
}

//==============================================================================
juce::String NoxDRAV2_BlockControlPanel::clockText (double v) { return "x" + juce::String ((int) v + 1); }

// The value is a zero-based index and any fraction is cut off: 0 gives "Size 1" and 7 gives "Size
// 8".
juce::String NoxDRAV2_BlockControlPanel::sizeText (double v) { return "Size " + juce::String ((int) v + 1); }

NoxDRAV2_BlockControlPanel::NoxDRAV2_BlockControlPanel (int block)
    : blockIndex (block), snapshotGroup (block)
{
    backgroundColour = palette->getColour (0);

    // The shared look objects are declared before the controls that use them, so they are
    // destroyed after them.
    numberLabel.setLookAndFeel (&*numberLook);
    numberLabel.setText (juce::String (blockIndex + 1), juce::dontSendNotification);
    numberLabel.setEditable (false, false, false);
    numberLabel.setColour (juce::Label::textColourId, juce::Colour (0xff9f9f9f));
    numberLabel.setColour (juce::Label::backgroundColourId, palette->getColour (0));
    addAndMakeVisible (numberLabel);

    addAndMakeVisible (directionGroup);
    addAndMakeVisible (snapshotGroup);
    addAndMakeVisible (rcPanel);
    addAndMakeVisible (arrowButtons);

    for (auto* box : { &clockBox, &sizeBox })
    {
        box->setLookAndFeel (&*numberBoxLook);
        box->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        box->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        box->setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
        box->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        box->getProperties().set ("fontsize", 0.8);
        box->setColour (juce::Slider::backgroundColourId, palette->getColour (0));
        box->setColour (juce::Slider::trackColourId, palette->getColour (0));
        box->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff505050));
        box->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
        addAndMakeVisible (box);
    }
    clockBox.setTooltip ("Clock Multiplier  :  multiplies clock speed");
    sizeBox.setTooltip ("Step Size  :  sets the step size of this sequencer block");

    sizeFollower.setLookAndFeel (&*menuLook);
    for (int i = 1; i <= 8; ++i)
        sizeFollower.addItem ("Size " + juce::String (i), i);
    sizeFollower.setEditableText (false);
    sizeFollower.setJustificationType (juce::Justification::centred);
    sizeFollower.setScrollWheelEnabled (true);
    sizeFollower.setColour (juce::ComboBox::backgroundColourId, palette->getColour (0));
    sizeFollower.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    sizeFollower.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff606060));
    // The zero-based item index serves directly as the index of the last step: "Size 4" is index
    // 3, so steps 0 to 3 show. The index is -1 when nothing is selected, and the block editor is
    // then left alone.
    sizeFollower.onChange = [this] {
        if (auto* editor = findParentComponentOfClass<NoxDRAV2_SeqBlockUnitPanel>())
        {
            const int index = sizeFollower.getSelectedItemIndex();
            if (index >= 0)
                editor->setLastStep (index);
        }
    };
    addChildComponent (sizeFollower);

    // The second argument includes nested children, so mouse events on the buttons and number
    // boxes inside this panel reach gestures too.
    addMouseListener (&gestures, true);
}

NoxDRAV2_BlockControlPanel::~NoxDRAV2_BlockControlPanel()
{
    // Teardown first cuts the listener and the callback that reaches up to the block editor, then
    // drops the bindings, all while the controls still exist.
    removeMouseListener (&gestures);
    sizeFollower.onChange = nullptr;
    comboAttachments.clear();
    sliderAttachments.clear();
}

void NoxDRAV2_BlockControlPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    // Parameter ids count blocks from 1, so block 0 uses "blk1_seqsize", "blk1_seqdir" and so on.
    // If the size parameter is absent the method returns before touching existing bindings.
    const juce::String stem = "blk" + juce::String (blockIndex + 1);
    if (state.getParameter (stem + "_seqsize") == nullptr)
        return;
    // Old bindings go first, so a second call does not leave a control bound twice.
    comboAttachments.clear();
    sliderAttachments.clear();

    // sizeFollower and sizeBox share one parameter: the box edits it and the follower passes each
    // change to the block editor. The binding spreads the parameter range over the number of
    // items, so the eight items must already be in the list.
    comboAttachments.add (new juce::AudioProcessorValueTreeState::ComboBoxAttachment (state, stem + "_seqsize", sizeFollower));
    directionGroup.attachToParameters (state, stem + "_seqdir");
    snapshotGroup.attachToParameters (state, stem + "_snap");

    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, stem + "_seqsize", sizeBox));
    // Set after the attachment is made, because a SliderAttachment installs its own text function
    // in its constructor and would replace this one.
    sizeBox.textFromValueFunction = [] (double v) { return sizeText (v); };
    sizeBox.setComponentID (stem + "_seqsize");
    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, stem + "_seqdiv", clockBox));
    clockBox.textFromValueFunction = [] (double v) { return clockText (v); };
    clockBox.setComponentID (stem + "_seqdiv");
    // The text written during attachment came from the attachment's own function, so both boxes
    // are refreshed with the new ones.
    sizeBox.updateText();
    clockBox.updateText();
    repaint();
}

NoxDRAV2_BlockControlPanel::Layout NoxDRAV2_BlockControlPanel::computeLayout (int W, int H)
{
    Layout r;
    // The height is cut into a top strip d, a bottom part m and a middle part that gets the rest.
    // With H = 110, d is 31, m is 49 and the middle is 30.
    const int d = juce::jmin (H, truncMul (0.29f, H));
    const int stripH = d < 3 ? 0 : d - 2;
    // T is the usable height of the top row, after two pixels and a further tenth (at least one
    // pixel) are taken off: d = 31 gives stripH = 29 and T = 27.
    const int T = nonNegative (stripH - juce::jmax (1, truncMul (0.1f, stripH)));

    const int m = juce::jmin (H - d, truncMul (0.45f, H));
    // Two pixels stay free above and below. With H = 110 and m = 49 the column starts at 63 and is
    // 45 high; below m = 5 it gets no height.
    r.rcColumn = { 0, H - m + 2, W, m < 5 ? 0 : m - 4 };

    // The middle row is padded by k above and below, taken from T: T = 27 gives k = 4, so the 30
    // pixels leave a height of 22 starting at 35.
    const int k = truncMul (0.17f, T);
    const int y = d + k;
    const int h = nonNegative ((H - d - m) - 2 * k);
    // The right 22% of the width belongs to the arrows, a tenth of it being the gap before them. W
    // = 310 gives u = 68, snapshots 242 wide and arrows from 248 with a width of 62.
    const int u = juce::jmin (W, truncMul (0.22f, W));
    r.snapshots = { 0, y, nonNegative (W - u), h };
    const int v = juce::jmin (u, truncMul (0.1f, u));
    r.arrows = { W - u + v, y, nonNegative (u - v), h };

    const int g = juce::jmax (1, truncMul (0.03f, W));
    // The number label takes its width from the row height, which keeps it nearly square. The
    // controls after it share the width that remains.
    const int s = juce::jmin (W, truncMul (0.95f, T));
    r.numberLabel = { 0, 1, s, T };
    const int dw = juce::jmin (W - s, truncMul (0.43f, W));
    r.direction = { s + g, 1, nonNegative (dw), T };
    const int cx = s + dw + 2 * g;
    // The clock box takes 36% of what the label and direction leave, less one gap. With W = 310
    // and T = 27 it starts at 176 and is 45 wide.
    r.clockBox = { cx, 1, nonNegative (truncMul (0.36f, W - s - dw) - g), T };
    // The size box absorbs the rounding of the others by running to two pixels before the right
    // edge: from 230 with a width of 78 in the same example.
    const int sx = r.clockBox.getRight() + g;
    r.sizeBox = { sx, 1, nonNegative (W - 2 - sx), T };
    return r;
}

void NoxDRAV2_BlockControlPanel::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void NoxDRAV2_BlockControlPanel::resized()
{
    // The rectangles must be recomputed before they are applied below.
    layout();
    numberLabel.setBounds (cells.numberLabel);
    directionGroup.setBounds (cells.direction);
    clockBox.setBounds (cells.clockBox);
    sizeBox.setBounds (cells.sizeBox);
    snapshotGroup.setBounds (cells.snapshots);
    arrowButtons.setBounds (cells.arrows);
    rcPanel.setBounds (cells.rcColumn);
}

void NoxDRAV2_BlockControlPanel::layout()
{
    // Only fills cells; the children do not move until resized() applies them.
    cells = computeLayout (getWidth(), getHeight());
    layoutBounds = getLocalBounds();
}
