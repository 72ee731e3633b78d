/*
 * Runs the row of step bars and the row of wave buttons that chooses what a stroke paints. Each
 * step pairs a visible bar for its level with a holder slider for its wave, and the bar's text
 * suffix carries the wave number for display and presets. The row receives the mouse itself and
 * passes presses on to the bars, so one drag can cross many steps inside one gesture. The wave
 * buttons hand their choice to the row through the parent page, as paintWave. The play position
 * arrives as a Value and moves the highlight in an asynchronous update.
 */
#include "gui/modulators/NoxPallik_StepPanel.h"

#include "gui/modulators/NoxMod2_PallikPanel.h"
#include "gui/modulators/noxModulator_PopupWaveSelector.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
// Converting NaN or infinity to int is undefined in C++, so both become 0. Other values lose their
// fraction: 3.9 gives 3.
int truncatedInt (double v) noexcept
{
    return std::isfinite (v) ? (int) v : 0;
}
} // namespace

NoxPallik_StepPanel::NoxPallik_StepPanel()
{
    backgroundColour = colourSet->getColour (0);
    buildRowTree();

    for (int i = 0; i < numSteps; ++i)
    {
        auto& bar = valueSliders[(size_t) i];
        bar.stepIndex = i;
        addAndMakeVisible (bar);
        // The suffix stores the wave number as text. The bar has no text box, so it does not
        // appear as part of a value.
        bar.setTextValueSuffix ("0");
        bar.setLookAndFeel (barLook);
        bar.setSliderStyle (juce::Slider::LinearVertical);
        bar.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        // Clicks fall through to the row, which picks the bar under the pointer. A bar that caught
        // the press itself would keep the whole drag and its neighbours would get none of it.
        bar.setInterceptsMouseClicks (false, false);
        bar.setRange (0.0, 1.0, 0.001);

        auto& holder = waveSliders[(size_t) i];
        // Runs for changes from the parameter as well as from painting, so the bar's wave follows
        // both.
        holder.onValueChange = [this, i] { syncSuffix (i); };
    }

    addAndMakeVisible (playStepHighlight);
    playStepHighlight.setInterceptsMouseClicks (false, false);
    applyUnitColour();
    setTooltip ("Step Wave/Amp  :  sets the waveform and amplitude of this step");

    juce::Component::SafePointer<NoxPallik_StepPanel> self (this);
    // The editor and page are found by walking up the parents, and the row has none while it is
    // being constructed. The safe pointer covers a row deleted before the delay ends.
    attachCall.callAfter (1000, [self] {
        if (auto* row = self.getComponent())
            row->attachDisplayValues();
    });
}

NoxPallik_StepPanel::~NoxPallik_StepPanel()
{
    // Stops everything that could call back into the row before its parts go: the pending update,
    // the play position, the animations, then the attachments. The bars drop their look last, so
    // none is left pointing at it.
    cancelPendingUpdate();
    playStepValue.removeListener (this);
    highlightAnimator.cancelAllAnimations (false);
    attachments.clear();
    for (auto& holder : waveSliders)
        holder.onValueChange = nullptr;
    for (auto& bar : valueSliders)
        bar.setLookAndFeel (nullptr);
}

void NoxPallik_StepPanel::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& waveStem,
                                              const juce::String& valueStem)
{
    // Kept as a plain pointer for mouseDown to open gestures with, so the state has to outlive the
    // row.
    parameterState = &state;
    attachments.clear();
    for (int i = 0; i < numSteps; ++i)
    {
        // Parameter ids count from 1 and arrays from 0: the stem with "1" belongs to index 0.
        const auto k = juce::String (i + 1);
        attachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, waveStem + k,
                                                                                   waveSliders[(size_t) i]));
        attachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, valueStem + k,
                                                                                   valueSliders[(size_t) i]));
        // Attaching sends no change if the holder already had the parameter's value, so the suffix
        // is brought up to date here in either case.
        syncSuffix (i);
        valueSliders[(size_t) i].setComponentID (valueStem + k);
    }
}

void NoxPallik_StepPanel::syncSuffix (int step)
{
    if (! juce::isPositiveAndBelow (step, numSteps))
        return;
    // Limits the wave to 0 to 12: 12.7 gives 12, and so does 20.
    const auto wave = juce::jlimit (0, 12, truncatedInt (waveSliders[(size_t) step].getValue()));
    auto& bar = valueSliders[(size_t) step];
    bar.setTextValueSuffix (juce::String (wave));
    bar.repaint();
}

