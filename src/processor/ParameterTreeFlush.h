#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <utility>
#include <vector>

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
//
// A user gesture may hold the timer's writes (holdParameterTreeWrites): the
// framework's attachments open a new transaction on every press they get, and
// a sweep hands its controls a press per pointer move, so every timer write
// during the sweep would start an undo step of its own. While a hold is open
// the values wait and reach the tree in one write when the last hold goes.
// Holds are counted per state, on the message thread only.
namespace nox::detail
{
inline std::vector<std::pair<const juce::AudioProcessorValueTreeState*, int>>& parameterTreeHolds()
{
    static std::vector<std::pair<const juce::AudioProcessorValueTreeState*, int>> holds;
    return holds;
}

inline juce::Timer& flushTimerOf (juce::AudioProcessorValueTreeState& state)
{
    return (juce::Timer&) state;
}
} // namespace nox::detail

inline bool parameterTreeWritesHeld (const juce::AudioProcessorValueTreeState& state)
{
    const auto& holds = nox::detail::parameterTreeHolds();
    return std::any_of (holds.begin(), holds.end(), [&state] (const auto& h) { return h.first == &state; });
}

inline void flushParameterValuesToTree (juce::AudioProcessorValueTreeState& state)
{
    auto& flushTimer = nox::detail::flushTimerOf (state);
    // The callback restarts the timer; a held state keeps it stopped.
    flushTimer.timerCallback();
    if (parameterTreeWritesHeld (state))
        flushTimer.stopTimer();
}

inline void holdParameterTreeWrites (juce::AudioProcessorValueTreeState& state)
{
    auto& holds = nox::detail::parameterTreeHolds();
    const auto it = std::find_if (holds.begin(), holds.end(), [&state] (const auto& h) { return h.first == &state; });
    if (it != holds.end())
        ++it->second;
    else
        holds.emplace_back (&state, 1);
    nox::detail::flushTimerOf (state).stopTimer();
}

// The last release writes what waited, which also restarts the state's timer.
inline void releaseParameterTreeWrites (juce::AudioProcessorValueTreeState& state)
{
    auto& holds = nox::detail::parameterTreeHolds();
    const auto it = std::find_if (holds.begin(), holds.end(), [&state] (const auto& h) { return h.first == &state; });
    if (it == holds.end())
        return;
    if (--it->second > 0)
        return;
    holds.erase (it);
    flushParameterValuesToTree (state);
}
