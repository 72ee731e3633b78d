#include "gui/modulators/NoxPallik_PresetMenuHandler.h"

#include "core/RegularFile.h"
#include "gui/modulators/NoxMod_PresetFileRules.h"
#include "gui/toolkit/NoxFolders.h"

namespace Rules = NoxMod_PresetFileRules;

namespace
{
// The attributes a row tree carries; a legacy child must carry one of its row's.
bool carriesRowAttribute (const juce::XmlElement& child, int row)
{
    static const char* const firstNames[] = { "wf_step", "lock_step", "rate_mode1_step", "onoff_step", "spd" };
    static const char* const otherNames[] = { "wf_wave", "lock_step", "rate_mode2_step", "onoff_step", "swing" };
    for (int i = 0; i < child.getNumAttributes(); ++i)
    {
        const auto name = child.getAttributeName (i);
        if (name.startsWith (firstNames[row]) || name.startsWith (otherNames[row]))
            return true;
    }
    return false;
}
} // namespace

NoxPallik_PresetMenuHandler::NoxPallik_PresetMenuHandler()
{
    copyToClipboard = [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); };
    readClipboard = [] { return juce::SystemClipboard::getTextFromClipboard(); };
    openFolderInBrowser = Rules::openDirectory;
    askOverwrite = Rules::askOverwrite;
    chooseFile = [this] (const juce::String& title, const juce::File& start, const juce::String& filter, int flags,
                         std::function<void (const juce::File&)> chosen) {
        fileChooser = std::make_unique<juce::FileChooser> (title, start, filter);
        fileChooser->launchAsync (flags, [chosen] (const juce::FileChooser& chooser) { chosen (chooser.getResult()); });
    };
}

NoxPallik_PresetMenuHandler::~NoxPallik_PresetMenuHandler() = default;

void NoxPallik_PresetMenuHandler::presetFolderChanged (juce::String) {}
void NoxPallik_PresetMenuHandler::showFolderNotFound() {}
void NoxPallik_PresetMenuHandler::showFolderNotOpened() {}
void NoxPallik_PresetMenuHandler::showSaveFailed() {}
void NoxPallik_PresetMenuHandler::showPresetRefused() {}

juce::Component* NoxPallik_PresetMenuHandler::asComponent()
{
    return dynamic_cast<juce::Component*> (this);
}

const juce::StringArray& NoxPallik_PresetMenuHandler::rowTypes()
{
    static const juce::StringArray types { "stepwave", "steplock", "steprate", "steponoff", "numbsliders" };
    return types;
}

//==============================================================================
void NoxPallik_PresetMenuHandler::showPresetMenu()
{
    auto* page = asComponent();
    if (page == nullptr)
        return;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookHolder.get());
    buildPresetMenu (menu);
    const auto mouse = juce::Desktop::getMousePosition();
    auto options = juce::PopupMenu::Options()
                       .withMinimumWidth ((int) (0.12f * (float) page->getWidth()))
                       .withStandardItemHeight ((int) (0.09f * (float) page->getHeight()))
                       .withMaximumNumColumns (16)
                       .withTargetComponent (page)
                       .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });

    juce::WeakReference<NoxPallik_PresetMenuHandler> self (this);
    menu.showMenuAsync (options, [self] (int id) {
        if (auto* h = self.get(); h != nullptr && id > 0)
            h->handleMenuResult (id);
    });
}

void NoxPallik_PresetMenuHandler::buildPresetMenu (juce::PopupMenu& menu)
{
    menu.addItem (idSave, "Save");
    menu.addItem (idSaveAs, "Save as...");
    menu.addItem (idCopy, "Copy to Clipboard");
    menu.addItem (idPaste, "Paste From Clipboard");
    menu.addSeparator();
    Rules::addPresetList (menu, presetFolder, fileExtension, idFirstPreset, presetPaths);
    menu.addSeparator();
    menu.addItem (idOpenFolder, "Open Preset Folder");
    menu.addItem (idSetFolder, "Set Preset Folder");
}

void NoxPallik_PresetMenuHandler::handleMenuResult (int id)
{
    switch (id)
    {
        case idSave:
        case idSaveAs: savePreset (id); return;
        case idCopy:
        {
            auto tree = buildPresetTree ("pallik");
            tree.setProperty ("presetname", presetName.getValue(), nullptr);
            if (auto xml = tree.createXml())
                copyToClipboard (xml->toString());
            return;
        }
        case idPaste: pasteFromText (readClipboard()); return;
        case idOpenFolder:
        {
            const juce::File folder = juce::File::isAbsolutePath (presetFolder) ? juce::File (presetFolder) : juce::File();
            if (folder == juce::File() || ! folder.isDirectory())
                showFolderNotFound();
            else if (! openFolderInBrowser || ! openFolderInBrowser (folder))
                showFolderNotOpened();
            return;
        }
        case idSetFolder:
        {
            const auto start = juce::File::isAbsolutePath (presetFolder) ? juce::File (presetFolder).getParentDirectory()
                                                                        : juce::File();
            juce::WeakReference<NoxPallik_PresetMenuHandler> self (this);
            chooseFile ("Select Preset Folder", start, {},
                        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                        [self] (const juce::File& chosen) {
                            if (auto* h = self.get())
                                h->onFolderChosen (chosen);
                        });
            return;
        }
        default: break;
    }

    const auto k = id - idFirstPreset;
    if (k >= 0 && k < presetPaths.size())
        loadPresetByIndex (k);
}

