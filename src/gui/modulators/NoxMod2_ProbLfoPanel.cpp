/*
 * Runs the probability-LFO page of one unit and the bank of wave weight bars inside it. The bars
 * ignore the mouse; the bank takes the events and hands them to the bar under the pointer, so one
 * drag can draw across several bars within one undo gesture. On the page, the power buttons, the
 * range sliders and the sync switch all lead to the same label update, which shows a range as
 * hertz, a sync rate name, a percentage or dashes. The controls work before they are attached, and
 * attaching then refreshes what depends on the parameter values. Both components work out their
 * areas in layout and skip that when their bounds have not changed.
 */
#include "gui/modulators/NoxMod2_ProbLfoPanel.h"

#include <cmath>
#include <iomanip>
#include <sstream>

//==============================================================================
NoxProbLFO_WaveProbSliderPanel::NoxProbLFO_WaveProbSliderPanel (int unit)
{
    unitIndex = unit;
    backgroundColour = colourSet->getColour (0);
    unitColour = colourSet->getUnitColour (unit);
    const auto thumb = unitColour.brighter (0.3f);

    // A bar and its label share the index i, which also selects the wave name, the areas in layout
    // and the parameter number.
    for (int i = 0; i < numWaves; ++i)
    {
        auto* s = sliders.add (new juce::Slider());
        addAndMakeVisible (s);
        if (sliderLook != nullptr)
            s->setLookAndFeel (sliderLook);
        s->setSliderStyle (juce::Slider::LinearVertical);
        s->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // Clicks fall through to the panel, whose mouse handlers choose the bar. If a bar took
        // them itself, JUCE would keep sending the whole drag to that bar and the pointer could
        // not sweep on to the next one.
        s->setInterceptsMouseClicks (false, false);
        s->setColour (juce::Slider::thumbColourId, thumb);
        s->setColour (juce::Slider::trackColourId, thumb.withAlpha ((juce::uint8) 0xe6));
        s->setColour (juce::Slider::backgroundColourId, backgroundColour);
        s->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0));
        s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff505050));

        auto* l = labels.add (new juce::Label());
        addAndMakeVisible (l);
        l->setText (waveNames[i], juce::dontSendNotification);
        if (labelLook != nullptr)
            l->setLookAndFeel (labelLook);
        l->setEditable (false, false, false);
        l->setInterceptsMouseClicks (false, false);
        l->setJustificationType (juce::Justification::left);
        l->setColour (juce::Label::backgroundColourId, backgroundColour);
        l->setColour (juce::Label::textColourId, unitColour.darker (0.3f));
    }
}

NoxProbLFO_WaveProbSliderPanel::~NoxProbLFO_WaveProbSliderPanel()
{
    // The attachments refer to the sliders, so they go first. The looks are then taken off while
    // the bars still exist.
    attachments.clear();
    for (auto* s : sliders)
        s->setLookAndFeel (nullptr);
    for (auto* l : labels)
        l->setLookAndFeel (nullptr);
}

void NoxProbLFO_WaveProbSliderPanel::attachToParameters (juce::AudioProcessorValueTreeState& state, int unit)
{
    // Kept for mouseDown, which opens the undo gesture on this state.
    parameterState = &state;
    // Attaching again drops the old bindings first, so no bar is tied to two parameters.
    attachments.clear();
    // Unit and bar both count from 1 in the ids: unit 0 and bar index 2 give "mod1_plfo_wp3".
    const juce::String stem = "mod" + juce::String (unit + 1) + "_plfo_wp";
    for (int i = 0; i < sliders.size(); ++i)
        attachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, stem + juce::String (i + 1),
                                                                                   *sliders[i]));
}

