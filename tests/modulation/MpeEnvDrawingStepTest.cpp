// An envelope drawing edit as an undo step: undo and redo put the unit tree
// and the engine's table back, listeners hear of it, and a state restored into
// the unit after the step makes it refuse, which drops the history.
#include "modulation/MpeEnvDrawingStep.h"

#include <gtest/gtest.h>

namespace
{
MpeEnvDrawingStep::Drawing drawingWith (double xfactor, float level)
{
    MpeEnvDrawingStep::Drawing d;
    d.tree = juce::ValueTree ("mpe1");
    juce::ValueTree point ("poinst1");
    point.setProperty ("xfactor", xfactor, nullptr);
    d.tree.appendChild (point, nullptr);
    d.table.fill (level);
    d.hasTable = true;
    return d;
}

struct CountingListener : MpeEnvParams::DrawingListener
{
    void drawingRestored() override { ++heard; }
    int heard = 0;
};

float engineLevel (MpeEnvParams& record)
{
    MpeEnvParams::Table t {};
    EXPECT_TRUE (record.takeTable (t));
    return t[0];
}
} // namespace

TEST (MpeEnvDrawingStep, UndoAndRedoRestoreTreeAndTable)
{
    MpeEnvParams record;
    record.buildParameterIdList (0);
    CountingListener listener;
    record.addDrawingListener (&listener);
    const auto before = drawingWith (0.25, 0.2f), after = drawingWith (0.75, 0.8f);
    record.restorePointTree (after.tree);
    record.pushTable (after.table.data(), MpeEnvParams::tableSize);

    juce::UndoManager undo;
    undo.beginNewTransaction();
    ASSERT_TRUE (undo.perform (new MpeEnvDrawingStep (record, before, after, record.stateRestores.load())));
    EXPECT_EQ (listener.heard, 0) << "recording the done edit changes nothing";

    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (record.copyPointTreeForState().isEquivalentTo (before.tree));
    EXPECT_EQ (engineLevel (record), 0.2f);
    EXPECT_EQ (listener.heard, 1);

    ASSERT_TRUE (undo.redo());
    EXPECT_TRUE (record.copyPointTreeForState().isEquivalentTo (after.tree));
    EXPECT_EQ (engineLevel (record), 0.8f);
    EXPECT_EQ (listener.heard, 2);

    // A tree of another unit's type is never taken.
    auto foreign = before;
    foreign.tree = juce::ValueTree ("mpe2");
    record.restoreDrawing (foreign.tree, nullptr);
    EXPECT_TRUE (record.copyPointTreeForState().isEquivalentTo (after.tree));
    record.removeDrawingListener (&listener);
}

TEST (MpeEnvDrawingStep, AStateRestoredSinceTheEditDropsTheHistory)
{
    MpeEnvParams record;
    record.buildParameterIdList (0);
    const auto before = drawingWith (0.25, 0.2f), after = drawingWith (0.75, 0.8f), loaded = drawingWith (0.5, 0.5f);
    juce::UndoManager undo;
    undo.beginNewTransaction();
    ASSERT_TRUE (undo.perform (new MpeEnvDrawingStep (record, before, after, record.stateRestores.load())));

    record.restorePointTree (loaded.tree);
    undo.undo();
    EXPECT_TRUE (record.copyPointTreeForState().isEquivalentTo (loaded.tree)) << "the loaded drawing stays";
    EXPECT_FALSE (undo.canUndo());
    EXPECT_FALSE (undo.canRedo());

    // A state restored while the edit was under way: no step is kept.
    const int atStart = record.stateRestores.load();
    record.restorePointTree (loaded.tree);
    EXPECT_FALSE (undo.perform (new MpeEnvDrawingStep (record, before, after, atStart)));
    EXPECT_FALSE (undo.canUndo());
}