void NoxPallik_StepPanel::attachDisplayValues()
{
    // Outside an editor or page this returns with nothing attached. Otherwise it can be called
    // again: bound keeps the listener from being added twice, and valueChanged clears it after
    // removing the listener.
    auto* processor = NoxEditorAccess::processorOf (*this);
    auto* page = findParentComponentOfClass<NoxMod2_PallikPanel>();
    if (processor == nullptr || page == nullptr)
        return;

    auto& values = processor->modDisplayValues;
    auto& unitValues = values[(size_t) juce::jlimit (0, (int) values.size() - 1, page->unitIndex)];
    playStepValue.referTo (unitValues.position.value);
    viewer.watch (&unitValues);
    if (! bound)
    {
        playStepValue.addListener (this);
        bound = true;
    }
}

void NoxPallik_StepPanel::applyUnitColour()
{
    const auto u = unitColour;
    for (auto& bar : valueSliders)
    {
        // The uint8 casts choose the 0 to 255 form of withAlpha: 0x29 is 41 of 255, about 16
        // percent, and 0x33 below is 20 percent.
        bar.setColour (juce::Slider::thumbColourId, u.brighter (0.3f));
        bar.setColour (juce::Slider::trackColourId, u.brighter (0.3f).withAlpha ((juce::uint8) 0x29));
        bar.setColour (juce::Slider::rotarySliderOutlineColourId, u.withAlpha ((juce::uint8) 0));
    }
    playStepHighlight.setColour (juce::Label::backgroundColourId, u.brighter (0.6f).withAlpha ((juce::uint8) 0x33));
}

void NoxPallik_StepPanel::layout()
{
    const int W = getWidth(), H = getHeight();
    // Finds the widest cell up to 6.2 percent of the width that leaves sixteen cells narrower than
    // the row. At 800 this gives 49, and 16 * 49 = 784 leaves 8 pixels on each side. At width 0
    // the loop reaches -1, which the jmax turns back into 0.
    int n = (int) (0.062f * (float) W);
    while (16 * n >= W)
        --n;
    n = juce::jmax (0, n);

    stepCells.clear();
    const int x0 = (int) (0.5f * (float) (W - 16 * n));
    for (int j = 0; j < numSteps; ++j)
    {
        juce::Rectangle<int> cell (x0 + j * n, 0, n, H);
        if (cell.isEmpty())
            continue;
        // One pixel comes off each side, so neighbouring bars stand 2 pixels apart; a cell of 49
        // at x 8 becomes 47 at x 9. Adding without merging keeps rectangle j equal to step j,
        // which resized and the highlight depend on.
        cell = { cell.getX() + 1, cell.getY(), n - 2, H };
        if (cell.getWidth() > 0)
            stepCells.addWithoutMerging (cell);
    }
    popupSize = { juce::jmax (0, (int) (0.3f * (float) W)), juce::jmax (0, (int) (0.48f * (float) H)) };
}

void NoxPallik_StepPanel::resized()
{
    layout();
    for (int j = 0; j < numSteps; ++j)
        valueSliders[(size_t) j].setBounds (j < stepCells.getNumRectangles() ? stepCells.getRectangle (j)
                                                                              : juce::Rectangle<int>());
    // A running animation would still carry the highlight to a cell of the old layout, so it is
    // stopped before the new bounds are set.
    highlightAnimator.cancelAllAnimations (true);
    playStepHighlight.setBounds (stepCells.getNumRectangles() > 0 ? stepCells.getRectangle (0) : juce::Rectangle<int>());
}

void NoxPallik_StepPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

IndexSlider* NoxPallik_StepPanel::findStepAt (juce::Point<int> p)
{
    // The gaps between bars belong to no step, so a point there gives null and pressStep then
    // changes nothing.
    for (auto& bar : valueSliders)
        if (bar.getBounds().contains (p))
            return &bar;
    return nullptr;
}

void NoxPallik_StepPanel::mouseDown (const juce::MouseEvent& e)
{
    // A stroke whose end is still posted is over: its step closes first.
    if (gestureEndPosted)
        endGesture();
    if (activeStep != nullptr)
        activeStep->mouseUp (e);
    // The right button opens the popup without opening a gesture, which otherwise must be open
    // before the first step is pressed.
    if (e.mods.isRightButtonDown())
    {
        openWavePopup (e);
        return;
    }
    gesture.begin (parameterState);
    pressStep (findStepAt (e.getPosition()), e);
}