void NoxProbLFO_WaveProbSliderPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxProbLFO_WaveProbSliderPanel::layout()
{
    if (laidOutSize == getLocalBounds())
        return;
    laidOutSize = getLocalBounds();
    layoutArea = getLocalBounds();
    layoutAreaF = layoutArea.toFloat();
    const float w = (float) getWidth(), h = (float) getHeight();
    const int sw = (int) (0.121f * w);
    const int top = (int) (0.072f * h), bottom = (int) (0.78f * h);
    // Centres eight bars and the seven one-pixel gaps between them. At a width of 400 a bar is 48
    // wide, the row takes 391, and x0 is 4; the bars then start at 4, 53, 102 and so on, and the
    // eighth ends at 395.
    const int x0 = (int) (0.5f * (w - (float) (8 * sw) - 7.0f));
    for (int i = 0; i < numWaves; ++i)
    {
        const int x = x0 + i * (sw + 1);
        sliderAreas[(size_t) i] = { x, top, sw, juce::jmax (0, bottom - top) };
        const int ly = bottom + juce::jmax (1, (int) (0.02f * h));
        labelAreas[(size_t) i] = { x, ly, sw, juce::jmax (0, getHeight() - (int) (0.04f * h) - ly) };
    }
}

void NoxProbLFO_WaveProbSliderPanel::resized()
{
    layout();
    for (int i = 0; i < numWaves; ++i)
    {
        sliders[i]->setBounds (sliderAreas[(size_t) i]);
        labels[i]->setBounds (labelAreas[(size_t) i]);
    }
}

// Takes a point in the panel's coordinates and returns -1 when it hits no bar, which includes the
// one-pixel gaps between bars.
int NoxProbLFO_WaveProbSliderPanel::sliderIndexAt (juce::Point<int> p) const
{
    for (int i = 0; i < sliders.size(); ++i)
        if (sliders[i]->getBounds().contains (p))
            return i;
    return -1;
}

// Ends a press on a bar when there is no mouse event at hand, by making up a mouseUp at the bar's
// origin. The undo gesture is left as it is.
void NoxProbLFO_WaveProbSliderPanel::release()
{
    if (activeSlider != nullptr)
    {
        auto* s = activeSlider;
        // Cleared before the call, so that a callback from mouseUp that comes back here finds
        // nothing left to release.
        activeSlider = nullptr;
        s->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, s, s, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(),
                                      1, false));
    }
}

// Each bar gets the event in its own coordinates, so every value of a bar,
// its top included, can be reached by the pointer.
void NoxProbLFO_WaveProbSliderPanel::mouseDown (const juce::MouseEvent& e)
{
    // Opened before a bar is touched and closed in mouseUp, so the changes to all bars crossed by
    // a drag fall inside one gesture. A press that hits no bar opens it too.
    gesture.begin (parameterState);
    // A bar still held from an earlier press gets its mouseUp first, so that each mouseDown sent
    // to a slider is paired with an up.
    if (activeSlider != nullptr)
        activeSlider->mouseUp (e.getEventRelativeTo (activeSlider));
    activeSlider = nullptr;
    const int i = sliderIndexAt (e.getPosition());
    if (i < 0)
        return;
    activeSlider = sliders[i];
    activeSlider->mouseDown (e.getEventRelativeTo (activeSlider));
}

void NoxProbLFO_WaveProbSliderPanel::mouseDrag (const juce::MouseEvent& e)
{
    // Each drag event releases the held bar and presses the one now under the pointer, even if it
    // is the same bar. A JUCE linear slider jumps to the pointer on mouseDown by default, so the
    // fresh press is what sets the value.
    if (activeSlider != nullptr)
        activeSlider->mouseUp (e.getEventRelativeTo (activeSlider));
    activeSlider = nullptr;
    if (sliders.isEmpty())
        return;
    const auto first = sliders.getFirst()->getBounds();
    const auto last = sliders.getLast()->getBounds();
    // Past the right end the last bar keeps following the pointer.
    const auto p = e.getPosition();
    // Limits the point to the row of bars. The right edge is exclusive, hence the -1: if the last
    // bar ends at 395, a pointer at 500 becomes 394 and still finds it. The inner jmax keeps the
    // upper limit from falling below the lower one when the bars have no size.
    const juce::Point<int> clamped (juce::jlimit (first.getX(), juce::jmax (first.getX(), last.getRight() - 1), p.x),
                                    juce::jlimit (first.getY(), juce::jmax (first.getY(), last.getBottom() - 2), p.y));
    const int i = sliderIndexAt (clamped);
    // Over a gap between two bars no bar is held until a later drag event lands on one.
    if (i < 0)
        return;
    activeSlider = sliders[i];
    // The original event is passed on, not the limited point, so the slider itself deals with a
    // pointer above or below its ends.
    activeSlider->mouseDown (e.getEventRelativeTo (activeSlider));
}

