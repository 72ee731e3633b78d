// The built VST3 module loaded through JUCE's VST3 hosting in this process,
// as a host that shows its editor loads it (the suites name the module in
// NOX_VST3_MODULE).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace nox::test
{
inline std::unique_ptr<juce::AudioPluginInstance> loadModule()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::File (NOX_VST3_MODULE).getFullPathName());
    if (types.isEmpty())
        return nullptr;
    juce::AudioPluginFormatManager manager;
    manager.addFormat (new juce::VST3PluginFormat());
    juce::String error;
    return manager.createPluginInstance (*types.getFirst(), 48000.0, 512, error);
}
} // namespace nox::test
