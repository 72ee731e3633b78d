/*
 * Keeps four values that one thread may set while another reads; setParameterAt picks the value by
 * position, and those positions must stay in the order of the ids in buildParameterIdList.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Global octave, swing, transposition and transposition order, read by the
// engine every block.
struct SeqGlobals
{
    std::atomic<int> octave { 2 };
    std::atomic<float> swing { 1.0f };
    std::atomic<int> transpose { 12 };
    std::atomic<int> transposeOrder { 0 };
    juce::StringArray parameterIds;

    void buildParameterIdList()
    {
        parameterIds.clear();
        parameterIds.addArray ({ "global_oct", "global_swg", "transp_tp", "transp_order" });
    }

    void setParameterAt (int position, float v) noexcept
    {
        switch (position)
        {
            // The cast drops the fraction, so 2.9 is stored as 2.
            case 0: octave.exchange ((int) v); break;
            case 1: swing.exchange (v); break;
            case 2: transpose.exchange ((int) v); break;
            case 3: transposeOrder.exchange ((int) v); break;
            default: break;
        }
    }
};
