// Cost on the message thread of what a host does on every autosave and undo
// point: saving the plug-in's state and loading it again, for the default
// state, for the heavy playing load and for a state with every value edited.
#include <benchmark/benchmark.h>

#include "processor/FullLoadTestSetup.h"
#include "processor/EditedStateSetup.h"

namespace
{
// 0: defaults; 1: the full playing load (pattern, four units, eight rows);
// 2: every parameter away from its default, every block and chainer snapshot
// edited, the editor's values, an envelope table.
void prepare (Noxdrav2AudioProcessor& processor, int64_t kind)
{
    if (kind == 1)
    {
        nox::test::fullload::setFullPattern (processor);
        nox::test::fullload::setFourLfos (processor);
        nox::test::fullload::setOtherEngineKinds (processor);
        nox::test::fullload::setEightRows (processor);
    }
    else if (kind == 2)
    {
        nox::test::editedstate::editEverything (processor);
    }
}

juce::MemoryBlock stateOf (Noxdrav2AudioProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    return saved;
}

void stateSave (benchmark::State& state)
{
    Noxdrav2AudioProcessor processor;
    prepare (processor, state.range (0));
    juce::MemoryBlock saved;
    for (auto _ : state)
    {
        saved.reset();
        processor.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }
    state.counters["bytes"] = (double) saved.getSize();
}
BENCHMARK (stateSave)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void stateLoad (benchmark::State& state)
{
    Noxdrav2AudioProcessor processor;
    prepare (processor, state.range (0));
    const auto saved = stateOf (processor);
    for (auto _ : state)
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
}
BENCHMARK (stateLoad)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void stateSaveAndLoad (benchmark::State& state)
{
    Noxdrav2AudioProcessor processor;
    prepare (processor, state.range (0));
    juce::MemoryBlock saved;
    for (auto _ : state)
    {
        saved.reset();
        processor.getStateInformation (saved);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
    }
}
BENCHMARK (stateSaveAndLoad)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// Loads that change every value (an undo across a preset change, a project
// switch): the default state and the fully edited one in turn, so each load
// reaches every parameter's listeners and the host.
void stateLoadAlternating (benchmark::State& state)
{
    Noxdrav2AudioProcessor edited;
    prepare (edited, 2);
    const auto editedState = stateOf (edited);
    Noxdrav2AudioProcessor processor;
    const auto defaultState = stateOf (processor);
    bool toEdited = true;
    for (auto _ : state)
    {
        const auto& next = toEdited ? editedState : defaultState;
        processor.setStateInformation (next.getData(), (int) next.getSize());
        toEdited = ! toEdited;
    }
}
BENCHMARK (stateLoadAlternating)->Unit (benchmark::kMillisecond);
} // namespace