void NoxPallik_StepPanel::mouseDrag (const juce::MouseEvent& e)
{
    // Every drag event releases the last bar and presses the one now under the pointer, even if it
    // is the same bar. That is how a single stroke sets each step it meets.
    if (activeStep != nullptr)
        activeStep->mouseUp (e);
    const auto& first = valueSliders.front();
    const auto& last = valueSliders.back();
    auto p = e.getPosition();
    p.x = juce::jlimit (first.getX(), juce::jmax (first.getX(), last.getRight()), p.x);
    // Rectangle::contains leaves out the bottom edge, so the limit stops short of it and a pointer
    // above or below the row still finds the bar in its column. The jmax keeps the limits in order
    // when the bars have no size.
    p.y = juce::jlimit (first.getY(), juce::jmax (first.getY(), last.getBottom() - 2), p.y);
    // The bar gets the event itself, not the clamped point.
    pressStep (findStepAt (p), e);
}

void NoxPallik_StepPanel::pressStep (IndexSlider* b, const juce::MouseEvent& e)
{
    // A locked step still becomes the active one, so it gets the release, but its level and wave
    // stay as they are.
    activeStep = b;
    if (b == nullptr || stepLocked[(size_t) b->stepIndex])
        return;
    if (paintWave != noWave)
    {
        // The suffix is changed at once so the new wave shows during the stroke; the holder's own
        // notification comes later.
        b->setTextValueSuffix (juce::String (paintWave));
        b->repaint();
        waveSliders[(size_t) b->stepIndex].setValue (paintWave, juce::sendNotificationAsync);
    }
    b->mouseDown (e);
}

void NoxPallik_StepPanel::mouseUp (const juce::MouseEvent& e)
{
    if (activeStep != nullptr)
        activeStep->mouseUp (e);
    activeStep = nullptr;

    // The wave holders hear their paint asynchronously; the step closes after
    // the notifications posted during the stroke, so the waves belong to it.
    if (gesture.isOpen() && ! gestureEndPosted)
    {
        // mouseExit runs mouseUp too, and the flag keeps it from posting a second end. It also
        // tells a mouseDown that comes first to close the stroke itself.
        gestureEndPosted = true;
        juce::Component::SafePointer<NoxPallik_StepPanel> self (this);
        juce::MessageManager::callAsync ([self] {
            if (auto* row = self.getComponent())
                row->endGesture();
        });
    }
}

void NoxPallik_StepPanel::endGesture()
{
    gestureEndPosted = false;
    gesture.end();
}

void NoxPallik_StepPanel::mouseExit (const juce::MouseEvent& e)
{
    mouseUp (e);
    for (auto& bar : valueSliders)
    {
        bar.mouseUp (e);
        bar.mouseExit (e);
    }
}

void NoxPallik_StepPanel::openWavePopup (const juce::MouseEvent& e)
{
    auto* bar = findStepAt (e.getPosition());
    if (bar == nullptr)
        return;
    // The suffix is the wave shown on the bar, so the popup opens with that one selected.
    const auto wave = bar->getTextValueSuffix().getIntValue();

    if (auto* page = findParentComponentOfClass<NoxMod2_PallikPanel>())
        page->waveSelector.selectLock();

    auto* editor = NoxEditorAccess::of (*this);
    if (editor == nullptr)
        return;

    auto popup = std::make_unique<noxModulator_PopupWaveSelector>();
    popup->setSize (popupSize.x, popupSize.y);
    popup->setUnitColour (unitColour);
    popup->setSelectedWave (wave);
    popup->setTargets (bar, &waveSliders[(size_t) bar->stepIndex]);

    // The popup points at the bottom twentieth of the bar, in editor coordinates: a bar 200 high
    // gives a strip of 10 starting at y 190. The call-out box takes ownership of the popup.
    const int h = bar->getHeight();
    const int f = juce::jmin (h, (int) (0.05f * (float) h));
    auto& editorArea = editor->getEditorComponent();
    const auto area = editorArea.getLocalArea (bar, juce::Rectangle<int> (0, h - f, bar->getWidth(), f));
    juce::CallOutBox::launchAsynchronously (std::move (popup), area, &editorArea);
}

// Dims and disables all bars, then brings back size + 1 of them, wrapping past the end. With
// sixteen steps, start 14 and size 3 enable 14, 15, 0 and 1.
void NoxPallik_StepPanel::setLoopWindow (int start, int size)
{
    for (auto& bar : valueSliders)
    {
        bar.setAlpha (0.2f);
        bar.setEnabled (false);
    }
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jlimit (0, numSteps - 1, size);
    for (int j = 0; j <= size; ++j)
    {
        auto& bar = valueSliders[(size_t) ((start + j) % numSteps)];
        bar.setAlpha (1.0f);
        bar.setEnabled (true);
    }
}