//==============================================================================
juce::ValueTree NoxPallik_PresetMenuHandler::buildPresetTree (const juce::String& type)
{
    juce::ValueTree tree (type);
    stepRow.writeRowTree();
    tree.appendChild (stepRow.rowTree.createCopy(), nullptr);
    lockRow.writeRowTree();
    tree.appendChild (lockRow.rowTree.createCopy(), nullptr);
    rateRow.writeRowTree();
    tree.appendChild (rateRow.rowTree.createCopy(), nullptr);
    onOffRow.writeRowTree();
    tree.appendChild (onOffRow.rowTree.createCopy(), nullptr);
    controlStrip.writeSettingsTree();
    tree.appendChild (controlStrip.settingsTree.createCopy(), nullptr);
    return tree;
}

void NoxPallik_PresetMenuHandler::applyPresetTree (const juce::ValueTree& tree)
{
    // Children by type; a tree without any typed child is an older file whose
    // rows are known by position only.
    std::array<juce::ValueTree, 5> rows;
    bool anyTyped = false;
    for (int i = 0; i < 5; ++i)
    {
        rows[(size_t) i] = tree.getChildWithName (rowTypes()[i]);
        anyTyped = anyTyped || rows[(size_t) i].isValid();
    }
    if (! anyTyped)
        for (int i = 0; i < 5; ++i)
            rows[(size_t) i] = tree.getChild (i);

    if (rows[0].isValid())
        stepRow.loadRowTree (rows[0].createCopy());
    if (rows[1].isValid())
        lockRow.loadRowTree (rows[1].createCopy());
    if (rows[2].isValid())
        rateRow.loadRowTree (rows[2].createCopy());
    if (rows[3].isValid())
        onOffRow.loadRowTree (rows[3].createCopy());
    if (rows[4].isValid())
        controlStrip.readSettingsTree (rows[4].createCopy());
    presetName = tree.getProperty ("presetname", juce::String()).toString();
}

bool NoxPallik_PresetMenuHandler::isStepLfoXml (const juce::XmlElement& xml)
{
    if (! xml.hasTagName ("pallik3") && ! xml.hasTagName ("pallik"))
        return false;
    const auto n = xml.getNumChildElements();
    if (n == 0)
        return false;

    bool anyTyped = false;
    for (auto* child : xml.getChildIterator())
        anyTyped = anyTyped || rowTypes().contains (child->getTagName());
    if (anyTyped)
        return true;

    // An older file: at most five children, each carrying its row's attributes.
    if (n > 5)
        return false;
    for (int i = 0; i < n; ++i)
        if (! carriesRowAttribute (*xml.getChildElement (i), i))
            return false;
    return true;
}

bool NoxPallik_PresetMenuHandler::applyPresetXml (const juce::XmlElement& xml)
{
    if (! isStepLfoXml (xml))
        return false;
    applyPresetTree (juce::ValueTree::fromXml (xml));
    return true;
}

bool NoxPallik_PresetMenuHandler::pasteFromText (const juce::String& text)
{
    const auto xml = Rules::parseBounded (text);
    if (xml != nullptr && applyPresetXml (*xml))
        return true;
    showPresetRefused();
    return false;
}

void NoxPallik_PresetMenuHandler::loadPresetByIndex (int index)
{
    if (! juce::isPositiveAndBelow (index, presetPaths.size()) || ! juce::File::isAbsolutePath (presetPaths[index]))
        return;
    const juce::File file (presetPaths[index]);
    if (! nox::regularfile::isRegularFile (file))
        return;
    currentPresetPath = file.getFullPathName();
    const auto xml = Rules::parseFileBounded (file);
    if (xml == nullptr || ! applyPresetXml (*xml))
        showPresetRefused();
}

//==============================================================================
bool NoxPallik_PresetMenuHandler::writePresetFile (const juce::File& file, const juce::String& name)
{
    auto tree = buildPresetTree ("pallik3");
    tree.setProperty ("presetname", name, nullptr);
    const auto xml = tree.createXml();
    const bool written = xml != nullptr && Rules::writeXmlReplacing (*xml, file);
    if (! written)
        showSaveFailed();
    return written;
}

void NoxPallik_PresetMenuHandler::savePreset (int id)
{
    if (id == idSave && currentPresetPath.isNotEmpty() && juce::File::isAbsolutePath (currentPresetPath))
    {
        juce::WeakReference<NoxPallik_PresetMenuHandler> self (this);
        const juce::File target (currentPresetPath);
        askOverwrite (asComponent(), [self, target] (bool ok) {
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
    juce::WeakReference<NoxPallik_PresetMenuHandler> self (this);
    chooseFile ("save preset as...", start, "*" + fileExtension,
                juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting,
                [self] (const juce::File& chosen) {
                    if (auto* h = self.get())
                        h->onSaveFileChosen (chosen);
                });
}

void NoxPallik_PresetMenuHandler::onSaveFileChosen (const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.getFullPathName().isEmpty())
        return;
    const auto file = Rules::withExtension (chosen, fileExtension);
    currentPresetPath = file.getFullPathName();
    lastSaveFolder = file.getParentDirectory().getFullPathName();
    presetName = file.getFileNameWithoutExtension();
    writePresetFile (file, presetName.toString());
}

void NoxPallik_PresetMenuHandler::onFolderChosen (const juce::File& chosen)
{
    if (chosen == juce::File() || ! chosen.isDirectory())
        return;
    presetFolder = chosen.getFullPathName();
    presetFolderChanged (presetFolder);
}
