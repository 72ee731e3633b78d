#pragma once

#include "gui/modulators/NoxMod_PresetFileRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The preset menu and files of a modulator page, the same for every kind of
// preset: the menu's commands and its list of files, Save with its overwrite
// question, Save as, stepping through the list, loading a listed file, and
// opening and choosing the preset folder. A kind gives its default folder and
// file extension, the XML its files and the clipboard carry (with its root
// tag) and the rule by which it takes or refuses XML.
class NoxMod_PresetFlow
{
public:
    static constexpr int idSave = 1000, idSaveAs = 1001, idCopy = 1002, idPaste = 1003, idOpenFolder = 1004,
                         idSetFolder = 1005, idFirstPreset = 1006;

    // When Save as makes the chosen file current: before it is written (so
    // even when the write fails), or only once it has been written.
    enum class SaveAsNaming
    {
        beforeWriting,
        onceWritten
    };

    NoxMod_PresetFlow (const juce::String& defaultFolder, const juce::String& extension, SaveAsNaming naming);
    virtual ~NoxMod_PresetFlow();

    // The folder was changed by Set Preset Folder; the page stores it.
    virtual void presetFolderChanged (juce::String folderPath);
    // The notices go to the message window of the editor above the page; a
    // handler that is no component inside an editor shows nothing.
    virtual void showFolderNotFound();
    // The folder exists but no file browser could be started for it.
    virtual void showFolderNotOpened();
    // A preset file could not be written; the old file is kept.
    virtual void showSaveFailed();
    // A listed file held no preset of this kind; nothing was changed.
    virtual void showPresetRefused();

    void buildPresetMenu (juce::PopupMenu& menu);
    void addPresetList (juce::PopupMenu& menu, const juce::String& folderPath);
    // component: what the overwrite question is associated with.
    void handleMenuResult (int id, juce::Component* component);
    int neighbourPresetIndex (bool next, const juce::String& currentPath, const juce::String& folderPath);
    // Loads the previous or next listed file.
    void stepPreset (bool next);
    // The listed file index when it is still a regular file; none otherwise.
    juce::File getPresetFileByIndex (int index) const;
    void loadPresetByIndex (int index);
    void savePreset (int id, juce::Component* component);
    void onSaveFileChosen (const juce::File& chosen);
    void onFolderChosen (const juce::File& chosen);
    // Writes the kind's file XML with the name; reports a failed write.
    bool writePresetFile (const juce::File& file, const juce::String& name);
    // Takes a preset from XML text by the kind's rule; false when refused.
    virtual bool pasteFromText (const juce::String& text) = 0;

    // Platform services, replaced by tests.
    std::function<void (const juce::String&)> copyToClipboard;
    std::function<juce::String()> readClipboard;
    // False when no file browser started.
    std::function<bool (const juce::File&)> openFolderInBrowser;
    // Asks "Overwrite existing file?" without blocking; answers true for OK.
    std::function<void (juce::Component*, std::function<void (bool)>)> askOverwrite;
    // Shows a file chooser (title, start, filter, flags) and hands over the
    // chosen file, or an empty one when cancelled.
    std::function<void (const juce::String&, const juce::File&, const juce::String&, int,
                        std::function<void (const juce::File&)>)>
        chooseFile;

    juce::String presetFolder;
    juce::String currentPresetPath;
    juce::String lastSaveFolder;
    // Full paths of the listed files; entry k belongs to menu id idFirstPreset + k.
    juce::StringArray presetPaths;
    // The current preset's name.
    juce::Value presetName;
    juce::String fileExtension;
    std::unique_ptr<juce::FileChooser> fileChooser;

protected:
    // The XML of a file saved with the name, its root tag the kind's.
    virtual std::unique_ptr<juce::XmlElement> createFileXml (const juce::String& name) = 0;
    // The XML the Copy command puts on the clipboard.
    virtual std::unique_ptr<juce::XmlElement> createClipboardXml() = 0;
    // Applies a file's XML when it passes the kind's rule; false, with
    // nothing changed, otherwise.
    virtual bool loadFileXml (const juce::XmlElement& xml) = 0;
    // A load of a listed file, refused or not, runs between these.
    virtual void beginPresetLoad() {}
    virtual void endPresetLoad() {}

    // The handler as the page component it is a base of, if it is one.
    juce::Component* pageComponent();

private:
    void openPresetFolder();
    void choosePresetFolder();
    void makeCurrent (const juce::File& file);

    const SaveAsNaming saveAsNaming;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NoxMod_PresetFlow)
    JUCE_DECLARE_NON_COPYABLE (NoxMod_PresetFlow)
};
