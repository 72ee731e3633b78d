// Cost on the message thread of what a host does on every autosave and undo
// point: saving the plug-in's state and loading it again, for the default
// state and for a fully edited one.
#include <benchmark/benchmark.h>

#include "modulation/FullLoadTestSetup.h"

namespace
{
void prepare (Noxdrav2AudioProcessor& processor, bool edited)
{
    if (! edited)
        return;
    nox::test::fullload::setFullPattern (processor);
    nox::test::fullload::setFourLfos (processor);
    nox::test::fullload::setOtherEngineKinds (processor);
    nox::test::fullload::setEightRows (processor);
}

void stateSave (benchmark::State& state)
{
    Noxdrav2AudioProcessor processor;
    prepare (processor, state.range (0) != 0);
    juce::MemoryBlock saved;
    for (auto _ : state)
    {
        saved.reset();
        processor.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }
    state.counters["bytes"] = (double) saved.getSize();
}
BENCHMARK (stateSave)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void stateLoad (benchmark::State& state)
{
    Noxdrav2AudioProcessor processor;
    prepare (processor, state.range (0) != 0);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    for (auto _ : state)
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
}
BENCHMARK (stateLoad)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void stateSaveAndLoad (benchmark::State& state)
{
    Noxdrav2AudioProcessor processor;
    prepare (processor, state.range (0) != 0);
    juce::MemoryBlock saved;
    for (auto _ : state)
    {
        saved.reset();
        processor.getStateInformation (saved);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
    }
}
BENCHMARK (stateSaveAndLoad)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace
