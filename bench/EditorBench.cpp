// Cost of opening and closing the editor as a host does (the processor
// creates it, the host deletes it), with and without its first paint. Opening
// builds every panel of both pages, their attachments and shared looks, so
// this shows what a host's "open plug-in window" waits for.
#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
// Argument 0: create and delete; 1: create, paint the whole editor once into
// an image, delete.
void editorOpenAndClose (benchmark::State& state)
{
    // The editor asks the windowing system for the screen it would open on.
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs a display (DISPLAY is not set)");
        return;
    }
    const bool paint = state.range (0) != 0;
    Noxdrav2AudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        if (editor == nullptr)
        {
            state.SkipWithError ("the processor made no editor");
            return;
        }
        if (paint)
        {
            auto image = editor->createComponentSnapshot (editor->getLocalBounds());
            benchmark::DoNotOptimize (image.getPixelData());
        }
        editor.reset();
    }
}
BENCHMARK (editorOpenAndClose)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace
