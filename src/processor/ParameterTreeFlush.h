#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Writes every parameter value that changed since the last write into the
// value-tree state's tree, through its undo manager, as its own timer does.
//
// An undo step is made of what reaches the tree while its transaction is open,
// so edits flush before and after themselves. The state's only public flush is
// copyState(), which also deep-copies the whole tree (all 1373 parameters and
// the ui state) only for the copy to be dropped; snapshot recalls under
// automation flush many times a second. The state's timer callback is the same
// flush without the copy; the timer is a private base of the state, which a
// C-style cast may name.
inline void flushParameterValuesToTree (juce::AudioProcessorValueTreeState& state)
{
    auto& flushTimer = (juce::Timer&) state;
    flushTimer.timerCallback();
}
