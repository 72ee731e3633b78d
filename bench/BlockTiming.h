#pragma once

#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"
#include "support/FakePlayHead.h"

namespace nox::bench
{
constexpr double sampleRate = 48000.0;

// Times one processBlock per iteration while the transport moves on, and
// reports the events per block and how many seconds of audio are processed per
// second.
inline void timeBlocks (benchmark::State& state, Noxdrav2AudioProcessor& processor, nox::test::FakePlayHead& playHead,
                        int blockSize, juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> audio (2, blockSize);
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
}
} // namespace nox::bench
