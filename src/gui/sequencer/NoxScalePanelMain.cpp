#include "gui/sequencer/NoxScalePanelMain.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "processor/PluginProcessor.h"

namespace
{
int trunc (int value, float factor)
{
    return (int) ((float) value * factor);
}
} // namespace

//==============================================================================
ScaleModeButton::ScaleModeButton()
{
    backgroundColour = palette->getColour (9);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& b = buttons[i];
        addAndMakeVisible (b);
        b.setRadioGroupId (1000);
        b.setLookAndFeel (&buttonLook.get());
        b.setClickingTogglesState (true);
        b.setTooltip ("Scale Mode  :  changes the scale mode");
        b.setColour (juce::TextButton::buttonOnColourId, palette->getColour (10));
        b.setColour (juce::TextButton::buttonColourId, palette->getColour (9));
        b.setColour (juce::TextButton::textColourOffId, palette->getColour (13));
        b.setColour (juce::TextButton::textColourOnId, palette->getColour (12));
        b.setButtonText (itemTexts[(int) i]);
        b.addListener (this);
    }
    buttons[0].setConnectedEdges (juce::Button::ConnectedOnBottom);
    buttons[1].setConnectedEdges (juce::Button::ConnectedOnTop);

    hiddenSlider.setName ({});
    hiddenSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    hiddenSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    hiddenSlider.addListener (this);
}

ScaleModeButton::~ScaleModeButton()
{
    cancelPendingUpdate();
    attachments.clear();
    hiddenSlider.removeListener (this);
}

void ScaleModeButton::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    if (state.getParameter (parameterId) == nullptr)
        return;
    attachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, parameterId, hiddenSlider));
    selectedIndex = juce::jlimit (0, 1, (int) hiddenSlider.getValue());
    buttons[(size_t) selectedIndex].setToggleState (true, juce::dontSendNotification);
    for (auto& b : buttons)
        b.setComponentID (parameterId);
}

void ScaleModeButton::buttonClicked (juce::Button* button)
{
    if (button == nullptr || ! button->getToggleState())
        return;
    const int i = itemTexts.indexOf (button->getButtonText());
    if (i >= 0 && i != selectedIndex)
    {
        selectedIndex = i;
        hiddenSlider.setValue (i, juce::sendNotification);
    }
}

void ScaleModeButton::sliderValueChanged (juce::Slider*)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void ScaleModeButton::handleAsyncUpdate()
{
    const int v = (int) hiddenSlider.getValue();
    if (v >= 0 && v < (int) buttons.size() && v != selectedIndex)
    {
        selectedIndex = v;
        buttons[(size_t) v].setToggleState (true, juce::dontSendNotification);
    }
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
    const int d = juce::jmin (r.getHeight(), trunc (r.getHeight(), 0.5f));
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
    lockButton.setToggleState (ui.getProperty ("scalelock").toString().getDoubleValue() > 0.0,
                               juce::dontSendNotification);
}

void NoxScalePanelMain::setScaleNoteNames (const juce::StringArray& names)
{
    if (modeSelector.selectedIndex == 1 || names.size() != 12)
        return;
    normalEditor->noteNames = names;
    normalEditor->triggerAsyncUpdate();
}

void NoxScalePanelMain::valueChanged (juce::Value&)
{
    resized();
}

void NoxScalePanelMain::timerCallback()
{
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

    const int cut = trunc (editorArea.getHeight(), 0.1f);
    const auto reduced = editorArea.withTrimmedTop (cut).withTrimmedBottom (cut);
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
    if (layoutBounds == getLocalBounds() && ! layoutBounds.isEmpty())
        return;
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    const int W = getWidth(), H = getHeight();

    auto whole = getLocalBounds();
    const int a = juce::jmin (W, trunc (W, 0.7f));
    auto column = whole.removeFromRight (a);
    column.removeFromRight (juce::jmin (a, trunc (a, 0.04f)));
    column = column.reduced (1, 0);
    const int edge = trunc (H, 0.1f);
    editorArea = column.withTrimmedTop (edge).withTrimmedBottom (edge);

    auto strip = whole;
    strip.removeFromLeft (juce::jmin (strip.getWidth(), trunc (strip.getWidth(), 0.038f)));

    const int inset = trunc (H, 0.1f);
    titleRect = { strip.getX() + inset, trunc (H, 0.06f), juce::jmax (0, strip.getWidth() - 2 * inset),
                  juce::jmax (0, trunc (H, 0.17f)) };
    selectorRect = { titleRect.getX(), titleRect.getBottom() + juce::jmax (1, trunc (H, 0.08f)), titleRect.getWidth(),
                     juce::jmax (0, trunc (H, 0.39f)) };
    const int lockTop = selectorRect.getBottom() + juce::jmax (1, trunc (H, 0.07f));
    const int lockBottom = trunc (H, 0.925f);
    const int top = juce::jmin (lockTop, lockBottom);
    lockRect = { titleRect.getX(), top, titleRect.getWidth(), juce::jmax (0, lockBottom - top) };
}
