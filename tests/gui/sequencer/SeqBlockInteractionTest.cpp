// The sequence-block editors and the scale editors on a real window: mouse
// events go through the window's peer, the processor's parameters show the
// effect, and undo takes each edit back as one step.
#include "support/MenuCapture.h"
#include "support/SeqPageSupport.h"
#include "support/UndoTestSupport.h"

#include <gtest/gtest.h>

using nox::test::pumpMessages;
using nox::test::pumpUntil;
using nox::test::SeqPageWindow;

namespace
{
juce::String id (int block, const char* suffix, int step = 0)
{
    return "blk" + juce::String (block + 1) + suffix + (step > 0 ? juce::String (step) : juce::String());
}

// Counts the host notifications of one parameter.
struct WriteCounter : juce::AudioProcessorParameter::Listener
{
    explicit WriteCounter (juce::RangedAudioParameter* p) : param (p) { param->addListener (this); }
    ~WriteCounter() override { param->removeListener (this); }
    void parameterValueChanged (int, float) override { ++count; }
    void parameterGestureChanged (int, bool) override {}
    juce::RangedAudioParameter* param;
    int count = 0;
};
} // namespace

TEST (SeqBlockWindow, PaintDragsOnTheOnOffAndTieRows)
{
    NOX_REQUIRE_DISPLAY();
    SeqPageWindow w;
    w.setParam (id (0, "_seqsize"), 7.0f);
    ASSERT_TRUE (pumpUntil ([&] { return w.block (0).toggleRows.onOffRow.getLastStep() == 7; }, 10000));
    // The centre of step k + 1 of block 1's row of that parameter.
    auto step = [&] (const char* row, int k) { return w.centre (w.control (id (0, row, k + 1))); };
    const auto* onOff = "_onoff_stp";
    const auto* tie = "_tie_stp";

    // A press on an on step turns it off; the drag paints off onto three more.
    w.press (step (onOff, 0));
    for (int k = 1; k <= 3; ++k)
        w.drag (step (onOff, k));
    WriteCounter third (w.p.valueTreeState->getParameter (id (0, "_onoff_stp", 3)));
    w.drag (step (onOff, 2));
    w.release (step (onOff, 2));
    EXPECT_EQ (third.count, 0) << "dragging back over a painted step sends nothing";
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ (w.param (id (0, "_onoff_stp", k)), k <= 4 ? 0.0f : 1.0f) << k;

    // The tie row paints on from an off step.
    w.press (step (tie, 4));
    w.drag (step (tie, 5));
    w.drag (step (tie, 6));
    w.release (step (tie, 6));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ (w.param (id (0, "_tie_stp", k)), k >= 5 && k <= 7 ? 1.0f : 0.0f) << k;
    EXPECT_EQ (w.control<juce::Button> (id (1, "_tie_stp", 6)).getToggleState(), false);

    // Each drag is one undo step.
    w.p.undo();
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ (w.param (id (0, "_tie_stp", k)), 0.0f) << k;
    EXPECT_EQ (w.param (id (0, "_onoff_stp", 2)), 0.0f);
    w.p.undo();
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ (w.param (id (0, "_onoff_stp", k)), 1.0f) << k;
}

TEST (SeqBlockWindow, SweepsSetTheStepsUnderThePointerUpToTheTop)
{
    NOX_REQUIRE_DISPLAY();
    struct Case
    {
        int row;
        const char* suffix;
        float start, top;
        const char* text;
    };
    const Case cases[] = { { 2, "_vel_stp", 0.3f, 1.0f, "127" },
                           { 4, "_prob_stp", 0.3f, 1.0f, "100" },
                           { 0, "_pitch_stp", 5.0f, 11.0f, "B" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.suffix);
        SeqPageWindow w;
        w.setParam (id (1, "_seqsize"), 7.0f);
        auto& block = w.block (1);
        ASSERT_TRUE (pumpUntil ([&] { return block.sliderRows[2]->getLastStep() == 7; }, 10000));
        auto& row = *block.sliderRows[c.row];
        for (int k = 1; k <= 8; ++k)
            w.setParam (id (1, c.suffix, k), c.start);
        std::vector<float> before;
        for (int k = 1; k <= 8; ++k)
            before.push_back (w.param (id (1, c.suffix, k)));

        // Steps 3..6 (indices 2..5), at the bars' top pixel row and above it.
        auto top = [&] (int k, float dy) {
            auto& bar = w.control (id (1, c.suffix, k + 1));
            return w.at (bar, (float) bar.getWidth() * 0.5f, dy);
        };
        w.press (top (2, 0.0f));
        w.drag (top (3, 0.0f));
        w.drag (top (4, -3.0f));
        w.drag (top (5, -20.0f));
        w.release (top (5, -20.0f));
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ (w.param (id (1, c.suffix, k)), k >= 3 && k <= 6 ? c.top : before[(size_t) k - 1]) << k;
        ASSERT_TRUE (pumpUntil ([&] { return row.valueLabels[3].getText() == c.text; }, 10000));

        w.p.undo();
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ (w.param (id (1, c.suffix, k)), before[(size_t) k - 1]) << k;
        EXPECT_EQ (w.param (id (1, "_seqsize")), 7.0f);
    }

    // A press sets the value from the pointer's height over the bar.
    SeqPageWindow w;
    auto& bar = w.control (id (1, "_gate_stp", 2));
    const float y = 1.0f + 0.25f * (float) (bar.getHeight() - 2);
    w.click (w.at (bar, 2.0f, y));
    EXPECT_NEAR (w.param (id (1, "_gate_stp", 2)), 0.75f, 0.0011f);
}

