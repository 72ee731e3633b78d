/*
 * Checks the frame around the modulator engines: the base class shared by the panels, the page
 * with its two pair tabs, the unit panels with their engine tabs, and the modulation matrix. Tests
 * that need no mouse build the component directly on a processor's parameter state, while those
 * that click go through a page window. Parameter, tab and stored UI state have to agree without
 * echoing each other, so write counters are set up after the starting state is in place. Unit and
 * row indices count from 0 in the code, whereas parameter names and visible texts count from 1.
 */
#include "support/ModTestSupport.h"

#include <gtest/gtest.h>

using namespace nox::test;

namespace
{
// A minimal panel that counts calls of the colour hook, so the test can tell a call with an
// unchanged colour from no call.
struct ColourProbe : NoxMod2_GuiBase
{
    void applyUnitColour() override { ++applied; }
    int applied = 0;
};
} // namespace

TEST (ModPanelBase, ColourSetSyncNamesAndKnobSetUp)
{
    {
        ColourProbe probe;
        const juce::uint32 expected[] = { 0xff202020, 0xff7ce8f4, 0xff27a865, 0xfffcf012, 0xfffa7c68, 0xffcccccc };
        // The order matters as much as the values, because panels fetch a colour by its index.
        // Entries 1 to 4 are also the base of the unit colours tested further down.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (probe.colourSet->getColour (i).getARGB(), expected[i]) << i;
        EXPECT_EQ (probe.unitColour.getARGB(), 0xffffffffu);
        EXPECT_EQ (probe.unitIndex, 0);

        const juce::StringArray names { "16/1", "8/1",  "4/1",   "2/1D", "4/1T",  "2/1",  "1/1D",  "2/1T", "1/1",
                                        "1/2D", "1/1T", "1/2",   "1/4D", "1/2T",  "1/4",  "1/8D",  "1/4T", "1/8",
                                        "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64" };
        ASSERT_EQ (names.size(), 27);
        for (int i = 0; i < 27; ++i)
            EXPECT_EQ (probe.syncRateNames[(size_t) i], names[i]) << i;
        EXPECT_EQ (probe.getSyncRateName (0.0), "16/1");
        // The middle of the range picks entry 13 of 0 to 26. Positions outside 0 to 1 are held at
        // the first or last name, as the checks with 7.0 and -1.0 show.
        EXPECT_EQ (probe.getSyncRateName (0.5), "1/2T");
        EXPECT_EQ (probe.getSyncRateName (1.0), "1/64");
        EXPECT_EQ (probe.getSyncRateName (7.0), "1/64");
        EXPECT_EQ (probe.getSyncRateName (-1.0), "16/1");
        // Converting NaN to an integer is undefined in C++, so it has to be caught before an index
        // is made from it. The first name is the agreed result.
        EXPECT_EQ (probe.getSyncRateName (std::nan ("")), "16/1");

        // The same colour again still runs the hook once.
        probe.setUnitColour (juce::Colour (0xffffffff));
        EXPECT_EQ (probe.applied, 1);
        probe.setUnitColour (juce::Colour (0xff102030));
        EXPECT_EQ (probe.applied, 2);

        juce::Slider knob;
        // The value is set before setupChild changes the range, so the later check shows that
        // narrowing the slider to 0 to 1 keeps a value that already fits.
        knob.setValue (0.3);
        probe.setupChild (knob, nullptr, "Percent", "tip");
        EXPECT_EQ (knob.getParentComponent(), &probe);
        EXPECT_EQ (knob.getMinimum(), 0.0);
        EXPECT_EQ (knob.getMaximum(), 1.0);
        EXPECT_EQ (knob.getInterval(), 0.0);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        // The angles are 1.2 pi and 2.8 pi, a sweep of 1.6 pi or 288 degrees. JUCE measures them
        // clockwise from the top, and the end may exceed 2 pi as long as it lies after the start.
        EXPECT_FLOAT_EQ (knob.getRotaryParameters().startAngleRadians, 3.7699115f);
        EXPECT_FLOAT_EQ (knob.getRotaryParameters().endAngleRadians, 8.796459f);
        EXPECT_DOUBLE_EQ (knob.getValue(), 0.3);
        EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xffccccccu);
        // The knob is a local that the probe does not own, so it is taken out of the probe before
        // both go out of scope.
        probe.removeChildComponent (&knob);
    }
    // Every panel gone: the next one creates the set again with the same values.
    ColourProbe again;
    EXPECT_EQ (again.colourSet->getColour (3).getARGB(), 0xfffcf012u);
}

