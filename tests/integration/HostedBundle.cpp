/*
 * Loads the built VST3 module into this process, or starts the host executable as a child, and
 * takes saved host states apart and rebuilds them. describeBundle supplies the description from
 * which createHostedInstance makes its instance. To edit a state, a test reads the element with
 * pluginStateFromHostState, changes it and passes it to hostStateWithPluginState, which leaves the
 * splicing to hostStateWithComponentBlob. Load and run failures are recorded as test failures,
 * while an unreadable state comes back as null or an empty block.
 */
#include "HostedBundle.h"

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nox::test
{
namespace
{
juce::File normalisedFile (const char* path)
{
    // lexically_normal works on the text alone and keeps a trailing separator: "/a/b/../c/"
    // becomes "/a/c/", and the trim makes it "/a/c".
    return juce::File (juce::String (std::filesystem::path (path).lexically_normal().string()).trimCharactersAtEnd ("/"));
}
} // namespace

juce::File builtBundle() { return normalisedFile (NOX_VST3_BUNDLE); }
juce::File hostExecutable() { return normalisedFile (NOX_HOST_EXE); }

juce::PluginDescription describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, normalisedFile (NOX_VST3_MODULE).getFullPathName());
    if (types.isEmpty())
    {
        ADD_FAILURE() << "the bundle's module did not load: " << builtBundle().getFullPathName()
                      << " (a 32-bit test runs under `setarch i686` with Contents/i686-linux present)";
        return {};
    }
    EXPECT_EQ (types.size(), 1) << "one audio module class";
    // Returned as a copy, because the array deletes its descriptions when it goes out of scope.
    return *types.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> createHostedInstance (double sampleRate, int blockSize)
{
    juce::AudioPluginFormatManager manager;
    manager.addFormat (new juce::VST3PluginFormat());
    const auto description = describeBundle();
    juce::String error;
    auto instance = manager.createPluginInstance (description, sampleRate, blockSize, error);
    // A failure is recorded but the null pointer is still returned, so callers check it before
    // use.
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

std::unique_ptr<juce::XmlElement> pluginStateFromHostState (const juce::MemoryBlock& hostState)
{
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (head == nullptr)
        return nullptr;
    const auto* component = head->getChildByName ("IComponent");
    if (component == nullptr)
        return nullptr;
    juce::MemoryBlock blob;
    if (! blob.fromBase64Encoding (component->getAllSubText()))
        return nullptr;
    // Binary XML carries its own length, so bytes behind the element do not disturb the parse.
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

juce::MemoryBlock hostStateWithComponentBlob (const juce::MemoryBlock& hostState, const juce::MemoryBlock& blob)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (head == nullptr)
        return {};
    auto* component = head->getChildByName ("IComponent");
    if (component == nullptr)
        return {};
    // The old blob is a text child; if it stayed, getAllSubText would return both blobs joined.
    // The controller's element is left as it was.
    component->deleteAllChildElements();
    component->addTextElement (blob.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}

juce::MemoryBlock hostStateWithPluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginState)
{
    // Without JUCE's trailer the wrapper hands the whole blob to the plug-in.
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (pluginState, blob);
    return hostStateWithComponentBlob (hostState, blob);
}

HostRun runHost (const juce::StringArray& arguments, bool wantErrors)
{
    juce::StringArray command;
    command.add (hostExecutable().getFullPathName());
    command.addArray (arguments);

    HostRun run;
    juce::ChildProcess process;
    if (! process.start (command, wantErrors ? juce::ChildProcess::wantStdErr : juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "cannot start " << command[0];
        return run;
    }
    // Read before waiting: a child that fills the pipe would block on its write and never end.
    run.output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (120000))
    {
        process.kill();
        ADD_FAILURE() << "noxhost did not finish: " << command.joinIntoString (" ");
        return run;
    }
    // On Windows the framework's read stops once the process has ended, even
    // when its last lines have not come through the pipe yet (under wine they
    // can come a little later); what is left is read now.
    run.output += process.readAllProcessOutput();
    run.exitCode = (int) process.getExitCode();
    return run;
}

void* moduleComponent (juce::AudioPluginInstance& instance)
{
    // The visitor stays null for an instance that is not VST3. No reference is added to the
    // pointer, so it is for use only while the instance lives.
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        void* component = nullptr;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}

float normalisedTableValue (int index, float plainValue)
{
    // Built on the first call and then shared; the index must lie within the table.
    static const ParameterTable table;
    return table.parameterRanges.getReference (index).convertTo0to1 (plainValue);
}
} // namespace nox::test