void NoxProbLFO_WaveProbSliderPanel::mouseUp (const juce::MouseEvent& e)
{
    if (activeSlider != nullptr)
        activeSlider->mouseUp (e.getEventRelativeTo (activeSlider));
    activeSlider = nullptr;
    // Closed after the bar's own mouseUp, so that the slider's end of drag still belongs to the
    // gesture.
    gesture.end();
}

void NoxProbLFO_WaveProbSliderPanel::mouseExit (const juce::MouseEvent& e)
{
    // Leaving the panel ends a running edit in the same way as letting go. This also runs when
    // nothing was pressed, so gesture.end() is called without a matching begin.
    mouseUp (e);
    // The bars receive no mouse events of their own, so each is told here that the pointer has
    // gone.
    for (auto* s : sliders)
    {
        s->mouseUp (e.getEventRelativeTo (s));
        s->mouseExit (e.getEventRelativeTo (s));
    }
}

//==============================================================================
NoxMod2_ProbLfoPanel::NoxMod2_ProbLfoPanel (int unit) : weightPanel (std::make_unique<NoxProbLFO_WaveProbSliderPanel> (unit))
{
    unitIndex = unit;
    unitColour = colourSet->getUnitColour (unit);
    const auto bg = colourSet->getColour (0);
    const auto text = colourSet->getColour (5);

    for (auto* r : { &rateRange, &phaseRange })
    {
        addAndMakeVisible (r);
        r->setSliderStyle (juce::Slider::TwoValueHorizontal);
        r->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // Both ranges are stored as 0 to 1; only the text functions turn the values into hertz,
        // sync names or percent.
        r->setRange (0.0, 1.0, 0.001);
        r->addListener (this);
        r->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff353535));
        r->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xffaaaaaa));
        r->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd0d0d0));
        r->setColour (juce::Slider::trackColourId, unitColour.brighter (0.2f).withAlpha ((juce::uint8) 0x59));
        r->setColour (juce::Slider::thumbColourId, unitColour.withAlpha ((juce::uint8) 0xf2));
    }
    // sliderValueChanged tells the two ranges apart by these ids, so they must stay in step with
    // the strings there.
    rateRange.setComponentID ("range_rate");
    phaseRange.setComponentID ("range_phase");

    for (auto* p : { &ratePower, &phasePower })
    {
        addAndMakeVisible (p);
        p->setButtonText ("P");
        if (powerLook != nullptr)
            p->setLookAndFeel (powerLook);
        p->setClickingTogglesState (true);
        p->addListener (this);
        p->setTooltip ("Power Button  :  ");
        p->setColour (juce::TextButton::buttonOnColourId, unitColour.brighter (0.2f));
        p->setColour (juce::TextButton::textColourOnId, unitColour.brighter (0.35f));
        p->setColour (juce::TextButton::buttonColourId, bg);
        p->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff505050));
    }
    ratePower.setTooltip ("Prob > Rate  :  turn on this, the rate value of the lfo will be randomized whithin selected "
                          "range, when new cycle period is triggered");
    phasePower.setTooltip ("Prob > Phase  :  turn on this, the phase value of the lfo will be randomized whithin "
                           "selected range, when new cycle period is triggered");
    // buttonClicked goes by these names. The component ids would not do, since attachToParameters
    // sets them to the parameter ids.
    ratePower.setName ("rate");
    phasePower.setName ("phase");

    // The order must match the controls array in resized, which places caption i above control i.
    for (auto* t : { "Rate", "Sync", "Phase", "Invert", "Square", "Saturate" })
        NoxMod2_PanelSetup::caption (*this, *captions.add (new juce::Label()), labelLook, t, bg, text,
                                     juce::Justification::centredLeft);
    NoxMod2_PanelSetup::caption (*this, rateTitle, labelLook, "Prob Rate Range", bg, text, juce::Justification::centredLeft);
    NoxMod2_PanelSetup::caption (*this, phaseTitle, labelLook, "Prob Phase Range", bg, text,
                                 juce::Justification::centredLeft);
    for (auto* l : { &rateMinLabel, &rateMaxLabel, &phaseMinLabel, &phaseMaxLabel })
        NoxMod2_PanelSetup::caption (*this, *l, labelLook, "---", bg, text, juce::Justification::centred);

    NoxMod2_PanelSetup::knob (*this, rateKnob, knobLook, unitColour, bg);
    NoxMod2_PanelSetup::knob (*this, phaseKnob, knobLook, unitColour, bg);
    rateKnob.setName ("LFO Rate");
    phaseKnob.setName ("Percent");

    NoxMod2_PanelSetup::toggle (*this, syncButton, switchLook, unitColour, "Sync", {});
    NoxMod2_PanelSetup::toggle (*this, invertButton, switchLook, unitColour, "Phi",
                                "Phase Invert  :  inverts the waveform phase");
    NoxMod2_PanelSetup::toggle (*this, squareButton, switchLook, unitColour, "Exp",
                                "Square Mode  :  switches square mode on/off");
    NoxMod2_PanelSetup::toggle (*this, saturationButton, switchLook, unitColour, "Sat",
                                "Saturetion  :  switches saturation on/off");
    // Sync changes the rate knob's suffix and also how the rate range reads, so both are refreshed
    // together.
    syncButton.onClick = [this] { updateSyncDisplay(); };

    addAndMakeVisible (display);
    display.traceColour = unitColour.brighter (0.1f);
    addAndMakeVisible (*weightPanel);

    // Gives both ranges the look that fits their power buttons before any parameter is attached.
    setRangeEnabled (0, ratePower.getToggleState());
    setRangeEnabled (1, phasePower.getToggleState());
}

