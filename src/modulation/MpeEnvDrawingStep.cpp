/*
 * Puts stored drawings back into the unit's record, comparing the restore count first so that an
 * outdated step returns false and changes nothing.
 */
#include "modulation/MpeEnvDrawingStep.h"

#include <utility>

MpeEnvDrawingStep::MpeEnvDrawingStep (MpeEnvParams& record, Drawing b, Drawing a, int stateRestoresAtStart)
    : unit (record), before (std::move (b)), after (std::move (a)), stateRestoresSeen (stateRestoresAtStart)
{
}

bool MpeEnvDrawingStep::perform()
{
    if (! applied)
    {
        // An edit a state load came into the middle of is no step.
        applied = true;
        return unit.stateRestores.load() == stateRestoresSeen;
    }
    return restore (after);
}

bool MpeEnvDrawingStep::undo() { return restore (before); }

bool MpeEnvDrawingStep::restore (const Drawing& drawing)
{
    if (unit.stateRestores.load() != stateRestoresSeen)
        return false;
    // A drawing held without a table passes null, which leaves the record's present table in
    // place.
    unit.restoreDrawing (drawing.tree, drawing.hasTable ? &drawing.table : nullptr);
    return true;
}
