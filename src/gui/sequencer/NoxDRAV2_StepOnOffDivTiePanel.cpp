/*
 * Implements rows of up to eight toggle buttons that can be set by clicking or by dragging across
 * them, and a panel that stacks the on/off row above the tie row. The buttons ignore the mouse;
 * the row receives the events, finds the button under the pointer and changes its toggle state,
 * which the button attachments pass on to the parameters. setLastStep() decides how many buttons
 * are shown and forces the cells to be computed again. A press opens an edit gesture and the
 * release closes it.
 */
#include "gui/sequencer/NoxDRAV2_StepOnOffDivTiePanel.h"

#include "gui/sequencer/NoxDRAV2_UserEdit.h"

#include <tuple>

namespace
{
// Darkens by multiplying each colour channel and keeps alpha: 200 with f = 0.5 gives 100. f must
// lie in 0..1 so that the result fits a byte.
juce::Colour scaled (juce::Colour c, float f)
{
    return juce::Colour ((juce::uint8) (c.getRed() * f), (juce::uint8) (c.getGreen() * f),
                         (juce::uint8) (c.getBlue() * f), c.getAlpha());
}

juce::Colour lighter (juce::Colour c, float f)
{
    auto ch = [f] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * f); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

juce::Colour accent()
{
    // The row constructors need this colour for their base-class arguments, before the base and
    // its palette member exist, so the shared palette is fetched separately.
    const juce::SharedResourcePointer<GuiColourPalette> palette;
    return palette->getColour (3);
}

// A row's rectangle less one pixel at the top and at the bottom.
void trimmedBounds (juce::Component& c, juce::Rectangle<int> r)
{
    // Heights below 3 become 0, so a very flat row cannot get a negative height.
    c.setBounds (r.getX(), r.getY() + 1, r.getWidth(), r.getHeight() < 3 ? 0 : r.getHeight() - 2);
}
} // namespace

//==============================================================================
StepToggleRow::StepToggleRow (const juce::String& tooltip, const juce::String& buttonText, Colours colours,
                              juce::LookAndFeel& look)
{
    backgroundColour = palette->getColour (0);
    setTooltip (tooltip);
    for (auto& b : buttons)
    {
        b.setButtonText (buttonText);
        b.setLookAndFeel (&look);
        b.setClickingTogglesState (true);
        // Clicks pass through to the row, which lets a single drag reach several buttons.
        b.setInterceptsMouseClicks (false, false);
        b.setColour (juce::TextButton::buttonColourId, colours.off);
        b.setColour (juce::TextButton::buttonOnColourId, colours.on);
        b.setColour (juce::TextButton::textColourOffId, colours.textOff);
        b.setColour (juce::TextButton::textColourOnId, colours.textOn);
        addAndMakeVisible (b);
    }
    setLastStep (3);
}

StepToggleRow::~StepToggleRow()
{
    current = nullptr;
    attachments.clear();
}

// Centres n + 1 equal cells with a gap of 8% of their width, at least one pixel. With width = 100,
// n = 3 and a cell width of 20, s is 1 and x starts at 8, so the cells begin at 8, 29, 50 and 71.
// Cells after n stay empty.
std::array<juce::Rectangle<int>, 8> StepToggleRow::computeCells (int width, int height, int n)
{
    using namespace SeqStepCells;
    n = clampStep (n);
    const int w = nonNegative (truncMul (widthTable[(size_t) n], width));
    const int s = juce::jmax (1, truncMul (0.08f, w));
    int x = (int) ((float) (width - (n + 1) * w - n * s) * 0.5f);
    std::array<juce::Rectangle<int>, 8> r {};
    for (int k = 0; k <= n; ++k)
    {
        r[(size_t) k] = { x, 0, w, nonNegative (height) };
        x += w + s;
    }
    return r;
}