NoxMod2_ProbLfoPanel::~NoxMod2_ProbLfoPanel()
{
    cancelPendingUpdate();
    // The attachments refer to the controls below, so they are removed before those are taken
    // apart.
    buttonAttachments.clear();
    rangeAttachments.clear();
    sliderAttachments.clear();
    for (auto* c : captions)
        c->setLookAndFeel (nullptr);
    // A control that is given a look in the constructor must also be listed here, so that it lets
    // go of the look before it is destroyed.
    for (auto* l : { &rateTitle, &phaseTitle, &rateMinLabel, &rateMaxLabel, &phaseMinLabel, &phaseMaxLabel })
        l->setLookAndFeel (nullptr);
    for (auto* b : { &ratePower, &phasePower, &syncButton, &invertButton, &squareButton, &saturationButton })
        b->setLookAndFeel (nullptr);
    rateKnob.setLookAndFeel (nullptr);
    phaseKnob.setLookAndFeel (nullptr);
}

void NoxMod2_ProbLfoPanel::attachToParameters (juce::AudioProcessorValueTreeState& state, int unit)
{
    using SA = juce::AudioProcessorValueTreeState::SliderAttachment;
    using BA = juce::AudioProcessorValueTreeState::ButtonAttachment;
    const juce::String stem = "mod" + juce::String (unit + 1);
    sliderAttachments.add (new SA (state, stem + "_plfo_rate", rateKnob));
    rateKnob.setComponentID (stem + "_plfo_rate");
    sliderAttachments.add (new SA (state, stem + "_plfo_ph", phaseKnob));
    phaseKnob.setComponentID (stem + "_plfo_ph");
    buttonAttachments.add (new BA (state, stem + "_plfo_sync", syncButton));
    syncButton.setComponentID (stem + "_plfo_sync");
    buttonAttachments.add (new BA (state, stem + "_plfo_raterngonoff", ratePower));
    ratePower.setComponentID (stem + "_plfo_raterngonoff");
    // One slider with two thumbs serves two parameters, the lower and the upper end of the range.
    rangeAttachments.add (new TwoValueSliderAttachment (state, stem + "_plfo_raterngmin", stem + "_plfo_raterngmax", rateRange));
    buttonAttachments.add (new BA (state, stem + "_plfo_phrngonoff", phasePower));
    phasePower.setComponentID (stem + "_plfo_phrngonoff");
    rangeAttachments.add (new TwoValueSliderAttachment (state, stem + "_plfo_phrngmin", stem + "_plfo_phrngmax", phaseRange));
    buttonAttachments.add (new BA (state, stem + "_plfo_phinv", invertButton));
    buttonAttachments.add (new BA (state, stem + "_plfo_sat", saturationButton));
    buttonAttachments.add (new BA (state, stem + "_plfo_squ", squareButton));
    weightPanel->attachToParameters (state, unit);

    // A button whose state already matches its parameter sends no click when it is attached, so
    // the dependent display is brought up to date here without waiting for one.
    setRangeEnabled (0, ratePower.getToggleState());
    setRangeEnabled (1, phasePower.getToggleState());
    updateSyncDisplay();
}

