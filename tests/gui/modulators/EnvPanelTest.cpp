/*
 * Builds a real envelope panel in each test and checks its public state: layout rectangles, label
 * texts and colours, the width of the position bar, and pixels of a rendered snapshot. Position
 * changes travel through a shared juce::Value, whose listeners are called asynchronously, so those
 * tests pump the message loop before reading barPath.
 */
#include "support/GuiTestSupport.h"

#include "gui/modulators/NoxMPE_EnvPanel.h"

#include <gtest/gtest.h>

TEST (EnvPanel, LayoutAtThreeHundredPixels)
{
    NoxMPE_EnvPanel panel;
    panel.setSize (1000, 300);
    EXPECT_EQ (panel.fieldArea, juce::Rectangle<int> (15, 23, 969, 238));
    EXPECT_EQ (panel.field.getBounds(), panel.fieldArea);
    EXPECT_EQ (panel.barArea, juce::Rectangle<int> (15, 8, 969, 7));
    EXPECT_EQ (panel.labelAreas[0], juce::Rectangle<int> (15, 262, 329, 37));
    // The second label starts one pixel past the first, which ends at 15 + 329 = 344, and its
    // right edge is at x = 930.
    EXPECT_EQ (panel.labelAreas[1], juce::Rectangle<int> (345, 262, 930 - 345, 37));
}

TEST (EnvPanel, HelpTextsAndUnitColour)
{
    NoxMPE_EnvPanel panel;
    EXPECT_EQ (panel.helpLabels[0].getText(), "add break point = right click");
    EXPECT_EQ (panel.helpLabels[1].getText(), "break point -> curve point -> delete point = right click on it");

    const juce::Colour unit (0xff5fd2f9);
    panel.setUnitColour (unit);
    // Brighter by 3.0: each channel 255 - (255 - c) / 4, truncated, alpha 0xb2.
    auto channel = [] (int c) { return (juce::uint8) (255.0 - (255 - c) / 4.0); };
    // For example, 0xd2 is 210, so 255 - 45 / 4 = 243.75, which truncates to 243.
    const auto expected = juce::Colour (channel (0x5f), channel (0xd2), channel (0xf9), (juce::uint8) 0xb2);
    for (auto& label : panel.helpLabels)
        EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), expected.getARGB());
    EXPECT_EQ (panel.positionBar.getFill().colour.getARGB(), unit.withAlpha ((juce::uint8) 0x80).getARGB());
    EXPECT_EQ (panel.field.unitColour, unit);
    // No points are loaded here, so a new field must already hold at least one for this
    // dereference to be valid.
    EXPECT_EQ (panel.field.points[0]->pointColour, unit);
}

TEST (EnvPanel, PositionBarFollowsThePositionWhileEnabled)
{
    NoxMPE_EnvPanel panel;
    panel.setSize (1000, 300);
    juce::Value position (0.0);
    panel.positionValue.referTo (position);

    struct Case
    {
        juce::var value;
        float width;
    };
    // Widths are the position times the 969 pixel bar, truncated: 0.75 gives 726.75, so 726. Text
    // that isn't a number counts as 0. Neighbouring cases differ in width, so a stale bar can't
    // satisfy the next wait.
    const Case cases[] { { 0.5, 484.0f }, { 1.0, 969.0f }, { "abc", 0.0f }, { 0.75, 726.0f }, { 0.0, 0.0f } };
    for (const auto& c : cases)
    {
        position = c.value;
        EXPECT_TRUE (nox::test::pumpUntil ([&] { return panel.barPath.getBounds().getWidth() == c.width; }, 10000))
            << c.value.toString();
    }

    position = 0.5;
    ASSERT_TRUE (nox::test::pumpUntil ([&] { return panel.barPath.getBounds().getWidth() == 484.0f; }, 10000));
    panel.setEnabled (false);
    position = 1.0;
    nox::test::pumpMessages (20);
    // Had the disabled panel followed the change to 1.0, the width would now be 969.
    EXPECT_FLOAT_EQ (panel.barPath.getBounds().getWidth(), 484.0f);
}

TEST (EnvPanel, DrawnPanelScreenshot)
{
    NoxMPE_EnvPanel panel;
    panel.setSize (1000, 255);
    panel.setUnitColour (juce::Colour (0xff5fd2f9));
    panel.field.loadPointTree (juce::ValueTree::fromXml (
        "<mpe1><poinst1 xfactor=\"0\" yfactor=\"0.8\" breakflag=\"1\"/><poinst2 xfactor=\"0.2\" yfactor=\"0.1\" breakflag=\"1\"/>"
        "<poinst3 xfactor=\"0.45\" yfactor=\"0.9\" breakflag=\"0\"/><poinst4 xfactor=\"0.6\" yfactor=\"0.2\" breakflag=\"0\"/>"
        "<poinst5 xfactor=\"0.8\" yfactor=\"0.5\" breakflag=\"1\"/></mpe1>"));
    juce::Value position (0.4);
    panel.positionValue.referTo (position);
    // The bar is filled in asynchronously, so a snapshot taken earlier could miss it.
    ASSERT_TRUE (nox::test::pumpUntil ([&] { return ! panel.barPath.isEmpty(); }, 10000));

    const auto shot = panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_TRUE (nox::test::savePng (shot, "envelope-panel-1000x255.png"));
    EXPECT_EQ (nox::test::argbAt (shot, 2, 2), 0xff202020u);
    EXPECT_EQ (nox::test::argbAt (shot, panel.fieldArea.getX() + 12, panel.fieldArea.getY() + 5), 0xff171717u);
}
