// Creating the plug-in, which reads its settings file, with that file as the
// plug-in writes it and in forms the framework's reading alone would crash
// on, hang on, block on or take minutes over: a host's scan creates every
// plug-in it finds.
#include <benchmark/benchmark.h>

#include "processor/DamagedSettingsFiles.h"
#include "processor/PluginProcessor.h"

namespace
{
using nox::test::damagedsettings::Kind;

void createWithSettingsFile (benchmark::State& state)
{
    const auto kind = (Kind) state.range (0);
    state.SetLabel (nox::test::damagedsettings::nameOf (kind));
    const auto home = juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
    if (! nox::test::damagedsettings::settingsFile().isAChildOf (home) || home.getFullPathName().length() < 5
        || ! home.getFileName().startsWith ("nox-bench-"))
    {
        state.SkipWithError ("the settings file is not in the benchmark's own folder");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        if (! nox::test::damagedsettings::writeSettings (kind))
        {
            state.SkipWithError ("this system cannot make such a file");
            return;
        }
        state.ResumeTiming();
        auto processor = std::make_unique<Noxdrav2AudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
    nox::test::damagedsettings::settingsFile().getParentDirectory().deleteRecursively();
}
BENCHMARK (createWithSettingsFile)->DenseRange (0, (int) Kind::binary)->Unit (benchmark::kMillisecond);
} // namespace
