#pragma once

#include "core/ParameterRoutes.h"

#include "modulation/LfoParams.h"
#include "modulation/ModSlotParams.h"
#include "modulation/MpeEnvParams.h"
#include "modulation/PallikParams.h"
#include "modulation/ProbLfoParams.h"
#include "modulation/SahParams.h"

#include <array>

// The parameter records of the four modulator units: which engine each unit
// plays and its smoothing, and each engine kind's record per unit. The
// processor owns one set; the modulation engine and every test rig play from
// a set.
struct ModulatorRecords
{
    static constexpr int numUnits = 4;

    ModSlotParams slots;
    std::array<LfoParams, numUnits> lfo;
    std::array<ProbLfoParams, numUnits> probLfo;
    std::array<PallikParams, numUnits> pallik;
    std::array<MpeEnvParams, numUnits> mpeEnv;
    std::array<SahParams, numUnits> sah;

    // Gives every record its parameter ids; unit u's records take the
    // "mod<u + 1>" ids.
    void buildParameterIdLists()
    {
        slots.buildParameterIdList();
        for (int u = 0; u < numUnits; ++u)
        {
            lfo[(size_t) u].buildParameterIdList (u);
            probLfo[(size_t) u].buildParameterIdList (u);
            pallik[(size_t) u].buildParameterIdList (u);
            mpeEnv[(size_t) u].buildParameterIdList (u);
            sah[(size_t) u].buildParameterIdList (u);
        }
    }

    // Routes the ids of every record (after buildParameterIdLists), in the
    // processor's order.
    void addRoutes (ParameterRoutes& routes)
    {
        routes.add (slots);
        routes.add (lfo);
        routes.add (probLfo);
        routes.add (pallik);
        routes.add (mpeEnv);
        routes.add (sah);
    }
};
