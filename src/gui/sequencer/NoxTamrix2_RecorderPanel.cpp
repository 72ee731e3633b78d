/*
 * Lets the user arm a recording, type its length and drag the finished take out. A click on the
 * record button writes the armed flag of the shared record and starts a poll; once that flag has
 * dropped, the poll resets the button and shows the drag item if there is a take. The recorder's
 * state takes a separate path, from a value listener to an async update, and decides when the
 * button or the drag item is hidden. A typed length goes from the call-out's field through the
 * knob to the parameter attached to it.
 */
#include "gui/sequencer/NoxTamrix2_RecorderPanel.h"

#include "engine/MidiRecData.h"
#include "gui/toolkit/NoxEditorAccess.h"

#include <cmath>

//==============================================================================
RecLengKnob::~RecLengKnob()
{
    stopTimer();
    dismissCallOut();
}

juce::String RecLengKnob::lengthText (double value)
{
    if (value == 0.0)
        return "----";
    return juce::String (value, 0) + " Bar";
}

// The slider's own mouseDown is not called, so a press never begins a value drag; the empty
// mouseDrag and mouseUp overrides match that.
void RecLengKnob::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    openCallOut();
}

bool RecLengKnob::openCallOut()
{
    auto content = std::make_unique<NoxRecLengCountWndw> ("Enter the record length (0~128)", juce::Colour (0xff202020),
                                                          juce::Colour (0xffdddddd), this);
    // Without an editor nothing is launched: the content is freed on return, and a call-out that
    // is already open stays open.
    auto* editor = NoxEditorAccess::of (*this);
    if (editor == nullptr)
        return false;

    // The box scales with the editor: a height of 800 gives content of 200 by 88.
    const int h = editor->getEditorComponent().getHeight();
    content->setSize ((int) (0.25f * (float) h), (int) (0.11f * (float) h));
    // callOut tracks a single box, so the previous one has to be closed before the pointer is
    // overwritten.
    dismissCallOut();
    // Taken before the move, which empties `content`. The pointer stays good because only the
    // ownership changes hands, not the object.
    auto* field = &content->getEditor();
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), getScreenBounds(), nullptr);
    box.setAlwaysOnTop (true);
    box.setColour (0x1000af0, juce::Colour (0xff202020));
    // The box deletes itself after it is dismissed, so it is held through a safe pointer that
    // turns null by itself.
    callOut = &box;
    // Typing goes straight into the field.
    if (field->isShowing())
        field->grabKeyboardFocus();
    // Watches for the pointer leaving the knob while the call-out is open; see timerCallback.
    startTimer (300);
    return true;
}

void RecLengKnob::dismissCallOut()
{
    if (auto* box = callOut.getComponent())
    {
        // Ends the box's modal state at once; the framework deletes it later,
        // and its content no longer reaches this knob.
        box->exitModalState (0);
        box->setVisible (false);
    }
    callOut = nullptr;
}

void RecLengKnob::timerCallback()
{
    // Ticks on while the pointer is over the knob. The first tick that finds it elsewhere redraws
    // the knob once and ends the timer.
    if (isMouseOver (false))
        return;
    stopTimer();
    repaint();
}

//==============================================================================
NoxRecLengCountWndw::NoxRecLengCountWndw (const juce::String& prompt, juce::Colour background, juce::Colour text,
                                          RecLengKnob* knobToEdit)
    : promptText (prompt), backgroundColour (background), textColour (text), knob (knobToEdit)
{
    addAndMakeVisible (editor);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setColour (juce::TextEditor::backgroundColourId, backgroundColour.brighter (0.1f));
    editor.setColour (juce::TextEditor::outlineColourId, backgroundColour.brighter (0.15f));
    editor.onReturnKey = [this] { applyEntry(); };
}

