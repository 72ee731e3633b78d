/*
 * Shows and edits one row of step values as up to eight vertical bars with a text label under
 * each. The bars ignore the mouse themselves: the panel receives the events, finds the bar under
 * the pointer and forwards them, so one drag can draw across several steps. The bar being edited
 * is kept in current between events and has to be dropped once it is released or hidden. Bound
 * bars write to their parameters, and any bar change queues one asynchronous refresh of the
 * labels. setLastStep() decides how many bars are shown and lays the row out again.
 */
#include "gui/sequencer/NoxDRAV2_MSliderPanel.h"

#include "gui/sequencer/NoxDRAV2_UserEdit.h"

#include <cmath>

namespace
{
// The order is the row index, and other code relies on it: valueText() switches on it, row 1 gets
// the taller label strip and row 5 snaps to its centre.
const NoxDRAV2_MSliderPanel::RowInfo rowTable[6] = {
    { "Pitch", "_pitch_stp", 2, false, "Step Pitch  :  sets the pitch of each step" },
    { "Oct", "_oct_stp", 4, true, "Step Octave  :  sets the octave of each step (-2 to +2)" },
    { "Velo", "_vel_stp", 5, false, "Step Velocity  :  sets the velocity of each step" },
    { "Gate", "_gate_stp", 6, false, "Step Gate  :  sets the gate of each step (0~100%)" },
    { "Prob", "_prob_stp", 7, false, "Step Probability  :  sets the trigger probability of each step (0~100%)" },
    { "Shift", "_shift_stp", 8, true, "Step Shift  :  sets the timing shift factor of each step (-100~+100%)" },
};

int clampRow (int row) noexcept { return juce::jlimit (0, 5, row); }

// Only positive numbers get an added sign; zero stays "0" and negative numbers bring their own.
juce::String signedText (int v) { return v > 0 ? "+" + juce::String (v) : juce::String (v); }

juce::Colour rowColourOf (int row)
{
    const juce::SharedResourcePointer<GuiColourPalette> palette;
    return palette->getColour (rowTable[clampRow (row)].paletteColour);
}
} // namespace

//==============================================================================
double NoxDRAV2_MSliderPanel::SnapSlider::snapValue (double attemptedValue, DragMode)
{
    // Makes an exact zero easy to hit on a centred row: 0.48 becomes 0.5, which the shift row
    // shows as 0. The limits themselves, 0.47 and 0.53, are not snapped.
    if (centreSnap && attemptedValue > 0.47 && attemptedValue < 0.53)
        return 0.5;
    return attemptedValue;
}

const NoxDRAV2_MSliderPanel::RowInfo& NoxDRAV2_MSliderPanel::rowInfo (int rowIndex)
{
    return rowTable[clampRow (rowIndex)];
}

juce::String NoxDRAV2_MSliderPanel::valueText (int rowIndex, float v, const juce::StringArray& names)
{
    // Converting NaN or infinity to int is undefined in C++, so such values give an empty text
    // before any cast.
    if (! std::isfinite (v))
        return {};
    switch (clampRow (rowIndex))
    {
        case 0:
        {
            // An index outside the names (a value outside the range) shows nothing.
            const int i = (int) v;
            return juce::isPositiveAndBelow (i, names.size()) ? names[i] : juce::String();
        }
        // Octave values 0 to 4 are shown as -2 to +2, so 3 reads "+1".
        case 1: return signedText ((int) v - 2);
        // The factor stays just under 128 so that a full bar gives 127 and not 128; 0.5 gives 63.
        case 2: return juce::String ((int) std::floor (v * 127.9999f));
        // Gate and probability share the percentage text. A factor just under 101 lets only the
        // very top reach 100, and 0.5 gives 50.
        case 3:
        case 4: return juce::String ((int) std::floor (v * 100.9999f));
        // Shift maps 0 to 1 onto -100 to +100: 0.25 gives "-50", 0.5 gives "0" and 0.75 gives
        // "+50".
        default: return signedText ((int) std::floor (v * 200.0f - 100.0f));
    }
}

