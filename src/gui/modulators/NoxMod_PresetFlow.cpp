/*
 * Turns the preset commands of a modulator page into work on files and the clipboard. Building the
 * menu refills presetPaths, and the id that comes back is read as a command or as an index into
 * that same list. Saving and choosing a folder go on in callbacks that run after the starting call
 * has returned, which is why they hold weak references. Derived classes supply the XML and decide
 * whether to take it; the code here handles paths, dialogs and failure notices.
 */
#include "gui/modulators/NoxMod_PresetFlow.h"

#include "core/RegularFile.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/NoxFolders.h"

namespace Rules = NoxMod_PresetFileRules;

NoxMod_PresetFlow::NoxMod_PresetFlow (const juce::String& defaultFolder, const juce::String& extension,
                                      SaveAsNaming naming)
    : presetFolder (defaultFolder), fileExtension (extension), saveAsNaming (naming)
{
    copyToClipboard = [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); };
    readClipboard = [] { return juce::SystemClipboard::getTextFromClipboard(); };
    openFolderInBrowser = Rules::openDirectory;
    askOverwrite = Rules::askOverwrite;
    // Holds a plain this: both the callback and the chooser it creates are members, so they go
    // when this object goes.
    chooseFile = [this] (const juce::String& title, const juce::File& start, const juce::String& filter, int flags,
                         std::function<void (const juce::File&)> chosen) {
        // Kept as a member because launchAsync returns at once and the dialog lives only as long
        // as its FileChooser. Starting another chooser replaces the earlier one.
        fileChooser = std::make_unique<juce::FileChooser> (title, start, filter);
        fileChooser->launchAsync (flags, [chosen] (const juce::FileChooser& chooser) { chosen (chooser.getResult()); });
    };
}

NoxMod_PresetFlow::~NoxMod_PresetFlow() = default;

// A cast sideways: this class has no Component base, so it succeeds only when the complete object
// derives from both.
juce::Component* NoxMod_PresetFlow::pageComponent()
{
    return dynamic_cast<juce::Component*> (this);
}

//==============================================================================
void NoxMod_PresetFlow::presetFolderChanged (juce::String) {}

void NoxMod_PresetFlow::showFolderNotFound()
{
    if (auto* page = pageComponent())
        if (auto* editor = NoxEditorAccess::of (*page))
            editor->showPresetFolderNotFoundMessage();
}

void NoxMod_PresetFlow::showFolderNotOpened()
{
    if (auto* page = pageComponent())
        if (auto* editor = NoxEditorAccess::of (*page))
            editor->showMessage (NoxEditorAccess::presetFolderNotOpenedMessage);
}

void NoxMod_PresetFlow::showSaveFailed()
{
    if (auto* page = pageComponent())
        if (auto* editor = NoxEditorAccess::of (*page))
            editor->showMessage (NoxEditorAccess::presetSaveFailedMessage);
}

// Silent unless a kind overrides it, unlike the three notices above.
void NoxMod_PresetFlow::showPresetRefused() {}

//==============================================================================
void NoxMod_PresetFlow::buildPresetMenu (juce::PopupMenu& menu)
{
    menu.addItem (idSave, "Save");
    menu.addItem (idSaveAs, "Save as...");
    menu.addItem (idCopy, "Copy to Clipboard");
    menu.addItem (idPaste, "Paste From Clipboard");
    menu.addSeparator();
    // Numbers the files from 1006 on, above the commands at 1000 to 1005, so a list of any length
    // cannot clash with them.
    addPresetList (menu, presetFolder);
    menu.addSeparator();
    menu.addItem (idOpenFolder, "Open Preset Folder");
    menu.addItem (idSetFolder, "Set Preset Folder");
}

void NoxMod_PresetFlow::addPresetList (juce::PopupMenu& menu, const juce::String& folderPath)
{
    Rules::addPresetList (menu, folderPath, fileExtension, idFirstPreset, presetPaths);
}

void NoxMod_PresetFlow::handleMenuResult (int id, juce::Component* component)
{
    switch (id)
    {
        case idSave:
        case idSaveAs: savePreset (id, component); return;
        case idCopy:
            // A kind may return no XML; the clipboard then keeps what it holds.
            if (auto xml = createClipboardXml())
                copyToClipboard (xml->toString());
            return;
        case idPaste: pasteFromText (readClipboard()); return;
        case idOpenFolder: openPresetFolder(); return;
        case idSetFolder: choosePresetFolder(); return;
        default: break;
    }

    // Id 1008 gives k = 2, the third listed file. A dismissed menu returns 0, so k is -1006 and
    // nothing is loaded.
    const auto k = id - idFirstPreset;
    if (k >= 0 && k < presetPaths.size())
        loadPresetByIndex (k);
}

void NoxMod_PresetFlow::openPresetFolder()
{
    // A relative or empty path becomes an empty File here and ends in the "not found" notice; the
    // other notice is for a folder that exists but could not be shown.
    const juce::File folder = juce::File::isAbsolutePath (presetFolder) ? juce::File (presetFolder) : juce::File();
    if (folder == juce::File() || ! folder.isDirectory())
        showFolderNotFound();
    else if (! openFolderInBrowser || ! openFolderInBrowser (folder))
        showFolderNotOpened();
}

void NoxMod_PresetFlow::choosePresetFolder()
{
    // Starts one level up, so that the present folder is itself an entry that can be picked.
    const auto start = juce::File::isAbsolutePath (presetFolder) ? juce::File (presetFolder).getParentDirectory()
                                                                : juce::File();
    juce::WeakReference<NoxMod_PresetFlow> self (this);
    chooseFile ("Select Preset Folder", start, {},
                juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                [self] (const juce::File& chosen) {
                    if (auto* h = self.get())
                        h->onFolderChosen (chosen);
                });
}

