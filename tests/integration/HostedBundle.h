#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The built VST3 bundle seen from outside, the way a host sees it: loaded
// through JUCE's VST3 hosting in this process, or through our command-line
// host in a child process. Nothing here links the processor directly.
namespace nox::test
{
// NOX_VST3_BUNDLE with "." and ".." resolved.
juce::File builtBundle();
juce::File hostExecutable();

// The factory's description of the plug-in (fails the test when the module
// does not load).
juce::PluginDescription describeBundle();

// A fresh instance, created the way a DAW creates it.
std::unique_ptr<juce::AudioPluginInstance> createHostedInstance (double sampleRate = 48000.0, int blockSize = 512);

// JUCE's VST3 host saves a plug-in's state as binary XML holding the
// component's and the controller's state blobs. These reach inside it for the
// plug-in's own state element (its binary XML, behind which JUCE's wrapper may
// keep private data).
std::unique_ptr<juce::XmlElement> pluginStateFromHostState (const juce::MemoryBlock& hostState);
juce::MemoryBlock hostStateWithPluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginState);
// The host state with the component's blob replaced by arbitrary bytes.
juce::MemoryBlock hostStateWithComponentBlob (const juce::MemoryBlock& hostState, const juce::MemoryBlock& blob);

struct HostRun
{
    int exitCode = -1;
    juce::String output;
};

// Runs noxhost with the arguments; `output` is its standard output, or its
// standard error when wantErrors is set.
HostRun runHost (const juce::StringArray& arguments, bool wantErrors = false);

// The module's component (its Steinberg::Vst::IComponent, opaque here so that
// this header needs none of the SDK's), for blocks a test writes itself: the
// framework's host only makes well-formed ones.
void* moduleComponent (juce::AudioPluginInstance& instance);

// Normalised value of a plain value in a parameter's table range.
float normalisedTableValue (int index, float plainValue);

// The MIDI-CC parameters JUCE's VST3 wrapper adds after the table and the
// bypass: 130 for each of the 16 channels.
constexpr int juceMidiCcParameters = 16 * 130;
} // namespace nox::test
