/*
 * Stacks the rows of one sequence block and keeps them on the same step count and parameter
 * naming. The block panel computes rectangles for its rows from its own size, builds the parameter
 * id stems from its block index, and passes the last step on to the step rows. The two small row
 * classes here, step numbers and step locks, each divide their width into cells for the steps in
 * use. In both, setLastStep() changes which cells exist and therefore runs the layout again
 * itself.
 */
#include "gui/sequencer/NoxDRAV2_SeqBlockUnitPanel.h"

namespace
{
using SeqStepCells::nonNegative;
using SeqStepCells::truncMul;
} // namespace

//==============================================================================
StepPosPanel::StepPosPanel()
{
    backgroundColour = palette->getColour (0);
    for (int k = 0; k < 8; ++k)
    {
        auto& l = labels[(size_t) k];
        l.setLookAndFeel (&*labelLook);
        l.setText (juce::String (k + 1), juce::dontSendNotification);
        l.setEditable (false, false, false);
        l.setJustificationType (juce::Justification::centred);
        l.setColour (juce::Label::backgroundColourId, palette->getColour (0));
        l.setColour (juce::Label::textColourId, juce::Colour (0xff808080));
        addAndMakeVisible (l);
    }
    // Starts with steps 0 to 3 showing, since the last step is a zero-based index that is itself
    // included.
    setLastStep (3);
}

// Moves the highlight to a step from 0 to 7. A negative step clears it, and a step above 7 is
// ignored, so the previous highlight stays.
void StepPosPanel::setPlayingStep (int step)
{
    if (step < 0)
    {
        clearPlayingStep();
        return;
    }
    if (step > 7)
        return;
    // Only the previously marked label needs its colour back, which is why playingStep must always
    // name the highlighted one, or be -1 for none.
    if (playingStep >= 0 && playingStep != step)
        labels[(size_t) playingStep].setColour (juce::Label::backgroundColourId, palette->getColour (0));
    labels[(size_t) step].setColour (juce::Label::backgroundColourId, juce::Colour (playingColour));
    playingStep = step;
}

void StepPosPanel::clearPlayingStep()
{
    if (playingStep >= 0)
        labels[(size_t) playingStep].setColour (juce::Label::backgroundColourId, palette->getColour (0));
    playingStep = -1;
    repaint();
}

void StepPosPanel::setLastStep (int n)
{
    lastStep = SeqStepCells::clampStep (n);
    for (int k = 0; k < 8; ++k)
    {
        labels[(size_t) k].setEnabled (k <= lastStep);
        labels[(size_t) k].setVisible (k <= lastStep);
    }
    // The panel's size has not changed, so JUCE would not call resized() by itself, yet the cells
    // depend on lastStep.
    resized();
}

void StepPosPanel::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void StepPosPanel::resized()
{
    layout();
    // Hidden labels keep their old bounds; they get new ones when a larger last step brings them
    // back.
    for (int k = 0; k <= lastStep; ++k)
        labels[(size_t) k].setBounds (cells[(size_t) k]);
}

void StepPosPanel::layout()
{
    // Recomputed on each call, without a bounds check, because lastStep can change while the size
    // stays the same.
    cells = SeqStepCells::centredCells (SeqStepCells::innerArea (getWidth(), getHeight()), lastStep);
    layoutBounds = getLocalBounds();
}

//==============================================================================
StepLockPanel::StepLockPanel()
{
    backgroundColour = palette->getColour (0);
    const auto accent = palette->getColour (3);
    // Darkens the accent to about 77 percent per channel and keeps its alpha; the cast drops the
    // fraction, so a red of 200 becomes 153.
    const auto on = juce::Colour ((juce::uint8) (accent.getRed() * 0.7692308f), (juce::uint8) (accent.getGreen() * 0.7692308f),
                                  (juce::uint8) (accent.getBlue() * 0.7692308f), accent.getAlpha());
    for (auto& b : buttons)
    {
        b.setLookAndFeel (&*buttonLook);
        b.setButtonText ("Lock");
        b.setClickingTogglesState (true);
        b.setTooltip ("Step Lock  :  if lock is active,  that step will not be affected by randomize action");
        b.setColour (juce::TextButton::buttonColourId, palette->getColour (0));
        b.setColour (juce::TextButton::buttonOnColourId, on);
        b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff484848));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffeeeeee));
        addAndMakeVisible (b);
    }
    // The buttons cover the places being clicked, so the true is needed for the listener to
    // receive their mouse events as well as the panel's own.
    addMouseListener (&gestures, true);
    setLastStep (3);
}

StepLockPanel::~StepLockPanel()
{
    // The listener is unhooked and the attachments are deleted while the buttons they refer to
    // still exist.
    removeMouseListener (&gestures);
    attachments.clear();
}

// Links each button to the id made of the stem and a step number counted from 1, so
// "blk1_lock_stp" gives "blk1_lock_stp1" to "blk1_lock_stp8". A step without such a parameter is
// skipped and its button stays unlinked.
void StepLockPanel::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& idStem)
{
    // Old links go first, so a repeated call never leaves a button with two attachments.
    attachments.clear();
    for (int k = 0; k < 8; ++k)
    {
        const auto id = idStem + juce::String (k + 1);
        if (state.getParameter (id) == nullptr)
            continue;
        attachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (state, id, buttons[(size_t) k]));
        buttons[(size_t) k].setComponentID (id);
    }
}

