// The control strip's scale section: layout, the shown editor following the
// host's mode and the scale lock.
#include "support/MainPanelRig.h"

#include <gtest/gtest.h>

using namespace nox::test::mainpanel;
using nox::test::pumpUntil;

// The frame stands alone here, without a processor, so it shows its initial state: normal editor
// visible, custom editor hidden.
TEST (ScalePanel, LayoutOfTheFrameAndTheModeSelector)
{
    NoxScalePanelMain frame;
    frame.setSize (212, 126);
    EXPECT_EQ (frame.editorArea, Rect (65, 12, 141, 102));
    EXPECT_EQ (frame.normalEditor->getBounds(), Rect (65, 12, 141, 102));
    // The custom editor is 20 lower than the area and centred in it: 12 + 10 = 22 and 102 - 20 =
    // 82.
    EXPECT_EQ (frame.customEditor->getBounds(), Rect (65, 22, 141, 82));
    EXPECT_EQ (frame.title.getBounds(), Rect (14, 7, 38, 21));
    EXPECT_EQ (frame.modeSelector.getBounds(), Rect (14, 38, 38, 49));
    EXPECT_EQ (frame.lockButton.getBounds(), Rect (14, 95, 38, 21));
    EXPECT_EQ (frame.modeSelector.buttons[0].getBounds(), Rect (1, 1, 36, 24));
    // The two buttons meet without a gap inside a border of 1: 1 + 24 = 25, and 25 + 23 = 48 in a
    // height of 49.
    EXPECT_EQ (frame.modeSelector.buttons[1].getBounds(), Rect (1, 25, 36, 23));
    EXPECT_TRUE (frame.normalEditor->isVisible());
    EXPECT_FALSE (frame.customEditor->isVisible());
    EXPECT_EQ (frame.lockButton.getComponentID(), juce::String ("scalelock"));

    // Names reach the normal editor only as a list of twelve and not in custom mode.
    juce::StringArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve.add (juce::String (i));
    // A list of the wrong length is dropped whole, so the editor's names stay empty.
    frame.setScaleNoteNames ({ "C", "D" });
    EXPECT_TRUE (frame.normalEditor->noteNames.isEmpty());
    frame.setScaleNoteNames (twelve);
    EXPECT_EQ (frame.normalEditor->noteNames, twelve);
}

TEST (ScalePanel, HostModeChangeSwitchesTheShownEditor)
{
    Rig rig;
    rig.open();
    auto& frame = rig.strip().scalePanel;
    ASSERT_TRUE (frame.normalEditor->isVisible());
    EXPECT_TRUE (frame.modeSelector.buttons[0].getToggleState());
    // The parameter's id is on the "custom" button, whose on state matches parameter value 1.
    EXPECT_EQ (frame.modeSelector.buttons[1].getComponentID(), juce::String ("scaler_mode"));

    rig.setHostParameter ("scaler_mode", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return frame.customEditor->isVisible(); }, deadlineMs));
    EXPECT_FALSE (frame.normalEditor->isVisible());
    // The hidden editor is disabled as well.
    EXPECT_FALSE (frame.normalEditor->isEnabled());
    EXPECT_TRUE (frame.modeSelector.buttons[1].getToggleState());

    // A click on "Normal" sets the parameter; a click on the selected one changes nothing.
    frame.modeSelector.buttons[0].triggerClick();
    // The wait covers both the parameter and the visible editor, since either one alone would not
    // prove that the click went all the way through.
    ASSERT_TRUE (pumpUntil ([&] { return rig.parameter ("scaler_mode") == 0.0f && frame.normalEditor->isVisible(); },
                            deadlineMs));
    // If a second click toggled the mode, the parameter would go back to 1.
    frame.modeSelector.buttons[0].triggerClick();
    nox::test::pumpMessages (50);
    EXPECT_EQ (rig.parameter ("scaler_mode"), 0.0f);
    EXPECT_EQ (frame.modeSelector.selectedIndex, 0);
}

TEST (ScalePanel, ScaleLockIsRestoredAndStored)
{
    // The stored state is set before the editor opens, so the button has to pick it up while being
    // built.
    Rig rig ({ { "scalelock", 1 } });
    rig.open();
    auto& lock = nox::test::byId<juce::Button> (rig.strip(), "scalelock");
    EXPECT_TRUE (lock.getToggleState());
    lock.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! lock.getToggleState(); }, deadlineMs));
    // Nothing is pumped between the wait and this read, so the store must already be written when
    // the button is seen to flip.
    EXPECT_EQ ((double) rig.ui ("scalelock"), 0.0);
    lock.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return (double) rig.ui ("scalelock") == 1.0; }, deadlineMs));
}
