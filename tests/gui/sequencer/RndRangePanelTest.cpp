// The control strip's randomise-range section: layout, the buttons acting on
// the real processor and the ranges stored in "uistate".
#include "support/MainPanelRig.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

using namespace nox::test::mainpanel;
using nox::test::pumpUntil;

// The panel is built without a processor or editor, so the numbers below come from its own layout
// at 212 by 88 and not from the strip around it.
TEST (RndRangePanel, LayoutOfThePanelAndItsPairs)
{
    RndRangePanel panel;
    panel.setSize (212, 88);
    // Columns are 23 wide with a gap of 4, so each starts 27 after the last. The seventh ends at
    // 167 + 23 = 190, and one more gap puts the all-rows pair at 194.
    const int xs[] = { 5, 32, 59, 86, 113, 140, 167 };
    for (int c = 0; c < 7; ++c)
    {
        EXPECT_EQ (panel.columnRects[c], Rect (xs[c], 48, 23, 31)) << c;
        EXPECT_EQ (panel.rowButtons[c]->getBounds(), Rect (xs[c], 13, 23, 27)) << c;
    }
    EXPECT_EQ (panel.rangeKnobs[0].getBounds(), panel.columnRects[0]);
    // The step on/off column has buttons but no range knob, so from here on knob k sits in column
    // k + 1.
    EXPECT_EQ (panel.rangeKnobs[1].getBounds(), panel.columnRects[2]);
    EXPECT_EQ (panel.rangeKnobs[5].getBounds(), panel.columnRects[6]);
    EXPECT_EQ (panel.allRowsButtons.getBounds(), Rect (194, 48, 14, 31));
    EXPECT_EQ (panel.rowButtons[0]->buttons[0].getBounds(), Rect (0, 0, 10, 27));
    EXPECT_EQ (panel.rowButtons[0]->buttons[1].getBounds(), Rect (13, 0, 10, 27));
    EXPECT_EQ (panel.allRowsButtons.buttons[0].getBounds(), Rect (0, 0, 14, 13));
    EXPECT_EQ (panel.allRowsButtons.buttons[1].getBounds(), Rect (0, 18, 14, 13));

    // Columns left to right: pitch, step on/off, octave, velocity, gate, probability, shift.
    const int ids[] = { 0, 6, 1, 2, 3, 4, 5 };
    const juce::uint32 colours[] = { 0xff2d90f5, 0xff6db3f8, 0xff50c9c6, 0xff4bc16b, 0xfff3d445, 0xfffb822c, 0xffdf6f72 };
    for (int c = 0; c < 7; ++c)
    {
        // Row ids do not follow the column order: step on/off is the second column but has id 6.
        EXPECT_EQ (panel.rowButtons[c]->rowId, ids[c]);
        EXPECT_EQ (panel.rowButtons[c]->buttons[0].findColour (juce::TextButton::textColourOffId).getARGB(), colours[c]);
    }
    EXPECT_EQ (panel.rowButtons[1]->buttons[1].getTooltip(),
               juce::String ("Rnd/Clear Step On/Off  :  randomize/clear step on/off value of all seq blocks"));
}

TEST (RndRangePanel, ButtonsCallTheProcessorRowByRowInOrder)
{
    Rig rig;
    rig.open();
    auto& panel = rig.strip().rangePanel;
    std::vector<std::tuple<int, int, int>> calls;
    // The recorder takes the place of the processor call, so this test checks which calls are made
    // and in what order, not their effect on parameters.
    panel.setRandomiseCall ([&] (Noxdrav2AudioProcessor& p, int block, int row, int mode) {
        EXPECT_EQ (&p, &rig.p);
        calls.emplace_back (block, row, mode);
    });

    using Calls = std::vector<std::tuple<int, int, int>>;
    // All eight blocks of one row come before the next row. For rows { 2 } and mode 0 the list
    // runs from (0, 2, 0) to (7, 2, 0).
    auto expected = [] (std::initializer_list<int> rows, int mode) {
        Calls out;
        for (int r : rows)
            for (int b = 0; b < 8; ++b)
                out.emplace_back (b, r, mode);
        return out;
    };

    // The row passed on is the column's position, 1, and not the button's rowId, 6. Mode 1 clears
    // and mode 0 randomises.
    panel.rowButtons[1]->buttons[1].triggerClick(); // "C" of step on/off
    // triggerClick only posts the click, so messages must be pumped before the calls can arrive.
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() == 8; }, deadlineMs));
    EXPECT_EQ (calls, expected ({ 1 }, 1));

    calls.clear();
    panel.rowButtons[2]->buttons[0].triggerClick(); // "R" of octave
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() == 8; }, deadlineMs));
    EXPECT_EQ (calls, expected ({ 2 }, 0));

    calls.clear();
    panel.rowButtons[6]->buttons[0].triggerClick(); // "R" of shift
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() == 8; }, deadlineMs));
    EXPECT_EQ (calls, expected ({ 6 }, 0));

    calls.clear();
    panel.allRowsButtons.buttons[0].triggerClick();
    // Seven rows of eight blocks make 56 calls.
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() == 56; }, deadlineMs));
    EXPECT_EQ (calls, expected ({ 0, 1, 2, 3, 4, 5, 6 }, 0));

    // Outside the editor nothing is called.
    calls.clear();
    // This pair has no parent component, so it has no editor through which to reach a processor,
    // although its callback is set.
    RCButton3 loose;
    loose.randomise = [&] (Noxdrav2AudioProcessor&, int b, int r, int m) { calls.emplace_back (b, r, m); };
    loose.buttons[1].triggerClick();
    // There is no condition to wait for when nothing should happen, so a fixed time is pumped to
    // let the posted click arrive.
    nox::test::pumpMessages (50);
    EXPECT_TRUE (calls.empty());
}

