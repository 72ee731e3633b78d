/*
 * Builds the LFO page of one modulator unit: a row of waveform buttons above a display, with a
 * grid of four knobs and four switches to the right. The helpers in NoxMod2_PanelSetup style the
 * controls and work out the grid. The constructor creates and colours everything,
 * attachToParameters binds it to the unit's parameters, and resized places it from the rectangles
 * computed by layout. The waveform choice travels through a hidden slider: changes to it queue an
 * asynchronous step, which then updates the buttons.
 */
#include "gui/modulators/NoxLFO2_Panel.h"

namespace NoxMod2_PanelSetup
{
void knob (juce::Component& owner, juce::Slider& k, juce::LookAndFeel* look, juce::Colour unit, juce::Colour background)
{
    owner.addAndMakeVisible (k);
    if (look != nullptr)
        k.setLookAndFeel (look);
    k.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    k.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // An arc of 252 degrees, from 234 to 486 clockwise from the top, whose middle points straight
    // up.
    k.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
    k.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // Holds until a slider attachment replaces it with the parameter's own range.
    k.setRange (0.0, 1.0, 0.01);
    k.setColour (juce::Slider::trackColourId, unit);
    k.setColour (juce::Slider::backgroundColourId, background.brighter (0.13f));
    k.setColour (juce::Slider::textBoxOutlineColourId, unit);
    k.setColour (juce::Slider::textBoxTextColourId, unit.brighter (0.3f));
}

void toggle (juce::Component& owner, juce::TextButton& b, juce::LookAndFeel* look, juce::Colour unit,
             const juce::String& text, const juce::String& tooltip)
{
    owner.addAndMakeVisible (b);
    if (look != nullptr)
        b.setLookAndFeel (look);
    b.setButtonText (text);
    // The button has to keep an on/off state itself, because that state is what a button
    // attachment reads and sets.
    b.setClickingTogglesState (true);
    b.setTooltip (tooltip);
    b.setColour (juce::TextButton::buttonOnColourId, unit.brighter (0.15f));
    b.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff080808));
    b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
}

void caption (juce::Component& owner, juce::Label& l, juce::LookAndFeel* look, const juce::String& text,
              juce::Colour background, juce::Colour textColour, juce::Justification justification)
{
    owner.addAndMakeVisible (l);
    l.setText (text, juce::dontSendNotification);
    if (look != nullptr)
        l.setLookAndFeel (look);
    l.setEditable (false, false, false);
    // Lets clicks on the text fall through to whatever lies behind the label.
    l.setInterceptsMouseClicks (false, false);
    l.setJustificationType (justification);
    l.setColour (juce::Label::backgroundColourId, background);
    l.setColour (juce::Label::textColourId, textColour);
}

// The knobs have no text box, so the suffix serves as a state marker on the slider rather than as
// visible box text. The repaint redraws the knob after the change.
void setRateSuffix (juce::Slider& rateKnob, bool synced)
{
    rateKnob.setTextValueSuffix (synced ? "sync" : "nosync");
    rateKnob.repaint();
}

// Measures a grid of two columns and four rows between the display's right edge and the panel's.
// For W 510, H 210 and traceRight 301, the space is 190 wide from x 313: columns of 72 with a gap
// of 20, starting at x 326.
ControlGrid controlGrid (int W, int H, int traceRight)
{
    const float w = (float) W, h = (float) H;
    const int left = traceRight + juce::jmax (1, (int) (0.024f * w));
    const int right = (int) (0.988f * w);
    const int ctop = (int) (0.065f * h), cbottom = (int) (0.88f * h);
    const int w0 = juce::jmax (0, right - left), h0 = juce::jmax (0, cbottom - ctop);
    ControlGrid g;
    g.columnWidth = (int) (0.38f * (float) w0);
    g.columnGap = (int) (0.11f * (float) w0);
    g.rowHeight = (int) (0.2f * (float) h0);
    g.rowGap = (int) (0.08f * (float) h0);
    g.x0 = left + (int) (0.5f * (float) (w0 - 2 * g.columnWidth - g.columnGap));
    // Four rows and three gaps add up to 104% of the band, so the grid reaches slightly past it at
    // both ends. With a band of 171 from y 13, rows of 34 and gaps of 13 take 175, and y0 becomes
    // 11.
    g.y0 = ctop + (int) (0.5f * (float) (h0 - 3 * g.rowGap - 4 * g.rowHeight));
    return g;
}