// A sweep hands every step control presses of its own while the state's timer
// writes what changed many times over: still one Undo takes the whole sweep
// back, to the values from before it, and no further.
TEST (SeqBlockWindow, OneUndoTakesBackAWholeSweepWithTheStateTimerRunning)
{
    NOX_REQUIRE_DISPLAY();
    struct Case
    {
        const char* suffix;
        int sliderRow; // -1: the on/off row
    };
    for (const auto& c : { Case { "_vel_stp", 2 }, Case { "_gate_stp", 3 }, Case { "_onoff_stp", -1 } })
    {
        SCOPED_TRACE (c.suffix);
        SeqPageWindow w;
        auto& state = *w.p.valueTreeState;
        // An earlier edit, a step of its own, which the Undo must leave alone.
        w.setParam (id (0, "_vel_stp", 5), 0.2f);
        for (int k = 1; k <= 4; ++k)
            w.setParam (id (0, c.suffix, k), c.sliderRow >= 0 ? 0.1f * (float) k : 1.0f);
        nox::test::startUndoHistory (state);
        std::vector<float> before;
        for (int k = 1; k <= 4; ++k)
            before.push_back (w.param (id (0, c.suffix, k)));

        // 20 pointer events over steps 1..4, the state's timer firing after each.
        auto stepBounds = [&] (int k) { return w.control (id (0, c.suffix, k + 1)).getBounds(); };
        auto& row = *w.control (id (0, c.suffix, 1)).getParentComponent();
        auto point = [&] (int i) {
            // Across the four steps, from high to low over the bars.
            const auto first = stepBounds (0), last = stepBounds (3);
            const float x = (float) first.getX() + 2.0f + (float) (last.getRight() - 3 - first.getX()) * (float) i / 19.0f;
            const float y = (float) first.getY() + (float) first.getHeight() * (0.1f + 0.8f * (float) i / 19.0f);
            return w.at (row, x, y);
        };
        w.press (point (0));
        nox::test::fireStateTimer (state);
        for (int i = 1; i < 20; ++i)
        {
            w.drag (point (i));
            nox::test::fireStateTimer (state);
        }
        w.release (point (19));
        nox::test::fireStateTimer (state);

        int changed = 0;
        for (int k = 1; k <= 4; ++k)
            changed += w.param (id (0, c.suffix, k)) != before[(size_t) k - 1] ? 1 : 0;
        EXPECT_EQ (changed, 4) << "the sweep sets every step it passes";

        ASSERT_TRUE (state.undoManager->canUndo());
        w.p.undo();
        pumpMessages (20);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ (w.param (id (0, c.suffix, k)), before[(size_t) k - 1]) << k;
        EXPECT_FLOAT_EQ (w.param (id (0, "_vel_stp", 5)), 0.2f);
        EXPECT_FALSE (state.undoManager->canUndo()) << "the sweep was one step";
    }
}