void NoxPallik_StepPanel::valueChanged (juce::Value&)
{
    // Restarting the update merges a burst of positions into one move that reads the newest. A
    // disabled row stops listening and stays so until attachDisplayValues runs again.
    cancelPendingUpdate();
    // isEnabled covers every ancestor too.
    if (isEnabled())
    {
        triggerAsyncUpdate();
        return;
    }
    playStepValue.removeListener (this);
    bound = false;
}

void NoxPallik_StepPanel::handleAsyncUpdate()
{
    const auto f = (float) playStepValue.toString().getDoubleValue();
    if (! std::isfinite (f))
        return;
    // -1 and a repeated step are ignored. 5 moves the highlight to step 5 at once; -3 is limited
    // to step 0 and takes 40 ms.
    const int v = (int) f;
    if (v == -1 || v == playStep)
        return;
    playStep = juce::jlimit (0, numSteps - 1, v);
    highlightAnimator.cancelAllAnimations (true);

    // The old cell fades out in 10 ms on a proxy image, which leaves the highlight itself free to
    // go straight to the new cell.
    if (playStepHighlight.isVisible())
        highlightAnimator.animateComponent (&playStepHighlight, playStepHighlight.getBounds(), 0.0f, 10, true, 1.0, 1.0);
    playStepHighlight.setVisible (false);
    const auto cell = playStep < stepCells.getNumRectangles() ? stepCells.getRectangle (playStep)
                                                              : playStepHighlight.getBounds();
    highlightAnimator.animateComponent (&playStepHighlight, cell, 1.0f, v < -1 ? 40 : 0, false, 0.0, 0.0);
}

//==============================================================================
void NoxPallik_StepPanel::buildRowTree()
{
    rowTree = juce::ValueTree ("stepwave");
    for (int k = 1; k <= numSteps; ++k)
    {
        // Keys count from 1, with levels stored as numbers and waves as text. The preset handler
        // recognises untyped older rows by these same prefixes.
        rowTree.setProperty ("wf_step" + juce::String (k), 0.0, nullptr);
        rowTree.setProperty ("wf_wave" + juce::String (k), "0", nullptr);
    }
}

void NoxPallik_StepPanel::writeRowTree()
{
    if (! rowTree.isValid())
        buildRowTree();
    for (int k = 1; k <= numSteps; ++k)
    {
        const auto& bar = valueSliders[(size_t) k - 1];
        // The level passes through float, so 0.1 is stored as about 0.1000000015.
        rowTree.setProperty ("wf_step" + juce::String (k), (double) (float) bar.getValue(), nullptr);
        rowTree.setProperty ("wf_wave" + juce::String (k), bar.getTextValueSuffix(), nullptr);
    }
}

void NoxPallik_StepPanel::loadRowTree (const juce::ValueTree& tree)
{
    // Keeps the given tree rather than a copy, and later writes go into it, so callers pass one
    // that nobody else uses.
    rowTree = tree;
    if (! rowTree.isValid())
        return;
    for (int k = 1; k <= numSteps; ++k)
    {
        auto& bar = valueSliders[(size_t) k - 1];
        const auto waveText = rowTree.getProperty ("wf_wave" + juce::String (k), "0").toString();
        bar.setTextValueSuffix (waveText);
        const auto level = (double) rowTree.getProperty ("wf_step" + juce::String (k), 0.0);
        // A missing or non-finite level becomes 0. The wave holder below takes its value at once
        // and only notifies later, so syncSuffix already reads the new wave: the text "abc" ends
        // up as "0".
        bar.setValue (std::isfinite (level) ? level : 0.0, juce::sendNotification);
        waveSliders[(size_t) k - 1].setValue (waveText.getIntValue(), juce::sendNotificationAsync);
        // The icon shows the wave the step really plays, whatever the text said.
        syncSuffix (k - 1);
    }
}

