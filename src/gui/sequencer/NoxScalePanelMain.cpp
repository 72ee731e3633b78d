/*
 * Shows the scale section and swaps between two editors according to the chosen mode. A click on a
 * mode button goes through radio to the hidden slider; the slider's change refreshes the buttons
 * later, from the message loop, and also reaches the main panel through modeValue, which then lays
 * itself out again. That layout reads selectedIndex and not the slider, so a timer compares the
 * index with the last one it laid out and catches a change that came after the layout.
 */
#include "gui/sequencer/NoxScalePanelMain.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/NoxLayoutMath.h"
#include "processor/PluginProcessor.h"

namespace
{
using NoxLayout::truncMul;
} // namespace

//==============================================================================
ScaleModeButton::ScaleModeButton()
{
    backgroundColour = palette->getColour (9);
    const NoxSteppedRadio::Colours colours { palette->getColour (10), palette->getColour (9), palette->getColour (13),
                                             palette->getColour (12) };
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& b = buttons[i];
        addAndMakeVisible (b);
        NoxSteppedRadio::setUpButton (b, &buttonLook.get(), itemTexts[(int) i], "Scale Mode  :  changes the scale mode",
                                      colours);
        b.addListener (this);
        radio.addButton (b);
    }
    // The two buttons are stacked, so the edges where they touch are marked as joined.
    buttons[0].setConnectedEdges (juce::Button::ConnectedOnBottom);
    buttons[1].setConnectedEdges (juce::Button::ConnectedOnTop);

    NoxSteppedRadio::setUpSlider (hiddenSlider, {}, 20);
    hiddenSlider.addListener (this);
}

ScaleModeButton::~ScaleModeButton()
{
    // A queued handleAsyncUpdate would still use radio, so it is cancelled first; radio is then
    // detached while the slider and buttons it was given still exist.
    cancelPendingUpdate();
    radio.detach();
    hiddenSlider.removeListener (this);
}

void ScaleModeButton::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // When attach reports failure, the buttons keep their present state and get no parameter ids.
    if (! radio.attach (state, parameterId))
        return;
    radio.showClampedValue();
    radio.setButtonIDs (parameterId);
}

void ScaleModeButton::buttonClicked (juce::Button* button)
{
    radio.buttonClicked (button);
}

void ScaleModeButton::sliderValueChanged (juce::Slider*)
{
    // Several slider changes before the message loop runs end in a single handleAsyncUpdate.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void ScaleModeButton::handleAsyncUpdate()
{
    radio.showSliderValue();
}

void ScaleModeButton::paint (juce::Graphics& g)
{
    g.fillAll (palette->getColour (9));
}

void ScaleModeButton::resized()
{
    layout();
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i].setBounds (buttonRects[i]);
}

void ScaleModeButton::layout()
{
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    auto r = getLocalBounds().reduced (1);
    const int d = juce::jmin (r.getHeight(), truncMul (0.5f, r.getHeight()));
    // Custom is cut from the bottom and Normal takes whatever is left, so the two meet without a
    // gap however the half was rounded.
    buttonRects[1] = r.removeFromBottom (d);
    buttonRects[0] = r;
}

//==============================================================================
NoxScalePanelMain::NoxScalePanelMain()
    : normalEditor (std::make_unique<NoxScale_NormalScalePanel>()),
      customEditor (std::make_unique<NoxScale_CustomScalePanel>()),
      normalScalePanel (*normalEditor)
{
    backgroundColour = palette->getColour (9);

    addAndMakeVisible (modeSelector);
    // modeValue shares the slider's own value object, so a change by click or by parameter reaches
    // valueChanged without a second listener on the slider.
    modeValue.referTo (modeSelector.hiddenSlider.getValueObject());
    modeValue.addListener (this);

    addAndMakeVisible (*normalEditor);
    addAndMakeVisible (*customEditor);

    addAndMakeVisible (lockButton);
    lockButton.setButtonText ("Lock");
    lockButton.setLookAndFeel (&lockLook.get());
    lockButton.setClickingTogglesState (true);
    lockButton.setTooltip ("Scale Lock  :  if lock is active, scale setting will not affected by preset changes");
    lockButton.setColour (juce::TextButton::buttonOnColourId, palette->getColour (10));
    lockButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    lockButton.setColour (juce::TextButton::buttonColourId, palette->getColour (9));
    lockButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff585858));
    lockButton.setComponentID ("scalelock");
    // Runs on a click only: attachToParameters sets the toggle without notification, so restoring
    // the lock does not write it back. Outside an editor the button still toggles but no processor
    // is told.
    lockButton.onClick = [this] {
        if (auto* p = NoxEditorAccess::processorOf (*this))
            p->setScaleLock (lockButton.getToggleState());
    };

    addAndMakeVisible (title);
    title.setText ("Scaler", juce::dontSendNotification);
    title.setLookAndFeel (&titleLook.get());
    title.setEditable (false, false, false);
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, juce::Colour (0xff999999));

    startTimer (modeCheckIntervalMs);
}