TEST (ModPage, LayoutAtWidth100AndContentPanels)
{
    Noxdrav2AudioProcessor p;
    auto owner = std::make_unique<NoxDRAV2_ModPanelMain> (*p.getValueTreeState(), p.mpeEnvParams[0], p.mpeEnvParams[1],
                                                         p.mpeEnvParams[2], p.mpeEnvParams[3], "a", "b");
    auto& page = *owner;
    page.setBounds (0, 0, 100, 600);
    // The matrix takes 31 of 100 pixels here and 297 of 960 below, which is 0.31 of the width cut
    // down from 297.6. The tabs get the remainder, 69 and 663, so no column is lost to rounding.
    EXPECT_EQ (page.matrixPanel.getBounds(), juce::Rectangle<int> (69, 0, 31, 600));
    EXPECT_EQ (page.tabs.getBounds(), juce::Rectangle<int> (0, 0, 69, 600));
    EXPECT_EQ (page.hintLabel.getBounds(), juce::Rectangle<int> (13, 0, 55, 30));
    EXPECT_EQ (page.tabs.getTabBarDepth(), 30);
    EXPECT_EQ (page.hintLabel.getText(),
               "<<  you can change mod unit window (1&2 = mod unit 1 and 2,  3&4 = mod unit 3 and 4)");
    EXPECT_EQ (page.tabs.getNumTabs(), 2);
    EXPECT_EQ (page.tabs.getTabNames(), juce::StringArray ({ "1&2", "3&4" }));

    // The page's own width (960 x 605 editor: 960 x 586 main area).
    page.setBounds (0, 0, 960, 586);
    EXPECT_EQ (page.matrixPanel.getBounds(), juce::Rectangle<int> (663, 0, 297, 586));
    EXPECT_EQ (page.hintLabel.getBounds(), juce::Rectangle<int> (125, 0, 537, 29));

    auto& content = *page.tabPages[0];
    content.setBounds (0, 0, 500, 600);
    EXPECT_EQ (content.unitPanels[0]->getBounds(), juce::Rectangle<int> (10, 11, 480, 285));
    // From top to bottom: 11 pixels of margin, 285 for a unit, a gap of 8, another 285 and 11
    // again, together the full 600.
    EXPECT_EQ (content.unitPanels[1]->getBounds(), juce::Rectangle<int> (10, 11 + 285 + 8, 480, 285));
    EXPECT_EQ (content.unitPanels[0]->unitIndex, 0);
    // Unit indices run on across the pages, so the second panel of the second page is 3 and not 1.
    EXPECT_EQ (page.tabPages[1]->unitPanels[1]->unitIndex, 3);
    // Compares addresses: the unit must work on the processor's own envelope tree, and a reference
    // to a copy would fail even with equal contents.
    EXPECT_EQ (&page.tabPages[1]->unitPanels[0]->envelopeTree, &p.mpeEnvParams[2].pointTree);
}

