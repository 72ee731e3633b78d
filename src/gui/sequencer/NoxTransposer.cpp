/*
 * Shows the transposition as a held key on a two-octave keyboard and lets a click on a key change
 * it. The hidden transposeSlider links the keyboard to the parameter: the held key is the base
 * note plus the slider's value. Parameter changes move the slider, whose callback holds the
 * matching key. In the other direction a pressed key is only remembered in shownKey, and a timer
 * notices its release, holds it again and writes the slider. A property change in the MIDI map
 * moves the whole range while the transposition stays the same.
 */
#include "gui/sequencer/NoxTransposer.h"

NoxTransposer::NoxTransposer (juce::ValueTree midiMapState, juce::PluginHostType::HostType host)
    : hostType (host), mapTree (midiMapState)
{
    backgroundColour = palette->getColour (9);
    // Listeners belong to this ValueTree object, not to the data it shares, so the member has to
    // live as long as the listening should.
    mapTree.addListener (this);

    addAndMakeVisible (midiSwitch);
    midiSwitch.setLookAndFeel (&tickLook.get());
    midiSwitch.setColour (juce::ToggleButton::textColourId, juce::Colour (0xfff2d58a));
    midiSwitch.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xfff5dea5));
    midiSwitch.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xfff2d58a));
    midiSwitch.setTooltip ("Midi In > Transpose On/Off  :  if this is active, transpose can be controlled by midi note "
                           "input (C3 ~ C5)");

    addAndMakeVisible (title);
    title.setText ("Transposer", juce::dontSendNotification);
    title.setLookAndFeel (&sectionLabelLook.get());
    title.setEditable (false);
    title.setJustificationType (juce::Justification::centredLeft);
    title.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    title.setColour (juce::Label::textColourId, juce::Colour (0xffbbbbbb));

    addAndMakeVisible (orderSelector);
    orderSelector.setTooltip ("Transpose Pre/Post  :  sets the process order of the transposer and the note scaler");
    orderSelector.setName ("ScaleTpOrder");
    orderSelector.setLookAndFeel (&menuLook.get());
    orderSelector.setEditableText (false);
    orderSelector.setJustificationType (juce::Justification::centredLeft);
    orderSelector.setScrollWheelEnabled (true);
    orderSelector.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    orderSelector.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff505050));
    orderSelector.setColour (juce::ComboBox::backgroundColourId, palette->getColour (9));
    // Both items must exist before attachToParameters runs, because the attachment maps the
    // parameter onto the item list.
    orderSelector.addItem ("TP > Scale", 1);
    orderSelector.addItem ("Scale > TP", 2);

    keyboardState.addListener (this);

    keyboard.setScrollButtonsVisible (false);
    keyboard.setBlackNoteLengthProportion (0.65f);
    keyboard.setInterceptsMouseClicks (true, false);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xffdddddd));
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xff040404));
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colour (0xff040404));
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0x00dddddd));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (0xffe4dd43));
    keyboard.setColour (juce::MidiKeyboardComponent::textLabelColourId, juce::Colour (0x00101010));
    keyboard.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, juce::Colour (0x00dddddd));
    keyboard.setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, juce::Colour (0x00dddddd));
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colour (0x00dddddd));
    addAndMakeVisible (keyboard);

    addAndMakeVisible (scaleStrip);
    scaleStrip.setLookAndFeel (&displayLook.get());
    scaleStrip.setEditable (false);
    scaleStrip.setColour (juce::Label::backgroundColourId, palette->getColour (9));
    scaleStrip.setColour (juce::Label::textColourId, juce::Colour (0xffaaaaaa));

    transposeSlider.setName ("Transp");
    transposeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    transposeSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    transposeSlider.setRange (0.0, 24.0, 1.0);
    // With base 60 and value 12 the key is 72. When the change came from a click, shownKey already
    // matches and the key is not pressed again.
    transposeSlider.onValueChange = [this] {
        const int n = getBase() + (int) transposeSlider.getValue();
        if (n != shownKey)
            showKey (n);
        // Restarts the running timer at the shorter interval, which then stays in force.
        startTimer (50);
    };

    // Added after the keyboard, so the labels draw on top of its keys. The text is a placeholder
    // that updateKeyRange replaces.
    for (auto& l : keyLabels)
    {
        l.setText ("C", juce::dontSendNotification);
        addAndMakeVisible (l);
        l.setLookAndFeel (&sectionLabelLook.get());
        l.setEditable (false);
        l.setJustificationType (juce::Justification::centred);
        l.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
        l.setColour (juce::Label::textColourId, juce::Colour (0xff101010));
    }

    startTimer (200);
    // Comes last, because it needs the slider's range, the labels and the keyboard listener in
    // place.
    updateKeyRange();
}