NoxDRAV2_MSliderPanel::Layout NoxDRAV2_MSliderPanel::computeLayout (int row, int width, int height, int n)
{
    using namespace SeqStepCells;
    const bool oct = clampRow (row) == 1;
    const float k = oct ? 0.28f : 0.18f;
    // n is the index of the last step, not a count: 3 means four bars.
    n = clampStep (n);

    Layout r;
    r.inner = innerArea (width, height);
    const int ih = r.inner.getHeight();
    // The label strip is cut from the bottom and the bars get the height above it. An inner height
    // of 110 gives a strip of 19 and hh = 91 on a normal row.
    const int t = juce::jmin (ih, truncMul (k, ih));
    r.strip = { r.inner.getX(), r.inner.getY() + ih - t, r.inner.getWidth(), t };
    const int hh = ih - t;

    const int g = juce::jmax (1, truncMul (0.05f, hh));
    const int top = r.inner.getY() + g;
    const int bottom = truncMul (0.95f, hh);
    // In a very low panel the top margin can pass the bottom limit. The start is then held at the
    // limit and the height becomes 0. With hh = 91 and an inner top of 1, the bars run from 5 to
    // 86.
    const int sliderY = juce::jmin (bottom, top);
    const int sliderH = nonNegative (bottom - top);

    const auto c = centredCells ({ r.inner.getX(), sliderY, r.inner.getWidth(), sliderH }, n);
    // Only the cells up to n are filled; each label takes its x position and width from its bar,
    // so the two stay aligned.
    for (int j = 0; j <= n; ++j)
    {
        r.sliders[(size_t) j] = c[(size_t) j];
        const int lh = r.strip.getHeight() < 3 ? 0 : r.strip.getHeight() - 2;
        r.labels[(size_t) j] = { c[(size_t) j].getX(), r.strip.getY() + 1, c[(size_t) j].getWidth(), lh };
    }

    const float d = oct ? 0.11f : 0.09f;
    const float e = oct ? 0.43f : 0.23f;
    const int iw = r.inner.getWidth();
    const int tx = truncMul (0.8f, iw);
    // The title lies over the right end of the bar area, between 80% and 98% of the inner width.
    r.title = { tx, r.inner.getY() + truncMul (d, hh), nonNegative (truncMul (0.98f, iw) - tx),
                nonNegative (truncMul (e, hh)) };
    return r;
}

//==============================================================================
NoxDRAV2_MSliderPanel::NoxDRAV2_MSliderPanel (int index)
    : rowIndex (clampRow (index)), rowName (rowTable[rowIndex].title), rowColour (rowColourOf (rowIndex))
{
    const auto& info = rowTable[rowIndex];
    backgroundColour = palette->getColour (0);
    setName (rowName);
    setTooltip (info.tooltip);
    // Default names for the pitch row until setNoteNames() replaces them; the other rows do not
    // use names.
    if (rowIndex == 0)
        noteNames = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    titleLabel.setLookAndFeel (&*titleLook);
    titleLabel.setText (rowName, juce::dontSendNotification);
    titleLabel.getProperties().set ("index", rowIndex);
    titleLabel.setEditable (false, false, false);
    // The title overlaps the bars, so it must let the mouse through to the panel, as must the
    // outline below.
    titleLabel.setInterceptsMouseClicks (false, false);
    titleLabel.setJustificationType (juce::Justification::topRight);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb8b8b8));
    addAndMakeVisible (titleLabel);

    outline.setFill (rowColour);
    outline.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (outline);

    for (int k = 0; k < 8; ++k)
    {
        auto& s = sliders[(size_t) k];
        s.setName (rowName);
        // The two looks have different types, so one is cast to their common base for the
        // conditional to compile.
        s.setLookAndFeel (info.octaveLook ? static_cast<juce::LookAndFeel*> (&*octaveBarLook) : &*barLook);
        s.setSliderStyle (juce::Slider::LinearBarVertical);
        s.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // Essential to the editing scheme: with clicks ignored here, the panel's own mouse
        // handlers get them and can switch bars in mid-drag.
        s.setInterceptsMouseClicks (false, false);
        // This range holds until a bar is bound; the attachment then installs the parameter's own
        // range, which lets pitch and octave use whole numbers.
        s.setRange (0.0, 1.0, 0.001);
        s.addListener (this);
        s.setColour (juce::Slider::backgroundColourId, palette->getColour (0));
        s.setColour (juce::Slider::trackColourId, rowColour);
        s.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
        s.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x00000000));
        s.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0x00000000));
        s.centreSnap = rowIndex == 5;
        // Refreshes the label at the end of a drag without waiting for the queued update.
        s.onDragEnd = [this, k] { updateValueText (k); };
        addAndMakeVisible (s);

        auto& l = valueLabels[(size_t) k];
        l.setName (rowName);
        l.setLookAndFeel (&*valueLook);
        l.setEditable (false, false, false);
        l.setJustificationType (juce::Justification::centred);
        l.setColour (juce::Label::backgroundColourId, palette->getColour (0));
        l.setColour (juce::Label::textColourId, juce::Colour (0xffb9b9b9));
        addAndMakeVisible (l);
    }
    // Starts with four steps; this also sets visibility and runs the first layout.
    setLastStep (3);
}

