#include "modulation/MpeEnvDrawingStep.h"

#include <utility>

MpeEnvDrawingStep::MpeEnvDrawingStep (MpeEnvParams& record, Drawing b, Drawing a)
    : unit (record), before (std::move (b)), after (std::move (a)), stateRestoresSeen (record.stateRestores.load())
{
}

bool MpeEnvDrawingStep::perform()
{
    if (! applied)
    {
        applied = true;
        return true;
    }
    return restore (after);
}

bool MpeEnvDrawingStep::undo() { return restore (before); }

bool MpeEnvDrawingStep::restore (const Drawing& drawing)
{
    if (unit.stateRestores.load() != stateRestoresSeen)
        return false;
    unit.restoreDrawing (drawing.tree, drawing.hasTable ? &drawing.table : nullptr);
    return true;
}