// Gives the lower part to the control and the upper part, less a gap, to the caption. A cell 34
// high is cut at 13: the control gets 21, the gap takes 3 and the caption keeps 10. In a very low
// cell the caption height stops at 0.
void splitCell (juce::Rectangle<int> cell, juce::Rectangle<int>& caption, juce::Rectangle<int>& control)
{
    const int cut = (int) (0.41f * (float) cell.getHeight());
    control = cell.withTrimmedTop (cut);
    const int gap = juce::jmax (1, (int) (0.09f * (float) cell.getHeight()));
    caption = cell.withHeight (juce::jmax (0, cut - gap));
}

// Takes 40% off the right side and keeps the left edge: a width of 72 becomes 44.
void narrowSwitchCaption (juce::Rectangle<int>& c)
{
    c.setWidth (c.getWidth() - juce::jmin (c.getWidth(), (int) (0.4f * (float) c.getWidth())));
}
} // namespace NoxMod2_PanelSetup

//==============================================================================
NoxLfo2_WaveformButton::NoxLfo2_WaveformButton (int unit)
{
    unitIndex = unit;
    backgroundColour = colourSet->getColour (0);
    unitColour = colourSet->getUnitColour (unit);

    const NoxSteppedRadio::Colours colours { unitColour.brighter (0.15f), backgroundColour.brighter (0.07f),
                                             unitColour.withAlpha ((juce::uint8) 0xb2), juce::Colour (0xff000000) };
    // Buttons join the radio in the order of waveNames, so a button's index is the index of its
    // waveform.
    for (int i = 0; i < numWaves; ++i)
    {
        auto* b = buttons.add (new juce::TextButton (waveNames[i]));
        addAndMakeVisible (b);
        NoxSteppedRadio::setUpButton (*b, buttonLook, waveNames[i], "Waveform  :   selects the lfo waveform", colours);
        b->addListener (this);
        radio.addButton (*b);
    }

    NoxSteppedRadio::setUpSlider (hiddenSlider, "Waveform", 20);
    hiddenSlider.addListener (this);

    // Before any attachment the slider holds 0: "Sin".
    radio.showClampedValue();
}

NoxLfo2_WaveformButton::~NoxLfo2_WaveformButton()
{
    // A queued handleAsyncUpdate would use the radio and its buttons, so it is dropped before they
    // are taken apart.
    cancelPendingUpdate();
    radio.detach();
    hiddenSlider.removeListener (this);
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
}

void NoxLfo2_WaveformButton::attachToParameters (juce::AudioProcessorValueTreeState& state, juce::String parameterId)
{
    // The buttons show the parameter's value when the attachment's first
    // update comes through the asynchronous step.
    radio.attach (state, parameterId);
    radio.setButtonIDs (parameterId);
}

void NoxLfo2_WaveformButton::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxLfo2_WaveformButton::resized()
{
    const int w = getWidth();
    // The row is divided into eight cells of 12.2% of the width, and what is left over is split
    // between the two ends. A width of 300 gives cells of 36 and a first x of 6.
    const int b = juce::jmax (0, (int) (0.122f * (float) w));
    const int x0 = (int) (0.5f * (float) (w - 8 * b));
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (x0 + i * b, 1, b, juce::jmax (0, getHeight() - 2));
}

void NoxLfo2_WaveformButton::buttonClicked (juce::Button* b)
{
    radio.buttonClicked (b);
}

void NoxLfo2_WaveformButton::sliderValueChanged (juce::Slider*)
{
    // Queues the button update instead of doing it here, so several changes in quick succession
    // end in one update. The argument can be ignored, as hiddenSlider is the one slider listened
    // to.
    triggerAsyncUpdate();
}

