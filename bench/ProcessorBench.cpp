// Cost of the processor on the audio thread (one block at 48 kHz with the
// default pattern playing) and of creating and destroying an instance.
#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"
#include "support/FakePlayHead.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>

namespace
{
constexpr double sampleRate = 48000.0;

void processBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    juce::int64 events = 0;

    for (auto _ : state)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        events += midi.getNumEvents();
        playHead.advance (blockSize, sampleRate);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }

    state.counters["events/block"] = benchmark::Counter ((double) events / (double) state.iterations());
    state.counters["realtime x"] = benchmark::Counter ((double) blockSize / sampleRate * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
    processor.setPlayHead (nullptr);
}
BENCHMARK (processBlock)->Arg (64)->Arg (512);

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
        setenv ("HOME", home.c_str(), 1);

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