// Text for one end of the rate range. The same 0 to 1 value stands for a named sync rate or for a
// free rate, depending on synced.
juce::String NoxMod2_ProbLfoPanel::rateRangeText (double value, bool synced, const NoxMod2_GuiBase& names)
{
    if (synced)
        return names.getSyncRateName (value);
    // NaN and infinity read as the lowest rate, and other values are limited to 0 to 1 before
    // scaling.
    const double v = std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
    const double r = v * 19.99 + 0.01;
    // Cuts to two decimals instead of rounding: 0.123 becomes 2.46877 and is shown as "2.46Hz".
    // The six significant digits set below hide the binary remainder of the multiplication and
    // leave no trailing zeros, so 0.5 reads "10Hz".
    const double cut = std::floor (r * 100.0) * 0.01;
    std::ostringstream text;
    text << std::setprecision (6) << cut;
    return juce::String (text.str()) + "Hz";
}

juce::String NoxMod2_ProbLfoPanel::phaseRangeText (double value)
{
    const double v = std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
    // Cuts to whole percent and pads to three digits, so the text keeps its length: 0.456 gives
    // "045%" and 1 gives "100%".
    return juce::String ((int) (v * 100.0)).paddedLeft ('0', 3) + "%";
}

// Range 0 is the rate and any other number the phase. The on flag is passed in by the caller, and
// with it off the labels show dashes whatever the slider holds.
void NoxMod2_ProbLfoPanel::updateRangeLabels (int range, bool on)
{
    auto& minLabel = range == 0 ? rateMinLabel : phaseMinLabel;
    auto& maxLabel = range == 0 ? rateMaxLabel : phaseMaxLabel;
    const auto& slider = range == 0 ? rateRange : phaseRange;
    if (! on)
    {
        minLabel.setText ("---", juce::dontSendNotification);
        maxLabel.setText ("---", juce::dontSendNotification);
    }
    else if (range == 0)
    {
        // Read afresh on each update, so a change of sync has to lead back here; updateSyncDisplay
        // does that through setRangeEnabled.
        const bool synced = syncButton.getToggleState();
        minLabel.setText (rateRangeText (slider.getMinValue(), synced, *this), juce::dontSendNotification);
        maxLabel.setText (rateRangeText (slider.getMaxValue(), synced, *this), juce::dontSendNotification);
    }
    else
    {
        minLabel.setText (phaseRangeText (slider.getMinValue()), juce::dontSendNotification);
        maxLabel.setText (phaseRangeText (slider.getMaxValue()), juce::dontSendNotification);
    }
    const juce::Colour colour (on ? 0xffcccccc : 0xff585858);
    minLabel.setColour (juce::Label::textColourId, colour);
    maxLabel.setColour (juce::Label::textColourId, colour);
}

