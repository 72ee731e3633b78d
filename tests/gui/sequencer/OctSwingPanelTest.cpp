// The control strip's octave and swing section: layout, button groups, the
// global octave and the locks from "uistate".
#include "support/MainPanelRig.h"

#include <gtest/gtest.h>

using namespace nox::test::mainpanel;
using nox::test::pumpUntil;

TEST (OctSwingPanel, LayoutAndButtonGroups)
{
    NoxDRAV2_OctSwingPanel panel;
    panel.setSize (212, 78);
    // The first lock lies inside its caption's bounds (18 to 95), while the second ends at 115,
    // before its caption starts at 118.
    EXPECT_EQ (panel.lockToggles[0].getBounds(), Rect (23, 4, 14, 24));
    EXPECT_EQ (panel.captions[0].getBounds(), Rect (18, 4, 77, 24));
    EXPECT_EQ (panel.octaveSelector.getBounds(), Rect (4, 34, 91, 32));
    EXPECT_EQ (panel.lockToggles[1].getBounds(), Rect (101, 4, 14, 26));
    EXPECT_EQ (panel.captions[1].getBounds(), Rect (118, 4, 28, 26));
    EXPECT_EQ (panel.swingKnob.getBounds(), Rect (101, 36, 45, 30));
    EXPECT_EQ (panel.captions[2].getBounds(), Rect (159, 4, 46, 26));
    EXPECT_EQ (panel.channelCombo.getBounds(), Rect (159, 36, 44, 30));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (panel.octaveSelector.buttons[i]->getBounds(), Rect (3 + 17 * i, 0, 17, 32)) << i;

    // The same kind of button group at another width: 1 + 49 + 49 + 1 = 100, so one pixel stays
    // free at either side.
    TrigModeButton trig;
    trig.setSize (100, 27);
    EXPECT_EQ (trig.buttons[0]->getBounds(), Rect (1, 0, 49, 27));
    EXPECT_EQ (trig.buttons[1]->getBounds(), Rect (50, 0, 49, 27));
    EXPECT_EQ (trig.buttons[0]->getButtonText(), juce::String ("1"));
    EXPECT_EQ (trig.hiddenSlider.getName(), juce::String ("Midi Trig Mode"));
}

TEST (OctSwingPanel, OctaveButtonsFollowAndSetTheGlobalOctave)
{
    Rig rig;
    rig.open();
    auto& sel = rig.strip().octSwingPanel.octaveSelector;
    // Joins the texts of every lit button, so two lit at once, or none, fail the comparison as
    // well as a wrong one.
    auto lit = [&] {
        juce::StringArray on;
        for (auto* b : sel.buttons)
            if (b->getToggleState())
                on.add (b->getButtonText());
        return on.joinIntoString (",");
    };
    EXPECT_EQ (lit(), juce::String ("0"));
    // The five buttons stand for one parameter; its value is the button's index, and the text is
    // that index less 2, so index 4 reads +2.
    for (auto* b : sel.buttons)
        EXPECT_EQ (b->getComponentID(), juce::String ("global_oct"));

    sel.buttons[4]->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return rig.parameter ("global_oct") == 4.0f; }, deadlineMs));
    EXPECT_EQ (lit(), juce::String ("+2"));

    // The other direction: a change from the host has to move the lit button and currentIndex
    // without a click.
    rig.setHostParameter ("global_oct", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return lit() == "-1"; }, deadlineMs));
    EXPECT_EQ (sel.currentIndex, 1);
}

TEST (OctSwingPanel, ChannelAndLocksComeFromTheUiStateOnce)
{
    {
        // The stored channel counts from 0 and the engine's from 1, so 9 becomes channel 10.
        // Opening the editor leaves the stored 9 as it is.
        Rig rig ({ { "midich", 9 }, { "octlock", 1 } });
        rig.open();
        auto& panel = rig.strip().octSwingPanel;
        ASSERT_TRUE (pumpUntil ([&] { return rig.p.getEngine()->midiChannel.load() == 10; }, deadlineMs));
        EXPECT_EQ (panel.channelCombo.getText(), juce::String ("10"));
        EXPECT_EQ ((int) rig.ui ("midich"), 9);
        EXPECT_TRUE (panel.lockToggles[0].getToggleState());
        EXPECT_FALSE (panel.lockToggles[1].getToggleState());

        // Read once: a later change of the stored lock does not reach the toggle.
        uiStateOf (rig.p).setProperty ("octlock", 7, nullptr);
        // A fixed wait, since a change that must not happen gives no condition to wait for.
        nox::test::pumpMessages (50);
        EXPECT_TRUE (panel.lockToggles[0].getToggleState());

        // Written on click.
        panel.lockToggles[1].triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return (int) rig.ui ("swinglock") == 1; }, deadlineMs));
        // The click writes the toggle's new state, 0, over whatever was stored in the meantime.
        panel.lockToggles[0].triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return (int) rig.ui ("octlock") == 0; }, deadlineMs));
        EXPECT_FALSE (panel.lockToggles[0].getToggleState());
    }
    {
        // A stored channel past the end is shown as the last one, 16.
        Rig rig ({ { "midich", 40 } });
        rig.open();
        ASSERT_TRUE (pumpUntil ([&] { return rig.strip().octSwingPanel.channelCombo.getText() == "16"; }, deadlineMs));
    }
    {
        Rig rig;
        // Removed before the editor opens, because the value is read then.
        uiStateOf (rig.p).removeProperty ("midich", nullptr);
        rig.open();
        nox::test::pumpMessages (50);
        // Id 0 means that the combo box has no selection: a missing channel picks no default.
        EXPECT_EQ (rig.strip().octSwingPanel.channelCombo.getSelectedId(), 0);
    }
}