TEST (SeqBlockWindow, PastTheRightEndTheLastStepKeepsEditing)
{
    NOX_REQUIRE_DISPLAY();
    SeqPageWindow w;
    auto& row = *w.block (0).sliderRows[2];
    ASSERT_EQ (row.getLastStep(), 3);
    auto& last = w.control (id (0, "_vel_stp", 4));
    w.press (w.centre (w.control (id (0, "_vel_stp", 3))));
    // Beyond the row's right edge, in the next block, at a quarter height.
    const float y = 1.0f + 0.75f * (float) (last.getHeight() - 2);
    w.drag (w.at (last, (float) last.getWidth() + 3.0f, y));
    w.drag (w.at (last, (float) last.getWidth() + 30.0f, y));
    w.release (w.at (last, (float) last.getWidth() + 30.0f, y));
    EXPECT_NEAR (w.param (id (0, "_vel_stp", 4)), 0.25f, 0.0011f);
    EXPECT_NEAR (w.param (id (0, "_vel_stp", 3)), 0.5f, 0.03f);
    EXPECT_FLOAT_EQ (w.param (id (0, "_vel_stp", 2)), 0.945f);
    EXPECT_FLOAT_EQ (w.param (id (1, "_vel_stp", 1)), 0.945f);
}

TEST (SeqBlockWindow, WheelEditsOnlyWithTheWheelOption)
{
    NOX_REQUIRE_DISPLAY();
    SeqPageWindow w;
    auto& row = *w.block (0).sliderRows[3];
    auto& bar = w.control (id (0, "_gate_stp", 2));
    w.move (w.centre (bar));
    w.wheel (w.centre (bar), 0.5f);
    EXPECT_FLOAT_EQ (w.param (id (0, "_gate_stp", 2)), 0.5f) << "wheel editing is off";

    row.setWheelToSlider (true);
    w.wheel (w.centre (bar), 0.5f);
    const float after = w.param (id (0, "_gate_stp", 2));
    EXPECT_GT (after, 0.5f);
    for (int k : { 1, 3, 4 })
        EXPECT_FLOAT_EQ (w.param (id (0, "_gate_stp", k)), 0.5f) << k;

    // Between two bars nothing changes.
    const auto gap = w.at (row, (float) bar.getRight(), (float) bar.getBounds().getCentreY());
    ASSERT_EQ (row.sliderAt (row.getLocalPoint (w.editor.get(), gap.toInt())), nullptr);
    w.wheel (gap, 0.5f);
    for (int k = 1; k <= 4; ++k)
        EXPECT_FLOAT_EQ (w.param (id (0, "_gate_stp", k)), k == 2 ? after : 0.5f) << k;

    // One wheel step is one undo step.
    w.p.undo();
    EXPECT_FLOAT_EQ (w.param (id (0, "_gate_stp", 2)), 0.5f);
}

TEST (SeqBlockWindow, AltClickAndDoubleClickReturnToTheDefault)
{
    NOX_REQUIRE_DISPLAY();
    SeqPageWindow w;
    auto& bar = w.control (id (0, "_vel_stp", 1));
    w.click (w.at (bar, 2.0f, (float) bar.getHeight() - 3.0f));
    EXPECT_LT (w.param (id (0, "_vel_stp", 1)), 0.1f);
    // Keyboard modifiers of a mouse event are the desktop's current ones.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    w.click (w.at (bar, 2.0f, 2.0f), juce::ModifierKeys::altModifier);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_FLOAT_EQ (w.param (id (0, "_vel_stp", 1)), 0.945f);
    // The reset is one step of its own.
    w.p.undo();
    EXPECT_LT (w.param (id (0, "_vel_stp", 1)), 0.1f);

    w.doubleClick (w.at (bar, 2.0f, 2.0f));
    EXPECT_FLOAT_EQ (w.param (id (0, "_vel_stp", 1)), 0.945f);

    // The step-size box goes back to "Size 4".
    w.setParam (id (0, "_seqsize"), 6.0f);
    auto& size = w.control<juce::Slider> (id (0, "_seqsize"));
    ASSERT_TRUE (pumpUntil ([&] { return size.getValue() == 6.0; }, 10000));
    w.doubleClick (w.centre (size));
    ASSERT_TRUE (pumpUntil ([&] { return w.block (0).lockRow.getLastStep() == 3; }, 10000));
    EXPECT_EQ (w.param (id (0, "_seqsize")), 3.0f);
    EXPECT_EQ (size.getTextFromValue (size.getValue()), juce::String ("Size 4"));
}

