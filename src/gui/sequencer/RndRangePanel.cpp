/*
 * Builds the randomise/clear button pairs and the range knobs, lays them out in shared columns,
 * and turns clicks into calls on the processor. A click goes through the pair's randomise
 * function, which starts as callProcessor and can be swapped with setRandomiseCall, once per block
 * and row. Knob values take a separate path: attachToParameters loads them from the saved state,
 * and storeRange hands them to the processor when a drag ends. The resized methods run layout
 * first, because they place children from the rectangles it leaves behind.
 */
#include "gui/sequencer/RndRangePanel.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/NoxLayoutMath.h"
#include "processor/PluginProcessor.h"

namespace
{
using NoxLayout::truncMul;

void callProcessor (Noxdrav2AudioProcessor& p, int block, int row, int mode)
{
    p.randomiseParameters (block, row, mode);
}

// The button does not own the look, so look must outlive b; both pair classes declare buttonLook
// before buttons, and members are destroyed in reverse order.
void setUpPairButton (juce::TextButton& b, juce::LookAndFeel& look, const GuiColourPalette& palette,
                      juce::Colour textOff, const juce::String& tooltip, bool hasRowLook, int mode)
{
    b.setLookAndFeel (&look);
    b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff909090));
    b.setColour (juce::TextButton::buttonColourId, palette.getColour (9));
    if (hasRowLook)
    {
        b.setColour (juce::TextButton::textColourOffId, textOff);
        b.setTooltip (tooltip);
    }
    b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
    b.setButtonText (mode == 0 ? "R" : "C");
    b.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
}

// Palette entry and tooltip of each panel row id (0 pitch .. 5 shift, 6 step on/off).
constexpr int rowColourEntries[] = { 2, 4, 5, 6, 7, 8, 3 };
const char* const rowTooltips[] = {
    "Rnd/Clear Pitch  :  randomize/clear pitch value of all seq blocks",
    "Rnd/Clear Octave  :  randomize/clear octave slider value of all seq blocks",
    "Rnd/Clear Velocity  :  randomize/clear velocity slider value of all seq blocks",
    "Rnd/Clear Gate  :  randomize/clear gate slider value of all seq blocks",
    "Rnd/Clear Probability  :  randomize/clear probability slider value of all seq blocks",
    "Rnd/Clear Shift  :  randomize/clear shift slider value of all seq blocks",
    "Rnd/Clear Step On/Off  :  randomize/clear step on/off value of all seq blocks",
};
} // namespace

//==============================================================================
RCButton2::RCButton2 (int panelRowId) : rowId (panelRowId), randomise (callProcessor)
{
    backgroundColour = palette->getColour (9);
    const bool known = juce::isPositiveAndBelow (rowId, 7);
    for (int i = 0; i < 2; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        setUpPairButton (b, buttonLook.get(), *palette, known ? palette->getColour (rowColourEntries[juce::jmax (0, rowId) % 7]) : juce::Colour(),
                         known ? rowTooltips[juce::jmax (0, rowId) % 7] : "", known, i);
        b.onClick = [this, i] { click (i); };
    }
}

// Translates the panel row id into the processor's row kind, so id 1 (octave) is sent as kind 2
// and id 6 (step on/off) as kind 1. An id the map lacks gives -1 and the click does nothing.
void RCButton2::click (int mode)
{
    const int row = indexMap->kindForRow (rowId);
    if (row < 0)
        return;
    auto* p = NoxEditorAccess::processorOf (*this);
    if (p == nullptr)
        return;
    for (int block = 0; block < 8; ++block)
        randomise (*p, block, row, mode);
}

void RCButton2::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void RCButton2::resized()
{
    layout();
    for (size_t i = 0; i < 2; ++i)
        buttons[i].setBounds (buttonRects[i]);
}

void RCButton2::layout()
{
    if (layoutBounds == getLocalBounds())
        return;
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    const int w = truncMul (0.45f, getWidth());
    buttonRects[0] = { 0, 0, w, getHeight() };
    buttonRects[1] = { getWidth() - w, 0, w, getHeight() };
}

//==============================================================================
RCButton3::RCButton3() : randomise (callProcessor)
{
    backgroundColour = palette->getColour (9);
    for (int i = 0; i < 2; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        setUpPairButton (b, buttonLook.get(), *palette, juce::Colour (0xffdddddd), "Rnd/Clear All  :  randomize/clear all param values",
                         true, i);
        b.onClick = [this, i] { click (i); };
    }
}

void RCButton3::click (int mode)
{
    // Rows 0..6 here are already processor row kinds, the same set indexMap produces, so no
    // translation is needed. One click makes 7 x 8 = 56 calls, grouped by row.
    for (int row = 0; row < 7; ++row)
    {
        auto* p = NoxEditorAccess::processorOf (*this);
        if (p == nullptr)
            return;
        for (int block = 0; block < 8; ++block)
            randomise (*p, block, row, mode);
    }
}

void RCButton3::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void RCButton3::resized()
{
    layout();
    for (size_t i = 0; i < 2; ++i)
        buttons[i].setBounds (buttonRects[i]);
}

void RCButton3::layout()
{
    if (layoutBounds == getLocalBounds())
        return;
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    const int h = truncMul (0.45f, getHeight());
    buttonRects[0] = { 0, 0, getWidth(), h };
    buttonRects[1] = { 0, getHeight() - h, getWidth(), h };
}