//==============================================================================
NoxPallik_WaveSelectPanel::NoxPallik_WaveSelectPanel (int unit)
{
    unitIndex = unit;
    // Units 0 to 3 use colours 1 to 4, colour 0 being the background. Any other unit keeps the
    // colour it already had.
    if (unit >= 0 && unit <= 3)
        unitColour = colourSet->getColour (unit + 1);
    backgroundColour = colourSet->getColour (0);

    for (int i = 0; i < numButtons; ++i)
    {
        // The button's text is also its key: buttonClicked finds the wave index by this name, so
        // names must stay unique and in wave order.
        auto* b = buttons.add (new juce::TextButton (waveNames[i]));
        addAndMakeVisible (b);
        b->setRadioGroupId (1000);
        b->setClickingTogglesState (true);
        b->setLookAndFeel (buttonLook);
        b->addListener (this);
        b->setTooltip ("Waveform  :  selects the waveform here and change the value of each step,  step waveform will be "
                       "changed,  also you can change it with right-click on each step slider");
        b->setConnectedEdges (i == 0 ? juce::Button::ConnectedOnRight
                                     : (i == numButtons - 1 ? juce::Button::ConnectedOnLeft
                                                            : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight));
        b->setColour (juce::TextButton::buttonOnColourId, unitColour.brighter (0.15f));
        b->setColour (juce::TextButton::buttonColourId, colourSet->getColour (0));
        b->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
        b->setColour (juce::TextButton::textColourOffId, unitColour.darker (0.35f));
    }

    selectSlider.setName ("waveselect");
    selectSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    selectSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // This slider is not added to the view; it holds the selected index so that an attachment can
    // link the button row to one parameter.
    selectSlider.setRange (0.0, 13.0, 1.0);
    selectSlider.addListener (this);
}

NoxPallik_WaveSelectPanel::~NoxPallik_WaveSelectPanel()
{
    cancelPendingUpdate();
    selectSlider.removeListener (this);
    attachment.reset();
    for (auto* b : buttons)
    {
        b->removeListener (this);
        b->setLookAndFeel (nullptr);
    }
}

void NoxPallik_WaveSelectPanel::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& stem)
{
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, stem, selectSlider);
    // Making the attachment has already moved the slider to the parameter's value. selectedButton
    // is set before the toggle, so the click this sends finds nothing new and writes nothing back.
    selectedButton = juce::jlimit (0, numButtons - 1, truncatedInt (selectSlider.getValue()));
    buttons[selectedButton]->setToggleState (true, juce::sendNotification);
    for (auto* b : buttons)
        b->setComponentID (stem);
    // Called directly because the later update skips an index that is already selected. It has an
    // effect only once the panel sits inside the page.
    pushPaintWave();
}

void NoxPallik_WaveSelectPanel::pushPaintWave()
{
    if (auto* page = findParentComponentOfClass<NoxMod2_PallikPanel>())
        page->stepRow.paintWave = juce::jlimit (0, numButtons - 1, truncatedInt (selectSlider.getValue()));
}

void NoxPallik_WaveSelectPanel::selectLock()
{
    auto* lock = buttons[numButtons - 1];
    // A button sends a click only when its state changes, so turning it off first makes the second
    // call count even if it was already on. buttonClicked ignores the click for off.
    lock->setToggleState (false, juce::sendNotification);
    lock->setToggleState (true, juce::sendNotification);
}

void NoxPallik_WaveSelectPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxPallik_WaveSelectPanel::layout()
{
    const int W = getWidth(), H = getHeight();
    // The factor is about 1/14, so a width of 700 gives buttons of 50. Pixels lost to rounding
    // down are shared between the two ends by m.
    const int c = juce::jmax (0, (int) ((float) W * 0.0714285746f));
    const int m = (W - numButtons * c) / 2;
    for (int i = 0; i < numButtons; ++i)
        buttonAreas[(size_t) i] = { m + i * c, 0, c, H };
}

void NoxPallik_WaveSelectPanel::resized()
{
    layout();
    for (int i = 0; i < numButtons; ++i)
        buttons[i]->setBounds (buttonAreas[(size_t) i]);
}

void NoxPallik_WaveSelectPanel::sliderValueChanged (juce::Slider*)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void NoxPallik_WaveSelectPanel::handleAsyncUpdate()
{
    const int i = truncatedInt (selectSlider.getValue());
    // An index set by a click already equals selectedButton, which ends the loop between slider
    // and buttons here.
    if (i != selectedButton && i >= 0 && i < numButtons)
    {
        selectedButton = i;
        buttons[i]->setToggleState (true, juce::sendNotification);
        pushPaintWave();
    }
}

void NoxPallik_WaveSelectPanel::buttonClicked (juce::Button* button)
{
    // The button that the radio group switches off reports a click as well, and only the one
    // switched on may set the wave.
    if (button == nullptr || ! button->getToggleState())
        return;
    const int i = waveNames.indexOf (button->getButtonText());
    if (i != selectedButton && i >= 0)
    {
        // Stored before the slider moves, so the update which that move triggers sees no change.
        selectedButton = i;
        selectSlider.setValue (i, juce::sendNotification);
        pushPaintWave();
    }
}
