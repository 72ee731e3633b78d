// The main panel: layouts at the example sizes, the tab memory in "uistate",
// the modulator page's units, the play-step highlight, the wheel option and
// clicks through the window.
#include "support/MainPanelRig.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nox::test::mainpanel;
using nox::test::pumpUntil;

// The same checks run for both widths at one height of 587. The case table holds everything that
// depends on the width, while texts, colours and child order are expected to be the same in both
// modes.
TEST (MainPanel, LayoutInNormalAndWideMode)
{
    struct Case
    {
        bool wide;
        int width, depth;
        Rect logo1, presetBar, toggle, logo2;
    };
    // Each piece has to fit into the tab row and stay clear of its neighbour. In the normal case
    // the preset bar ends at 212 + 491 = 703, before the toggle at 717, and the first logo ends at
    // 1 + 24 = 25, inside the row's 26 pixels. In the wide case the bar ends at 1036 before 1057,
    // and the logo at 28 of 29.
    const Case cases[] = {
        { false, 960, 26, { 125, 1, 76, 24 }, { 212, 5, 491, 16 }, { 717, 7, 144, 12 }, { 876, 3, 73, 20 } },
        { true, 1440, 29, { 129, 1, 115, 27 }, { 277, 6, 759, 17 }, { 1057, 8, 216, 13 }, { 1327, 3, 103, 23 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        Rig rig ({}, c.wide);
        rig.open();
        auto& panel = rig.panel();
        ASSERT_EQ (panel.getBounds(), Rect (0, 0, c.width, 587));
        EXPECT_EQ (panel.tabs.getTabBarDepth(), c.depth);
        // The tabs cover the whole panel, so the logos, the preset bar and the toggle lie on top
        // of the tab row instead of beside it. That is why the child order below matters.
        EXPECT_EQ (panel.tabs.getBounds(), Rect (0, 0, c.width, 587));
        EXPECT_EQ (panel.logoLabel1.getBounds(), c.logo1);
        EXPECT_EQ (panel.presetBar.getBounds(), c.presetBar);
        EXPECT_EQ (panel.wheelToggle.getBounds(), c.toggle);
        EXPECT_EQ (panel.logoLabel2.getBounds(), c.logo2);
        EXPECT_EQ (panel.logoLabel1.getText(), juce::String ("NOX-DRAV2"));
        EXPECT_EQ (panel.logoLabel2.getText(), juce::String ("Noxwerk"));
        EXPECT_EQ (panel.logoLabel2.findColour (juce::Label::textColourId), juce::Colour (0xff585858));
        EXPECT_EQ (panel.wheelToggle.getButtonText(), juce::String ("Mouse Wheel > Slider Control"));

        // Child order, bottom to top.
        ASSERT_EQ (panel.getNumChildComponents(), 5);
        // Index 0 is painted first. If the tabs moved up in the order, they would cover the other
        // children and take their clicks.
        EXPECT_EQ (panel.getChildComponent (0), &panel.tabs);
        EXPECT_EQ (panel.getChildComponent (1), &panel.presetBar);
        EXPECT_EQ (panel.getChildComponent (2), &panel.wheelToggle);
        EXPECT_EQ (panel.getChildComponent (4), &panel.logoLabel2);
    }
}

TEST (MainPanel, StoredTabOpensModOnlyForOneAndEveryPageChangeIsStored)
{
    // Only a stored 1 opens "MOD". An index beyond the tabs, such as 7, is not clamped to the last
    // tab but falls back to 0, as do a negative number, a text and a missing property.
    const std::vector<std::pair<juce::var, int>> stored { { juce::var (1), 1 },  { juce::var (0), 0 },
                                                          { juce::var (7), 0 },  { juce::var (-3), 0 },
                                                          { juce::var ("x"), 0 }, { juce::var(), 0 } };
    for (const auto& [value, shown] : stored)
    {
        SCOPED_TRACE (value.toString());
        Rig rig;
        // A void value stands for a missing property, so nothing is written for it. The others
        // must be in the tree before open(), because the panel picks its tab from there.
        if (! value.isVoid())
            uiStateOf (rig.p).setProperty ("maintab", value, nullptr);
        rig.open();
        auto& panel = rig.panel();
        EXPECT_EQ (panel.tabs.getCurrentTabIndex(), shown);
        EXPECT_EQ (panel.seqPage.isEnabled(), shown == 0);
        EXPECT_EQ (panel.modPage.isEnabled(), shown == 1);
        // A juce::TabbedComponent keeps only the current page as its child, so the page not shown
        // has no parent at all.
        EXPECT_EQ (panel.seqPage.getParentComponent() != nullptr, shown == 0);
    }

    Rig rig;
    rig.open();
    auto& panel = rig.panel();
    panel.tabs.setCurrentTabIndex (1);
    EXPECT_EQ ((int) rig.ui ("maintab"), 1);
    EXPECT_FALSE (panel.seqPage.isEnabled());
    EXPECT_TRUE (panel.modPage.isEnabled());
    // isEnabled() also asks the parents, so this proves that the pair page and the "MOD" page
    // around it are both on.
    EXPECT_TRUE (panel.modPage.tabPages[0]->isEnabled());
    panel.tabs.setCurrentTabIndex (0);
    EXPECT_EQ ((int) rig.ui ("maintab"), 0);
    EXPECT_TRUE (panel.seqPage.isEnabled());
    EXPECT_FALSE (panel.modPage.isEnabled());
    // The page gets what the tab row leaves: it starts at 26 and is 587 - 26 = 561 high.
    EXPECT_EQ (panel.seqPage.getBounds(), Rect (0, 26, 960, 561));
}

// No messages are pumped in the body after open(), so each binding checked here has to happen
// inside the tab change itself and not in a later callback.
TEST (MainPanel, ModPageOpensOnTheStoredPairWithItsUnitsLiveAndSeqBindsTheChainerGrid)
{
    Rig rig ({ { "maintab", 1 }, { "modtab", 1 } });
    rig.setHostParameter ("mod3_activeeng", 4.0f);
    rig.setHostParameter ("mod4_activeeng", 1.0f);
    rig.open();
    auto& panel = rig.panel();
    auto& mod = panel.modPage;
    ASSERT_EQ (panel.tabs.getCurrentTabIndex(), 1);
    ASSERT_EQ (mod.tabs.getCurrentTabIndex(), 1);

    // Units 3 and 4 are usable from the start; units 1 and 2 are hidden and off.
    auto pairState = [&] (int pair, bool live) {
        // A pair counts as live only if its page is visible and enabled and both the page and its
        // units agree. One unit in the wrong state makes the result false for either value of
        // live.
        auto& content = *mod.tabPages[(size_t) pair];
        if (content.isVisible() != live || content.isEnabled() != live)
            return false;
        for (auto* unit : content.unitPanels)
            if (unit->isEnabled() != live)
                return false;
        return true;
    };
    EXPECT_TRUE (pairState (1, true));
    EXPECT_TRUE (pairState (0, false));
    // The engine parameter is the tab index: 4 for unit 3 and 1 for unit 4. Unit 3 is the first
    // panel of the second pair, hence [1] and then [0].
    EXPECT_EQ (mod.tabPages[1]->unitPanels[0]->tabs.getCurrentTabIndex(), 4);
    EXPECT_EQ (mod.tabPages[1]->unitPanels[1]->tabs.getCurrentTabIndex(), 1);

    // The chainer grid has not bound itself yet (no message has been handled);
    // showing "SEQ" binds it to the processor's playing step at once.
    auto* grid = panel.seqPage.stripContainer.chainerEditor.grid;
    ASSERT_NE (grid, nullptr);
    EXPECT_FALSE (grid->isPlayStepBound());
    panel.tabs.setCurrentTabIndex (0);
    EXPECT_TRUE (grid->isPlayStepBound());
    // This compares the source behind the two values, not their contents. Two unrelated values
    // that happen to hold the same number would not pass.
    EXPECT_TRUE (grid->playPosition.refersToSameSourceAs (rig.p.chainerPosition.value));

    // A grid following something else is bound to the processor again by the next
    // return to "SEQ".
    juce::Value elsewhere;
    // Pointing the grid at an unrelated value first makes the later check meaningful, since
    // otherwise the binding from the first visit would still satisfy it.
    grid->bindPlayStepTo (elsewhere);
    panel.tabs.setCurrentTabIndex (1);
    EXPECT_TRUE (pairState (1, true));
    EXPECT_TRUE (pairState (0, false));
    panel.tabs.setCurrentTabIndex (0);
    EXPECT_TRUE (grid->playPosition.refersToSameSourceAs (rig.p.chainerPosition.value));

    // Back on "MOD" the shown units' engine pages are bound to their units' trace
    // values straight away. The pair tabs hold only the shown pair inside the editor,
    // so the hidden pair's displays are bound the moment that pair is picked, before
    // anything of it is drawn.
    for (auto& content : mod.tabPages)
        for (auto* unit : content->unitPanels)
        {
            // All the displays are turned away from the processor, shown or not, so any that refer
            // to a trace value afterwards were bound by the tab changes that follow.
            unit->lfoPanel.display.bindDisplayValue (elsewhere);
            unit->sahPanel.display.bindDisplayValue (elsewhere);
            unit->probLfoPanel.display.bindDisplayValue (elsewhere);
        }
    panel.tabs.setCurrentTabIndex (1);
    auto& unit3 = *mod.tabPages[1]->unitPanels[0];
    auto& unit4 = *mod.tabPages[1]->unitPanels[1];
    auto& unit1 = *mod.tabPages[0]->unitPanels[0];
    auto& unit2 = *mod.tabPages[0]->unitPanels[1];
    // Trace values are counted from 0 over all four units, so unit 3 reads index 2 and unit 4
    // index 3. The pages checked are those chosen by engines 4 and 1.
    EXPECT_TRUE (unit3.sahPanel.display.displayValue.refersToSameSourceAs (rig.p.modDisplayValues[2].level.value));
    EXPECT_TRUE (unit4.probLfoPanel.display.displayValue.refersToSameSourceAs (rig.p.modDisplayValues[3].level.value));
    // Unit 3's LFO page is not its shown engine, so it still follows the unrelated value.
    EXPECT_FALSE (unit3.lfoPanel.display.displayValue.refersToSameSourceAs (rig.p.modDisplayValues[2].level.value));
    EXPECT_EQ (unit1.findParentComponentOfClass<Noxdrav2AudioProcessorEditor>(), nullptr);

    // Picking "1&2" afterwards enables exactly that pair and binds its shown pages.
    mod.tabs.setCurrentTabIndex (0);
    EXPECT_TRUE (pairState (0, true));
    EXPECT_TRUE (pairState (1, false));
    // Units 1 and 2 were given no engine parameter, so their shown page is the LFO.
    EXPECT_TRUE (unit1.lfoPanel.display.displayValue.refersToSameSourceAs (rig.p.modDisplayValues[0].level.value));
    EXPECT_TRUE (unit2.lfoPanel.display.displayValue.refersToSameSourceAs (rig.p.modDisplayValues[1].level.value));
    EXPECT_EQ ((int) rig.ui ("modtab"), 0);
}

TEST (MainPanel, HighlightFollowsTheSequencePositionOnlyWhileSeqIsShown)
{
    Rig rig;
    rig.open();
    auto& row = rig.page().blockRow;
    auto& position = rig.p.sequencePosition.value;
    // The row is bound through messages after opening. Publishing before that could let the first
    // highlight check race the binding.
    ASSERT_TRUE (pumpUntil ([&] { return row.positionValue.refersToSameSourceAs (position); }, deadlineMs));

    using Hits = std::vector<std::pair<int, int>>;
    auto& seq = rig.p.sequencePosition;
    // The tens digit is the block counted from 1 and the units digit is the step: 45 gives block
    // index 4 - 1 = 3 and step 5, and 12 gives 0 and 2.
    seq.publish (45);
    ASSERT_TRUE (pumpUntil ([&] { return highlights (row) == Hits { { 3, 5 } }; }, deadlineMs));
    seq.publish (12);
    ASSERT_TRUE (pumpUntil ([&] { return highlights (row) == Hits { { 0, 2 } }; }, deadlineMs));
    seq.publish (-10);
    ASSERT_TRUE (pumpUntil ([&] { return highlights (row).empty(); }, deadlineMs));
    // The stopped position goes through the same sum: -10 / 10 - 1 = -2, which matches no block
    // and so clears the highlight.
    EXPECT_EQ (row.currentBlock, -2);

    // While "MOD" is shown the disabled row ignores the position; back on
    // "SEQ" the row is bound again and follows it.
    rig.panel().tabs.setCurrentTabIndex (1);
    seq.publish (23);
    // Waiting for the value to arrive, and then pumping a little longer, shows that the row
    // ignored 23. Without the wait, an empty highlight could just mean that nothing had been
    // delivered yet.
    ASSERT_TRUE (pumpUntil ([&] { return (int) position.getValue() == 23; }, deadlineMs));
    nox::test::pumpMessages (50);
    EXPECT_TRUE (highlights (row).empty());
    rig.panel().tabs.setCurrentTabIndex (0);
    seq.publish (34);
    ASSERT_TRUE (pumpUntil ([&] { return highlights (row) == Hits { { 2, 4 } }; }, deadlineMs));
}

TEST (MainPanel, WheelOptionIsRestoredAndStoredWithTheRowsFollowing)
{
    Rig rig ({ { "mwtoslider", 1.0 } });
    rig.open();
    auto& panel = rig.panel();
    // True only if every slider row of every block has the given setting, so one row left behind
    // fails the check.
    auto allRows = [&] (bool on) {
        for (auto* b : panel.seqPage.blockRow.blockPanels)
            for (auto* r : b->sliderRows)
                if (r->getWheelToSlider() != on)
                    return false;
        return true;
    };
    EXPECT_TRUE (panel.wheelToggle.getToggleState());
    EXPECT_TRUE (allRows (true));

    // triggerClick() posts the click as a message, so the new toggle state has to be waited for
    // before the stored value and the rows are read.
    panel.wheelToggle.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.wheelToggle.getToggleState(); }, deadlineMs));
    EXPECT_EQ ((double) rig.ui ("mwtoslider"), 0.0);
    EXPECT_TRUE (allRows (false));
}