// Switches the slider, the title and the two value labels of one range together. The slider keeps
// its values while it is off, and they are shown again when the range is turned on.
void NoxMod2_ProbLfoPanel::setRangeEnabled (int range, bool on)
{
    auto& slider = range == 0 ? rateRange : phaseRange;
    auto& title = range == 0 ? rateTitle : phaseTitle;
    slider.setEnabled (on);
    slider.setAlpha (on ? 1.0f : 0.38f);
    title.setColour (juce::Label::textColourId, juce::Colour (on ? 0xffcccccc : 0xff505050));
    updateRangeLabels (range, on);
}

void NoxMod2_ProbLfoPanel::updateSyncDisplay()
{
    NoxMod2_PanelSetup::setRateSuffix (rateKnob, syncButton.getToggleState());
    // Passes the present power state on, so that switching sync rewrites the rate labels without
    // enabling a range that is off.
    setRangeEnabled (0, ratePower.getToggleState());
}

void NoxMod2_ProbLfoPanel::sliderValueChanged (juce::Slider* s)
{
    if (s == nullptr)
        return;
    // A range whose power is off reads "---", also when its slider moves: the
    // attachment's first update comes later when the editor was built off the
    // message thread, after the power state has been shown.
    if (s->getComponentID() == "range_rate")
        updateRangeLabels (0, ratePower.getToggleState());
    else if (s->getComponentID() == "range_phase")
        updateRangeLabels (1, phasePower.getToggleState());
}

void NoxMod2_ProbLfoPanel::buttonClicked (juce::Button* b)
{
    if (b == nullptr)
        return;
    // JUCE flips the toggle before it tells its listeners, so getToggleState already gives the new
    // state.
    if (b->getName() == "rate")
        setRangeEnabled (0, b->getToggleState());
    else if (b->getName() == "phase")
        setRangeEnabled (1, b->getToggleState());
}

void NoxMod2_ProbLfoPanel::paint (juce::Graphics& g)
{
    g.fillAll (colourSet->getColour (0));
}

void NoxMod2_ProbLfoPanel::attachDisplayValues()
{
    display.attachDisplayValues();
}

