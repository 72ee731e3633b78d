// Cost of the processor on the audio thread (one block at 48 kHz with the
// default pattern playing or the transport stopped, with no editor and with an
// editor showing the modulator displays) and of creating and destroying an
// instance.
#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"
#include "support/FakePlayHead.h"
#include "BlockTiming.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>

namespace
{
using nox::bench::sampleRate;

void processBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    nox::bench::timeBlocks (state, processor, playHead, blockSize, midi);
    processor.setPlayHead (nullptr);
}
BENCHMARK (processBlock)->Arg (64)->Arg (512);

// The host transport stopped: the plug-in only follows the transport and
// passes input through.
void processBlockStopped (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead playHead;
    playHead.playing = false;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    nox::bench::timeBlocks (state, processor, playHead, blockSize, midi);
    processor.setPlayHead (nullptr);
}
BENCHMARK (processBlockStopped)->Arg (64)->Arg (512);

// The same two cases while an editor shows all four units' displays: each
// display counts itself in as a viewer of its unit's values, as the editor's
// trace and position displays do while they are on screen.
void timeWithDisplays (benchmark::State& state, bool playing)
{
    const auto blockSize = (int) state.range (0);
    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead playHead;
    playHead.playing = playing;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);
    for (auto& d : processor.modDisplayValues)
        d.addViewer();

    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    nox::bench::timeBlocks (state, processor, playHead, blockSize, midi);
    for (auto& d : processor.modDisplayValues)
        d.removeViewer();
    processor.setPlayHead (nullptr);
}

void processBlockDisplayed (benchmark::State& state) { timeWithDisplays (state, true); }
BENCHMARK (processBlockDisplayed)->Arg (64)->Arg (512);

void processBlockStoppedDisplayed (benchmark::State& state) { timeWithDisplays (state, false); }
BENCHMARK (processBlockStoppedDisplayed)->Arg (64)->Arg (512);

void constructAndDestroy (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<Noxdrav2AudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
        processor.reset();
    }
}
BENCHMARK (constructAndDestroy)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    // The processor reads and writes its settings file in HOME; keep that away
    // from the user's own.
    auto home = (std::filesystem::temp_directory_path() / "nox-bench-XXXXXX").string();
    if (mkdtemp (home.data()) != nullptr)
    {
        setenv ("HOME", home.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();

    std::error_code ec;
    std::filesystem::remove_all (home, ec);
    return 0;
}
