// The sequencer page frame: layouts at the example sizes, the scroll memory in
// "uistate", its screenshots and the wheel over the scroll bar.
#include "support/MainPanelRig.h"

#include <gtest/gtest.h>

using namespace nox::test::mainpanel;
using nox::test::pumpUntil;

// Each half builds its own Rig in its own scope, so the normal editor is gone before the wide one
// opens. In normal mode the row is 1468 pixels wide, exactly two viewports of 734, so it scrolls
// between two pages. In wide mode the viewport is as wide as the row.
TEST (SeqPage, LayoutInNormalAndWideMode)
{
    {
        Rig rig;
        rig.open();
        auto& page = rig.page();
        ASSERT_EQ (page.getBounds().getWidth(), 960);
        ASSERT_EQ (page.getHeight(), 561);
        EXPECT_EQ (page.stripContainer.getBounds(), Rect (0, 0, 220, 561));
        EXPECT_EQ (page.viewport.getBounds(), Rect (221, 0, 734, 550));
        // The page buttons fill the 11 pixels under the viewport: 550 + 11 gives the page height
        // of 561. The first starts at the viewport's left edge, the second ends at its right edge,
        // 882 + 73 = 221 + 734 = 955.
        EXPECT_EQ (page.pageButton1.getBounds(), Rect (221, 550, 73, 11));
        EXPECT_EQ (page.pageButton2.getBounds(), Rect (882, 550, 73, 11));
        EXPECT_TRUE (page.pageButton1.isVisible());
        EXPECT_EQ (page.rowRect, Rect (221, 0, 1468, 538));
        EXPECT_EQ (page.blockRow.getWidth(), 1468);
        EXPECT_EQ (page.viewport.getScrollBarThickness(), 10);
        EXPECT_EQ (page.viewport.getVerticalScrollBar().getSingleStepSize(), 183.0);
        // Panel bounds are relative to the row, not the page. The pitch of 184 is a 183 pixel
        // panel plus a one pixel gap, so panel 3 starts at 1 + 552 = 553.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ (page.blockRow.blockPanels[k]->getBounds(), Rect (1 + 184 * k, 0, 183, 538)) << k;

        // Inside a 73 x 11 page button.
        EXPECT_EQ (page.pageButton1.buttons[0].getBounds(), Rect (1, 1, 34, 9));
        // Ends at 38 + 34 = 72, which leaves the same one pixel margin on the right of the 73 as
        // the first button has on the left.
        EXPECT_EQ (page.pageButton1.buttons[1].getBounds(), Rect (38, 1, 34, 9));
        EXPECT_EQ (page.pageButton1.buttons[0].getTooltip(), juce::String ("Quick forcus button"));
    }
    {
        Rig rig ({}, true);
        rig.open();
        auto& page = rig.page();
        ASSERT_EQ (page.getHeight(), 558);
        EXPECT_EQ (page.stripContainer.getBounds(), Rect (0, 0, 216, 558));
        EXPECT_EQ (page.viewport.getBounds(), Rect (217, 0, 1220, 558));
        EXPECT_EQ (page.rowRect, Rect (217, 0, 1220, 546));
        EXPECT_FALSE (page.pageButton1.isVisible());
        EXPECT_FALSE (page.pageButton2.isVisible());
        // Row and viewport are both 1220 wide, so there is no second page to reach and the page
        // buttons are hidden.
        EXPECT_FALSE (page.viewport.canScrollHorizontally());
    }
}

TEST (SeqPage, PageButtonsStoreTheScrollPositionAtOnce)
{
    Rig rig;
    rig.open();
    auto& page = rig.page();
    // Saving on close is still off here, so the writes counted below can only be credited to the
    // clicks.
    EXPECT_FALSE (page.savingEnabled);

    // Counting writes, rather than polling the value, shows that each click stores the position
    // once.
    PropertyWriteCounter writes (uiStateOf (rig.p), "mainscrollpos");
    // triggerClick posts the click as a message, so nothing has moved until the message loop is
    // pumped.
    page.pageButton2.buttons[1].triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return writes.writes == 1; }, deadlineMs));
    // The last page starts at 1468 - 734 = 734. The stored value is the position as a fraction of
    // that range, so 734 / 734 gives 1.0.
    EXPECT_EQ (page.viewport.getViewPositionX(), 734);
    EXPECT_DOUBLE_EQ ((double) rig.ui ("mainscrollpos"), 1.0);

    page.pageButton1.buttons[0].triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return writes.writes == 2; }, deadlineMs));
    EXPECT_EQ (page.viewport.getViewPositionX(), 0);
    EXPECT_DOUBLE_EQ ((double) rig.ui ("mainscrollpos"), 0.0);
}

