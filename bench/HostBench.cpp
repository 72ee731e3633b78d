// Cost of the plug-in as a host meets it, through the built VST3 module and
// the framework's VST3 hosting (what our command-line host uses): creating an
// instance, and saving and loading its state through the module.
#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <filesystem>

namespace
{
juce::String bundlePath()
{
    return juce::String (std::filesystem::path (NOX_VST3_BUNDLE).lexically_normal().string()).trimCharactersAtEnd ("/");
}

std::unique_ptr<juce::PluginDescription> describeBundle (juce::VST3PluginFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath());
    if (types.isEmpty())
        return nullptr;
    return std::make_unique<juce::PluginDescription> (*types.getFirst());
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::VST3PluginFormat& format, const juce::PluginDescription& description)
{
    juce::String error;
    return format.createInstanceFromDescription (description, 48000.0, 512, error);
}

// Creating and deleting an instance once the module is loaded and described.
void hostedInstanceCreation (benchmark::State& state)
{
    juce::VST3PluginFormat format;
    const auto description = describeBundle (format);
    if (description == nullptr)
    {
        state.SkipWithError ("the bundle's module did not load");
        return;
    }
    for (auto _ : state)
    {
        auto instance = createInstance (format, *description);
        benchmark::DoNotOptimize (instance.get());
        instance.reset();
    }
}
BENCHMARK (hostedInstanceCreation)->Unit (benchmark::kMillisecond);

// What our host does for each command: describe the bundle, then create the
// instance from that description.
void hostedDescribeAndCreate (benchmark::State& state)
{
    juce::VST3PluginFormat format;
    for (auto _ : state)
    {
        const auto description = describeBundle (format);
        if (description == nullptr)
        {
            state.SkipWithError ("the bundle's module did not load");
            return;
        }
        auto instance = createInstance (format, *description);
        benchmark::DoNotOptimize (instance.get());
        instance.reset();
    }
}
BENCHMARK (hostedDescribeAndCreate)->Unit (benchmark::kMillisecond);

// A save and a load of the default state through the module, as a host's
// autosave and undo do.
void hostedStateSaveAndLoad (benchmark::State& state)
{
    juce::VST3PluginFormat format;
    const auto description = describeBundle (format);
    auto instance = description != nullptr ? createInstance (format, *description) : nullptr;
    if (instance == nullptr)
    {
        state.SkipWithError ("the plug-in could not be created");
        return;
    }
    juce::MemoryBlock saved;
    for (auto _ : state)
    {
        saved.reset();
        instance->getStateInformation (saved);
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
    }
    state.counters["bytes"] = (double) saved.getSize();
}
BENCHMARK (hostedStateSaveAndLoad)->Unit (benchmark::kMillisecond);
} // namespace