std::optional<double> NoxRecLengCountWndw::lengthFromText (const juce::String& text, double maximum)
{
    // A number is what the text starts with (after blanks and a sign): a digit,
    // or a point and a digit. Text without one ("abc", "") changes nothing,
    // rather than reading as 0, the longest take.
    const auto trimmed = text.trimStart();
    // Looks only at the leading characters: for "-.5" it skips the sign and the point, then finds
    // the digit 5.
    auto p = trimmed.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '.')
        ++p;
    if (! p.isDigit())
        return std::nullopt;
    // Parses the whole text rather than the advanced pointer, so the sign and the point count:
    // "-.5" gives -0.5, which the clamp below turns into 0.
    const double v = text.getDoubleValue();
    // "nan" and "inf" parse as numbers; they never reach the parameter.
    if (! std::isfinite (v))
        return std::nullopt;
    // Fractions pass unrounded; the knob's step of 1 snaps them, so 2.6 ends up as 3.
    return juce::jlimit (0.0, maximum, v);
}

void NoxRecLengCountWndw::applyEntry()
{
    // The knob may have been destroyed while the box was open, in which case the safe pointer is
    // null. The synchronous notification lets an attached parameter follow before the box closes.
    if (knob != nullptr)
        if (const auto length = lengthFromText (editor.getText(), knob->getMaximum()))
            knob->setValue (*length, juce::sendNotificationSync);

    // Closes whether or not the text gave a length. Outside a call-out there is no such parent and
    // nothing happens.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void NoxRecLengCountWndw::resized()
{
    // For 200 by 88 the inset leaves 188 by 70. The top strip is 26 high, of which the prompt
    // keeps 21; the field is cut from the remaining 44 and ends up 114 by 29.
    const int W = getWidth(), H = getHeight();
    auto r = getLocalBounds().reduced ((int) (0.03f * (float) W), (int) (0.11f * (float) H));
    const int t = juce::jmin (r.getHeight(), (int) (0.38f * (float) r.getHeight()));
    auto top = r.removeFromTop (t);
    promptArea = top.withTrimmedBottom (juce::jmin (t, (int) (0.2f * (float) t)));
    const int rest = r.getHeight();
    auto entry = r.removeFromBottom (juce::jmin (rest, (int) (0.95f * (float) rest)));
    entry.removeFromTop (juce::jmin (entry.getHeight(), (int) (0.15f * (float) entry.getHeight())));
    const int h2 = entry.getHeight();
    entry = entry.reduced ((int) (0.2f * (float) r.getWidth()), (int) (0.09f * (float) h2));
    editor.setBounds (entry);
}

void NoxRecLengCountWndw::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setFont (juce::Font ("SemiBold", 0.85f * (float) promptArea.getHeight(), juce::Font::plain));
    g.setColour (textColour.withAlpha ((juce::uint8) 0xcc));
    g.drawFittedText (promptText, promptArea, juce::Justification::centred, 1, 0.5f);
}

//==============================================================================
NoxTamrix2_RecorderPanel::NoxTamrix2_RecorderPanel (MidiRecData& data) : NoxTamrix2_RecorderPanel (&data)
{
}

