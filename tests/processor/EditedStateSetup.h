#pragma once

// A state with every value away from its default, shared by the state tests
// and the state benchmarks.
#include "engine/SeqBlockSnapshotFill.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace nox::test::editedstate
{
// A value of parameter i that differs from its default and lies in its range.
inline float movedValue (const Noxdrav2AudioProcessor& p, int i)
{
    const auto& range = p.parameterTable.parameterRanges.getReference (i);
    const float def = p.parameterTable.defaultValues[i];
    if (range.interval > 0.0f)
        return def >= range.end ? def - 1.0f : def + 1.0f;
    float v = std::fmod (0.37f + (float) i * 0.618034f, 1.0f) * range.end;
    if (v == def)
        v = def > 0.5f * range.end ? 0.0f : range.end;
    return v;
}

// Every parameter moved, every block and chainer snapshot edited, uistate,
// "MidiBc", an envelope table, "midithru" and the preset name changed.
inline void editEverything (Noxdrav2AudioProcessor& p)
{
    for (int b = 0; b < 8; ++b)
        p.setParameterByIndex (76 * b + 3, (float) ((b + 1) % 8));
    p.setParameterByIndex (ParameterTable::chainerSnapshotIndex, 5.0f);
    p.timerCallback (Noxdrav2AudioProcessor::chainerPushTimer);

    for (int b = 0; b < 8; ++b)
        for (int k = 0; k < 8; ++k)
            fillBlockSnapshot (p.seqBlockData[(size_t) b].snapshots[(size_t) k], b * 8 + k + 1);
    for (int k = 0; k < 8; ++k)
    {
        auto& s = p.blockChainerData.snapshots[(size_t) k];
        s.direction = (k + 1) % 6;
        s.sizeMinus1 = 7 * k + 3;
        s.speed = (k + 2) % 7;
        for (size_t j = 0; j < 64; ++j)
        {
            s.stepBlock[j] = (int) (j + (size_t) k) % 11;
            s.stepSnapshot[j] = (int) (j * 5 + (size_t) k) % 9;
        }
    }

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const bool selector = (i < 608 && i % 76 == 3) || i == ParameterTable::chainerSnapshotIndex;
        if (! selector)
            p.setParameterByIndex (i, movedValue (p, i));
    }
    // The parameters went into the current snapshots; make the snapshots
    // (which the edits above changed directly) what the parameters show.
    for (int b = 0; b < 8; ++b)
        p.pushBlockSnapshotToParameters (b);
    p.copyChainerSnapshot (5, 5);

    for (int r = 0; r < 6; ++r)
        p.setRandomRange (r, 0.1f * (float) (r + 1));
    p.setMainTab (1);
    p.setModTab (3);
    p.setScrollPosition (0, 120.0);
    p.setScrollPosition (1, 45.5);
    p.setWheelToSlider (true);
    p.setChainerAutoScroll (true);
    p.setScaleLock (true);
    p.setOctaveLock (true);
    p.setSwingLock (true);
    p.setMidiChannel (5);
    p.midiBcTree.setProperty ("midibc", 1, nullptr);

    juce::Array<float> table;
    for (int i = 0; i < MpeEnvParams::tableSize; ++i)
        table.add ((float) i / (float) MpeEnvParams::tableSize);
    p.mpeEnvParams[1].pushTable (table);

    p.midiThru = true;
    p.presetName = "Edited";
}
} // namespace nox::test::editedstate