NoxTransposer::~NoxTransposer()
{
    // The timer and the pending update are stopped first, as both lead to handleAsyncUpdate, which
    // uses the slider and the keyboard state.
    stopTimer();
    cancelPendingUpdate();
    switchAttachment.reset();
    transposeAttachment.reset();
    orderAttachment.reset();
    keyboardState.removeListener (this);
    mapTree.removeListener (this);
    midiSwitch.setLookAndFeel (nullptr);
    title.setLookAndFeel (nullptr);
    orderSelector.setLookAndFeel (nullptr);
    scaleStrip.setLookAndFeel (nullptr);
    for (auto& l : keyLabels)
        l.setLookAndFeel (nullptr);
}

int NoxTransposer::getBase() const
{
    return (int) mapTree.getProperty ("midimap_tp", 60);
}

void NoxTransposer::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    // Old attachments go before new ones bind the same controls. A parameter that the state lacks
    // leaves its control unattached but usable.
    switchAttachment.reset();
    transposeAttachment.reset();
    orderAttachment.reset();
    if (state.getParameter ("transp_miditp") != nullptr)
        switchAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "transp_miditp",
                                                                                                  midiSwitch);
    if (state.getParameter ("transp_tp") != nullptr)
        transposeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "transp_tp",
                                                                                                     transposeSlider);
    if (state.getParameter ("transp_order") != nullptr)
        orderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, "transp_order",
                                                                                                   orderSelector);
    // The slider reports nothing if the parameter already equals its value, so the key is held
    // here in any case. handleNoteOn then brings shownKey into line.
    keyboardState.allNotesOff (1);
    keyboardState.noteOn (1, getBase() + (int) transposeSlider.getValue(), 1.0f);
}

void NoxTransposer::showKey (int key)
{
    // Set before the notes change, so that an update arriving later compares against the new key.
    shownKey = key;
    keyboardState.allNotesOff (1);
    keyboardState.noteOn (1, key, 1.0f);
}

void NoxTransposer::updateKeyRange()
{
    const int base = getBase();
    // Base 60 gives the keys 60 to 84. The limits keep a high base inside the MIDI range: 110
    // gives 110 to 127.
    keyboard.setAvailableRange (juce::jlimit (0, 127, base), juce::jlimit (0, 127, base + 24));
    for (int k = 0; k < 3; ++k)
        keyLabels[(size_t) k].setText (noxNoteName (base + 12 * k, NoteNameTable::transposer, hostType),
                                       juce::dontSendNotification);
    // Holds the key again for the new base. With value 7, a base going from 60 to 48 moves the
    // held key from 67 to 55, and the slider does not change.
    sliderValueChanged (&transposeSlider);
}

void NoxTransposer::sliderValueChanged (juce::Slider*)
{
    showKey (getBase() + (int) transposeSlider.getValue());
}

void NoxTransposer::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // Runs for a change of any property in the tree, not just the base.
    updateKeyRange();
}

void NoxTransposer::handleNoteOn (juce::MidiKeyboardState*, int, int midiNoteNumber, float)
{
    // Runs for clicks and for the noteOn calls made in this class alike. It must not press keys
    // itself, or it would call itself again.
    shownKey = midiNoteNumber;
    triggerAsyncUpdate();
}

void NoxTransposer::timerCallback()
{
    // This poll is how a key release is noticed, since handleNoteOff is empty.
    triggerAsyncUpdate();
}

