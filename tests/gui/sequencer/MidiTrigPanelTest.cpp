// The MIDI trigger section: layout, the trigger key text per host and the
// mode controls that follow the switch.
#include "gui/sequencer/MidiTrigPanel.h"
#include "gui/sequencer/NoxTransposer.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using H = juce::PluginHostType;

// Button bounds are relative to their group, not to the panel: two buttons of 14 pixels fill 28 of
// the group's 29.
TEST (MidiTrigPanel, LayoutAt212x49)
{
    juce::ValueTree map ("MidiMapState");
    MidiTrigPanel panel (map, H::UnknownHost);
    panel.setSize (212, 49);
    EXPECT_EQ (panel.powerSwitch.getBounds(), juce::Rectangle<int> (4, 11, 27, 27));
    EXPECT_EQ (panel.title.getBounds(), juce::Rectangle<int> (39, 13, 40, 23));
    EXPECT_EQ (panel.modeCaption.getBounds(), juce::Rectangle<int> (83, 13, 22, 23));
    EXPECT_EQ (panel.modeGroup.getBounds(), juce::Rectangle<int> (114, 11, 29, 27));
    ASSERT_EQ (panel.modeGroup.buttons.size(), 2);
    EXPECT_EQ (panel.modeGroup.buttons[0]->getBounds(), juce::Rectangle<int> (0, 0, 14, 27));
    EXPECT_EQ (panel.modeGroup.buttons[1]->getBounds(), juce::Rectangle<int> (14, 0, 14, 27));
    EXPECT_EQ (panel.keyCaption.getBounds(), juce::Rectangle<int> (161, 13, 44, 23));
}