void NoxMod_PresetFlow::onFolderChosen (const juce::File& chosen)
{
    if (chosen == juce::File() || ! chosen.isDirectory())
        return;
    // Assigned before the call, so an override of presetFolderChanged already sees the new folder.
    // lastSaveFolder is left alone, and a later Save as still starts there if it is set.
    presetFolder = chosen.getFullPathName();
    presetFolderChanged (presetFolder);
}

//==============================================================================
int NoxMod_PresetFlow::neighbourPresetIndex (bool next, const juce::String& currentPath, const juce::String& folderPath)
{
    // Without a current preset both directions lead to the first entry.
    if (currentPath.isEmpty())
        return 0;

    juce::PopupMenu scratch;
    addPresetList (scratch, folderPath);
    const auto n = presetPaths.size();
    if (n == 0)
        return 0;

    // With n = 3, next from i = 2 wraps to 0 and previous from i = 0 wraps to 2. A path that is no
    // longer listed gives i = -1: next then yields 0, and previous yields -2, which wraps to the
    // last entry.
    const auto i = presetPaths.indexOf (currentPath);
    if (next)
        return i + 1 > n - 1 ? 0 : i + 1;
    return i - 1 < 0 ? n - 1 : i - 1;
}

void NoxMod_PresetFlow::stepPreset (bool next)
{
    // Takes the same route as a menu choice, so index 0 of an empty list fails the range check
    // there and loads nothing.
    handleMenuResult (idFirstPreset + neighbourPresetIndex (next, currentPresetPath, presetFolder), nullptr);
}

juce::File NoxMod_PresetFlow::getPresetFileByIndex (int index) const
{
    if (! juce::isPositiveAndBelow (index, presetPaths.size()) || ! juce::File::isAbsolutePath (presetPaths[index]))
        return {};
    const juce::File f (presetPaths[index]);
    // Checked again, since the file may have been deleted or replaced after the list was built.
    return nox::regularfile::isRegularFile (f) ? f : juce::File();
}

void NoxMod_PresetFlow::loadPresetByIndex (int index)
{
    const auto file = getPresetFileByIndex (index);
    if (file == juce::File())
        return;

    // Called only once the file is known to exist, so a vanished file starts no load.
    beginPresetLoad();
    // The destructor pairs endPresetLoad with the call above on every way out, after the refusal
    // notice and also if something throws.
    struct EndLoad
    {
        NoxMod_PresetFlow& flow;
        ~EndLoad() { flow.endPresetLoad(); }
    } endLoad { *this };

    // The path still becomes the current one, so the arrows step past a file
    // that cannot be loaded instead of stopping at it.
    currentPresetPath = file.getFullPathName();
    const auto xml = Rules::parseFileBounded (file);
    if (xml == nullptr || ! loadFileXml (*xml))
        showPresetRefused();
}

//==============================================================================
bool NoxMod_PresetFlow::writePresetFile (const juce::File& file, const juce::String& name)
{
    const auto xml = createFileXml (name);
    // The old file is replaced only by a complete new one.
    const bool written = xml != nullptr && Rules::writeXmlReplacing (*xml, file);
    if (! written)
        showSaveFailed();
    return written;
}

void NoxMod_PresetFlow::savePreset (int id, juce::Component* component)
{
    // Save without a usable current path falls through to the Save as dialog.
    if (id == idSave && currentPresetPath.isNotEmpty() && juce::File::isAbsolutePath (currentPresetPath))
    {
        juce::WeakReference<NoxMod_PresetFlow> self (this);
        // Copied now, so a step to another preset while the question is open does not redirect the
        // write.
        const juce::File target (currentPresetPath);
        askOverwrite (component, [self, target] (bool ok) {
            if (auto* h = self.get(); h != nullptr && ok)
                h->writePresetFile (target, target.getFileNameWithoutExtension());
        });
        return;
    }

    const auto startPath = lastSaveFolder.isNotEmpty() ? lastSaveFolder : presetFolder;
    if (startPath.isEmpty())
    {
        showFolderNotFound();
        return;
    }
    const auto start = juce::File::isAbsolutePath (startPath) ? juce::File (startPath) : juce::File();
    // A dialog started on a folder that does not exist opens on its parent
    // with the folder's name as the file name.
    if (lastSaveFolder.isEmpty())
        nox::folders::createIfMissing (start);
    juce::WeakReference<NoxMod_PresetFlow> self (this);
    chooseFile ("save preset as...", start, "*" + fileExtension,
                juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting,
                [self] (const juce::File& chosen) {
                    if (auto* h = self.get())
                        h->onSaveFileChosen (chosen);
                });
}

void NoxMod_PresetFlow::onSaveFileChosen (const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.getFullPathName().isEmpty())
        return;
    const auto file = Rules::withExtension (chosen, fileExtension);

    if (saveAsNaming == SaveAsNaming::beforeWriting)
    {
        // Has to come first: it sets presetName, which the next line writes into the file.
        makeCurrent (file);
        writePresetFile (file, presetName.toString());
        return;
    }
    // A file that could not be written becomes neither the current preset nor
    // its name.
    if (writePresetFile (file, file.getFileNameWithoutExtension()))
        makeCurrent (file);
}

void NoxMod_PresetFlow::makeCurrent (const juce::File& file)
{
    currentPresetPath = file.getFullPathName();
    lastSaveFolder = file.getParentDirectory().getFullPathName();
    presetName = file.getFileNameWithoutExtension();
}