NoxDRAV2_MSliderPanel::~NoxDRAV2_MSliderPanel()
{
    // Cuts each route back into this object, the queued refresh, the drag callbacks and the
    // listeners, and then releases the bindings while the sliders still exist.
    cancelPendingUpdate();
    current = nullptr;
    for (auto& s : sliders)
    {
        s.onDragEnd = nullptr;
        s.removeListener (this);
    }
    attachments.clear();
}

void NoxDRAV2_MSliderPanel::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& idStem)
{
    attachments.clear();
    for (int k = 0; k < 8; ++k)
    {
        const auto id = idStem + juce::String (k + 1);
        // A missing parameter leaves its bar unbound and its label empty, and the remaining steps
        // are still tried.
        if (state.getParameter (id) == nullptr)
            continue;
        attachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, id, sliders[(size_t) k]));
        // The ID must be set before the text update, which skips a bar without one.
        sliders[(size_t) k].setComponentID (id);
        updateValueText (k);
    }
}

void NoxDRAV2_MSliderPanel::setLastStep (int n)
{
    lastStep = SeqStepCells::clampStep (n);
    for (int k = 0; k < 8; ++k)
    {
        const bool shown = k <= lastStep;
        sliders[(size_t) k].setVisible (shown);
        sliders[(size_t) k].setEnabled (shown);
        valueLabels[(size_t) k].setVisible (shown);
        valueLabels[(size_t) k].setEnabled (shown);
    }
    // A bar hidden in the middle of an edit must not receive the later events of that gesture.
    if (current != nullptr && ! current->isVisible())
        current = nullptr;
    for (int k = 0; k < 8; ++k)
        updateValueText (k);
    // Called directly because the panel keeps its size while the bars change theirs with the step
    // count.
    resized();
}

void NoxDRAV2_MSliderPanel::updateValueText (int step)
{
    if (! juce::isPositiveAndBelow (step, 8))
        return;
    // The labels stay empty until the step is bound to its parameter.
    if (sliders[(size_t) step].getComponentID().isEmpty())
        return;
    valueLabels[(size_t) step].setText (valueText (rowIndex, (float) sliders[(size_t) step].getValue(), noteNames),
                                        juce::dontSendNotification);
}

void NoxDRAV2_MSliderPanel::setNoteNames (const juce::StringArray& names)
{
    // A list of any other length is ignored and the old names stay.
    if (names.size() != 12)
        return;
    noteNames = names;
    ++noteNameRefreshCount;
    // The labels are rewritten immediately, which makes an update already queued redundant.
    cancelPendingUpdate();
    handleAsyncUpdate();
}

void NoxDRAV2_MSliderPanel::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void NoxDRAV2_MSliderPanel::resized()
{
    layout();
    // Hidden bars keep their old bounds; setLastStep() lays the row out again when it shows more.
    for (int k = 0; k <= lastStep; ++k)
    {
        sliders[(size_t) k].setBounds (cells.sliders[(size_t) k]);
        valueLabels[(size_t) k].setBounds (cells.labels[(size_t) k]);
    }
    titleLabel.setBounds (cells.title);
}

void NoxDRAV2_MSliderPanel::layout()
{
    const int w = getWidth(), h = getHeight();
    cells = computeLayout (rowIndex, w, h, lastStep);

    // These shares repeat the strip shares in computeLayout() and have to change together with
    // them, or the frame no longer matches the bars and labels.
    const float k = rowIndex == 1 ? 0.28f : 0.18f;
    const float kH = juce::jmin ((float) h, k * (float) h);
    juce::Path rects;
    // The half-pixel offsets place the one-pixel stroke on whole pixels. With a height of 100 and
    // a share of 0.18, the upper frame runs from 0.5 to 81.5 and the lower from 82.5 to 99.5.
    rects.addRectangle (0.5f, 0.5f, (float) w - 1.0f, (float) h - kH - 1.0f);
    rects.addRectangle (0.5f, (float) h - kH + 0.5f, (float) w - 1.0f, kH - 1.0f);
    outlineSource = rects;
    juce::Path stroked;
    // The outline is drawn by filling, so the frame is first turned into the shape of its own
    // stroke.
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (stroked, outlineSource);
    outline.setPath (stroked);
    layoutBounds = getLocalBounds();
}

