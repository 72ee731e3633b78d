// The toolkit's undo gesture: a press to its release is one undo step,
// whatever the controls do in between, nested gestures make one step, and
// a gesture whose release never came does not swallow the next.
#include "gui/toolkit/NoxUndoGesture.h"
#include "processor/PluginProcessor.h"
#include "support/UndoTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct Fixture
{
    Fixture() { nox::test::startUndoHistory (state); }

    // What a framework attachment does on each press it gets: a new
    // transaction and a value; then the state's timer fires.
    void pressAndSet (const char* id, float plain)
    {
        state.undoManager->beginNewTransaction();
        auto& param = *state.getParameter (id);
        param.setValueNotifyingHost (param.convertTo0to1 (plain));
        nox::test::fireStateTimer (state);
    }
    float value (const char* id) { return state.getRawParameterValue (id)->load(); }
    bool timerRuns() { return nox::detail::flushTimerOf (state).isTimerRunning(); }

    Noxdrav2AudioProcessor p;
    juce::AudioProcessorValueTreeState& state = *p.getValueTreeState();
};
} // namespace

TEST (UndoGesture, PressesInsideAGestureAreOneStep)
{
    Fixture f;
    NoxUndoGesture gesture;
    gesture.begin (&f.state);
    EXPECT_TRUE (gesture.isOpen());
    EXPECT_FALSE (f.timerRuns()) << "the state's writes wait while the gesture is open";
    for (int i = 0; i < 10; ++i)
        f.pressAndSet (i % 2 == 0 ? "blk1_vel_stp1" : "blk1_vel_stp2", 0.05f * (float) (i + 1));
    gesture.end();
    EXPECT_FALSE (gesture.isOpen());
    EXPECT_TRUE (f.timerRuns());
    EXPECT_EQ (f.state.undoManager->getUndoDescriptions().size(), 1);

    // Its writes are in the tree at its end; one Undo takes them all back.
    f.p.undo();
    EXPECT_FLOAT_EQ (f.value ("blk1_vel_stp1"), 0.945f);
    EXPECT_FLOAT_EQ (f.value ("blk1_vel_stp2"), 0.945f);
    EXPECT_FALSE (f.state.undoManager->canUndo());
}

TEST (UndoGesture, NestedGesturesAreOneStepClosedByTheLastToEnd)
{
    Fixture f;
    NoxUndoGesture outer, inner;
    outer.begin (&f.state);
    f.pressAndSet ("blk1_vel_stp1", 0.1f);
    inner.begin (&f.state);
    f.pressAndSet ("blk1_vel_stp2", 0.2f);
    outer.end();
    EXPECT_FALSE (f.timerRuns()) << "the inner gesture is still open";
    f.pressAndSet ("blk1_vel_stp3", 0.3f);
    inner.end();
    EXPECT_TRUE (f.timerRuns());
    EXPECT_EQ (f.state.undoManager->getUndoDescriptions().size(), 1);
    f.p.undo();
    for (const char* id : { "blk1_vel_stp1", "blk1_vel_stp2", "blk1_vel_stp3" })
        EXPECT_FLOAT_EQ (f.value (id), 0.945f) << id;
}

TEST (UndoGesture, APressOnAnOpenGestureAndADestroyedGestureEachCloseTheirStep)
{
    Fixture f;
    {
        NoxUndoGesture gesture;
        gesture.begin (&f.state);
        f.pressAndSet ("blk1_vel_stp1", 0.1f);
        // The release never came; the next press starts a step of its own.
        gesture.begin (&f.state);
        f.pressAndSet ("blk1_vel_stp2", 0.2f);
    }
    EXPECT_TRUE (f.timerRuns());
    EXPECT_EQ (f.state.undoManager->getUndoDescriptions().size(), 2);
    f.p.undo();
    EXPECT_FLOAT_EQ (f.value ("blk1_vel_stp1"), 0.1f);
    EXPECT_FLOAT_EQ (f.value ("blk1_vel_stp2"), 0.945f);

    // A write someone else asks for during a gesture keeps the gesture's hold.
    NoxUndoGesture gesture;
    gesture.begin (&f.state);
    flushParameterValuesToTree (f.state);
    EXPECT_FALSE (f.timerRuns());
    gesture.end();
    EXPECT_TRUE (f.timerRuns());

    // Without a state nothing happens.
    NoxUndoGesture none;
    none.begin (nullptr);
    EXPECT_FALSE (none.isOpen());
    none.end();
    NoxUndoGesture::asOneStep (nullptr, [] {});
}

TEST (UndoGesture, AnEditAsOneStepIsOneStepOfItsOwn)
{
    Fixture f;
    auto& param = *f.state.getParameter ("blk1_vel_stp1");
    param.setValueNotifyingHost (0.5f);
    NoxUndoGesture::asOneStep (&f.state, [&] { param.setValueNotifyingHost (0.25f); });
    param.setValueNotifyingHost (0.75f);
    flushParameterValuesToTree (f.state);
    // The value before, the edit, and the value after: three steps, the edit in the middle.
    EXPECT_EQ (f.state.undoManager->getUndoDescriptions().size(), 3);
    f.p.undo();
    EXPECT_FLOAT_EQ (f.value ("blk1_vel_stp1"), 0.25f);
}