// Hides and disables the buttons past the last step but leaves their toggle states and attachments
// alone, so a lock is still set when its step returns.
void StepLockPanel::setLastStep (int n)
{
    lastStep = SeqStepCells::clampStep (n);
    for (int k = 0; k < 8; ++k)
    {
        buttons[(size_t) k].setEnabled (k <= lastStep);
        buttons[(size_t) k].setVisible (k <= lastStep);
    }
    resized();
}

void StepLockPanel::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void StepLockPanel::resized()
{
    layout();
    for (int k = 0; k <= lastStep; ++k)
        buttons[(size_t) k].setBounds (cells[(size_t) k]);
}

void StepLockPanel::layout()
{
    cells = SeqStepCells::centredCells (SeqStepCells::innerArea (getWidth(), getHeight()), lastStep);
    layoutBounds = getLocalBounds();
}

//==============================================================================
NoxDRAV2_SeqBlockUnitPanel::NoxDRAV2_SeqBlockUnitPanel (int index) : blockIndex (index), controlPanel (index)
{
    backgroundColour = palette->getColour (0);
    addAndMakeVisible (controlPanel);
    addAndMakeVisible (toggleRows);
    addAndMakeVisible (positionRow);
    addAndMakeVisible (lockRow);
    // The array owns the rows, and a row's position in it equals its row index.
    // attachToParameters() and resized() rely on that match.
    for (int r = 0; r < 6; ++r)
        addAndMakeVisible (sliderRows.add (new NoxDRAV2_MSliderPanel (r)));
}

NoxDRAV2_SeqBlockUnitPanel::Layout NoxDRAV2_SeqBlockUnitPanel::computeLayout (int W, int H)
{
    Layout r;
    const int mx = truncMul (0.014f, W);
    const int my = truncMul (0.012f, H);
    r.control = { mx, my, nonNegative (W - 2 * mx), nonNegative (truncMul (0.125f, H)) };
    // U, the control height, is the unit for the row heights and gaps below, so vertical sizes
    // depend on H alone. At H = 600, U is 75, the gap about 3, the toggle row about 30 and slider
    // row 1 about 52.
    const int U = r.control.getHeight();
    const int gap = truncMul (0.05f, U);
    r.position = { mx, r.control.getBottom() + gap, r.control.getWidth(), truncMul (0.16f, U) };

    const int dx = truncMul (0.015f, W);
    const int x = mx + dx;
    const int w = nonNegative (r.control.getWidth() - 2 * dx);
    r.sliderRows[0] = { x, r.position.getBottom() + gap, w, U };
    r.toggles = { x, r.sliderRows[0].getBottom() + gap, w, truncMul (0.41f, U) };
    r.sliderRows[1] = { x, r.toggles.getBottom() + gap, w, truncMul (0.7f, U) };
    // Each row starts from the bottom of the one before it, so they have to be computed in this
    // order.
    for (int row = 2; row < 6; ++row)
        r.sliderRows[(size_t) row] = { x, r.sliderRows[(size_t) row - 1].getBottom() + gap, w, U };

    int ly = r.sliderRows[5].getBottom() + gap + 1;
    int lh = truncMul (1.2f, r.position.getHeight());
    // Keeps the lock row inside the panel with one pixel free at the bottom, shrinking it to zero
    // height if need be. At H = 600 it starts near 579 and is 14 high, ending at 593, so nothing
    // is cut.
    if (ly + lh >= H - 1)
    {
        ly = juce::jmin (ly, H - 1);
        lh = nonNegative (H - 1 - ly);
    }
    r.lock = { mx, ly, r.control.getWidth(), lh };
    return r;
}

void NoxDRAV2_SeqBlockUnitPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    // Block indices start at 0 but parameter ids at 1, so index 0 gives "blk1".
    const juce::String stem = "blk" + juce::String (blockIndex + 1);
    controlPanel.attachToParameters (state);
    toggleRows.onOffRow.attachToParameters (state, stem + "_onoff_stp");
    toggleRows.tieRow.attachToParameters (state, stem + "_tie_stp");
    for (int r = 0; r < sliderRows.size(); ++r)
        sliderRows[r]->attachToParameters (state, stem + NoxDRAV2_MSliderPanel::rowInfo (r).suffix);
    lockRow.attachToParameters (state, stem + "_lock_stp");
}

// Takes the zero-based index of the last step, so 3 means four steps. The value is passed on as it
// comes; the number and lock rows clamp it themselves.
void NoxDRAV2_SeqBlockUnitPanel::setLastStep (int n)
{
    for (auto* row : sliderRows)
        row->setLastStep (n);
    toggleRows.onOffRow.setLastStep (n);
    toggleRows.tieRow.setLastStep (n);
    positionRow.setLastStep (n);
    lockRow.setLastStep (n);
}

void NoxDRAV2_SeqBlockUnitPanel::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void NoxDRAV2_SeqBlockUnitPanel::resized()
{
    // Has to run first, since the bounds below come from the cells it fills.
    layout();
    controlPanel.setBounds (cells.control);
    positionRow.setBounds (cells.position);
    toggleRows.setBounds (cells.toggles);
    lockRow.setBounds (cells.lock);
    for (int r = 0; r < sliderRows.size(); ++r)
        sliderRows[r]->setBounds (cells.sliderRows[(size_t) r]);
}

void NoxDRAV2_SeqBlockUnitPanel::layout()
{
    cells = computeLayout (getWidth(), getHeight());
    layoutBounds = getLocalBounds();
}