TEST (SeqBlockWindow, DirectionGroupWritesOnClickAndFollowsAutomation)
{
    NOX_REQUIRE_DISPLAY();
    SeqPageWindow w;
    auto& dir = w.block (2).controlPanel.directionGroup;
    WriteCounter writes (w.p.valueTreeState->getParameter (id (2, "_seqdir")));

    w.click (w.centre (*dir.buttons[3]));
    EXPECT_EQ (w.param (id (2, "_seqdir")), 3.0f);
    EXPECT_EQ (writes.count, 1);
    EXPECT_TRUE (dir.buttons[3]->getToggleState());

    // Automation lights "<" and nothing is written back.
    w.setParam (id (2, "_seqdir"), 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return dir.buttons[1]->getToggleState(); }, 10000));
    pumpMessages (100);
    EXPECT_EQ (writes.count, 2);
    EXPECT_FALSE (dir.buttons[3]->getToggleState());
    EXPECT_EQ (dir.getCurrentIndex(), 1);

    // The click is one undo step.
    w.click (w.centre (*dir.buttons[0]));
    EXPECT_EQ (w.param (id (2, "_seqdir")), 0.0f);
    w.p.undo();
    EXPECT_EQ (w.param (id (2, "_seqdir")), 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return dir.buttons[1]->getToggleState(); }, 10000));
}