TEST (MainPanel, ClicksThroughTheWindowChangeTheOctaveAndThePage)
{
    NOX_REQUIRE_DISPLAY();
    Rig rig;
    rig.open();
    auto& editor = *rig.editor;
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto* peer = editor.getPeer();
    // The click helper calls the peer directly, so without a window the test has to stop here.
    ASSERT_NE (peer, nullptr);
    nox::test::pumpMessages (100);

    auto click = [&] (juce::Component& target) {
        // The peer takes positions relative to the editor, so the target's centre is converted
        // from its own coordinates.
        const auto centre = editor.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto now = juce::Time::currentTimeMillis();
        const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
        // JUCE derives press and release from the change in button modifiers. The first event,
        // without a button, moves the mouse over the target; the second presses there and the
        // third releases, 10 ms apart.
        for (auto [mods, t] : { std::pair { juce::ModifierKeys(), now }, std::pair { down, now + 10 },
                                std::pair { juce::ModifierKeys(), now + 20 } })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    t);
    };

    auto& sel = rig.strip().octSwingPanel.octaveSelector;
    click (*sel.buttons[3]);
    ASSERT_TRUE (pumpUntil ([&] { return rig.parameter ("global_oct") == 3.0f; }, deadlineMs));
    EXPECT_TRUE (sel.buttons[3]->getToggleState());

    // The "MOD" tab button of the tab row.
    click (*rig.panel().tabs.getTabbedButtonBar().getTabButton (1));
    ASSERT_TRUE (pumpUntil ([&] { return rig.panel().tabs.getCurrentTabIndex() == 1; }, deadlineMs));
    EXPECT_EQ ((int) rig.ui ("maintab"), 1);
    EXPECT_FALSE (rig.panel().seqPage.isEnabled());
}
