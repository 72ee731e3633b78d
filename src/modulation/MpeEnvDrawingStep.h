#pragma once

#include "modulation/MpeEnvParams.h"

#include <juce_data_structures/juce_data_structures.h>

// One drawing edit of a unit's envelope as an undo step: the unit tree and the
// engine's table from before and after the edit. It is recorded once the edit
// is done, so its first perform changes nothing; redo and undo put the stored
// drawing back through the unit's record (under its table lock) and let the
// open editor reload it.
//
// A state restored into the unit since the step was made has replaced the
// drawing the step knew: the step then refuses, which drops the history rather
// than mixing an old drawing into the loaded state.
class MpeEnvDrawingStep : public juce::UndoableAction
{
public:
    struct Drawing
    {
        juce::ValueTree tree;
        MpeEnvParams::Table table {};
        bool hasTable = false;
    };

    // stateRestoresAtStart: the record's count of restored states when the
    // edit began.
    MpeEnvDrawingStep (MpeEnvParams& record, Drawing before, Drawing after, int stateRestoresAtStart);

    bool perform() override;
    bool undo() override;

private:
    bool restore (const Drawing& drawing);

    MpeEnvParams& unit;
    Drawing before, after;
    int stateRestoresSeen = 0;
    bool applied = false;
};