void NoxLfo2_WaveformButton::handleAsyncUpdate()
{
    // An index that names no button leaves the buttons as they are.
    radio.showSliderValue();
}

//==============================================================================
NoxLFO2_Panel::NoxLFO2_Panel (int unit) : waveSelector (unit)
{
    unitIndex = unit;
    unitColour = colourSet->getUnitColour (unit);
    backgroundColour = colourSet->getColour (0);
    const auto bg = colourSet->getColour (0);

    // Styled in one loop so that the four knobs share look, arc and colours.
    for (auto* k : { &rateKnob, &phaseKnob, &offsetKnob, &jitterKnob })
        NoxMod2_PanelSetup::knob (*this, *k, knobLook, unitColour, bg);
    rateKnob.setName ("LFO Rate");
    phaseKnob.setName ("Percent");
    offsetKnob.setName ("Offset");
    jitterKnob.setName ("Percent");

    const juce::String syncTip ("Sync  :  toggles the bpm sync state");
    NoxMod2_PanelSetup::toggle (*this, syncButton, switchLook, unitColour, "Sync", syncTip);
    NoxMod2_PanelSetup::toggle (*this, invertButton, switchLook, unitColour, "Phi", syncTip);
    NoxMod2_PanelSetup::toggle (*this, squareButton, switchLook, unitColour, "Exp", syncTip);
    NoxMod2_PanelSetup::toggle (*this, saturationButton, switchLook, unitColour, "Sat", syncTip);
    // toggle gave these three the sync tooltip as a placeholder; it is replaced here, and the sync
    // button keeps it.
    invertButton.setTooltip ("Phase Invert  :  inverts the waveform phase");
    squareButton.setTooltip ("Square Mode  :  switches square mode on/off");
    saturationButton.setTooltip ("Saturetion  :  switches saturation on/off");
    syncButton.onClick = [this] { updateSyncDisplay(); };

    // The order of captionTexts must follow the grid cells, left to right and then down, because
    // resized pairs caption i with cell i.
    for (auto& text : captionTexts)
        NoxMod2_PanelSetup::caption (*this, *captions.add (new juce::Label()), captionLook, text, bg,
                                     colourSet->getColour (5), juce::Justification::left);

    addAndMakeVisible (display);
    const auto traceColour = unitColour.brighter (0.1f);
    display.setUnitColour (traceColour);
    // Alpha 51 of 255 is 20% opacity, so the background shape stays faint behind the trace.
    display.backgroundShape.setFill (traceColour.brighter (0.5f).withAlpha ((juce::uint8) 51));

    addAndMakeVisible (waveSelector);
    // No parameter is attached yet and the switch is off, so the rate knob starts as "nosync".
    updateSyncDisplay();
}

NoxLFO2_Panel::~NoxLFO2_Panel()
{
    // Attachments refer to the buttons and knobs, so they are released before the controls are
    // changed.
    buttonAttachments.clear();
    sliderAttachments.clear();
    for (auto* k : { &rateKnob, &phaseKnob, &offsetKnob, &jitterKnob })
        k->setLookAndFeel (nullptr);
    for (auto* b : { &syncButton, &invertButton, &squareButton, &saturationButton })
        b->setLookAndFeel (nullptr);
    for (auto* c : captions)
        c->setLookAndFeel (nullptr);
}

// Call once, since a further call would add more attachments to the same controls. unit is
// zero-based: 0 binds "mod1_lfo_rate" and so on. It is not compared with the unit given to the
// constructor, which chose the colours, so the caller must pass the same one.
void NoxLFO2_Panel::attachToParameters (juce::AudioProcessorValueTreeState& state, int unit)
{
    using SA = juce::AudioProcessorValueTreeState::SliderAttachment;
    using BA = juce::AudioProcessorValueTreeState::ButtonAttachment;
    backgroundColour = colourSet->getColour (0);
    const juce::String stem = "mod" + juce::String (unit + 1);
    sliderAttachments.add (new SA (state, stem + "_lfo_rate", rateKnob));
    sliderAttachments.add (new SA (state, stem + "_lfo_ph", phaseKnob));
    sliderAttachments.add (new SA (state, stem + "_lfo_offst", offsetKnob));
    sliderAttachments.add (new SA (state, stem + "_lfo_jit", jitterKnob));
    buttonAttachments.add (new BA (state, stem + "_lfo_sat", saturationButton));
    buttonAttachments.add (new BA (state, stem + "_lfo_squ", squareButton));
    buttonAttachments.add (new BA (state, stem + "_lfo_ratesync", syncButton));
    buttonAttachments.add (new BA (state, stem + "_lfo_phinv", invertButton));
    waveSelector.attachToParameters (state, stem + "_lfo_wave");
    // Attaching may have changed the sync switch, so the rate knob's marker is set again from its
    // present state.
    updateSyncDisplay();
}

