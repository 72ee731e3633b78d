// Cost of one processBlock at 48 kHz under the full modulation load: the full
// pattern, the LFO active in all four units and all eight matrix rows routed
// (pitch bend, modulation wheel, controllers, block and global targets).
#include <benchmark/benchmark.h>

#include "processor/FullLoadTestSetup.h"
#include "support/FakePlayHead.h"
#include "BlockTiming.h"

namespace
{
using nox::bench::sampleRate;

void timeFullModulation (benchmark::State& state, bool displayed)
{
    const auto blockSize = (int) state.range (0);
    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);
    if (auto* engine = processor.getEngine())
        engine->seedRandomGenerators (4242);

    nox::test::fullload::setFullPattern (processor);
    nox::test::fullload::setFourLfos (processor);
    nox::test::fullload::setEightRows (processor);
    if (displayed)
        for (auto& d : processor.modDisplayValues)
            d.addViewer();

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (32768);

    // One second first, so that the measured blocks see the steady state.
    for (int i = 0; i < (int) sampleRate / blockSize; ++i)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        playHead.advance (blockSize, sampleRate);
    }

    nox::bench::timeBlocks (state, processor, playHead, blockSize, midi);
    processor.setPlayHead (nullptr);
}
void processBlockFullModulation (benchmark::State& state) { timeFullModulation (state, false); }
BENCHMARK (processBlockFullModulation)->Arg (64)->Arg (512);

// The same with an editor showing the four units' displays (each counts
// itself in as a viewer, as the editor's displays do while on screen).
void processBlockFullModulationDisplayed (benchmark::State& state) { timeFullModulation (state, true); }
BENCHMARK (processBlockFullModulationDisplayed)->Arg (64)->Arg (512);
} // namespace
