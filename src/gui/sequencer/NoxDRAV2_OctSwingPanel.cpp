/*
 * Shows octave, swing and MIDI channel controls and carries their values between widgets,
 * parameters and processor. Octave and swing are linked to parameters in attachToParameters(),
 * which also reads the channel and both locks from the "uistate" child of the state tree. Later
 * changes to the channel and locks go back through storeChannel() and storeLock(). The constructor
 * loads no stored values, so the widgets show defaults until attachToParameters() runs. For
 * geometry, layout() only fills rectangles and resized() then applies them to the widgets.
 */
#include "gui/sequencer/NoxDRAV2_OctSwingPanel.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/NoxLayoutMath.h"
#include "processor/PluginProcessor.h"

namespace
{
using NoxLayout::truncMul;
} // namespace

NoxDRAV2_OctSwingPanel::NoxDRAV2_OctSwingPanel()
{
    backgroundColour = palette->getColour (9);

    const char* captionTexts[] = { "Octave", "Swing", "Midi CH" };
    // The captions become children before the lock buttons, so a lock is drawn in front and gets
    // the clicks where its rectangle overlaps a caption.
    for (size_t i = 0; i < captions.size(); ++i)
    {
        auto& c = captions[i];
        addAndMakeVisible (c);
        c.setText (captionTexts[i], juce::dontSendNotification);
        c.setLookAndFeel (&sectionLabelLook.get());
        c.setEditable (false, false, false);
        c.setJustificationType (juce::Justification::centred);
        c.setColour (juce::Label::backgroundColourId, palette->getColour (9));
        c.setColour (juce::Label::textColourId, juce::Colour (0xff707070));
    }

    addAndMakeVisible (octaveSelector);

    addAndMakeVisible (swingKnob);
    swingKnob.setLookAndFeel (&numberBoxLook.get());
    swingKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    swingKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The angles run clockwise from twelve o'clock, so 1.3 pi to 2.7 pi is a 252 degree sweep
    // centred on the top (2 pi), and the final true stops the knob at its ends instead of
    // wrapping.
    swingKnob.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
    swingKnob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // This range applies only while no attachment exists; the attachment replaces it with the
    // range of the parameter.
    swingKnob.setRange (0.0, 1.0, 0.01);
    swingKnob.setColour (juce::Slider::backgroundColourId, palette->getColour (9));
    swingKnob.setColour (juce::Slider::trackColourId, palette->getColour (9));
    swingKnob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff505050));
    swingKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
    swingKnob.setName ("Swing");
    swingKnob.setTooltip ("Swing  :  sets the swing amount (-100 ~ +100%)");

    addAndMakeVisible (channelCombo);
    channelCombo.setTooltip ("Midi CH  :  sets the output midi channel");
    channelCombo.setName ("Midi Ch");
    channelCombo.setLookAndFeel (&menuLook.get());
    channelCombo.setEditableText (false);
    channelCombo.setJustificationType (juce::Justification::centredLeft);
    channelCombo.setScrollWheelEnabled (true);
    channelCombo.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    channelCombo.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff505050));
    channelCombo.setColour (juce::ComboBox::backgroundColourId, palette->getColour (9));
    // Item ids start at 1 because JUCE reserves id 0 for "nothing selected". The id equals the
    // channel and the item index is one less: channel 10 has id 10 and index 9.
    for (int i = 1; i <= 16; ++i)
        channelCombo.addItem (juce::String (i), i);
    channelCombo.onChange = [this] { storeChannel(); };

    const char* lockTips[] = {
        "Octave Lock :  if lock is active, octave value will be fixed, when new preset is loaded",
        "Swing Lock :  if lock is active, swing value will be fixed, when new preset is loaded",
    };
    for (size_t i = 0; i < lockToggles.size(); ++i)
    {
        auto& b = lockToggles[i];
        addAndMakeVisible (b);
        b.setButtonText ("Lock");
        b.setLookAndFeel (&lockLook.get());
        b.setClickingTogglesState (true);
        b.setColour (juce::TextButton::buttonOnColourId, palette->getColour (10));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::buttonColourId, palette->getColour (9));
        b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff585858));
        b.setTooltip (lockTips[i]);
        // The index is captured by value because the loop variable no longer exists when a click
        // arrives. Index 0 is the octave lock and 1 the swing lock, as storeLock() expects.
        b.onClick = [this, i] { storeLock ((int) i); };
    }
}

NoxDRAV2_OctSwingPanel::~NoxDRAV2_OctSwingPanel()
{
    // The attachment refers to swingKnob and listens to it, so it has to go while the knob still
    // exists.
    swingAttachment.reset();
}

// Can be called again with another state: the old swing link is dropped first. Properties that are
// absent from the state leave their widgets as they are.
void NoxDRAV2_OctSwingPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    octaveSelector.attachToParameter (state, "global_oct");

    // Releasing the old link before building the new one keeps two attachments from driving the
    // knob at once. If the parameter does not exist, the knob stays unlinked.
    swingAttachment.reset();
    if (state.getParameter ("global_swg") != nullptr)
        swingAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "global_swg",
                                                                                                  swingKnob);

    // A missing child yields an invalid tree whose hasProperty() is false, so the three blocks
    // below are then skipped.
    const auto ui = state.state.getChildWithName ("uistate");
    if (ui.hasProperty ("midich"))
    {
        // The stored channel is zero-based. A stored 9 selects the item "10", and storeChannel()
        // adds 1 and hands 10 to the processor. Text that is not a number reads as 0, which is
        // channel 1.
        const int v = juce::jlimit (0, 15, ui["midich"].toString().getIntValue());
        // The notification makes a changed selection run onChange later from the message loop, so
        // the restored channel also reaches the processor.
        channelCombo.setSelectedItemIndex (v, juce::sendNotificationAsync);
    }
    // Unlike the channel, the locks are restored silently: onClick does not run, so storeLock() is
    // not called from here.
    if (ui.hasProperty ("octlock"))
        lockToggles[0].setToggleState (ui["octlock"].toString().getIntValue() == 1, juce::dontSendNotification);
    if (ui.hasProperty ("swinglock"))
        lockToggles[1].setToggleState (ui["swinglock"].toString().getIntValue() == 1, juce::dontSendNotification);
}

