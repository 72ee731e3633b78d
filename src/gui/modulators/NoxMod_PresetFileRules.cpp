#include "gui/modulators/NoxMod_PresetFileRules.h"

#include "core/RegularFile.h"
#include "gui/toolkit/NoxFolders.h"
#include "processor/StateScreen.h"

#include <cstring>

namespace NoxMod_PresetFileRules
{
namespace
{
void sortByPathIgnoringCase (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });
}
} // namespace

void addPresetList (juce::PopupMenu& menu, const juce::String& folderPath, const juce::String& extension, int firstId,
                    juce::StringArray& paths)
{
    paths.clear();
    int nextId = firstId;

    const juce::File folder = juce::File::isAbsolutePath (folderPath) ? juce::File (folderPath) : juce::File();
    // A preset folder that is not there yet is made on the first walk, as for
    // the first save into it.
    if (! nox::folders::createIfMissing (folder))
        return;

    const auto wildcard = "*" + extension;
    int budget = maxListedEntries;

    juce::Array<juce::File> subFolders;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*",
                                                             juce::File::findDirectories | juce::File::ignoreHiddenFiles,
                                                             juce::File::FollowSymlinks::noCycles))
    {
        if (--budget < 0)
            break;
        subFolders.add (entry.getFile());
    }
    sortByPathIgnoringCase (subFolders);

    auto addFiles = [&] (juce::PopupMenu& target, const juce::File& dir, int flags) {
        juce::Array<juce::File> files;
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, wildcard, flags))
        {
            if (--budget < 0)
                break;
            // FIFOs, devices and links to them are no presets: opening one
            // would block or never end.
            if (nox::regularfile::isRegularFile (entry.getFile()))
                files.add (entry.getFile());
        }
        sortByPathIgnoringCase (files);
        for (const auto& f : files)
        {
            target.addItem (nextId++, f.getFileNameWithoutExtension());
            paths.add (f.getFullPathName());
        }
    };

    for (const auto& sub : subFolders)
    {
        juce::PopupMenu subMenu;
        addFiles (subMenu, sub, juce::File::findFiles);
        menu.addSubMenu (sub.getFileName(), subMenu, true);
    }
    addFiles (menu, folder, juce::File::findFiles | juce::File::ignoreHiddenFiles);
}

bool writeXmlReplacing (const juce::XmlElement& xml, const juce::File& file)
{
    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temp (file);
    return xml.writeTo (temp.getFile()) && temp.overwriteTargetFileWithTemporary();
}

std::unique_ptr<juce::XmlElement> parseBytesBounded (const char* bytes, size_t size)
{
    if (bytes == nullptr || (juce::int64) size > maxPresetBytes)
        return {};
    // A byte order mark is not part of the text (the framework's file reading
    // drops it too).
    if (size >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
    {
        bytes += 3;
        size -= 3;
    }
    // Screened as the plug-in's state is, so that a hostile file or paste can
    // neither exhaust the stack nor hang or half-read the framework's reader.
    return nox::statescreen::parse (bytes, size);
}

std::unique_ptr<juce::XmlElement> parseBounded (const juce::String& text)
{
    return parseBytesBounded (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parseFileBounded (const juce::File& file)
{
    const auto bytes = nox::regularfile::read (file, (size_t) maxPresetBytes);
    if (! bytes.has_value())
        return {};
    // The bytes as they are: a juce::String is made only of text that has
    // been checked to be UTF-8.
    return parseBytesBounded (static_cast<const char*> (bytes->getData()), bytes->getSize());
}

bool openDirectory (const juce::File& folder)
{
    return nox::folders::openInFileBrowser (folder);
}

void askOverwrite (juce::Component* component, std::function<void (bool)> answer)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::QuestionIcon)
                       .withTitle ({})
                       .withMessage ("Overwrite existing file?")
                       .withButton (TRANS ("OK"))
                       .withButton (TRANS ("Cancel"))
                       .withAssociatedComponent (component);
    juce::AlertWindow::showAsync (options, [answer] (int result) { answer (result == 1); });
}

juce::File withExtension (const juce::File& chosen, const juce::String& extension)
{
    if (chosen.getFileExtension().equalsIgnoreCase (extension))
        return chosen;
    return juce::File (chosen.getFullPathName() + extension);
}
} // namespace NoxMod_PresetFileRules