void NoxMod2_ProbLfoPanel::layout()
{
    if (laidOutSize == getLocalBounds())
        return;
    laidOutSize = getLocalBounds();
    layoutArea = getLocalBounds();
    layoutAreaF = layoutArea.toFloat();
    const int W = getWidth(), H = getHeight();
    const float w = (float) W, h = (float) H;

    const int leftW = (int) (0.62f * w);
    const int m = (int) (0.018f * w);
    weightArea = { m, 1, juce::jmax (0, leftW - 2 * m), juce::jmax (0, (int) (0.65f * h) - 1) };

    const int rtop = weightArea.getBottom() + juce::jmax (3, (int) (0.04f * h));
    const juce::Rectangle<int> rangeArea (m, rtop, weightArea.getWidth(), juce::jmax (0, (int) (0.97f * h) - rtop));
    // The half takes the pixel lost to truncation. With a width of 301 the right half starts at
    // 150 and is 151 wide, so it ends exactly at the area's edge.
    const int halfW = rangeArea.getWidth() - (int) (0.5f * (float) rangeArea.getWidth());
    for (int r = 0; r < 2; ++r)
    {
        const juce::Rectangle<int> R (rangeArea.getX() + (r == 0 ? 0 : (int) (0.5f * (float) rangeArea.getWidth())),
                                      rangeArea.getY(), halfW, rangeArea.getHeight());
        const float rw = (float) R.getWidth(), rh = (float) R.getHeight();
        const int a = (int) (0.1f * rw);
        const juce::Rectangle<int> T (R.getX() + a, R.getY(), juce::jmax (0, R.getWidth() - 2 * a), (int) (0.23f * rh));
        const juce::Rectangle<int> S (T.getX(), T.getBottom() + juce::jmax (1, (int) (0.085f * rh)), T.getWidth(),
                                      (int) (0.36f * rh));
        const int vy = S.getBottom() + juce::jmax (1, (int) (0.1f * rh));
        const juce::Rectangle<int> V (T.getX(), vy, T.getWidth(), juce::jmax (0, (int) (0.953f * h) - vy));
        // The power button is a square as high as the title line; the title text starts to its
        // right.
        const juce::Rectangle<int> P (T.getX() + (int) (0.055f * (float) T.getWidth()), T.getY(), T.getHeight(),
                                      T.getHeight());
        const int tx = P.getRight() + juce::jmax (1, (int) (0.05f * (float) T.getWidth()));
        titleAreas[(size_t) r] = { tx, T.getY(), juce::jmax (0, T.getRight() - tx), T.getHeight() };
        rangeSliderAreas[(size_t) r] = S;
        powerAreas[(size_t) r] = P;
        valueAreas[(size_t) r] = V;
        // Each value label gets about 40 percent of the width, with a gap between them: for a
        // width of 100 the minimum covers 0 to 40 and the maximum 60 to 100.
        const int vw = V.getWidth() - (int) (0.6f * (float) V.getWidth());
        minAreas[(size_t) r] = V.withWidth (vw);
        maxAreas[(size_t) r] = { V.getX() + (int) (0.6f * (float) V.getWidth()), V.getY(), vw, V.getHeight() };
    }

    const int xr = leftW + juce::jmax (1, (int) (0.02f * (float) leftW));
    const int rw2 = W - xr;
    const int a = (int) (0.05f * (float) rw2);
    displayArea = { xr + a, (int) (0.05f * h), juce::jmax (0, rw2 - 2 * a), (int) (0.36f * h) };

    const int y2 = displayArea.getBottom() + juce::jmax (1, (int) (0.048f * h));
    const int h2 = juce::jmax (0, (int) (0.95f * h) - y2);
    const int cw = (int) (0.37f * (float) displayArea.getWidth());
    const int cg = (int) (0.39f * (float) cw);
    const int r = (int) (0.31f * (float) h2);
    const int rg = (int) (0.19f * (float) r);
    // Centres the two columns and the gap between them under the display.
    const int x0 = displayArea.getX() + (int) (0.5f * (float) (displayArea.getWidth() - 2 * cw - cg));
    const int y0 = y2 + (int) (0.5f * (float) (h2 - 3 * r - 2 * rg));
    for (int i = 0; i < 6; ++i)
    {
        // Fills the grid row by row: i % 2 is the column and i / 2 the row, so index 3 lands in
        // the second column of the second row.
        const int cx = x0 + (i % 2) * (cw + cg), cy = y0 + (i / 2) * (r + rg);
        // A cell is split into caption, gap and control by 33, 13 and 54 percent. With r at 50
        // these are 16, 6 and 27 pixels, which stays within the cell.
        const int ch = (int) (0.33f * (float) r);
        captionAreas[(size_t) i] = { cx, cy, cw, ch };
        controlAreas[(size_t) i] = { cx, cy + ch + (int) (0.13f * (float) r), cw, (int) (0.54f * (float) r) };
    }
}

void NoxMod2_ProbLfoPanel::resized()
{
    // Has to come first, as the bounds below are read from the areas it fills.
    layout();
    weightPanel->setBounds (weightArea);
    display.setBounds (displayArea);
    rateTitle.setBounds (titleAreas[0]);
    phaseTitle.setBounds (titleAreas[1]);
    rateRange.setBounds (rangeSliderAreas[0]);
    phaseRange.setBounds (rangeSliderAreas[1]);
    ratePower.setBounds (powerAreas[0]);
    phasePower.setBounds (powerAreas[1]);
    rateMinLabel.setBounds (minAreas[0]);
    rateMaxLabel.setBounds (maxAreas[0]);
    phaseMinLabel.setBounds (minAreas[1]);
    phaseMaxLabel.setBounds (maxAreas[1]);
    // Listed in the order of the captions made in the constructor: rate, sync, phase, invert,
    // square, saturate. A change to one list needs the same change in the other.
    juce::Component* controls[] = { &rateKnob, &syncButton, &phaseKnob, &invertButton, &squareButton, &saturationButton };
    for (int i = 0; i < 6; ++i)
    {
        controls[i]->setBounds (controlAreas[(size_t) i]);
        captions[i]->setBounds (captionAreas[(size_t) i]);
    }
}