NoxTamrix2_RecorderPanel::NoxTamrix2_RecorderPanel (MidiRecData* data) : recData (data)
{
    // Reached from both constructors. `data` may be null, so each use of it here is guarded.
    backgroundColour = palette->getColour (9);

    addAndMakeVisible (lengthLabel);
    lengthLabel.setText ("Record Length", juce::dontSendNotification);
    lengthLabel.setLookAndFeel (&labelLook.get());
    lengthLabel.setJustificationType (juce::Justification::centred);
    lengthLabel.setColour (juce::Label::backgroundColourId, palette->getColour (9));
    lengthLabel.setColour (juce::Label::textColourId, juce::Colour (0xfffdede4).withAlpha ((juce::uint8) 0x80));
    lengthLabel.getProperties().set ("fontsize", 0.99);
    lengthLabel.getProperties().set ("fontface", "Regular");

    addAndMakeVisible (recordButton);
    recordButton.setLookAndFeel (&recButtonLook.get());
    // The button flips its own state before onClick runs, so the handler reads the new state.
    recordButton.setClickingTogglesState (true);
    recordButton.setColour (juce::TextButton::buttonColourId, palette->getColour (9));
    recordButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffe95464));
    recordButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0x4cfdede4));
    recordButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffe95464));
    recordButton.setTooltip ("1: Press host sequencer stop button, 2: Sets the recording length, 3: Turn on this "
                             "button, 4: Press the host play button");
    recordButton.onClick = [this] { recordButtonClicked(); };

    recordLengthKnob.setName ("RecLeng");
    recordLengthKnob.setTooltip ("Sets the recording length. 0~128");
    addAndMakeVisible (recordLengthKnob);
    recordLengthKnob.setLookAndFeel (&knobLook.get());
    recordLengthKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    recordLengthKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // Whole bars, with 0 as a legal value that is shown as dashes.
    recordLengthKnob.setRange (0.0, 127.0, 1.0);
    recordLengthKnob.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
    recordLengthKnob.setColour (juce::Slider::backgroundColourId, palette->getColour (9));
    recordLengthKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffa0a0a0));
    recordLengthKnob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff909090));
    recordLengthKnob.textFromValueFunction = [] (double v) { return RecLengKnob::lengthText (v); };

    // Added without being made visible; timerCallback shows it once there is a take.
    addChildComponent (dragItem);
    dragItem.takeSource = [data] (juce::MidiMessageSequence& take) {
        return data != nullptr && data->getFinishedTake (take);
    };

    // The value joins the recorder's before the listener is added, so the joining itself reports
    // no change. With no record it stays a private value.
    if (recData != nullptr)
        recorderStateValue.referTo (recData->recorderState.value);
    recorderStateValue.addListener (this);
}

NoxTamrix2_RecorderPanel::~NoxTamrix2_RecorderPanel()
{
    // The poll and any pending update go first, because their callbacks touch the button and the
    // drag item. MultiTimer is named explicitly since the base class brings a timer of its own.
    juce::MultiTimer::stopTimer (armPollTimer);
    cancelPendingUpdate();
    recorderStateValue.removeListener (this);
    recordLengthKnob.dismissCallOut();
    lengthAttachment.reset();
    // The looks are shared objects, so the controls let go of them before either side is
    // destroyed.
    recordButton.setLookAndFeel (nullptr);
    recordLengthKnob.setLookAndFeel (nullptr);
    lengthLabel.setLookAndFeel (nullptr);
}

void NoxTamrix2_RecorderPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    // The old attachment is released before a new one binds the same knob, so two never drive it
    // at once.
    lengthAttachment.reset();
    if (auto* parameter = state.getParameter ("record_leng"))
        lengthAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, recordLengthKnob, nullptr);
    // After the attachment, which installs its own text function.
    recordLengthKnob.textFromValueFunction = [] (double v) { return RecLengKnob::lengthText (v); };
    // Setting the function does not redraw the text, so it is refreshed here.
    recordLengthKnob.updateText();
}

void NoxTamrix2_RecorderPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->getColour (9));
}

void NoxTamrix2_RecorderPanel::resized()
{
    layout();
}