TEST (ModUnitPanel, LayoutAndColoursAt400x300ForUnits1To4)
{
    Noxdrav2AudioProcessor p;
    // These are entries 1 to 4 of the colour set with red, green and blue divided by 1.2 and cut.
    // For unit 1, 0x7c is 124, and 124 / 1.2 = 103 gives 0x67.
    const juce::uint32 labels[] = { 0xff67c1cb, 0xff208c54, 0xffd2c80f, 0xffd06756 };
    // The same entries moved towards white, at half opacity. For unit 1 the distance of red from
    // 255 is 131, and 255 - 131 / 1.2 = 145 gives 0x91.
    const juce::uint32 frames[] = { 0x8091ebf5, 0x804bb67e, 0x80fcf239, 0x80fa9181 };
    for (int u = 0; u < 4; ++u)
    {
        NoxMod2_UnitPanelMain unit (*p.getValueTreeState(), p.mpeEnvParams[(size_t) u].pointTree, u, {}, {});
        unit.setBounds (0, 0, 400, 300);
        EXPECT_EQ (unit.tabs.getTabBarDepth(), 27);
        EXPECT_EQ (unit.unitLabel.getBounds(), juce::Rectangle<int> (370, 0, 30, 19));
        EXPECT_EQ (unit.smoothKnob.getBounds(), juce::Rectangle<int> (295, 6, 54, 17));
        EXPECT_EQ (unit.tabs.getBounds(), juce::Rectangle<int> (2, 2, 396, 296));
        EXPECT_EQ (unit.unitLabel.getText(), "MOD" + juce::String (u + 1));
        EXPECT_EQ (unit.unitLabel.findColour (juce::Label::textColourId).getARGB(), labels[u]) << u;
        EXPECT_EQ (unit.framePath.getFill().colour.getARGB(), frames[u]) << u;
        EXPECT_EQ (unit.tabs.getTabNames(), juce::StringArray ({ "LFO", "P-LFO", "S-LFO", "CORVEL", "S&H" }));
        EXPECT_EQ (unit.smoothKnob.getTooltip(), "Smooth  :  sets the smoothness of the modulation signal");
        EXPECT_TRUE (unit.smoothKnob.getComponentID().isEmpty());
        // A fresh processor has engine 0 selected, so the LFO page is the one showing in all four
        // units.
        EXPECT_TRUE (unit.lfoPanel.isVisible());
        EXPECT_FALSE (unit.sahPanel.isVisible());
    }
}

TEST (ModUnitPanel, StoredEngineOpensItsTabWithoutWriting)
{
    Noxdrav2AudioProcessor p;
    setPlain (p, "mod2_activeeng", 3.0f);
    // The counter comes after setPlain, so it starts at zero and would catch a write made while
    // the panel is built.
    ParameterWrites writes (param (p, "mod2_activeeng"));
    NoxMod2_UnitPanelMain unit (*p.getValueTreeState(), p.mpeEnvParams[1].pointTree, 1, {}, {});
    // A tab change could write its parameter on a later turn of the message loop, so the loop runs
    // for a while before the count is trusted to be zero.
    pumpMessages (50);
    EXPECT_EQ (unit.tabs.getCurrentTabIndex(), 3);
    EXPECT_TRUE (unit.mpePanel.isVisible());
    EXPECT_FALSE (unit.lfoPanel.isVisible());
    EXPECT_EQ (writes.count.load(), 0);
}

TEST (ModUnitPanel, TabClickSetsTheEngineAutomationSwitchesTheTabWithoutEcho)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    ModPageWindow w (p);
    auto& unit1 = w.unit (0);
    ParameterWrites writes (param (p, "mod1_activeeng"));

    auto* sahTab = unit1.tabs.getTabbedButtonBar().getTabButton (4);
    ASSERT_NE (sahTab, nullptr);
    // Move, press and release are sent one by one to the middle of the tab button, and the page is
    // checked right after the release.
    w.mouse().move (*sahTab, sahTab->getLocalBounds().getCentre());
    w.mouse().down (*sahTab, sahTab->getLocalBounds().getCentre());
    w.mouse().up (*sahTab, sahTab->getLocalBounds().getCentre());
    // The page shows at once; the parameter follows on a later turn of the loop.
    EXPECT_EQ (unit1.tabs.getCurrentTabIndex(), 4);
    EXPECT_TRUE (unit1.sahPanel.isVisible());
    EXPECT_FALSE (unit1.lfoPanel.isVisible());
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_activeeng") == 4.0f; }, 10000));
    pumpMessages (50);
    // A count of one rules out an echo: the parameter change must not select the tab again and
    // cause a second write.
    EXPECT_EQ (writes.count.load(), 1);

    // Clicking the selected tab writes nothing.
    w.mouse().click (*sahTab);
    pumpMessages (50);
    EXPECT_EQ (writes.count.load(), 1);

    // Host automation of unit 3 selects its tab and writes nothing back.
    auto& unit3 = w.unit (2);
    // A separate counter for unit 3. The one write it is expected to see is the setPlain below, so
    // a tab that wrote back would raise it to two.
    ParameterWrites writes3 (param (p, "mod3_activeeng"));
    setPlain (p, "mod3_activeeng", 2.0f);
    ASSERT_TRUE (pumpUntil ([&] { return unit3.tabs.getCurrentTabIndex() == 2; }, 10000));
    pumpMessages (50);
    EXPECT_TRUE (unit3.pallikPanel.isVisible());
    EXPECT_EQ (writes3.count.load(), 1);
    EXPECT_EQ (plainValue (p, "mod3_activeeng"), 2.0f);
}