void NoxDRAV2_OctSwingPanel::storeChannel()
{
    // A null processor makes this a no-op; the menu still shows the new choice.
    if (auto* p = NoxEditorAccess::processorOf (*this))
        p->setMidiChannel (channelCombo.getSelectedItemIndex() + 1);
}

void NoxDRAV2_OctSwingPanel::storeLock (int which)
{
    if (auto* p = NoxEditorAccess::processorOf (*this))
    {
        // The button toggles itself before onClick runs, so this reads the new state.
        const bool on = lockToggles[(size_t) which].getToggleState();
        if (which == 0)
            p->setOctaveLock (on);
        else
            p->setSwingLock (on);
    }
}

void NoxDRAV2_OctSwingPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxDRAV2_OctSwingPanel::resized()
{
    layout();
    for (int i = 0; i < 3; ++i)
        captions[(size_t) i].setBounds (captionRects[i]);
    octaveSelector.setBounds (selectorRect);
    swingKnob.setBounds (knobRect);
    channelCombo.setBounds (comboRect);
    for (int i = 0; i < 2; ++i)
        lockToggles[(size_t) i].setBounds (lockRects[i]);
}

void NoxDRAV2_OctSwingPanel::layout()
{
    // Local bounds start at 0,0, so moving the panel costs no new layout. The size test forces the
    // first pass, when captionRects is still empty and the bounds could already match.
    if (layoutBounds == getLocalBounds() && captionRects.size() == 3)
        return;
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    const int W = getWidth(), H = getHeight();

    // The factors are negative, so adding twice the margin shrinks the area. At 200 x 50 the
    // margins are about -22 and -5, which leaves iw = 156 and ih = 40.
    const int mx = truncMul (-0.11f, W), my = truncMul (-0.11f, H);
    const int iw = juce::jmax (0, W + 2 * mx), ih = juce::jmax (0, H + 2 * my);

    // Octave column with its header (lock over the caption's left part).
    const int cw = juce::jmin (truncMul (0.55f, iw), iw);
    juce::Rectangle<int> c (truncMul (0.021f, W), truncMul (0.06f, H), cw, ih);
    const int rest = iw - cw;
    // The header height hh also sets the width of both locks. In the 200 x 50 case the column is
    // about 85 x 40, hh is 16 and each lock is 9 wide.
    const int hh = juce::jmin (truncMul (0.4f, c.getHeight()), c.getHeight());
    const auto header = c.removeFromTop (hh);
    const int lw = juce::jmin (c.getWidth(), truncMul (0.6f, hh));
    const juce::Rectangle<int> lock0 (truncMul (0.11f, W), header.getY(), lw, hh);
    const juce::Rectangle<int> caption0 (header.getX() + lw, header.getY(), header.getWidth() - lw, hh);
    c.removeFromTop (juce::jmin (truncMul (0.18f, c.getHeight()), c.getHeight()));
    selectorRect = c;

    // Swing column.
    juce::Rectangle<int> s (c.getX() + c.getWidth() + juce::jmax (1, truncMul (0.07f, c.getWidth())), truncMul (0.06f, H),
                            juce::jmin (rest, truncMul (0.6f, rest)), ih);
    // removeFromTop() changes s, so the later reads of its height see only what is left below the
    // strip: 40 minus 17 gives 23 in the example.
    const int sh = juce::jmin (truncMul (0.43f, s.getHeight()), s.getHeight());
    const auto strip = s.removeFromTop (sh);
    const int l1 = juce::jmin (truncMul (0.6f, hh), s.getWidth());
    const juce::Rectangle<int> lock1 (s.getX(), strip.getY(), l1, sh);
    const int rw = s.getWidth() - l1;
    const int gap = juce::jmin (truncMul (0.1f, rw), rw);
    const juce::Rectangle<int> caption1 (s.getX() + l1 + gap, strip.getY(), rw - gap, sh);
    s.removeFromTop (juce::jmin (truncMul (0.18f, s.getHeight()), s.getHeight()));
    knobRect = s;

    // Channel caption and combo to the right.
    const int x = caption1.getRight() + juce::jmax (1, truncMul (0.1f, c.getWidth()))
                  + juce::jmin (truncMul (0.15f, caption1.getWidth()), caption1.getWidth());
    // The right edge is fixed and the width is whatever remains after x. If x lies beyond it, the
    // caption collapses to zero width at the edge instead of getting a negative one.
    const int r = truncMul (0.97f, W);
    const juce::Rectangle<int> caption2 (juce::jmin (x, r), caption1.getY(), juce::jmax (0, r - x),
                                         caption1.getHeight());
    const int r2 = truncMul (0.96f, W);
    comboRect = { juce::jmin (caption2.getX(), r2), knobRect.getY(), juce::jmax (0, r2 - caption2.getX()),
                  knobRect.getHeight() };

    // The order must match captions and lockToggles, because resized() pairs them by index.
    captionRects = { caption0, caption1, caption2 };
    lockRects = { lock0, lock1 };
}