//==============================================================================
RndRangePanel::RndRangePanel()
{
    backgroundColour = palette->getColour (9);

    const char* tips[] = { "Randomize Range > Pitch", "Randomize Range > Octave",      "Randomize Range > Velocity",
                           "Randomize Range > Gate",  "Randomize Range > Probability", "Randomize Range > Shift" };
    // Entry 3, the step on/off accent, is left out because that row has no range knob.
    const int textColours[] = { 2, 4, 5, 6, 7, 8 };
    for (int k = 0; k < 6; ++k)
    {
        auto& knob = rangeKnobs[(size_t) k];
        addAndMakeVisible (knob);
        knob.setLookAndFeel (&numberBoxLook.get());
        knob.setName ("Range");
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // 234 to 486 degrees clockwise from the top, which is 126 degrees to either side of the
        // top.
        knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
        knob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        knob.setPopupMenuEnabled (true);
        knob.setRange (0.0, 1.0, 0.01);
        knob.setColour (juce::Slider::backgroundColourId, palette->getColour (9));
        knob.setColour (juce::Slider::trackColourId, palette->getColour (9));
        knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff505050));
        knob.setColour (juce::Slider::textBoxTextColourId, palette->getColour (textColours[k]));
        // Setting a value from code ends no drag, so loading in attachToParameters does not write
        // back through here.
        knob.onDragEnd = [this, k] { storeRange (k); };
        knob.setTooltip (tips[k]);
    }

    // This order fixes the columns: id 6 goes second, into the column that resized leaves without
    // a knob.
    for (int id : { 0, 6, 1, 2, 3, 4, 5 })
        addAndMakeVisible (rowButtons.add (new RCButton2 (id)));

    addAndMakeVisible (allRowsButtons);
}

// Each pair keeps its own copy. The call must hold a target, as an empty std::function throws when
// a click invokes it.
void RndRangePanel::setRandomiseCall (const RandomiseCall& call)
{
    for (auto* b : rowButtons)
        b->randomise = call;
    allRowsButtons.randomise = call;
}

// Copies the saved ranges once and does not follow later changes of the tree. A missing "uistate"
// child or property reads as empty text, which becomes 0, and the slider limits values to 0..1.
void RndRangePanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    const auto ui = state.state.getChildWithName ("uistate");
    for (int k = 0; k < 6; ++k)
    {
        const auto text = ui.getProperty ("rndrange" + juce::String (k + 1)).toString();
        rangeKnobs[(size_t) k].setValue (text.getDoubleValue(), juce::sendNotificationAsync);
    }
}

void RndRangePanel::storeRange (int k)
{
    if (auto* p = NoxEditorAccess::processorOf (*this))
        p->setRandomRange (k, (float) rangeKnobs[(size_t) k].getValue());
}

void RndRangePanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void RndRangePanel::resized()
{
    layout();
    rangeKnobs[0].setBounds (columnRects[0]);
    for (int k = 1; k < 6; ++k)
        rangeKnobs[(size_t) k].setBounds (columnRects[k + 1]);
    for (int i = 0; i < rowButtons.size(); ++i)
        rowButtons[i]->setBounds (rowButtonRects[i]);
    allRowsButtons.setBounds (allRowsRect);
}

void RndRangePanel::layout()
{
    // The size check makes the first call fill the arrays even when the bounds still equal the
    // stored ones, since resized indexes them.
    if (layoutBounds == getLocalBounds() && columnRects.size() == 7)
        return;
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    const int W = getWidth(), H = getHeight();

    // The margins are negative, so adding them twice shrinks the area. With truncMul dropping
    // fractions, W = 1010 and H = 105 give mx = -80, my = -11, iw = 850, ih = 83, t = 31, u = 37
    // and y = 57.
    const int mx = truncMul (-0.08f, W), my = truncMul (-0.11f, H);
    const int iw = juce::jmax (0, W + 2 * mx), ih = juce::jmax (0, H + 2 * my);
    const int t = juce::jmin (truncMul (0.38f, ih), ih);
    const int rest = ih - t;
    const int u = juce::jmin (truncMul (0.72f, rest), rest);
    const int y = -my + ih - u;

    // Continuing the example, cw = 113 and gx = 22, so columns start at 25, 160, 295 and so on up
    // to 835.
    const int cw = juce::jmax (0, truncMul (0.133f, iw));
    const int gx = truncMul (0.2f, cw);
    columnRects.clearQuick();
    columnRects.add ({ juce::jmax (1, truncMul (0.025f, W)), y, cw, u });
    for (int c = 1; c < 7; ++c)
        columnRects.add ({ columnRects[c - 1].getX() + cw + gx, y, cw, u });

    // The buttons fill the space from f down to e above the knobs, here 15 to 47. When e is not
    // below f the height becomes 0 instead of negative.
    const int e = y - truncMul (0.1f, H), f = truncMul (0.15f, H);
    rowButtonRects.clearQuick();
    for (int c = 0; c < 7; ++c)
        rowButtonRects.add ({ columnRects[c].getX(), juce::jmin (f, e), cw, juce::jmax (0, e - f) });

    // The all-rows pair takes what is left on the right, here 970 to 988, and shrinks to zero
    // width when the columns use it up.
    const int a = columnRects[6].getX() + cw + gx, limit = W - gx;
    allRowsRect = { juce::jmin (a, limit), y, juce::jmax (0, limit - a), u };
}