// The note name is the key modulo 12, and the host sets which octave number key 36 gets: 36 / 12 =
// 3, less 2 for an unknown host gives C1, less 1 for Reaper gives C2, and Sonar shows C3. Key 5 is
// in octave -2, with the sign written before the note: -F2. Key 127 = 10 * 12 + 7 is G8.
TEST (MidiTrigPanel, TriggerKeyTextPerHost)
{
    struct Case
    {
        H::HostType host;
        int key;
        const char* text;
    };
    const std::vector<Case> cases {
        { H::UnknownHost, 36, "Trig Note: C1" },       { H::AvidProTools, 36, "Trig Note: C2" },
        { H::Reaper, 36, "Trig Note: C2" },            { H::CakewalkSonar8, 36, "Trig Note: C3" },
        { H::CakewalkSonarGeneric, 36, "Trig Note: C3" }, { H::CakewalkByBandlab, 36, "Trig Note: C3" },
        { H::FruityLoops, 36, "Trig Note: C3" },       { H::UnknownHost, 5, "Trig Note: -F2" },
        { H::UnknownHost, 127, "Trig Note: G8" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::ValueTree map ("MidiMapState");
        // Set before the panel is built, so this covers the constructor's reading of the map; the
        // changes further down cover its listening.
        map.setProperty ("midimap_trig", c.key, nullptr);
        MidiTrigPanel panel (map, c.host);
        EXPECT_EQ (panel.keyCaption.getText(), juce::String (c.text));
    }

    // Missing or out of range: the text stays.
    juce::ValueTree map ("MidiMapState");
    MidiTrigPanel panel (map, H::UnknownHost);
    // With no key in the map the text is a placeholder, and the out-of-range 200 leaves it as it
    // is.
    EXPECT_EQ (panel.keyCaption.getText(), juce::String ("Trig Note: ---"));
    map.setProperty ("midimap_trig", 200, nullptr);
    EXPECT_EQ (panel.keyCaption.getText(), juce::String ("Trig Note: ---"));
    // A ValueTree calls its listeners before setProperty returns, so the text can be checked
    // without pumping messages. 48 / 12 - 2 = 2 gives C2.
    map.setProperty ("midimap_trig", 48, nullptr);
    EXPECT_EQ (panel.keyCaption.getText(), juce::String ("Trig Note: C2"));
    // 128 is the first value past the last MIDI key, 127. The text of the last valid key stays and
    // does not fall back to the placeholder.
    map.setProperty ("midimap_trig", 128, nullptr);
    EXPECT_EQ (panel.keyCaption.getText(), juce::String ("Trig Note: C2"));
}

TEST (MidiTrigPanel, SwitchShowsAndHidesTheModeControlsAndKeepsTheMode)
{
    // Declared before the panel, so the parameters outlive the panel's attachments to them.
    Noxdrav2AudioProcessor p;
    auto& state = *p.getValueTreeState();
    MidiTrigPanel panel (juce::ValueTree (p.midiMapTree), H::UnknownHost);
    EXPECT_TRUE (panel.modeGroup.isVisible()) << "visible until attached";
    // Changed before attaching, so the second button can be lit below only if attaching takes over
    // the current value.
    state.getParameter ("mtrig_mode")->setValueNotifyingHost (1.0f);
    panel.attachToParameters (state);
    // Attaching applies the switch's state, which is off by default, and so hides the three
    // controls. The mode buttons still take their value while hidden.
    EXPECT_FALSE (panel.modeGroup.isVisible());
    EXPECT_FALSE (panel.modeCaption.isVisible());
    EXPECT_FALSE (panel.keyCaption.isVisible());
    EXPECT_TRUE (panel.modeGroup.buttons[1]->getToggleState());
    EXPECT_EQ (panel.modeGroup.buttons[0]->getComponentID(), juce::String ("mtrig_mode"));

    // triggerClick posts a message, so the click has no effect until messages are pumped.
    panel.powerSwitch.triggerClick();
    nox::test::pumpMessages (50);
    EXPECT_EQ (state.getRawParameterValue ("mtrig_onoff")->load(), 1.0f);
    EXPECT_TRUE (panel.modeGroup.isVisible());
    EXPECT_TRUE (panel.modeCaption.isVisible());
    EXPECT_TRUE (panel.keyCaption.isVisible());
    panel.powerSwitch.triggerClick();
    nox::test::pumpMessages (50);
    EXPECT_FALSE (panel.keyCaption.isVisible());
    // Switching on and off again changes what is visible, not the chosen mode.
    EXPECT_EQ (state.getRawParameterValue ("mtrig_mode")->load(), 1.0f);
}

// A change in the map window reaches the trigger text and the transposer at
// once; the screenshot shows both sections.
TEST (MidiTrigPanel, MapWindowChangeUpdatesTriggerTextAndTransposerAtOnce)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto& state = *p.getValueTreeState();
    // A copied ValueTree refers to the same data, so the three components built on this map see
    // each other's changes.
    juce::ValueTree map (p.midiMapTree);
    NoxTransposer transposer (map, H::UnknownHost);
    MidiTrigPanel trig (map, H::UnknownHost);
    transposer.attachToParameters (state);
    trig.attachToParameters (state);
    NoxDRAV2_MidiMapPanel mapPanel (map, H::UnknownHost);
    nox::test::pumpMessages (50);

    // Item ids are the key plus one, as a ComboBox uses id 0 for no selection. The synchronous
    // notification runs the whole chain before the next line, so nothing is pumped before the
    // check.
    mapPanel.selectors[2].setSelectedId (37, juce::sendNotificationSync); // key 36
    EXPECT_EQ (trig.keyCaption.getText(), juce::String ("Trig Note: C1"));
    mapPanel.selectors[0].setSelectedId (49, juce::sendNotificationSync); // key 48
    EXPECT_EQ (transposer.keyboard.getRangeStart(), 48);
    // By the same octave naming C3 is key 60, one octave above the new range start of 48.
    EXPECT_EQ (transposer.keyLabels[1].getText(), juce::String ("C3"));

    // Turned on for the screenshot, since the key text and mode controls are hidden while the
    // switch is off.
    trig.powerSwitch.triggerClick();
    nox::test::pumpMessages (50);
    // An open editor makes its look-and-feel and typefaces the default, so the
    // sections draw as they do in the strip.
    auto editor = nox::test::openEditor (p);
    juce::Component strip;
    // The transposer's 122 pixels and the trigger section's 49 below it make 171; at scale 2 the
    // picture is 424 x 342.
    strip.setSize (212, 122 + 49);
    strip.addAndMakeVisible (transposer);
    strip.addAndMakeVisible (trig);
    transposer.setBounds (0, 0, 212, 122);
    trig.setBounds (0, 122, 212, 49);
    EXPECT_TRUE (nox::test::savePng (strip.createComponentSnapshot (strip.getLocalBounds(), true, 2.0f),
                                     "transposer-and-trigger-212x171-200pc.png"));
}