TEST (RndRangePanel, ClearChangesExactlyTheRowItNamesThroughTheProcessor)
{
    Rig rig;
    rig.open();
    auto& p = rig.p;
    // Every step value away from its row's clear value, so a clear shows where it acted.
    for (int block = 0; block < 8; ++block)
    {
        p.setParameterByIndex (NoxParamBase::blockSizeParam (block), 7.0f);
        // The loop stops before the lock row, so the lock values stay as they were.
        for (int i = NoxParamBase::blockFirstStepParam (block); i < NoxParamBase::blockLockRowParam (block); ++i)
        {
            // convertFrom0to1 gives a value in the parameter's own units, snapped to a legal one
            // for stepped parameters.
            auto* param = p.getParameterForIndex (i);
            p.setParameterByIndex (i, param->convertFrom0to1 (0.37f));
        }
    }
    // The values are read back after all the writes, so the exact comparisons below see only what
    // the click changed.
    std::vector<float> before;
    for (int i = 0; i < 1373; ++i)
        before.push_back (p.getParameterByIndex (i));

    // "C" of the velocity column: processor row 3, steps 8 * 3 + 8 .. + 7 of each block.
    auto& panel = rig.strip().rangePanel;
    panel.rowButtons[3]->buttons[1].triggerClick();
    std::set<int> expected;
    for (int block = 0; block < 8; ++block)
        for (int j = 0; j < 8; ++j)
            expected.insert (NoxParamBase::blockFirstStepParam (block) + 32 + j);

    // Waiting on the highest expected index is only the signal to go on; the set comparison below
    // finds any parameter missed or changed in addition.
    ASSERT_TRUE (pumpUntil ([&] { return p.getParameterByIndex (*expected.rbegin()) != before[(size_t) *expected.rbegin()]; },
                            deadlineMs));
    std::set<int> changed;
    for (int i = 0; i < 1373; ++i)
        if (p.getParameterByIndex (i) != before[(size_t) i])
            changed.insert (i);
    EXPECT_EQ (changed, expected);
    for (int i : expected)
        EXPECT_FLOAT_EQ (p.getParameterByIndex (i), NoxParamBase::rowClearValues[3]) << i;
}

TEST (RndRangePanel, RangesAreRestoredAndStoredOnlyAtTheEndOfADrag)
{
    // One range is given as a number and the other as text, and both must be restored. The keys
    // count from 1, so "rndrange6" belongs to knob 5.
    Rig rig ({ { "rndrange1", 0.3 }, { "rndrange6", "0.8" } });
    // The counter is attached before the editor opens, so a write made while restoring would be
    // counted too.
    PropertyWriteCounter writes (uiStateOf (rig.p), "rndrange1");
    rig.open();
    auto& panel = rig.strip().rangePanel;
    ASSERT_TRUE (pumpUntil ([&] { return panel.rangeKnobs[0].getValue() == 0.3 && panel.rangeKnobs[5].getValue() == 0.8; },
                            deadlineMs));
    // The processor's own default range for the rows not set here.
    EXPECT_EQ (panel.rangeKnobs[2].getValue(), 1.0);
    // This leaves time for a delayed write-back to show up before the count is checked.
    nox::test::pumpMessages (50);
    EXPECT_EQ (writes.writes, 0);

    // A vertical drag moves the knob; only the release stores the range.
    auto& knob = panel.rangeKnobs[0];
    sendMouse (knob, { 5.0f, 20.0f }, true, false);
    sendMouse (knob, { 5.0f, 0.0f }, false, true);
    // The pointer is now above the knob's top edge, and the drag must still reach it.
    sendMouse (knob, { 5.0f, -20.0f }, false, true);
    EXPECT_GT (knob.getValue(), 0.3);
    EXPECT_EQ (writes.writes, 0);
    sendMouse (knob, { 5.0f, -20.0f }, false, false);
    EXPECT_EQ (writes.writes, 1);
    // The range is stored in single precision, so the knob's double is rounded the same way before
    // comparing.
    EXPECT_DOUBLE_EQ ((double) rig.ui ("rndrange1"), (double) (float) knob.getValue());
}