NoxTamrix2_RecorderPanel::Layout NoxTamrix2_RecorderPanel::computeLayout (int W, int H)
{
    Layout l;
    // For 300 by 100 the margins are 9 and 3, and another 11 comes off the top and the bottom,
    // leaving 282 by 72 at (9, 14). The limits keep sizes from going negative in a tiny panel.
    const int dx = (int) (0.03f * (float) W), dy = (int) (0.033f * (float) H);
    juce::Rectangle<int> r (dx, dy, juce::jmax (0, W - 2 * dx), juce::jmax (0, H - 2 * dy));
    const int e = (int) (0.125f * (float) r.getHeight());
    r = r.withTrimmedTop (juce::jmin (e, r.getHeight()));
    r = r.withTrimmedBottom (juce::jmin (e, r.getHeight()));

    // Three columns: of 282, the button's takes 93, the middle one 94 and the drag item's the
    // remaining 95, so rounding losses fall to the last.
    const int a = juce::jmin (r.getWidth(), (int) (0.33f * (float) r.getWidth()));
    const int rest = r.getWidth() - a;
    const int b = juce::jmin (rest, (int) (0.5f * (float) rest));
    const int r3 = r.getWidth() - a - b;

    auto left = r.withWidth (a);
    const int trimA = (int) (0.15f * (float) a);
    l.recordButton = left.withTrimmedLeft (trimA).withTrimmedRight (trimA);

    // The label sits above the knob with a gap of 2. Of the height 72 the top part is 32, with the
    // label using 24 of it; the knob gets 33 of the 38 below the gap.
    auto middle = juce::Rectangle<int> (r.getX() + a, r.getY(), b, r.getHeight());
    const int c = juce::jmin (r.getHeight(), (int) (0.45f * (float) r.getHeight()));
    auto top = middle.removeFromTop (c);
    l.label = top.withTrimmedBottom (juce::jmin (c, (int) (0.25f * (float) c)));
    middle.removeFromTop (juce::jmin (2, middle.getHeight()));
    const int r2 = middle.getHeight();
    const int trimB = (int) (0.15f * (float) b);
    l.knob = middle.withTrimmedBottom (juce::jmin (r2, (int) (0.15f * (float) r2)))
                 .withTrimmedLeft (trimB)
                 .withTrimmedRight (trimB);

    auto right = juce::Rectangle<int> (r.getX() + a + b, r.getY(), r3, r.getHeight());
    l.dragItem = right.reduced ((int) (0.1f * (float) r3), (int) (0.1f * (float) r.getHeight()));
    return l;
}

void NoxTamrix2_RecorderPanel::layout()
{
    const auto l = computeLayout (getWidth(), getHeight());
    recordButton.setBounds (l.recordButton);
    lengthLabel.setBounds (l.label);
    recordLengthKnob.setBounds (l.knob);
    dragItem.setBounds (l.dragItem);
}

void NoxTamrix2_RecorderPanel::recordButtonClicked()
{
    if (recData == nullptr)
        return;
    // Stores the new state for the recorder, on or off.
    recData->armed.exchange (recordButton.getToggleState());
    // The poll starts on disarming too, so its next tick can show a take that is already there.
    juce::MultiTimer::startTimer (armPollTimer, armPollIntervalMs);
}

void NoxTamrix2_RecorderPanel::timerCallback (int timerId)
{
    // While the flag is set the recorder is still armed or busy, so the tick does nothing and the
    // poll goes on.
    if (timerId != armPollTimer || recData == nullptr || recData->armed.load())
        return;
    juce::MultiTimer::stopTimer (armPollTimer);
    // Silent on purpose: a notification would run onClick, which would start the poll again.
    if (recordButton.getToggleState())
        recordButton.setToggleState (false, juce::dontSendNotification);
    dragItem.setVisible (recData->hasRecording.load());
}

void NoxTamrix2_RecorderPanel::valueChanged (juce::Value&)
{
    // Several changes in a row collapse into one update, which reads the state as it is by then.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void NoxTamrix2_RecorderPanel::handleAsyncUpdate()
{
    const int state = (int) recorderStateValue.getValue();
    if (state == 1)
    {
        // In state 1 an engaged record button stays visible and an earlier take is hidden; with
        // the button off, the button itself disappears.
        if (recordButton.getToggleState())
            dragItem.setVisible (false);
        else
            recordButton.setVisible (false);
    }
    else
    {
        // Any other state brings the button back. The drag item is left alone, since the poll
        // decides when it returns.
        recordButton.setVisible (true);
    }
}
