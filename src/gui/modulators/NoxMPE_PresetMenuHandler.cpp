#include "gui/modulators/NoxMPE_PresetMenuHandler.h"

#include "core/RegularFile.h"
#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "gui/modulators/NoxMod_PresetFileRules.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/NoxFolders.h"

namespace Rules = NoxMod_PresetFileRules;

NoxMPE_PresetMenuHandler::NoxMPE_PresetMenuHandler (NoxMPE_EnvPointsControlField& field) : pointField (field)
{
    pointField.presetName.referTo (presetNameValue);

    copyToClipboard = [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); };
    readClipboard = [] { return juce::SystemClipboard::getTextFromClipboard(); };
    openFolderInBrowser = Rules::openDirectory;
    askOverwrite = Rules::askOverwrite;
}

NoxMPE_PresetMenuHandler::~NoxMPE_PresetMenuHandler() = default;

void NoxMPE_PresetMenuHandler::presetFolderChanged (juce::String) {}
void NoxMPE_PresetMenuHandler::showFolderNotFound() {}
void NoxMPE_PresetMenuHandler::showFolderNotOpened() {}
void NoxMPE_PresetMenuHandler::showSaveFailed() {}
void NoxMPE_PresetMenuHandler::showLoadFailed() {}

//==============================================================================
void NoxMPE_PresetMenuHandler::showPresetMenu (juce::Component& bar)
{
    if (NoxEditorAccess::of (bar) == nullptr)
        return;

    auto* page = dynamic_cast<juce::Component*> (this);
    if (page == nullptr)
        page = bar.getParentComponent();
    const auto pageW = page != nullptr ? page->getWidth() : bar.getWidth();
    const auto pageH = page != nullptr ? page->getHeight() : bar.getHeight();

    juce::PopupMenu menu;
    buildPresetMenu (menu);
    const auto mouse = juce::Desktop::getMousePosition();
    auto options = juce::PopupMenu::Options()
                       .withMinimumWidth ((int) (0.075 * pageW))
                       .withStandardItemHeight ((int) (0.093 * pageH))
                       .withMaximumNumColumns (16)
                       .withTargetComponent (&bar)
                       .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });

    juce::WeakReference<NoxMPE_PresetMenuHandler> self (this);
    juce::Component::SafePointer<juce::Component> target (page);
    menu.showMenuAsync (options, [self, target] (int id) {
        if (auto* h = self.get(); h != nullptr && id > 0)
            h->handleMenuResult (id, target.getComponent());
    });
}

void NoxMPE_PresetMenuHandler::buildPresetMenu (juce::PopupMenu& menu)
{
    menu.addItem (idSave, "Save");
    menu.addItem (idSaveAs, "Save as...");
    menu.addItem (idCopy, "Copy to Clipboard");
    menu.addItem (idPaste, "Paste From Clipboard");
    menu.addSeparator();
    addPresetList (menu, presetFolder);
    menu.addSeparator();
    menu.addItem (idOpenFolder, "Open Preset Folder");
    menu.addItem (idSetFolder, "Set Preset Folder");
}

void NoxMPE_PresetMenuHandler::addPresetList (juce::PopupMenu& menu, const juce::String& folderPath)
{
    Rules::addPresetList (menu, folderPath, fileExtension, idFirstPreset, presetPaths);
}

void NoxMPE_PresetMenuHandler::handleMenuResult (int id, juce::Component* component)
{
    switch (id)
    {
        case idSave:
        case idSaveAs: savePreset (id, component); return;
        case idCopy:
            if (auto xml = createPresetXml (presetNameValue.toString()))
                copyToClipboard (xml->toString());
            return;
        case idPaste: pasteFromText (readClipboard()); return;
        case idOpenFolder:
        {
            const juce::File folder = presetFolder.isNotEmpty() && juce::File::isAbsolutePath (presetFolder)
                                          ? juce::File (presetFolder)
                                          : juce::File();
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
            fileChooser = std::make_unique<juce::FileChooser> ("Select Preset Folder", start);
            juce::WeakReference<NoxMPE_PresetMenuHandler> self (this);
            fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                      [self] (const juce::FileChooser& chooser) {
                                          if (auto* h = self.get())
                                              h->onFolderChosen (chooser.getResult());
                                      });
            return;
        }
        default: break;
    }

    const auto k = id - idFirstPreset;
    if (k >= 0 && k < presetPaths.size())
        loadPresetByIndex (k);
}

int NoxMPE_PresetMenuHandler::neighbourPresetIndex (bool next, const juce::String& currentPath, const juce::String& folderPath)
{
    if (currentPath.isEmpty())
        return 0;

    juce::PopupMenu scratch;
    addPresetList (scratch, folderPath);
    const auto n = presetPaths.size();
    if (n == 0)
        return 0;

    const auto i = presetPaths.indexOf (currentPath);
    if (next)
        return i + 1 > n - 1 ? 0 : i + 1;
    return i - 1 < 0 ? n - 1 : i - 1;
}

