// The editor's numbered commands: the main menu, preset files, the preset
// browser and stepping, file drops, the clipboard and the snapshot copy menus.
// Everything here runs on the message thread; popups and dialogs are
// asynchronous and their callbacks do nothing once the editor is gone.
#include "gui/editor/PluginEditor.h"

#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/toolkit/NoxFolders.h"
#include "processor/PluginProcessor.h"

using Editor = Noxdrav2AudioProcessorEditor;

juce::String Editor::getAboutText()
{
    return juce::String ("NOX-DRAV2 by Noxwerk, 2026") + "\n" + " " + "\n"
           + "VST is a trademark of Steinberg Media Technologies GmbH" + "\n" + "Audio Units is a trademark of Apple Inc";
}

//==============================================================================
void Editor::handleMenuResult (int result)
{
    auto& p = *pluginProcessor;

    // Preset entries use result numbers from 1 up to just below firstCommandId. Zero, which JUCE
    // reports for a dismissed menu, fails this test.
    if (result >= 1 && result < firstCommandId)
    {
        // An empty File means there is no preset to load for this number, so neither the load nor
        // the timer below is started.
        const auto file = getPresetFileByIndex (result);
        if (file == juce::File())
            return;
        loadPresetFile (file.getFullPathName());
        // loadPresetFile reports no result, so this timer is started whether or not the state was
        // applied.
        startTimer (midiThruTimer, midiThruAfterPresetDelayMs);
        return;
    }

    if (result >= firstZoomCommand && result <= lastZoomCommand)
    {
        applyZoomCommand (result);
        return;
    }

    switch (result)
    {
        // False saves straight to the current preset path if there is one; true, in the next case,
        // goes to the file dialog even then.
        case savePresetCommand:         savePreset (false); break;
        case savePresetAsCommand:       savePreset (true); break;
        case initializeCommand:         initializeAllParameters(); break;
        case setPresetFolderCommand:    p.choosePresetFolder(); break;
        case openPresetFolderCommand:   openPresetFolder(); break;
        case visitHomePageCommand:      services.openUrl (homePageLink.getURL()); break;
        case manualPageCommand:         services.openUrl (manualPageLink.getURL()); break;
        case bugReportCommand:          services.openUrl (contactPageLink.getURL()); break;
        case aboutCommand:              showMessage (getAboutText()); break;
        case resetWindowSizeCommand:    resetWindowSize(); break;
        case copyToClipboardCommand:    copyStateToClipboard(); break;
        case pasteFromClipboardCommand: pasteStateFromClipboard(); break;
        case cornerResizerCommand:
            // The corner stays either way; the flag decides whether sizes are stored.
            p.resizeRightCorner = ! p.resizeRightCorner;
            // The flag is flipped before this call so that the new value is the one written.
            p.saveSettings();
            resized();
            break;
        case wideModeCommand:           toggleWideMode(); break;
        default:                        break;
    }
}

void Editor::initializeAllParameters()
{
    auto& p = *pluginProcessor;
    for (auto& block : p.seqBlockData)
        block.initialiseAllSnapshots();
    p.resetAllParameters();
    p.setPresetName ("init*");
    // With the path cleared, the next plain Save finds no current preset and opens the file dialog
    // instead of overwriting the preset that was loaded before the reset.
    p.setCurrentPresetPath ({});
}

void Editor::openPresetFolder()
{
    // An unset folder is ignored without a message; a folder that is set but is not an existing
    // directory ends in the not-found message below.
    const auto setting = pluginProcessor->presetFolder.toString();
    if (setting.isEmpty())
        return;
    // The setting comes from a file anyone can edit: only an existing directory
    // is opened, and never by running the path.
    const auto folder = folderFromSetting (setting);
    if (folder != juce::File() && folder.isDirectory())
    {
        // The opener is a replaceable callback, so it is tested before the call. A missing
        // callback and one that returns false lead to the same message.
        if (! services.openFolder || ! services.openFolder (folder))
            showMessage (presetFolderNotOpenedMessage);
        return;
    }
    showPresetFolderNotFoundMessage();
}

void Editor::applyZoomCommand (int commandId)
{
    auto& p = *pluginProcessor;
    const float zoom = zoomForCommand (commandId);
    const float wide = p.resizeWidthMode ? wideModeFactor : 1.0f;
    // Wide mode stretches the width only, and the casts drop fractions. With the default 960 x 605
    // base, a zoom of 1.5 in wide mode gives 960 * 1.5 * 1.5 = 2160 by 605 * 1.5 = 907.5, cut to
    // 907.
    setOwnSize ((int) ((float) baseWidth * zoom * wide), (int) ((float) baseHeight * zoom));
    // The size is requested even when the zoom is the stored one, so picking the current zoom
    // again still asks for its exact size. Only a real change writes the settings.
    if (zoom != p.windowScaleFactor)
    {
        p.windowScaleFactor = zoom;
        p.saveSettings();
    }
}