TEST (ModPage, ModTabRestoredStoredAndOutOfRangeShowsTheFirstPair)
{
    // Just the whole numbers 0 and 1 name a pair. A missing entry, 2, -1, 7.5, text and NaN must
    // open the first pair and not hand the tabs an index they do not have.
    const juce::var cases[] = { juce::var(), juce::var (0), juce::var (1), juce::var (2), juce::var (-1),
                                juce::var (7.5), juce::var ("abc"), juce::var (std::nan ("")) };
    const int expected[] = { 0, 0, 1, 0, 0, 0, 0, 0 };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // A new processor for each case, so a value stored by one cannot affect the next.
        Noxdrav2AudioProcessor p;
        auto ui = p.getValueTreeState()->state.getOrCreateChildWithName ("uistate", nullptr);
        if (cases[i].isVoid())
            ui.removeProperty ("modtab", nullptr);
        else
            ui.setProperty ("modtab", cases[i], nullptr);
        // The comparison after the page is built includes the type, so a repaired or converted
        // value would be noticed. NaN does not equal itself, which is why that case is let through
        // separately.
        const auto before = ui.getProperty ("modtab");
        NoxDRAV2_ModPanelMain page (*p.getValueTreeState(), p.mpeEnvParams[0], p.mpeEnvParams[1], p.mpeEnvParams[2],
                                    p.mpeEnvParams[3], {}, {});
        EXPECT_EQ (page.tabs.getCurrentTabIndex(), expected[i]) << i;
        EXPECT_EQ (page.tabPages[0]->isVisible(), expected[i] == 0) << i;
        EXPECT_EQ (page.tabPages[1]->isVisible(), expected[i] == 1) << i;
        // Building the page stores nothing.
        EXPECT_TRUE (ui.getProperty ("modtab").equalsWithSameType (before) || (cases[i].isDouble() && std::isnan ((double) cases[i])))
            << i;
    }
}

TEST (ModPage, ClickingThePairTabStoresModTabAndShowsThatPair)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    ModPageWindow w (p);
    auto& page = w.page();
    ASSERT_EQ (page.tabs.getCurrentTabIndex(), 0);
    auto* tab34 = page.tabs.getTabbedButtonBar().getTabButton (1);
    ASSERT_NE (tab34, nullptr);
    w.mouse().click (*tab34);
    EXPECT_EQ (page.tabs.getCurrentTabIndex(), 1);
    auto ui = p.getValueTreeState()->state.getChildWithName ("uistate");
    EXPECT_EQ ((int) ui.getProperty ("modtab"), 1);
    EXPECT_FALSE (page.tabPages[0]->isVisible());
    EXPECT_TRUE (page.tabPages[1]->isVisible());
    // The displays of units 3 and 4 are bound, those of units 1 and 2 not yet.
    EXPECT_TRUE (w.unit (2).lfoPanel.display.displayValue.refersToSameSourceAs (p.modDisplayValues[2].level.value));
    // Asks whether both Value objects share one source. Equal numbers in two separate sources
    // would not pass, and the display would then miss later levels.
    EXPECT_TRUE (w.unit (3).lfoPanel.display.displayValue.refersToSameSourceAs (p.modDisplayValues[3].level.value));

    // The stored pair comes back in the next editor.
    w.editor.reset();
    // The first editor is destroyed before this one is created, so the pair can come just from the
    // state kept in the processor, which outlives both windows.
    ModPageWindow again (p);
    EXPECT_EQ (again.page().tabs.getCurrentTabIndex(), 1);
}