void NoxMPE_PresetMenuHandler::stepPreset (bool next)
{
    handleMenuResult (idFirstPreset + neighbourPresetIndex (next, currentPresetPath, presetFolder), nullptr);
}

juce::File NoxMPE_PresetMenuHandler::getPresetFileByIndex (int index) const
{
    if (! juce::isPositiveAndBelow (index, presetPaths.size()) || ! juce::File::isAbsolutePath (presetPaths[index]))
        return {};
    const juce::File f (presetPaths[index]);
    return nox::regularfile::isRegularFile (f) ? f : juce::File();
}

std::unique_ptr<juce::XmlElement> NoxMPE_PresetMenuHandler::parseBounded (const juce::String& text)
{
    return Rules::parseBounded (text);
}

bool NoxMPE_PresetMenuHandler::isEnvelopeXml (const juce::XmlElement& xml)
{
    const auto tag = xml.getTagName();
    if (tag.length() != 4 || ! tag.startsWith ("mpe") || ! juce::CharacterFunctions::isDigit (tag[3]))
        return false;
    for (auto* child : xml.getChildIterator())
    {
        const auto type = child->getTagName();
        if (! type.startsWith ("poinst") || ! type.substring (6).containsOnly ("0123456789") || type.length() == 6)
            return false;
    }
    return true;
}

bool NoxMPE_PresetMenuHandler::loadFromXml (const juce::XmlElement& xml)
{
    if (! isEnvelopeXml (xml))
        return false;
    if (xml.getNumChildElements() > 0)
        pointField.loadPointTree (juce::ValueTree::fromXml (xml));
    return true;
}

void NoxMPE_PresetMenuHandler::loadPresetByIndex (int index)
{
    const auto file = getPresetFileByIndex (index);
    if (file == juce::File())
        return;

    beginDrawingEdit();
    struct EndEdit
    {
        NoxMPE_PresetMenuHandler& handler;
        ~EndEdit() { handler.endDrawingEdit(); }
    } endEdit { *this };

    currentPresetPath = file.getFullPathName();

    // The path still becomes the current one, so the arrows step past a file
    // that cannot be loaded instead of stopping at it.
    const auto xml = Rules::parseFileBounded (file);
    if (xml == nullptr || ! loadFromXml (*xml))
    {
        showLoadFailed();
        return;
    }
    presetNameValue = xml->getStringAttribute ("presetname");
}

bool NoxMPE_PresetMenuHandler::pasteFromText (const juce::String& text)
{
    const auto xml = parseBounded (text);
    if (xml == nullptr || xml->getNumChildElements() == 0)
        return false;
    beginDrawingEdit();
    const bool loaded = loadFromXml (*xml);
    endDrawingEdit();
    return loaded;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> NoxMPE_PresetMenuHandler::createPresetXml (const juce::String& presetName)
{
    pointField.buildPointTree();
    auto xml = pointField.pointTree.createXml();
    if (xml != nullptr)
        xml->setAttribute ("presetname", presetName);
    return xml;
}

bool NoxMPE_PresetMenuHandler::writePresetFile (const juce::File& file, const juce::String& presetName)
{
    auto xml = createPresetXml (presetName);
    bool written = false;
    if (xml != nullptr)
    {
        xml->setAttribute ("loopspd_free", getFreeRate != nullptr ? getFreeRate() : 0.0);
        xml->setAttribute ("loopspd_sync", getSyncRateId != nullptr ? getSyncRateId() : 0);
        xml->setAttribute ("syncstate", getSyncOn != nullptr && getSyncOn() ? "1" : "0");

        // The old file is replaced only by a complete new one.
        written = Rules::writeXmlReplacing (*xml, file);
    }
    if (! written)
        showSaveFailed();
    return written;
}

void NoxMPE_PresetMenuHandler::savePreset (int id, juce::Component* component)
{
    if (id == idSave && currentPresetPath.isNotEmpty() && juce::File::isAbsolutePath (currentPresetPath))
    {
        juce::WeakReference<NoxMPE_PresetMenuHandler> self (this);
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
    fileChooser = std::make_unique<juce::FileChooser> ("save preset as...", start, "*" + fileExtension);
    juce::WeakReference<NoxMPE_PresetMenuHandler> self (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [self] (const juce::FileChooser& chooser) {
                                  if (auto* h = self.get())
                                      h->onSaveFileChosen (chooser.getResult());
                              });
}

void NoxMPE_PresetMenuHandler::onSaveFileChosen (const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.getFullPathName().isEmpty())
        return;

    const auto file = Rules::withExtension (chosen, fileExtension);

    // A file that could not be written becomes neither the current preset nor
    // its name.
    if (! writePresetFile (file, file.getFileNameWithoutExtension()))
        return;
    currentPresetPath = file.getFullPathName();
    lastSaveFolder = file.getParentDirectory().getFullPathName();
    presetNameValue = file.getFileNameWithoutExtension();
}

void NoxMPE_PresetMenuHandler::onFolderChosen (const juce::File& chosen)
{
    if (chosen == juce::File() || ! chosen.isDirectory())
        return;
    presetFolder = chosen.getFullPathName();
    presetFolderChanged (presetFolder);
}
