/*
 * Finds a VST3 bundle on disk, scans its module, creates one plug-in instance from it, and then
 * moves state and parameter values in and out of that instance. The constructor does all the
 * loading and throws if a step fails, so the other methods can use the instance without a null
 * check. Malformed command-line text raises UsageError, while missing files and failures in
 * loading or saving raise HostError.
 */
#include "PluginLoader.h"

#include <filesystem>

#if JUCE_LINUX || JUCE_BSD
 #include <sys/utsname.h>
#endif

namespace noxhost
{
namespace
{
// What a user needs when the module does not load: which folder this host
// looked in and which ones the bundle has.
std::string describeModuleFolders (const juce::File& bundle)
{
   #if JUCE_LINUX || JUCE_BSD
    // The folder name is built from the running machine's name, for example "x86_64-linux". If
    // uname fails, a placeholder keeps the message readable.
    struct utsname names {};
    const juce::String wanted = uname (&names) == 0 ? juce::String (names.machine) + "-linux" : juce::String ("<machine>-linux");
    juce::StringArray present;
    for (const auto& entry : bundle.getChildFile ("Contents").findChildFiles (juce::File::findDirectories, false))
        present.add (entry.getFileName());
    // Directory listings come in no fixed order, so sorting keeps the message the same between
    // runs.
    present.sort (true);
    juce::String text;
    text << " (this host loads Contents/" << wanted << "; the bundle has "
         << (present.isEmpty() ? juce::String ("no module folder") : present.joinIntoString (", "))
         << "; a 32-bit host runs under `setarch i686` with an i686-linux link beside i386-linux)";
    return text.toStdString();
   #else
    juce::ignoreUnused (bundle);
    return {};
   #endif
}

// JUCE's VST3 hosting takes the bundle folder on Linux, but the module file
// inside it (Contents/<architecture>-win/<bundle name>) on Windows.
juce::File moduleToLoad (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    // The pointer size is that of this host's own build, since a process can only load a module of
    // its own bitness. A 64-bit host given Foo.vst3 loads Contents/x86_64-win/Foo.vst3.
    const auto* architecture = sizeof (void*) == 8 ? "x86_64-win" : "x86-win";
    return bundle.getChildFile ("Contents").getChildFile (architecture).getChildFile (bundle.getFileName());
   #else
    return bundle;
   #endif
}
} // namespace

juce::File resolveBundlePath (const juce::String& path)
{
    if (path.isEmpty())
        throw UsageError ("no bundle given");

    auto p = std::filesystem::path (path.toStdString());
    // juce::File needs an absolute path, so a relative one is joined to the working directory
    // first.
    if (p.is_relative())
        p = std::filesystem::path (juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString()) / p;
    // Normalising works on the text alone and does not touch the disk: "/a/b/../c.vst3/" becomes
    // "/a/c.vst3/". The loop then strips the trailing separator, and its size test keeps a bare
    // "/" intact.
    auto normal = p.lexically_normal().string();
    while (normal.size() > 1 && (normal.back() == '/' || normal.back() == std::filesystem::path::preferred_separator))
        normal.pop_back();
    return juce::File (juce::String (normal));
}

LoadedPlugin::LoadedPlugin (const juce::String& bundlePath, double sampleRate, int blockSize)
{
    const auto bundle = resolveBundlePath (bundlePath);
    if (! bundle.exists())
        throw HostError ("bundle not found: " + bundle.getFullPathName().toStdString());
    // A single file named .vst3 is refused too, because the module is looked up inside a bundle
    // folder.
    if (! bundle.isDirectory() || ! bundle.hasFileExtension (".vst3"))
        throw HostError ("not a VST3 bundle (a folder ending in .vst3): " + bundle.getFullPathName().toStdString());

    auto* format = new juce::VST3PluginFormat();
    // The format manager takes ownership here; the raw pointer stays valid for the scan below
    // because the manager is a member.
    formatManager.addFormat (format);

    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, moduleToLoad (bundle).getFullPathName());
    if (types.isEmpty())
        throw HostError ("the bundle's module did not load or holds no plug-in: " + bundle.getFullPathName().toStdString()
                         + describeModuleFolders (bundle));

    // Only the first plug-in in the module is used. The description is copied because the array
    // deletes its entries when the constructor ends.
    description = *types.getFirst();

    juce::String error;
    instance = formatManager.createPluginInstance (description, sampleRate, blockSize, error);
    if (instance == nullptr)
        throw HostError ("the plug-in could not be created: " + error.toStdString());
}

LoadedPlugin::~LoadedPlugin()
{
    // Resources are released while the instance still exists, and the instance goes before the
    // format manager that created it.
    if (instance != nullptr)
        instance->releaseResources();
    instance.reset();
}

bool LoadedPlugin::isWrapperParameter (const juce::AudioProcessorParameter& p) const
{
    // Compared by identity, so a plug-in without a bypass parameter, where the pointer is null,
    // matches nothing here.
    if (&p == instance->getBypassParameter())
        return true;
    // The MIDI-CC parameters are recognised by their name prefix, for which 64 characters are
    // plenty.
    return p.getName (64).startsWith ("MIDI CC ");
}

void LoadedPlugin::loadState (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data) || data.getSize() == 0)
        throw HostError ("cannot read state file: " + file.getFullPathName().toStdString());

    // The host's own state form is JUCE's binary XML; refuse anything else
    // rather than handing the plug-in random bytes.
    if (juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize()) == nullptr)
        throw HostError ("not a noxhost state file: " + file.getFullPathName().toStdString());

    instance->setStateInformation (data.getData(), (int) data.getSize());
}

void LoadedPlugin::saveState (const juce::File& file)
{
    juce::MemoryBlock data;
    instance->getStateInformation (data);
    // An empty state is refused because loadState would reject the file, and because JUCE's
    // replaceWithData deletes the target when given no data.
    if (data.getSize() == 0)
        throw HostError ("the plug-in returned an empty state");
    if (! file.replaceWithData (data.getData(), data.getSize()))
        throw HostError ("cannot write state file: " + file.getFullPathName().toStdString());
}

void LoadedPlugin::applyAssignment (const juce::String& assignment)
{
    // The text splits at the first "=", so " 3 = 0.5 " gives index "3" and value "0.5". Without
    // any "=" the whole text would become the index, hence the separate contains test.
    const auto indexText = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
    if (! assignment.contains ("=") || indexText.isEmpty() || valueText.isEmpty()
        || ! indexText.containsOnly ("0123456789"))
        throw UsageError ("expected index=value, got \"" + assignment.toStdString() + "\"");

    const auto& params = instance->getParameters();
    const auto index = indexText.getIntValue();
    // The index text holds only digits, but it can still be too large for the list or for an int.
    if (index < 0 || index >= params.size())
        throw UsageError ("no parameter with index " + indexText.toStdString());

    const auto value = valueText.getDoubleValue();
    // The parsed number is used only for this check, which stops "1e999" as infinite. The
    // character test refuses units, so "20 Hz" fails even though it starts with a number.
    if (! std::isfinite (value) || ! valueText.containsOnly ("0123456789.-+eE"))
        throw UsageError ("not a number: \"" + valueText.toStdString() + "\"");

    auto* param = params[index];
    param->beginChangeGesture();
    // The plug-in turns the text into a normalised value, and the clamp keeps that within 0..1,
    // the range JUCE parameters use. The gesture calls around it mark the change as one complete
    // edit.
    param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, param->getValueForText (valueText)));
    param->endChangeGesture();
}
} // namespace noxhost
