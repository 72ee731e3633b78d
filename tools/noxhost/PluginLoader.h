#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <stdexcept>

namespace noxhost
{
// A failure the user can act on (missing bundle, module that does not load,
// unreadable file). The command line reports its text and exits with 1.
struct HostError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A bad command line. Reported with the usage hint; exit code 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One plug-in instance loaded from a VST3 bundle through JUCE's VST3 hosting,
// the way a DAW loads it: the module's factory is scanned for its audio
// module class, and the instance is created from that description.
class LoadedPlugin
{
public:
    // Throws HostError when the bundle is missing or its module fails to load.
    LoadedPlugin (const juce::String& bundlePath, double sampleRate, int blockSize);
    ~LoadedPlugin();

    const juce::PluginDescription& getDescription() const noexcept { return description; }
    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }

    // The parameters the plug-in itself declares come first; JUCE's VST3
    // wrapper appends its bypass parameter and the MIDI-CC parameters.
    bool isWrapperParameter (const juce::AudioProcessorParameter& p) const;

    // Loads a state written by saveState. Throws HostError when unreadable.
    void loadState (const juce::File& file);
    void saveState (const juce::File& file);

    // Applies "index=value" with the value in the parameter's own units (the
    // plug-in converts the text, so stepped ranges keep their meaning).
    // Throws UsageError for a malformed assignment or an unknown index.
    void applyAssignment (const juce::String& assignment);

private:
    juce::AudioPluginFormatManager formatManager;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// The bundle folder named on the command line, with "." and ".." resolved the
// way a shell would (symbolic links inside the bundle are kept).
juce::File resolveBundlePath (const juce::String& path);
} // namespace noxhost