TEST (ModMatrix, TargetItemsAndValueMapping)
{
    Noxdrav2AudioProcessor p;
    NoxDRAV2_Mod_ModMatrixMainPanel matrix;
    // Attaching comes before the search, since the boxes are looked up by component IDs that match
    // the parameter names.
    matrix.attachToParameters (*p.getValueTreeState());
    auto* targetBox = findById<NoxComboBox> (matrix, "modmx1_trg");
    auto* sourceBox = findById<NoxComboBox> (matrix, "modmx1_src");
    ASSERT_NE (targetBox, nullptr);
    ASSERT_NE (sourceBox, nullptr);
    EXPECT_EQ (targetBox->getNumItems(), 233);
    EXPECT_EQ (sourceBox->getNumItems(), 5);
    EXPECT_EQ (sourceBox->getItemText (1), "Mod1");

    // The value is the ID less 1. Eleven kinds per block put BlockAll at 2, Block1 at 13 and
    // Block8's last kind at 100. Controllers follow at 105 plus their number, so CC64 is 105 + 64
    // = 169. IDs 1 and 233 share the text "----", so the text alone does not identify an item.
    struct Case { int id; const char* text; float value; };
    const Case cases[] = { { 1, "----", 0.0f },          { 2, "BlockAll  Pitch", 1.0f },
                           { 13, "Block1  Pitch", 12.0f }, { 39, "Block3  Velo", 38.0f },
                           { 100, "Block8  Step Pos", 99.0f }, { 101, "Global Oct", 100.0f },
                           { 103, "PitchBend", 102.0f },  { 104, "ModWheel", 103.0f },
                           { 169, "CC64", 168.0f },       { 232, "CC127", 231.0f },
                           { 233, "----", 232.0f } };
    for (const auto& c : cases)
    {
        targetBox->setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (targetBox->getText(), c.text) << c.id;
        EXPECT_EQ (plainValue (p, "modmx1_trg"), c.value) << c.id;
    }

    // A stored 232 shows the last "----" of the controller menu.
    setPlain (p, "modmx1_trg", 12.0f);
    // The loop above ended on ID 233. The box is moved away first, or the wait for 233 below would
    // be satisfied before the parameter had any effect.
    ASSERT_TRUE (pumpUntil ([&] { return targetBox->getSelectedId() == 13; }, 10000));
    setPlain (p, "modmx1_trg", 232.0f);
    ASSERT_TRUE (pumpUntil ([&] { return targetBox->getSelectedId() == 233; }, 10000));

    // The sub-menus and the separator after the eighth kind of a block.
    auto* root = targetBox->getRootMenu();
    // The iterator stays on the top level of the menu, so the list holds the first item and the
    // four sub-menu titles without their contents.
    juce::StringArray titles;
    for (juce::PopupMenu::MenuItemIterator it (*root); it.next();)
        titles.add (it.getItem().text);
    EXPECT_EQ (titles, juce::StringArray ({ "----", "SEQ Block", "SEQ Global", "Midi", "CC" }));
}