NoxScalePanelMain::~NoxScalePanelMain()
{
    // The callbacks are cut off before the editors go, since both timerCallback and valueChanged
    // end in resized, which dereferences them. Once normalEditor is reset, the normalScalePanel
    // reference must not be used.
    stopTimer();
    cancelPendingUpdate();
    modeValue.removeListener (this);
    customEditor.reset();
    normalEditor.reset();
}

void NoxScalePanelMain::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    normalEditor->attachToParameters (state);
    customEditor->attachToParameters (state);
    modeSelector.attachToParameters (state, "scaler_mode");
    const auto ui = state.state.getChildWithName ("uistate");
    // The stored lock is read as text and then as a number: "1" gives on, while "0", a missing
    // property or a missing "uistate" child gives off.
    lockButton.setToggleState (ui.getProperty ("scalelock").toString().getDoubleValue() > 0.0,
                               juce::dontSendNotification);
}

void NoxScalePanelMain::setScaleNoteNames (const juce::StringArray& names)
{
    if (modeSelector.selectedIndex == 1 || names.size() != 12)
        return;
    // While the custom scale is selected nothing gets this far, so the normal editor keeps its
    // earlier names until a new list arrives after the switch back.
    normalEditor->noteNames = names;
    normalEditor->triggerAsyncUpdate();
}

void NoxScalePanelMain::valueChanged (juce::Value&)
{
    resized();
}

void NoxScalePanelMain::timerCallback()
{
    // modeLaidOut starts at -1 and selectedIndex at 0, so an early tick lays the panel out once.
    // After a switch to Custom the index is 1 against a stored 0; one tick lays out and stores 1,
    // and later ticks do nothing.
    if (modeSelector.selectedIndex != modeLaidOut)
    {
        modeLaidOut = modeSelector.selectedIndex;
        resized();
    }
}

void NoxScalePanelMain::paint (juce::Graphics& g)
{
    g.fillAll (palette->getColour (9));
}

void NoxScalePanelMain::resized()
{
    layout();
    title.setBounds (titleRect);
    modeSelector.setBounds (selectorRect);
    lockButton.setBounds (lockRect);

    // The custom editor loses a tenth of the height at top and bottom: in an area 200 high it gets
    // the middle 160, while the normal editor fills all 200.
    const int cut = truncMul (0.1f, editorArea.getHeight());
    const auto reduced = editorArea.withTrimmedTop (cut).withTrimmedBottom (cut);
    // Any index other than 1 shows the normal editor. Both editors get bounds every time, so the
    // one coming into view already has its size.
    const bool custom = modeSelector.selectedIndex == 1;
    normalEditor->setVisible (! custom);
    normalEditor->setEnabled (! custom);
    normalEditor->setBounds (editorArea);
    customEditor->setVisible (custom);
    customEditor->setEnabled (custom);
    customEditor->setBounds (reduced);
}

void NoxScalePanelMain::layout()
{
    // A mode change calls resized with the size unchanged, and the rectangles depend on size
    // alone, so they are kept. Empty bounds are worked out anew each time.
    if (layoutBounds == getLocalBounds() && ! layoutBounds.isEmpty())
        return;
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    const int W = getWidth(), H = getHeight();

    auto whole = getLocalBounds();
    const int a = juce::jmin (W, truncMul (0.7f, W));
    // This takes the column out of whole, so the strip copied from whole further down is only the
    // part to its left. With W = 400 the split is about 280 to 120.
    auto column = whole.removeFromRight (a);
    column.removeFromRight (juce::jmin (a, truncMul (0.04f, a)));
    column = column.reduced (1, 0);
    const int edge = truncMul (0.1f, H);
    editorArea = column.withTrimmedTop (edge).withTrimmedBottom (edge);

    auto strip = whole;
    strip.removeFromLeft (juce::jmin (strip.getWidth(), truncMul (0.038f, strip.getWidth())));

    // The side inset follows the height, not the width, so a tall, narrow panel could use up the
    // strip; the jmax calls then give zero width.
    const int inset = truncMul (0.1f, H);
    titleRect = { strip.getX() + inset, truncMul (0.06f, H), juce::jmax (0, strip.getWidth() - 2 * inset),
                  juce::jmax (0, truncMul (0.17f, H)) };
    selectorRect = { titleRect.getX(), titleRect.getBottom() + juce::jmax (1, truncMul (0.08f, H)), titleRect.getWidth(),
                     juce::jmax (0, truncMul (0.39f, H)) };
    // With H = 200 the stack runs roughly from 12 to 46 for the title, 62 to 140 for the selector
    // and 154 to 185 for the lock. In a very low panel the one-pixel minimum gaps can push lockTop
    // past lockBottom; the lock then sits at lockBottom with zero height.
    const int lockTop = selectorRect.getBottom() + juce::jmax (1, truncMul (0.07f, H));
    const int lockBottom = truncMul (0.925f, H);
    const int top = juce::jmin (lockTop, lockBottom);
    lockRect = { titleRect.getX(), top, titleRect.getWidth(), juce::jmax (0, lockBottom - top) };
}