TEST (SeqPage, StoredScrollPositionIsRestoredAfterOpening)
{
    struct Case
    {
        juce::var stored;
        int x;
    };
    // A stored fraction is multiplied by the scroll range of 734: 0.5 gives 367. A value beyond 1,
    // such as 4.0, ends at the right edge instead of past it.
    for (const auto& c : { Case { 1.0, 734 }, Case { 0.5, 367 }, Case { 4.0, 734 } })
    {
        SCOPED_TRACE (c.stored.toString());
        Rig rig ({ { "mainscrollpos", c.stored } });
        rig.open();
        auto& vp = rig.page().viewport;
        // Laid out at the left end first; the delayed restore moves it.
        EXPECT_EQ (vp.getViewPositionX(), 0);
        ASSERT_TRUE (pumpUntil ([&] { return vp.getViewPositionX() == c.x; }, deadlineMs));
    }
}

// A page closed before saving is enabled must leave the stored position alone, or a quick open and
// close would replace it with a position the user never chose.
TEST (SeqPage, ClosingStoresTheScrollPositionOnlyOnceSavingIsAllowed)
{
    Rig rig ({ { "mainscrollpos", 0.25 } });
    {
        rig.open();
        auto& page = rig.page();
        page.viewport.setViewPosition (734, 0);
        ASSERT_FALSE (page.savingEnabled);
        // Destroys the page too, so the reference to it is confined to this block.
        rig.editor.reset();
    }
    EXPECT_DOUBLE_EQ ((double) rig.ui ("mainscrollpos"), 0.25);

    // The same processor is used again: "uistate" belongs to it and outlives the editor.
    rig.open();
    auto& page = rig.page();
    // Moving the view before this point would not be stored on closing, as the first half shows.
    // Afterwards 367 / 734 is written as 0.5.
    ASSERT_TRUE (pumpUntil ([&] { return page.savingEnabled; }, deadlineMs));
    page.viewport.setViewPosition (367, 0);
    rig.editor.reset();
    EXPECT_DOUBLE_EQ ((double) rig.ui ("mainscrollpos"), 0.5);
}

TEST (SeqPage, ScreenshotsInNormalAndWideMode)
{
    NOX_REQUIRE_DISPLAY();
    for (const auto& [wide, file] : { std::pair { false, "seq-page-960x605.png" },
                                      std::pair { true, "seq-page-1440x605-wide.png" } })
    {
        SCOPED_TRACE (file);
        Rig rig ({}, wide);
        rig.open();
        rig.editor->addToDesktop (0);
        rig.editor->setVisible (true);
        auto& page = rig.page();
        // The row's value must be bound to the processor's position first; the test publishes only
        // once both share one source.
        ASSERT_TRUE (pumpUntil ([&] { return page.blockRow.positionValue.refersToSameSourceAs (rig.p.sequencePosition.value); },
                                deadlineMs));
        // Position 23 lights step 3 in the panel at index 1. Waiting for that highlight, not for a
        // fixed time, makes sure it is in the picture.
        rig.p.sequencePosition.publish (23);
        ASSERT_TRUE (pumpUntil ([&] { return highlightedStep (*page.blockRow.blockPanels[1]) == 3; }, deadlineMs));

        const auto shot = rig.editor->createComponentSnapshot (rig.editor->getLocalBounds())
                              .convertedToFormat (juce::Image::ARGB);
        EXPECT_TRUE (nox::test::savePng (shot, file));
        EXPECT_EQ (shot.getWidth(), wide ? 1440 : 960);

        // The strip's grey on the left, a section frame, the main panel's black in the tab row.
        const auto pageTop = page.getScreenY() - rig.editor->getScreenY();
        // The sample height is counted from the page's top, which pageTop converts to editor
        // coordinates, as the snapshot covers the whole editor. x = 2 lies in the strip in both
        // modes.
        EXPECT_EQ (nox::test::argbAt (shot, 2, pageTop + 300), 0xff303030u);
        // Both x values are 40 pixels from the right edge of their editor.
        EXPECT_EQ (nox::test::argbAt (shot, wide ? 1400 : 920, 2), 0xff030303u);
    }
}

TEST (SeqPage, WheelOverTheHorizontalScrollBarScrollsTheRow)
{
    Rig rig;
    rig.open();
    auto& page = rig.page();
    auto& bar = page.viewport.getHorizontalScrollBar();
    // Precondition: with a hidden bar there would be nothing to scroll and the checks below would
    // mean nothing.
    ASSERT_TRUE (bar.isVisible());

    // The page listens to the bar, so it receives the bar's wheel events in the
    // bar's coordinates, as the framework's listener dispatch delivers them.
    auto wheelOn = [&page] (juce::Component& target, juce::Point<float> pos, float deltaY) {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        // The bar is both the event component and the originator, and the position is in its own
        // coordinates. Calling the handler directly needs no window or real pointer.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), pos, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &target, &target, juce::Time::getCurrentTime(), pos,
                                  juce::Time::getCurrentTime(), 0, false);
        page.mouseWheelMove (e, wheel);
    };

    // A wheel event with no movement does nothing; one over the bar scrolls.
    wheelOn (bar, { 20.0f, 5.0f }, 0.0f);
    EXPECT_EQ (page.viewport.getViewPositionX(), 0);
    wheelOn (bar, { 20.0f, 5.0f }, -0.2f);
    // A negative delta moves the view to the right. Only the direction is checked, not the
    // distance.
    EXPECT_GT (page.viewport.getViewPositionX(), 0);
    EXPECT_EQ (bar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
}
