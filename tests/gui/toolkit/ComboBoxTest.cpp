// The toolkit's drop-down boxes in the editor: the pop-up's shape and options
// and a choice made in it.
#include "support/MainPanelRig.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace nox::test::mainpanel;
using nox::test::pumpUntil;

// Item count picks the columns and editor height picks the sizes: at height 605, 7 items stay in
// one column, 8 to 15 ask for two and 16 ask for four. An empty box still gets one column, and at
// height 242 the width is 50.
TEST (ComboBox, PopupShapeFollowsTheEditorHeightAndTheItemCount)
{
    struct Case
    {
        int items, height, columns, width, itemHeight;
    };
    const Case cases[] = {
        { 7, 605, 1, 60, 20 },   { 8, 605, 2, 60, 20 },    { 15, 605, 2, 60, 20 }, { 16, 605, 4, 60, 20 },
        { 128, 1210, 4, 121, 39 }, { 0, 242, 1, 50, 20 },
    };
    for (const auto& c : cases)
    {
        const auto s = NoxComboBox::popupShapeFor (c.items, c.height);
        EXPECT_EQ (s.minimumColumns, c.columns) << c.items;
        EXPECT_EQ (s.maximumColumns, 16);
        EXPECT_EQ (s.minimumWidth, c.width) << c.height;
        EXPECT_EQ (s.itemHeight, c.itemHeight) << c.height;
    }
}

TEST (ComboBox, OptionsInsideTheEditorAndTicksOnTheSelectedItem)
{
    // The pairs are those the shape table expects for heights 605 and 1210, so this ties the zoom
    // of a real editor to the pure calculation.
    for (const auto& [zoom, width, itemHeight] : { std::tuple { 1.0f, 60, 20 }, std::tuple { 2.0f, 121, 39 } })
    {
        Rig rig;
        // The zoom goes in before open(), and each pass builds a new Rig, so no state carries over
        // between the two sizes.
        rig.p.windowScaleFactor = zoom;
        rig.open();
        auto& combo = rig.strip().octSwingPanel.channelCombo;
        combo.setSelectedId (10, juce::dontSendNotification);
        const auto options = combo.createPopupOptions();
        // The options are dereferenced below, so the test has to stop here if there are none.
        ASSERT_TRUE (options.has_value());
        EXPECT_EQ (options->getMinimumWidth(), width);
        EXPECT_EQ (options->getStandardItemHeight(), itemHeight);
        EXPECT_EQ (options->getMinimumNumColumns(), 4);
        EXPECT_EQ (options->getMaximumNumColumns(), 16);
        EXPECT_EQ (options->getItemThatMustBeVisible(), 10);
        EXPECT_EQ (options->getTargetComponent(), &combo);

        // The ticks are read from the root menu only after this call. The iterator also descends
        // into sub-menus, and a result of 0 would mean that no item is ticked.
        combo.prepareItemList();
        int ticked = 0;
        for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu(), true); it.next();)
            if (it.getItem().isTicked)
                ticked = it.getItem().itemID;
        EXPECT_EQ (ticked, 10);
    }
}

TEST (ComboBox, EmptyBoxOutsideTheEditorGetsTheDashItemAndShowsNothing)
{
    // The box has no parent component, so there is no editor to take a height from and no options
    // come back.
    NoxComboBox box;
    EXPECT_FALSE (box.createPopupOptions().has_value());
    box.showPopup();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE (box.isPopupActive());
    ASSERT_EQ (box.getNumItems(), 1);
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getItemText (0), juce::String ("----"));
    EXPECT_FALSE (box.isItemEnabled (1));

    // A second opening adds nothing more.
    box.showPopup();
    EXPECT_EQ (box.getNumItems(), 1);
}

TEST (ComboBox, PopupOpensInTheEditorAndAChoiceSelectsAsynchronously)
{
    NOX_REQUIRE_DISPLAY();
    Rig rig;
    rig.open();
    rig.editor->addToDesktop (0);
    rig.editor->setVisible (true);
    nox::test::pumpMessages (50);
    auto& combo = rig.strip().octSwingPanel.channelCombo;
    // The selection arrives through the message loop, so the test waits for item 1 before it opens
    // anything.
    ASSERT_TRUE (pumpUntil ([&] { return combo.getSelectedId() == 1; }, deadlineMs));

    auto* modal = juce::ModalComponentManager::getInstance();
    combo.showPopup();
    ASSERT_TRUE (pumpUntil ([&] { return modal->getNumModalComponents() == 1; }, deadlineMs));
    // Sixteen items spread over columns: wider than its minimum, shorter than
    // one column of sixteen 20-pixel items.
    auto* menu = modal->getModalComponent (0);
    // The pointer is used for the size checks that follow, so a null one must end the test.
    ASSERT_NE (menu, nullptr);
    EXPECT_GT (menu->getWidth(), 60);
    EXPECT_LT (menu->getHeight(), 16 * 20);

    // Closing without a choice keeps the selection and lets the box open again.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([&] { return modal->getNumModalComponents() == 0; }, deadlineMs));
    // The menu's disappearance and the box's own active flag are waited for separately, since both
    // change while messages are pumped.
    ASSERT_TRUE (pumpUntil ([&] { return ! combo.isPopupActive(); }, deadlineMs));
    EXPECT_EQ (combo.getSelectedId(), 1);
}
