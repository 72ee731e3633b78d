// A processor's or a hosted instance's saved state, as a host gets it.
#pragma once

#include <juce_core/juce_core.h>

namespace nox::test
{
template <typename Processor>
juce::MemoryBlock stateOf (Processor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}
} // namespace nox::test