void NoxTransposer::handleAsyncUpdate()
{
    const int k = shownKey;
    // A key that is still on is either held down by the mouse or already the settled one, so there
    // is nothing to do.
    if (k < 0 || (k < 128 && keyboardState.isNoteOn (1, k)))
        return;
    const int base = getBase();
    // Clicking 67 while 72 is held leaves both on until the release; clearing all of them first
    // drops 72.
    keyboardState.allNotesOff (1);
    keyboardState.noteOn (1, k, 1.0f);
    // For key 67 and base 60 this sets 7. The later notification finds shownKey already at 67 and
    // so does not press it again.
    transposeSlider.setValue (k - base, juce::sendNotificationAsync);
}

void NoxTransposer::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

NoxTransposer::Layout NoxTransposer::computeLayout (int W, int H)
{
    Layout l;
    const int top = juce::jmin ((int) ((float) H * 0.38f), H);
    // Both factors are negative, and the signs are turned round below, so m and n act as insets.
    // For 410 by 160, top is 60 and T is 362 by 30 at (24, 15).
    const int m = (int) ((float) W * -0.06f), n = (int) ((float) top * -0.25f);
    const juce::Rectangle<int> T (-m, -n, juce::jmax (0, W + 2 * m), juce::jmax (0, top + 2 * n));
    const int tw = juce::jmax (0, (int) ((float) T.getWidth() * 0.25f));
    l.toggle = { W - (int) ((float) T.getWidth() * 0.02f) - tw, T.getY(), tw, T.getHeight() };
    l.title = { (int) ((float) W * 0.03f), T.getY(), juce::jmin ((int) ((float) T.getWidth() * 0.3f), T.getWidth()),
                T.getHeight() };
    const int g = juce::jmax (1, (int) ((float) l.title.getWidth() * 0.3f));
    // The selector fills what the title and the toggle leave. In the same example that is 152 to
    // 281; if the two meet, its width becomes 0.
    const int left = l.title.getRight() + g, right = l.toggle.getX() - g;
    l.selector = { juce::jmin (left, right), T.getY(), juce::jmax (0, right - left), T.getHeight() };

    const int y = top + (int) ((float) (H - top) * 0.05f);
    const int height = H - top;
    const int d = juce::jmin ((int) ((float) height * 0.38f), height);
    const int kh = height - d;
    const int kw = juce::jmax (2, juce::roundToInt ((float) W * 0.0611f));
    l.keyWidth = kw;
    // Two octaves from one C to another, both included, have 15 white keys; the extra pixel closes
    // the right edge. A width of 410 gives keys of 25 and a keyboard of 376.
    const int KW = 15 * kw + 1;
    l.keyboard = { juce::roundToInt ((float) W * 0.5f) - KW / 2, y, KW, kh };

    const int lw = juce::jmax (0, (int) ((float) KW * 0.0666666f)), lh = juce::jmax (0, (int) ((float) kh * 0.39f));
    const int ly = y + kh - lh - 1, kx = l.keyboard.getX();
    // The labels sit at the bottom of the first, middle and last white keys: at x 17, 193 and 367
    // for that width.
    l.keyLabels[0] = { kx, ly, lw, lh };
    l.keyLabels[1] = { kx + KW / 2 - lw / 2, ly, lw, lh };
    l.keyLabels[2] = { kx + KW - lw - 1, ly, lw, lh };
    l.display = { kx, y + kh + juce::jmax (2, (int) ((float) kh * 0.1f)), KW,
                  juce::jmax (0, d - 2 * (int) ((float) d * 0.2f)) };
    return l;
}

void NoxTransposer::layout()
{
    current = computeLayout (getWidth(), getHeight());
    // Skips the call when the width is unchanged, which spares the keyboard a needless new layout.
    if ((float) current.keyWidth != keyboard.getKeyWidth())
        keyboard.setKeyWidth ((float) current.keyWidth);
    for (size_t k = 0; k < keyLabels.size(); ++k)
        keyLabels[k].setBounds (current.keyLabels[k]);
}

void NoxTransposer::resized()
{
    // Has to come first: it fills `current`, which the lines below read.
    layout();
    midiSwitch.setBounds (current.toggle);
    title.setBounds (current.title);
    keyboard.setBounds (current.keyboard);
    scaleStrip.setBounds (current.display);
    orderSelector.setBounds (current.selector);
}