void Editor::toggleWideMode()
{
    auto& p = *pluginProcessor;
    // The sequencer page first, as a click on its tab would.
    if (mainPanel != nullptr)
        for (auto* child : mainPanel->getChildren())
            if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (child))
                tabs->setCurrentTabIndex (0, true);

    // The flag has to change before applyWindowSize, which derives the new size from the stored
    // mode.
    p.resizeWidthMode = ! p.resizeWidthMode;
    p.saveSettings();
    applyWindowSize();
    // JUCE calls resized by itself only when the size really changes, so this call lays the
    // children out even if the new bounds equal the old ones.
    resized();
}

void Editor::showMainMenu (juce::Component* target)
{
    popupMainMenu (getLocalBounds(), target, pluginProcessor->resizeRightCorner, pluginProcessor->resizeWidthMode);
}

//==============================================================================
std::unique_ptr<juce::FileChooser> Editor::createPresetSaveChooser (const juce::File& startFolder) const
{
    // The last argument asks for the platform's own file dialog.
    return std::make_unique<juce::FileChooser> ("save preset as...", startFolder, "*.noxpreset; *.zip", true);
}

void Editor::savePreset (bool saveAs)
{
    auto& p = *pluginProcessor;
    const auto current = p.getCurrentPresetPath();
    // A plain Save with a known path writes at once without a dialog. A path that gives no usable
    // File is reported just like a failed write.
    if (! saveAs && current.isNotEmpty())
    {
        const auto file = folderFromSetting (current);
        if (file == juce::File() || ! writePresetArchive (nox::presetarchive::targetForCurrentPreset (file)))
            showMessage (presetSaveFailedMessage);
        return;
    }

    // The folder of the last save wins over the general preset folder. Only the general folder is
    // created on demand below; a remembered one is used as it is.
    const auto start = p.lastPresetFolder.isNotEmpty() ? p.lastPresetFolder : p.presetFolder.toString();
    // A dialog started on a folder that does not exist opens on its parent with
    // the folder's name as the file name, and the preset would land beside the
    // folder the browser lists.
    if (p.lastPresetFolder.isEmpty())
        nox::folders::createIfMissing (folderFromSetting (start));
    // The chooser is a member because an asynchronous JUCE dialog needs its FileChooser to outlive
    // this call. Assigning a new one destroys the chooser of an earlier save.
    saveChooser = createPresetSaveChooser (folderFromSetting (start));
    const int chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::warnAboutOverwriting;
    // A SafePointer turns null when its component is deleted, which is what the callback tests
    // before it touches the editor.
    juce::Component::SafePointer<Editor> safe (this);
    if (services.launchSaveChooser)
        services.launchSaveChooser (*saveChooser, chooserFlags, [safe] (const juce::File& chosen) {
            if (safe != nullptr)
                safe->onPresetSaveFileChosen (chosen);
        });
}

void Editor::onPresetSaveFileChosen (const juce::File& chosen)
{
    // A cancelled dialog delivers an empty File; returning here leaves the folder, name and path
    // as they were.
    if (chosen == juce::File() || chosen.getFullPathName().isEmpty())
        return;

    const auto target = nox::presetarchive::targetForChosenFile (chosen);
    const auto folder = target.archiveFile.getParentDirectory();
    if (! folder.isDirectory())
        folder.createDirectory();

    // The chosen folder is part of the state written into the archive.
    auto& p = *pluginProcessor;
    // The new folder must be set before writePresetArchive builds the state, so the old value is
    // kept here to be put back if the write fails.
    const auto previousFolder = p.lastPresetFolder;
    p.lastPresetFolder = target.entryFile.getParentDirectory().getFullPathName();
    if (! writePresetArchive (target))
    {
        p.lastPresetFolder = previousFolder;
        showMessage (presetSaveFailedMessage);
        return;
    }
    // Set only after a successful write. From now on a plain Save finds this path and skips the
    // dialog.
    p.setCurrentPresetPath (target.archiveFile.getFullPathName());
}

bool Editor::writePresetArchive (const nox::presetarchive::SaveTarget& target)
{
    auto& p = *pluginProcessor;
    // Without a state there is nothing to pack, and the caller shows the failure message.
    auto xml = p.createStateXml();
    if (xml == nullptr)
        return false;
    // The name goes into this XML first, while the processor keeps its old name until the file is
    // written.
    xml->setAttribute ("presetName", target.presetName);

    const auto archive = nox::presetarchive::buildArchive (xml->toString(), target.entryFile.getFileName());
    const auto& write = services.replaceFileWithData;
    // The tests run left to right, so an empty archive is never handed to the writer and an unset
    // writer is never called.
    if (archive.isEmpty() || ! write || ! write (target.archiveFile, archive))
        return false;

    p.setPresetName (target.presetName);
    return true;
}

void Editor::loadPresetFile (const juce::String& path)
{
    auto& p = *pluginProcessor;
    const auto file = folderFromSetting (path);
    // Each step guards the next: a usable path, a readable first entry, an accepted state. If one
    // fails, the current preset path stays as it was.
    if (file != juce::File())
        if (const auto text = nox::presetarchive::readFirstEntryText (file))
            // Only an archive whose state was applied becomes the current preset,
            // so a later Save never writes over somebody else's archive.
            if (p.loadStateFromText (*text))
                p.setCurrentPresetPath (file.getFullPathName());

    // This stands outside the nested tests and so runs after a failed load too. Starting a timer
    // that is already running restarts its delay, so quick preset steps lead to one reload after
    // the last of them.
    startTimer (envelopeReloadTimer, envelopeReloadDelayMs);
}