TEST (ModMatrix, DepthSnapComponentIdsAndRows)
{
    Noxdrav2AudioProcessor p;
    NoxDRAV2_Mod_ModMatrixMainPanel matrix;
    matrix.attachToParameters (*p.getValueTreeState());
    auto* depth = findById<NoxDRAV_ModMatrix_AssignUnit::SnapSlider_Center> (matrix, "modmx1_dep");
    ASSERT_NE (depth, nullptr);
    // Values close to the centre are pulled onto 0.5 so that zero modulation depth is easy to hit.
    // A distance of 0.005 snaps, while 0.01 on either side is already left alone.
    EXPECT_EQ (depth->snapValue (0.495, juce::Slider::absoluteDrag), 0.5);
    EXPECT_EQ (depth->snapValue (0.505, juce::Slider::absoluteDrag), 0.5);
    EXPECT_EQ (depth->snapValue (0.49, juce::Slider::absoluteDrag), 0.49);
    EXPECT_EQ (depth->snapValue (0.51, juce::Slider::absoluteDrag), 0.51);
    EXPECT_EQ (depth->snapValue (0.2, juce::Slider::absoluteDrag), 0.2);

    ASSERT_EQ (matrix.viewPanel.rows.size(), 8);
    for (int r = 0; r < 8; ++r)
    {
        auto& row = *matrix.viewPanel.rows[r];
        // Rows count from 0 and parameters from 1: row 0 belongs to modmx1 and row 7 to modmx8.
        const juce::String stem = "modmx" + juce::String (r + 1);
        EXPECT_EQ (row.sourceBox.getComponentID(), stem + "_src");
        EXPECT_EQ (row.targetBox.getComponentID(), stem + "_trg");
        EXPECT_EQ (row.depthKnob.getComponentID(), stem + "_dep");
        EXPECT_EQ (row.minKnob.getComponentID(), stem + "_min");
        EXPECT_EQ (row.rangeKnob.getComponentID(), stem + "_rng");
    }

    // Row 8 is bound: its depth knob writes modmx8_dep.
    auto* lastDepth = findById<juce::Slider> (matrix, "modmx8_dep");
    ASSERT_NE (lastDepth, nullptr);
    lastDepth->setValue (0.8, juce::sendNotificationSync);
    EXPECT_NEAR (plainValue (p, "modmx8_dep"), 0.8f, 1.0e-6f);

    auto& row = *matrix.viewPanel.rows[0];
    // Setting the bounds of one row directly lays it out at a round size, independent of the panel
    // around it. The rectangles below are in the row's own coordinates.
    row.setBounds (0, 0, 240, 110);
    EXPECT_EQ (row.sourceCaption, juce::Rectangle<int> (7, 6, 88, 20));
    EXPECT_EQ (row.sourceBox.getBounds(), juce::Rectangle<int> (7, 32, 88, 31));
    // The row is symmetrical: the source column covers 7 to 95 and the target column 145 to 233,
    // which leaves 7 pixels at both ends of the 240.
    EXPECT_EQ (row.targetCaption, juce::Rectangle<int> (145, 6, 88, 20));
    EXPECT_EQ (row.targetBox.getBounds(), juce::Rectangle<int> (145, 32, 88, 31));
    EXPECT_EQ (row.depthKnob.getBounds(), juce::Rectangle<int> (106, 11, 28, 28));
    EXPECT_EQ (row.dashStrip, juce::Rectangle<int> (7, 73, 226, 4));
    EXPECT_EQ (row.minKnob.getBounds(), juce::Rectangle<int> (22, 85, 75, 16));
    EXPECT_EQ (row.rangeKnob.getBounds(), juce::Rectangle<int> (142, 85, 75, 16));
    EXPECT_EQ (row.graphics.getNumChildComponents(), 4);
    EXPECT_FALSE (row.dashPath.isEmpty());

    // The view is 1.4 times the visible height, so the last row needs scrolling.
    matrix.setBounds (0, 0, 297, 586);
    // 1.4 * 586 = 820.4, cut to 820. The width loses int (0.03 * 297) = 8 on both sides, which
    // leaves 281.
    EXPECT_EQ (matrix.viewPanel.getHeight(), 820);
    EXPECT_EQ (matrix.viewPanel.getWidth(), 297 - 2 * 8);
    // The view sits int(0.03 W) in from both sides of the matrix panel, and the
    // scroll bar at the panel's right edge.
    const auto view = matrix.getLocalArea (&matrix.viewPanel, matrix.viewPanel.getLocalBounds());
    // The view lies inside the viewport, so its own bounds say nothing about the matrix panel.
    // getLocalArea converts them first.
    EXPECT_EQ (view.getX(), 8);
    EXPECT_EQ (view.getRight(), 297 - 8);
    EXPECT_EQ (view.getY(), 0);
    auto& bar = matrix.viewport.getVerticalScrollBar();
    EXPECT_TRUE (bar.isVisible());
    // The bar covers 290 to 297 and the view ends at 289, so the bar does not hide any part of the
    // rows.
    EXPECT_EQ (matrix.getLocalArea (&bar, bar.getLocalBounds()), juce::Rectangle<int> (297 - 7, 0, 7, 586));
    EXPECT_EQ (matrix.viewport.getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId).getARGB(), 0xffdaa12eu);
    EXPECT_GT (matrix.viewPanel.rows[7]->getBottom(), matrix.getHeight());
}