void StepToggleRow::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& idStem)
{
    // Cleared first so that a second call replaces the bindings instead of doubling them. Ids run
    // from idStem + "1" to idStem + "8", and a button whose parameter does not exist stays
    // unbound.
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

void StepToggleRow::setLastStep (int n)
{
    lastStep = SeqStepCells::clampStep (n);
    for (int k = 0; k < 8; ++k)
    {
        const bool shown = k <= lastStep;
        buttons[(size_t) k].setVisible (shown);
        buttons[(size_t) k].setEnabled (shown);
    }
    // A button that has just been hidden must not stay the one the mouse handlers act on.
    if (current != nullptr && ! current->isVisible())
        current = nullptr;
    // layout() returns early while the size is unchanged, so an impossible rectangle is stored to
    // make it compute the cells for the new step count.
    cellsComputedFor = { -1, -1, -1, -1 };
    resized();
}

void StepToggleRow::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void StepToggleRow::resized()
{
    layout();
    for (int k = 0; k <= lastStep; ++k)
        buttons[(size_t) k].setBounds (cells[(size_t) k]);
}

void StepToggleRow::layout()
{
    if (cellsComputedFor == getLocalBounds())
        return;
    cells = computeCells (getWidth(), getHeight(), lastStep);
    cellsComputedFor = getLocalBounds();
    layoutBounds = getLocalBounds();
}

// Searches the shown buttons only; a point in a gap or outside the cells gives nullptr, which the
// callers must allow for.
juce::TextButton* StepToggleRow::buttonAt (juce::Point<int> p)
{
    for (int k = 0; k <= lastStep; ++k)
        if (buttons[(size_t) k].getBounds().contains (p))
            return &buttons[(size_t) k];
    return nullptr;
}

void StepToggleRow::setCurrent (juce::TextButton* b, juce::Button::ButtonState state)
{
    current = b;
    if (current != nullptr)
        current->setState (state);
}

void StepToggleRow::mouseMove (const juce::MouseEvent& e)
{
    if (current != nullptr)
        current->setState (juce::Button::buttonNormal);
    setCurrent (buttonAt (e.getPosition()), juce::Button::buttonOver);
}

void StepToggleRow::mouseEnter (const juce::MouseEvent& e) { setCurrent (buttonAt (e.getPosition()), juce::Button::buttonOver); }

void StepToggleRow::mouseExit (const juce::MouseEvent&)
{
    if (current != nullptr)
        current->setState (juce::Button::buttonNormal);
    current = nullptr;
}

void StepToggleRow::mouseDown (const juce::MouseEvent& e)
{
    // The gesture starts before the first toggle so that this change belongs to it too.
    gesture.begin (NoxUserEdit::stateOf (*this));
    current = buttonAt (e.getPosition());
    if (current != nullptr)
    {
        current->setToggleState (! current->getToggleState(), juce::sendNotificationSync);
        // The new state of the pressed button becomes the value that mouseDrag() gives to the
        // others.
        paintState = current->getToggleState();
    }
}

// Dragging sets buttons to paintState and does not flip them. If the press turned step 1 on,
// dragging over step 2 (on) and step 3 (off) leaves 2 alone and turns 3 on.
void StepToggleRow::mouseDrag (const juce::MouseEvent& e)
{
    if (current != nullptr)
        current->setState (juce::Button::buttonNormal);
    auto* under = buttonAt (e.getPosition());
    if (under != nullptr && under != current && under->getToggleState() != paintState)
        under->setToggleState (paintState, juce::sendNotificationSync);
    current = under;
}

void StepToggleRow::mouseUp (const juce::MouseEvent&)
{
    current = nullptr;
    gesture.end();
}

//==============================================================================
StepOnOffPanel::StepOnOffPanel()
    : StepToggleRow ("Step OnOff", {},
                     { scaled (accent(), 0.34482756f), lighter (accent(), 0.7692308f), juce::Colour (0xffbbbbbb),
                       juce::Colour (0xff121212) },
                     getObject())
{
}

// The off colour is the same palette entry as the row's background, so a step without a tie shows
// just its dimmed text.
StepTiePanel::StepTiePanel()
    : StepToggleRow ("Step Slur(TIe)", "Slur",
                     { juce::SharedResourcePointer<GuiColourPalette>()->getColour (0), scaled (accent(), 0.7692308f),
                       scaled (accent(), 0.5f), lighter (accent(), 0.7692308f) },
                     getObject())
{
}

//==============================================================================
NoxDRAV2_StepOnOffDivTiePanel::NoxDRAV2_StepOnOffDivTiePanel()
{
    backgroundColour = palette->getColour (0);
    addAndMakeVisible (onOffRow);
    addAndMakeVisible (tieRow);
}

// Two rows of 45% with a 5% gap are centred vertically: h = 90 gives r = 40, q = 4 and o = 3, so
// the rows start at 3 and 47 and end at 87.
std::pair<juce::Rectangle<int>, juce::Rectangle<int>> NoxDRAV2_StepOnOffDivTiePanel::computeRows (int w, int h)
{
    const int r = juce::jmax (0, SeqStepCells::truncMul (0.45f, h));
    const int q = SeqStepCells::truncMul (0.05f, h);
    const int o = (int) ((float) (h - 2 * r - q) * 0.5f);
    return { { 0, o, w, r }, { 0, o + r + q, w, r } };
}

void NoxDRAV2_StepOnOffDivTiePanel::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void NoxDRAV2_StepOnOffDivTiePanel::resized()
{
    layout();
    trimmedBounds (onOffRow, onOffBounds);
    trimmedBounds (tieRow, tieBounds);
}

void NoxDRAV2_StepOnOffDivTiePanel::layout()
{
    // Only the rectangles are stored here; resized() applies them, trimmed by a pixel at the top
    // and bottom.
    std::tie (onOffBounds, tieBounds) = computeRows (getWidth(), getHeight());
    layoutBounds = getLocalBounds();
}