void NoxLFO2_Panel::updateSyncDisplay()
{
    NoxMod2_PanelSetup::setRateSuffix (rateKnob, syncButton.getToggleState());
}

void NoxLFO2_Panel::paint (juce::Graphics& g)
{
    g.fillAll (colourSet->getColour (0));
}

void NoxLFO2_Panel::attachDisplayValues()
{
    display.attachDisplayValues();
}

// Recomputed on each call, from the top down: the display hangs below the waveform row, and the
// grid begins at the display's right edge. For 510 x 210 the waveform row is 297 x 29 at (8, 15)
// and the display 289 x 139 at (12, 56).
void NoxLFO2_Panel::layout()
{
    const int W = getWidth(), H = getHeight();
    const float w = (float) W, h = (float) H;
    layoutArea = getLocalBounds();
    layoutAreaF = layoutArea.toFloat();

    const int m = juce::jmax (1, (int) (0.015f * w));
    const int rowY = 1 + (int) (0.07f * h);
    waveRow = { m + 1, rowY, juce::jmax (0, juce::jmax (0, W - m) - (int) (0.4f * w) - 2),
                juce::jmax (0, juce::jmax (0, H - 2) - (int) (0.07f * h) - (int) (0.79f * h)) };

    const int k = juce::jmax (1, (int) (0.02f * h));
    const int top = waveRow.getBottom() + juce::jmax (1, (int) (0.061f * h));
    displayArea = { waveRow.getX() + k, top, juce::jmax (0, waveRow.getWidth() - 2 * k),
                    juce::jmax (0, (int) (0.933f * h) - top) };

    const auto g = NoxMod2_PanelSetup::controlGrid (W, H, displayArea.getRight());
    for (int i = 0; i < 8; ++i)
    {
        // i % 2 picks the column and i / 2 the row, so even cells form the left column and odd
        // cells the right. With the numbers above, cell 5 lies in the right column, third row, at
        // x 418 and y 105.
        const juce::Rectangle<int> cell (g.x0 + (i % 2) * (g.columnWidth + g.columnGap),
                                         g.y0 + (i / 2) * (g.rowHeight + g.rowGap), g.columnWidth, g.rowHeight);
        NoxMod2_PanelSetup::splitCell (cell, captionAreas[(size_t) i], controlAreas[(size_t) i]);
    }
    // Cell 1 belongs to the sync switch; the other switch captions keep their full width.
    NoxMod2_PanelSetup::narrowSwitchCaption (captionAreas[1]);
}

void NoxLFO2_Panel::resized()
{
    layout();
    waveSelector.setBounds (waveRow);
    display.setBounds (displayArea);
    // Knobs take the even cells and switches the odd ones, which puts sync beside rate and invert
    // beside phase.
    rateKnob.setBounds (controlAreas[0]);
    phaseKnob.setBounds (controlAreas[2]);
    offsetKnob.setBounds (controlAreas[4]);
    jitterKnob.setBounds (controlAreas[6]);
    syncButton.setBounds (controlAreas[1]);
    invertButton.setBounds (controlAreas[3]);
    squareButton.setBounds (controlAreas[5]);
    saturationButton.setBounds (controlAreas[7]);
    // Runs over the captions, not the cells, so there must be no more captions than entries in
    // captionAreas.
    for (int i = 0; i < captions.size(); ++i)
        captions[i]->setBounds (captionAreas[(size_t) i]);
}
