#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>

// The MIDI input switches: transpose by keys, trigger on and trigger mode, and
// the chainer-snapshot-by-keys switch that the state load and the editor set.
struct MidiInputSettings
{
    std::atomic<bool> transposeByMidi { false };
    std::atomic<bool> triggerOn { false };
    std::atomic<int> triggerMode { 0 };
    std::atomic<bool> snapshotByMidi { false };
    juce::StringArray parameterIds;

    void buildParameterIdList()
    {
        parameterIds.clear();
        parameterIds.addArray ({ "transp_miditp", "mtrig_onoff", "mtrig_mode" });
    }

    void setParameterAt (int position, float v) noexcept
    {
        if (! std::isfinite (v))
            return;

        switch (position)
        {
            case 0: transposeByMidi.exchange (v > 0.0f); break;
            case 1: triggerOn.exchange (v > 0.0f); break;
            case 2: triggerMode.exchange (v >= 1.0f ? 1 : 0); break;
            default: break;
        }
    }
};
