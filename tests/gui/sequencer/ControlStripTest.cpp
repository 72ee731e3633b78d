// The sequencer page's control strip: its layout, the recorder toggle and the
// MIDI input map button.
#include "support/MainPanelRig.h"

#include <gtest/gtest.h>

using namespace nox::test::mainpanel;
using nox::test::pumpUntil;

// Bounds are in the strip's own coordinates, since it is built directly and sized by hand rather
// than laid out by an editor.
TEST (ControlStrip, LayoutOfTheStandaloneStrip)
{
    juce::Value display;
    NoxDRAV2_SeqCtrlPanel strip (display, juce::ValueTree ("MidiMapState"), nullptr);
    strip.setSize (220, 561);
    EXPECT_EQ (strip.titleCaption.getBounds(), Rect (5, 10, 62, 24));
    EXPECT_EQ (strip.mapButton.getBounds(), Rect (135, 10, 74, 24));
    EXPECT_EQ (strip.recorderToggle.getBounds(), Rect (69, 10, 59, 24));
    // The sections are stacked with gaps of 7 pixels: the first ends at 46 + 128 = 174 and the
    // second starts at 181. At 214 wide from x = 3, they leave 3 pixels free on each side of the
    // 220.
    const Rect sections[] = { { 3, 46, 214, 128 }, { 3, 181, 214, 80 }, { 3, 268, 214, 124 }, { 3, 399, 214, 51 },
                              { 3, 457, 214, 90 } };
    // A fatal check, because the loop below indexes five entries.
    ASSERT_EQ (strip.sectionRects.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (strip.sectionRects[i], sections[i]) << i;
    // Each panel sits one pixel inside its section so that it does not cover the frame: { 3, 46,
    // 214, 128 } gives { 4, 47, 212, 126 }.
    EXPECT_EQ (strip.scalePanel.getBounds(), sections[0].reduced (1));
    EXPECT_EQ (strip.octSwingPanel.getBounds(), sections[1].reduced (1));
    EXPECT_EQ (strip.transposer.getBounds(), sections[2].reduced (1));
    EXPECT_EQ (strip.trigPanel.getBounds(), sections[3].reduced (1));
    EXPECT_EQ (strip.rangePanel.getBounds(), sections[4].reduced (1));
    // Shares the last section with rangePanel, so at most one of the two may be visible.
    EXPECT_EQ (strip.recorderPanel.getBounds(), sections[4].reduced (1));
    EXPECT_TRUE (strip.rangePanel.isVisible());
    EXPECT_FALSE (strip.recorderPanel.isVisible());

    // The frames are one pixel wide around each section.
    juce::Image image (juce::Image::ARGB, 220, 561, true);
    {
        // Scoped so that the drawing context is gone before the image is saved and its pixels are
        // read.
        juce::Graphics g (image);
        strip.paintEntireComponent (g, false);
    }
    EXPECT_TRUE (nox::test::savePng (image, "control-strip-220x561.png"));
    // Samples a left edge, a right edge (3 + 214 - 1 = 216) and a top edge, each in a different
    // section.
    EXPECT_EQ (nox::test::argbAt (image, 3, 100), 0xff595959u);
    EXPECT_EQ (nox::test::argbAt (image, 216, 200), 0xff595959u);
    EXPECT_EQ (nox::test::argbAt (image, 100, 457), 0xff595959u);

    EXPECT_EQ (NoxDRAV2_SeqCtrlPanel::recordLengthText (0.0), juce::String ("----"));
    EXPECT_EQ (NoxDRAV2_SeqCtrlPanel::recordLengthText (4.0), juce::String ("4 Bar"));
}

TEST (ControlStrip, RecPanelToggleSwapsTheLastSectionAndIsRememberedByTheProcessor)
{
    Rig rig;
    rig.open();
    auto& strip = rig.strip();
    EXPECT_FALSE (rig.p.recorderPanelShown);
    // triggerClick only posts the click, so the messages must be pumped before its effect can be
    // seen.
    strip.recorderToggle.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return rig.p.recorderPanelShown; }, deadlineMs));
    EXPECT_TRUE (strip.recorderPanel.isVisible());
    EXPECT_FALSE (strip.rangePanel.isVisible());

    // Reopened, the strip starts on the randomise section and then follows the flag.
    rig.editor.reset();
    rig.open();
    // Fetched anew, since the first strip went with its editor; the processor outlives both and
    // still holds the flag.
    auto& again = rig.strip();
    EXPECT_TRUE (again.rangePanel.isVisible());
    EXPECT_FALSE (again.recorderToggle.getToggleState());
    ASSERT_TRUE (pumpUntil ([&] { return again.recorderToggle.getToggleState(); }, deadlineMs));
    EXPECT_TRUE (again.recorderPanel.isVisible());
    EXPECT_FALSE (again.rangePanel.isVisible());
    // Starting on the other section must not have written false back to the processor.
    EXPECT_TRUE (rig.p.recorderPanelShown);
}

TEST (ControlStrip, MidiInputMapButtonShowsTheEditorsOneWindow)
{
    Rig rig;
    rig.open();
    auto& window = rig.editor->getMidiMapWindow();
    for (int i = 0; i < 2; ++i)
    {
        rig.strip().mapButton.triggerClick();
        // The window is a child of the editor, so the bounds below are relative to it, not to the
        // screen.
        ASSERT_TRUE (pumpUntil ([&] { return window.getParentComponent() == rig.editor.get(); }, deadlineMs));
        EXPECT_EQ (window.getBounds(), Rect (30, 127, 900, 351));
    }
    int windows = 0;
    for (auto* child : rig.editor->getChildren())
        windows += child == &window ? 1 : 0;
    EXPECT_EQ (windows, 1);
}