//==============================================================================
void Editor::showPresetBrowser (juce::Component* target)
{
    popupPresetBrowser (getLocalBounds(), target, pluginProcessor->presetFolder.toString(),
                        pluginProcessor->getCurrentPresetPath());
}

void Editor::selectNeighbourPreset (bool next)
{
    const auto folder = pluginProcessor->presetFolder.toString();
    if (folder.isEmpty())
        return;
    // The index counts from 1, like the preset entries of the menu. With three presets, 1 to 3 are
    // accepted, while 0 and 4 do nothing.
    const int index = getNeighbourPresetIndex (next, folderFromSetting (folder), pluginProcessor->getCurrentPresetPath());
    // Going through the menu handler gives stepping the same load and timer as a menu pick. It
    // relies on preset numbers staying below firstCommandId.
    if (index >= 1 && index <= presetPaths.size())
        handleMenuResult (index);
}

//==============================================================================
bool Editor::isInterestedInFileDrag (const juce::StringArray&)
{
    // Every drag is accepted here; filesDropped does the filtering, so an unsuitable file is
    // simply ignored on release.
    return true;
}

void Editor::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;
    // Only the first file counts, and only an exact ".zip".
    const auto file = folderFromSetting (files[0]);
    // The extension is the part from the last dot on, so "pad.noxpreset.zip" passes, and the
    // comparison is case-sensitive, so "pad.ZIP" does not.
    if (file != juce::File() && file.getFileExtension() == ".zip")
        loadPresetFile (file.getFullPathName());
}

void Editor::copyStateToClipboard()
{
    if (services.copyTextToClipboard)
        services.copyTextToClipboard (pluginProcessor->getStateAsText());
}

void Editor::pasteStateFromClipboard()
{
    // The clipboard may hold anything: the processor screens and checks the
    // text as it does a host's state; oversized text is not even looked at.
    const auto text = services.getTextFromClipboard ? services.getTextFromClipboard() : juce::String();
    // The limit is the one for an archive entry and is measured in UTF-8 bytes, not characters: an
    // accented letter can count as two.
    if (text.isNotEmpty() && (juce::int64) text.getNumBytesAsUTF8() <= nox::presetarchive::maxEntrySize)
        if (pluginProcessor->loadStateFromText (text))
            startTimer (envelopeReloadTimer, envelopeReloadDelayMs);
    // Runs after a rejected paste as well, and uses the 50 ms interval rather than the regular 500
    // ms one.
    startTimer (scaleNamesTimer, scaleNamesFastIntervalMs);
}

//==============================================================================
void Editor::showChainerSnapshotCopyMenu (int sourceSnapshot, juce::Component* button)
{
    // Snapshots are numbered from 0 to 7 in the code; anything else opens no menu.
    if (! juce::isPositiveAndBelow (sourceSnapshot, 8))
        return;
    showMenuForCommands (buildChainerSnapshotCopyMenu (sourceSnapshot),
                         snapshotCopyMenuOptions (layout.whole.getWidth(), button),
                         [sourceSnapshot] (NoxMainMenuHandler& handler, int result) {
                             auto* editor = dynamic_cast<Editor*> (&handler);
                             // Items 1 to 8 stand for snapshots 0 to 7. For source 2 the item 3 is
                             // the source itself and is skipped, and 0 from a dismissed menu fails
                             // the range test.
                             if (editor != nullptr && result >= 1 && result <= 8 && result != sourceSnapshot + 1)
                                 editor->getPluginProcessor()->copyChainerSnapshot (sourceSnapshot, result - 1);
                         });
}

void Editor::showBlockSnapshotCopyMenu (int sourceBlock, int sourceSnapshot, juce::Component* button)
{
    if (! juce::isPositiveAndBelow (sourceBlock, 8) || ! juce::isPositiveAndBelow (sourceSnapshot, 8))
        return;
    showMenuForCommands (buildBlockSnapshotCopyMenu (sourceSnapshot),
                         snapshotCopyMenuOptions (layout.whole.getWidth(), button),
                         [sourceBlock, sourceSnapshot] (NoxMainMenuHandler& handler, int result) {
                             auto* editor = dynamic_cast<Editor*> (&handler);
                             // The result packs both targets as block * 10 + snapshot + 1, so 37
                             // means block 3, snapshot 6. A dismissed menu gives 0, which becomes
                             // snapshot -1 and is rejected by the range test below.
                             const int block = result / 10, snapshot = result % 10 - 1;
                             if (editor != nullptr && juce::isPositiveAndBelow (block, 8)
                                 && juce::isPositiveAndBelow (snapshot, 8))
                                 editor->getPluginProcessor()->copyBlockSnapshot (sourceBlock, sourceSnapshot, block,
                                                                                  snapshot);
                         });
}