TEST (SeqBlockWindow, SnapshotGroupAndShiftClickForAllBlocks)
{
    NOX_REQUIRE_DISPLAY();
    SeqPageWindow w;
    auto& snap = w.block (1).controlPanel.snapshotGroup;
    WriteCounter writes (w.p.valueTreeState->getParameter (id (1, "_snap")));
    snap.readModifiers = [] { return juce::ModifierKeys(); };

    w.click (w.centre (*snap.buttons[2]));
    EXPECT_EQ (w.param (id (1, "_snap")), 2.0f);
    for (int b : { 0, 2, 7 })
        EXPECT_EQ (w.param (id (b, "_snap")), 0.0f) << b;
    EXPECT_EQ (writes.count, 1);

    w.setParam (id (1, "_snap"), 6.0f);
    ASSERT_TRUE (pumpUntil ([&] { return snap.buttons[6]->getToggleState(); }, 10000));
    pumpMessages (100);
    EXPECT_EQ (writes.count, 2) << "no write-back";

    // Shift-click on "5" of block 2 selects snapshot 5 in every block.
    snap.readModifiers = [] { return juce::ModifierKeys (juce::ModifierKeys::shiftModifier); };
    w.click (w.centre (*snap.buttons[4]));
    for (int b = 0; b < 8; ++b)
    {
        EXPECT_EQ (w.param (id (b, "_snap")), 4.0f) << b;
        ASSERT_TRUE (pumpUntil ([&] { return w.block (b).controlPanel.snapshotGroup.buttons[4]->getToggleState(); }, 10000));
    }

    // A right press opens the copy menu of that snapshot and selects nothing;
    // the chosen entry copies block 2's snapshot 1 to block 4's snapshot 3.
    nox::test::MenuCapture menus (*w.editor);
    w.p.seqBlockData[1].snapshots[0].pitch[0] = 9;
    const auto pos = w.centre (*snap.buttons[0]);
    w.send (pos, {});
    w.send (pos, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    w.send (pos, {});
    pumpMessages (50);
    ASSERT_EQ (menus.shown, 1);
    EXPECT_EQ (menus.options.getTargetComponent(), snap.buttons[0]);
    EXPECT_EQ (w.param (id (1, "_snap")), 4.0f);
    EXPECT_FALSE (snap.buttons[0]->getToggleState());
    menus.choose (33);
    EXPECT_EQ (w.p.seqBlockData[3].snapshots[2].pitch[0].load(), 9);
}

TEST (SeqBlockWindow, RotateAndRandomiseClearChangeExactlyTheirRows)
{
    NOX_REQUIRE_DISPLAY();
    SeqPageWindow w;
    for (int k = 1; k <= 4; ++k)
        w.setParam (id (0, "_pitch_stp", k), (float) k);
    w.setParam (id (0, "_vel_stp", 1), 0.2f);
    w.setParam (id (0, "_onoff_stp", 2), 0.0f);
    w.setParam (id (1, "_pitch_stp", 1), 7.0f);
    pumpMessages (50);
    auto& control = w.block (0).controlPanel;

    // ">" rotates the block's steps one to the right, within its four steps.
    w.click (w.centre (control.arrowButtons.rightButton));
    const float rotated[] = { 4.0f, 1.0f, 2.0f, 3.0f };
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ (w.param (id (0, "_pitch_stp", k)), rotated[k - 1]) << k;
    EXPECT_EQ (w.param (id (0, "_vel_stp", 2)), 0.2f);
    EXPECT_EQ (w.param (id (1, "_pitch_stp", 1)), 7.0f);
    w.click (w.centre (control.arrowButtons.leftButton));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ (w.param (id (0, "_pitch_stp", k)), (float) k) << k;

    // "C" of the velocity pair clears only velocity; "C" of on/off only on/off.
    auto pair = [&] (int rowId) -> RCButton& {
        for (auto* p : control.rcPanel.pairs)
            if (p->rowId == rowId)
                return *p;
        return *control.rcPanel.pairs[0];
    };
    w.click (w.centre (pair (2).clearButton));
    EXPECT_FLOAT_EQ (w.param (id (0, "_vel_stp", 1)), 0.945f);
    EXPECT_EQ (w.param (id (0, "_onoff_stp", 2)), 0.0f);
    EXPECT_EQ (w.param (id (0, "_pitch_stp", 2)), 2.0f);
    w.click (w.centre (pair (6).clearButton));
    EXPECT_EQ (w.param (id (0, "_onoff_stp", 2)), 1.0f);
    EXPECT_EQ (w.param (id (0, "_pitch_stp", 2)), 2.0f);

    // "R" of the pitch pair leaves locked steps and other blocks alone.
    w.click (w.centre (w.control (id (0, "_lock_stp", 1))));
    EXPECT_EQ (w.param (id (0, "_lock_stp", 1)), 1.0f);
    for (int i = 0; i < 5; ++i)
        w.click (w.centre (pair (0).randomiseButton));
    EXPECT_EQ (w.param (id (0, "_pitch_stp", 1)), 1.0f);
    EXPECT_EQ (w.param (id (1, "_pitch_stp", 1)), 7.0f);
    EXPECT_FLOAT_EQ (w.param (id (0, "_vel_stp", 1)), 0.945f);

    // A pair outside any block editor acts on nothing.
    RCButton loose (2);
    w.editor->getMainPanel()->addAndMakeVisible (loose);
    loose.setBounds (200, 520, 30, 40);
    w.setParam (id (0, "_vel_stp", 2), 0.3f);
    pumpMessages (20);
    w.click (w.centre (loose.clearButton));
    EXPECT_FLOAT_EQ (w.param (id (0, "_vel_stp", 2)), 0.3f);
}

TEST (SeqBlockWindow, LockButtonsAndCustomScaleSwitches)
{
    NOX_REQUIRE_DISPLAY();
    SeqPageWindow w;
    w.click (w.centre (w.control ("blk3_lock_stp2")));
    EXPECT_EQ (w.param ("blk3_lock_stp2"), 1.0f);
    w.p.undo();
    EXPECT_EQ (w.param ("blk3_lock_stp2"), 0.0f);

    for (int k : { 1, 2, 7, 12 })
    {
        SCOPED_TRACE (k);
        const auto key = "scaler_c_b" + juce::String (k);
        const float before = w.param (key);
        w.click (w.centre (w.custom.switchForNote (k)));
        EXPECT_EQ (w.param (key), 1.0f - before);
    }
    // The keyboard display takes no clicks.
    w.normal.setScaleNoteNames ({ "C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B" });
    pumpMessages (50);
    const float root = w.param ("scaler_n_root");
    w.click (w.centre (w.normal.keyboard));
    EXPECT_EQ (w.param ("scaler_n_root"), root);
    EXPECT_FALSE (w.normal.keyboardState.isNoteOn (1, 1));
    EXPECT_TRUE (w.normal.keyboardState.isNoteOn (1, 2));
}


TEST (SeqBlockWindow, PlayingStepOfTheSequencePositionLightsOnThePage)
{
    NOX_REQUIRE_DISPLAY();
    SeqPageWindow w;
    auto& view = w.editor->getMainPanel()->seqPage.blockRow;
    ASSERT_TRUE (pumpUntil ([&] { return view.positionValue.refersToSameSourceAs (w.p.sequencePosition.value); }, 10000));

    // (block, step) of every lit step label on the page, by label colour.
    const juce::Colour lit (StepPosPanel::playingColour);
    auto litSteps = [&] {
        std::vector<std::pair<int, int>> out;
        for (int b = 0; b < 8; ++b)
            for (int k = 0; k < 8; ++k)
                if (w.block (b).positionRow.labels[(size_t) k].findColour (juce::Label::backgroundColourId) == lit)
                    out.emplace_back (b, k);
        return out;
    };
    using Hits = std::vector<std::pair<int, int>>;
    struct Case
    {
        int position;
        Hits lit;
    };
    // (block + 1) x 10 + step while playing; -10 when stopped.
    const Case cases[] = { { 31, { { 2, 1 } } }, { 52, { { 4, 2 } } }, { -10, {} }, { 31, { { 2, 1 } } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        w.p.sequencePosition.publish (c.position);
        ASSERT_TRUE (pumpUntil ([&] { return litSteps() == c.lit; }, 10000));
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ (w.block (b).positionRow.getPlayingStep(), c.lit.empty() || c.lit[0].first != b ? -1 : c.lit[0].second) << b;

        // On screen, with the playing block scrolled into view: the lit label
        // in the playing colour, every other step label in sight in its own.
        auto& page = w.editor->getMainPanel()->seqPage;
        if (! c.lit.empty())
            page.viewport.setViewPosition (juce::jmax (0, w.block (c.lit[0].first).getX() - 10), 0);
        pumpMessages (50);
        const auto shot = w.editor->createComponentSnapshot (w.editor->getLocalBounds());
        int seen = 0, litSeen = 0;
        for (int b = 0; b < 8; ++b)
            for (int k = 0; k <= w.block (b).positionRow.getLastStep(); ++k)
            {
                // Beside the centred digit.
                auto& label = w.block (b).positionRow.labels[(size_t) k];
                const auto at = w.at (label, 2.0f, (float) label.getHeight() * 0.5f).toInt();
                if (w.editor->getComponentAt (at) != &label)
                    continue;
                const bool shouldLight = c.lit == Hits { { b, k } };
                EXPECT_EQ (nox::test::argbAt (shot, at.x, at.y) == StepPosPanel::playingColour, shouldLight) << b << " " << k;
                ++seen;
                litSeen += shouldLight ? 1 : 0;
            }
        EXPECT_GE (seen, 12);
        EXPECT_EQ (litSeen, c.lit.empty() ? 0 : 1);
    }
}

TEST (SeqBlockWindow, PageWithEightBlocksAndScreenshots)
{
    NOX_REQUIRE_DISPLAY();
    SeqPageWindow w;
    auto& view = w.editor->getMainPanel()->seqPage.blockRow;
    ASSERT_EQ (view.blockPanels.size(), 8);
    view.setSize (838, 497);
    for (int i = 0; i < 8; ++i)
    {
        auto& block = w.block (i);
        EXPECT_TRUE (block.isShowing()) << i;
        EXPECT_GT (block.getWidth(), 60) << i;
        EXPECT_EQ (block.controlPanel.numberLabel.getText(), juce::String (i + 1));
    }
    w.setParam (id (2, "_seqsize"), 7.0f);
    w.setParam (id (5, "_seqsize"), 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return w.block (2).lockRow.getLastStep() == 7 && w.block (5).lockRow.getLastStep() == 1; }, 10000));
    w.block (2).positionRow.setPlayingStep (1);
    w.normal.setScaleNoteNames ({ "C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B" });
    pumpMessages (100);

    auto shot = w.editor->createComponentSnapshot (w.editor->getLocalBounds());
    EXPECT_TRUE (nox::test::savePng (shot, "seq-page-960x605.png"));
    // A block's own background between its rows.
    auto& block0 = w.block (0);
    const auto inBlock = w.at (block0, 1.0f, (float) block0.getHeight() - 3.0f).toInt();
    EXPECT_EQ (nox::test::argbAt (shot, inBlock.x, inBlock.y), 0xff1d1d1du);
    // The lit step of block 3.
    const auto lit = w.centre (w.block (2).positionRow.labels[1]).toInt();
    EXPECT_EQ (nox::test::argbAt (shot, lit.x, lit.y - 3), 0xfff17965u);

    auto scales = juce::Image (juce::Image::ARGB, 240, 70, true);
    {
        juce::Graphics g (scales);
        g.drawImageAt (w.normal.createComponentSnapshot (w.normal.getLocalBounds()), 0, 0);
        g.drawImageAt (w.custom.createComponentSnapshot (w.custom.getLocalBounds()), 120, 0);
    }
    EXPECT_TRUE (nox::test::savePng (scales, "scale-editors.png"));

    // Wide mode.
    w.p.resizeWidthMode = true;
    w.editor->applyWindowSize();
    pumpMessages (100);
    auto wide = w.editor->createComponentSnapshot (w.editor->getLocalBounds());
    EXPECT_EQ (wide.getWidth(), 1440);
    EXPECT_TRUE (nox::test::savePng (wide, "seq-page-wide-1440x605.png"));
    w.p.resizeWidthMode = false;
}