// Looks only at the bars shown and returns null in a gap between them, so callers check the
// result.
NoxDRAV2_MSliderPanel::SnapSlider* NoxDRAV2_MSliderPanel::sliderAt (juce::Point<int> p)
{
    for (int k = 0; k <= lastStep; ++k)
        if (sliders[(size_t) k].getBounds().contains (p))
            return &sliders[(size_t) k];
    return nullptr;
}

void NoxDRAV2_MSliderPanel::forwardUp (const juce::MouseEvent& e)
{
    // Ends the press on the current bar but leaves current set; the caller decides what comes
    // next.
    if (current != nullptr)
        current->mouseUp (e.getEventRelativeTo (current));
}

// Each slider gets the event in its own coordinates, so the value follows the
// pointer's height over the bar and the whole range, the top included, can be
// reached.
void NoxDRAV2_MSliderPanel::mouseDown (const juce::MouseEvent& e)
{
    // The gesture opens before any bar is pressed, so the first value change already falls inside
    // it.
    gesture.begin (NoxUserEdit::stateOf (*this));
    forwardUp (e);
    current = sliderAt (e.getPosition());
    if (current != nullptr)
        current->mouseDown (e.getEventRelativeTo (current));
}

void NoxDRAV2_MSliderPanel::mouseDrag (const juce::MouseEvent& e)
{
    // Each move releases the previous bar and presses the one now under the pointer, so the value
    // is taken afresh every time and a sweep sets one step after another.
    forwardUp (e);
    const auto& first = sliders[0];
    const auto& last = sliders[(size_t) lastStep];
    // The right bound is the last bar's last pixel column, so a sweep past the
    // right end keeps editing the last step.
    const int x = juce::jlimit (first.getX(), juce::jmax (first.getX(), last.getRight() - 1), e.x);
    // Clamping only affects which bar is found. The forwarded event keeps the real position, so a
    // pointer above the row still edits the bar below it and can take it to its maximum.
    const int y = juce::jlimit (first.getY(), juce::jmax (first.getY(), last.getY() + last.getHeight() - 2), e.y);
    current = sliderAt ({ x, y });
    if (current != nullptr)
        current->mouseDown (e.getEventRelativeTo (current));
}

void NoxDRAV2_MSliderPanel::mouseUp (const juce::MouseEvent& e)
{
    // The bar is released before the gesture closes, so anything the release changes still belongs
    // to it.
    forwardUp (e);
    current = nullptr;
    gesture.end();
}

void NoxDRAV2_MSliderPanel::mouseExit (const juce::MouseEvent& e)
{
    forwardUp (e);
    current = nullptr;
    // All bars are released, not just the current one, so none stays in a pressed or hovered state
    // once the pointer has left.
    for (auto& s : sliders)
    {
        const auto relative = e.getEventRelativeTo (&s);
        s.mouseUp (relative);
        s.mouseExit (relative);
    }
}

void NoxDRAV2_MSliderPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The double click and the release after it are grouped into one undo step. On a bound bar the
    // double click restores the parameter's default value.
    NoxUndoGesture::asOneStep (NoxUserEdit::stateOf (*this), [this, &e] {
        current = sliderAt (e.getPosition());
        if (current != nullptr)
        {
            current->mouseDoubleClick (e.getEventRelativeTo (current));
            current->mouseUp (e.getEventRelativeTo (current));
        }
    });
}

void NoxDRAV2_MSliderPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // With wheelToSlider on, a real wheel movement is consumed here even over a gap between bars.
    // Otherwise it goes to the base class, which hands it to the parent, so an enclosing view can
    // scroll.
    if (wheelToSlider && (wheel.deltaX != 0.0f || wheel.deltaY != 0.0f))
    {
        current = sliderAt (e.getPosition());
        if (current != nullptr)
        {
            NoxUndoGesture::asOneStep (NoxUserEdit::stateOf (*this),
                                       [this, &e, &wheel] { current->mouseWheelMove (e.getEventRelativeTo (current), wheel); });
        }
        return;
    }
    juce::Component::mouseWheelMove (e, wheel);
}

// Changes to several bars in a row lead to a single label refresh.
void NoxDRAV2_MSliderPanel::sliderValueChanged (juce::Slider*) { triggerAsyncUpdate(); }

void NoxDRAV2_MSliderPanel::handleAsyncUpdate()
{
    // Hidden steps are left out; setLastStep() refreshes all eight labels when the step count
    // changes.
    for (int k = 0; k <= lastStep; ++k)
        updateValueText (k);
}
