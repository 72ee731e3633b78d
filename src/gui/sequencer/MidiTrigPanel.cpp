/*
 * Lays out and drives a strip with a switch, a mode selector and a caption that names the trigger
 * key. Two separate inputs feed it: attachToParameters binds the switch and the mode group to
 * plugin parameters, while the caption is read from a property of the value tree given to the
 * constructor and reread when the tree reports a property change. The switch state alone decides
 * whether the mode controls and the key caption are visible. The bounds come from computeLayout,
 * which depends on nothing but the size, and resized applies them.
 */
#include "gui/sequencer/MidiTrigPanel.h"

MidiTrigPanel::MidiTrigPanel (juce::ValueTree midiMapState, juce::PluginHostType::HostType host)
    : hostType (host), mapTree (midiMapState)
{
    backgroundColour = palette->getColour (9);

    powerSwitch.setName ("Midi Trigger OnOff");
    powerSwitch.setTooltip ("Midi Trigger On/Off  :  switches the midi trigger on/off");
    powerSwitch.setLookAndFeel (&powerLook.get());
    powerSwitch.setClickingTogglesState (true);
    powerSwitch.setColour (juce::TextButton::buttonColourId, palette->getColour (9));
    powerSwitch.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    powerSwitch.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff505050));
    powerSwitch.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    addAndMakeVisible (powerSwitch);
    // ButtonAttachment changes the toggle state with a notification, so this also runs when the
    // host moves the parameter.
    powerSwitch.onClick = [this] { updateVisibility(); };

    addAndMakeVisible (title);
    title.setText ("Midi Trig", juce::dontSendNotification);
    title.setLookAndFeel (&sectionLabelLook.get());
    title.setEditable (false);
    title.setJustificationType (juce::Justification::centredLeft);
    title.setColour (juce::Label::backgroundColourId, palette->getColour (9));
    title.setColour (juce::Label::textColourId, juce::Colour (0xffbbbbbb));

    const std::pair<juce::Label*, juce::uint32> captions[] = { { &modeCaption, 0xff707070 }, { &keyCaption, 0xffbbbbbb } };
    modeCaption.setText ("Mode", juce::dontSendNotification);
    keyCaption.setText ("Trig Note: ---", juce::dontSendNotification);
    for (auto [label, colour] : captions)
    {
        addAndMakeVisible (*label);
        label->setLookAndFeel (&sectionLabelLook.get());
        label->setEditable (false);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::backgroundColourId, palette->getColour (9));
        label->setColour (juce::Label::textColourId, juce::Colour (colour));
    }

    addAndMakeVisible (modeGroup);

    // Reads the key already in the tree, since the listener reports only later changes.
    updateKeyText();
    mapTree.addListener (this);
}

MidiTrigPanel::~MidiTrigPanel()
{
    mapTree.removeListener (this);
    switchAttachment.reset();
    powerSwitch.setLookAndFeel (nullptr);
    title.setLookAndFeel (nullptr);
    modeCaption.setLookAndFeel (nullptr);
    keyCaption.setLookAndFeel (nullptr);
}

juce::String MidiTrigPanel::triggerText (int key, juce::PluginHostType::HostType host)
{
    if (key < 0 || key > 127)
        return {};
    return "Trig Note: " + noxNoteName (key, NoteNameTable::trigger, host);
}

void MidiTrigPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    // Dropped before the new one is built, because the assignment below alone would leave two
    // attachments driving the switch for a moment.
    switchAttachment.reset();
    if (state.getParameter ("mtrig_onoff") != nullptr)
        switchAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "mtrig_onoff",
                                                                                                  powerSwitch);
    // The group lights the button of the mode and gives both buttons the
    // parameter id for MIDI learn.
    modeGroup.attachToParameter (state, "mtrig_mode");
    // A parameter that matches the switch's present state sends no click. Without this call the
    // mode controls, made visible in the constructor, would stay shown while the trigger is off.
    updateVisibility();
}

void MidiTrigPanel::updateVisibility()
{
    const bool on = powerSwitch.getToggleState();
    modeGroup.setVisible (on);
    modeCaption.setVisible (on);
    keyCaption.setVisible (on);
}

void MidiTrigPanel::updateKeyText()
{
    if (! mapTree.isValid() || ! mapTree.hasProperty (keyId))
        return;
    const auto text = triggerText ((int) mapTree.getProperty (keyId), hostType);
    // A key outside 0..127 gives an empty text and leaves the caption as it was, at first the
    // placeholder with dashes.
    if (text.isNotEmpty())
        keyCaption.setText (text, juce::dontSendNotification);
}

void MidiTrigPanel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // The arguments are not checked: a change of another property just sets the same caption text
    // again.
    updateKeyText();
}

void MidiTrigPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

// The parts run from left to right, and the negative factors are insets cut towards zero. At 610 x
// 40, a is -9, so y is 9 and hi is 22; the square switch gets x 12 and side 22, the title x 40 and
// width 115, the mode caption x 185 and width 64, the mode group x 256 and width 86.
MidiTrigPanel::Layout MidiTrigPanel::computeLayout (int W, int H)
{
    Layout l;
    const int a = (int) ((float) H * -0.23f);
    const int y = -a, hi = juce::jmax (0, H + 2 * a);
    const int m = (int) ((float) W * -0.08f);
    const int IW = juce::jmax (0, W + 2 * m);
    const int s = juce::jmin (IW, hi);
    l.powerSwitch = { (int) ((float) W * 0.02f), y, s, hi };
    const int n = (int) ((float) hi * -0.1f);
    const int bw = juce::jmin ((int) ((float) W * 0.19f), IW - s);
    l.title = { l.powerSwitch.getX() + s + juce::jmax (1, (int) ((float) s * 0.3f)), y - n, juce::jmax (0, bw),
                juce::jmax (0, hi + 2 * n) };
    const int p = (int) ((float) H * -0.05f);
    l.captions[0] = { s + bw - m, y - p, juce::jmax (0, (int) ((float) W * 0.105f)), juce::jmax (0, hi + 2 * p) };
    const auto& c0 = l.captions[0];
    l.modeGroup = { c0.getRight() + juce::jmax (1, (int) ((float) s * 0.35f)), y, juce::jmax (0, (int) ((float) W * 0.141f)),
                    hi };
    const int x = l.modeGroup.getRight() + juce::jmax (1, (int) ((float) s * 0.7f));
    const int r = (int) ((float) W * 0.97f);
    // The key caption takes what is left up to 97 percent of the width. On a narrow panel its
    // start is held at that limit and its width becomes 0 instead of negative.
    l.captions[1] = { juce::jmin (x, r), y - p, juce::jmax (0, r - x), juce::jmax (0, hi + 2 * p) };
    return l;
}

void MidiTrigPanel::layout()
{
    current = computeLayout (getWidth(), getHeight());
}

void MidiTrigPanel::resized()
{
    layout();
    powerSwitch.setBounds (current.powerSwitch);
    title.setBounds (current.title);
    modeCaption.setBounds (current.captions[0]);
    keyCaption.setBounds (current.captions[1]);
    modeGroup.setBounds (current.modeGroup);
}
