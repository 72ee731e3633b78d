#pragma once

#include "gui/modulators/NoxMod_PresetFileRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class NoxMPE_EnvPointsControlField;

// The envelope presets of one modulator unit: ".noxmpe" files in a preset
// folder, listed in a menu, stepped through, saved and loaded, and the
// envelope copied and pasted as XML text.
class NoxMPE_PresetMenuHandler
{
public:
    static constexpr int idSave = 1000, idSaveAs = 1001, idCopy = 1002, idPaste = 1003, idOpenFolder = 1004,
                         idSetFolder = 1005, idFirstPreset = 1006;
    static constexpr juce::int64 maxPresetBytes = NoxMod_PresetFileRules::maxPresetBytes;
    static constexpr int maxListedEntries = NoxMod_PresetFileRules::maxListedEntries;

    explicit NoxMPE_PresetMenuHandler (NoxMPE_EnvPointsControlField& field);
    virtual ~NoxMPE_PresetMenuHandler();

    virtual void presetFolderChanged (juce::String folderPath);
    virtual void showFolderNotFound();
    // The folder exists but no file browser could be started for it.
    virtual void showFolderNotOpened();
    // A preset file could not be written; the old file is kept.
    virtual void showSaveFailed();
    // A chosen preset file holds no envelope (unreadable, too large, not XML or
    // another kind of XML); the current envelope is kept.
    virtual void showLoadFailed();

    static constexpr const char* loadFailedMessage = "Preset could not be loaded.";

    // Opens the preset menu at the mouse, asynchronously, for the bar.
    void showPresetMenu (juce::Component& bar);
    void buildPresetMenu (juce::PopupMenu& menu);
    void addPresetList (juce::PopupMenu& menu, const juce::String& folderPath);
    void handleMenuResult (int id, juce::Component* component);
    int neighbourPresetIndex (bool next, const juce::String& currentPath, const juce::String& folderPath);
    // The arrows: loads the previous or next listed file.
    void stepPreset (bool next);
    void loadPresetByIndex (int index);
    juce::File getPresetFileByIndex (int index) const;
    void savePreset (int id, juce::Component* component);
    void onSaveFileChosen (const juce::File& chosen);
    std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& presetName);
    // Takes points from XML text; anything but an envelope point tree is refused.
    bool pasteFromText (const juce::String& text);
    void onFolderChosen (const juce::File& chosen);

    // Bracket a load or paste as one drawing edit (one undo step); the page
    // that owns the drawing records it.
    virtual void beginDrawingEdit() {}
    virtual void endDrawingEdit() {}

    // An envelope tree as the files and the clipboard carry it: an "mpe" + digit
    // root whose children are all points.
    static bool isEnvelopeXml (const juce::XmlElement& xml);

    // Platform services, replaced by tests.
    std::function<void (const juce::String&)> copyToClipboard;
    std::function<juce::String()> readClipboard;
    // False when no file browser started.
    std::function<bool (const juce::File&)> openFolderInBrowser;
    // Asks "Overwrite existing file?" without blocking; answers true for OK.
    std::function<void (juce::Component*, std::function<void (bool)>)> askOverwrite;

    // The page's loop speed and sync controls, written into saved files.
    std::function<double()> getFreeRate;
    std::function<int()> getSyncRateId;
    std::function<bool()> getSyncOn;

    NoxMPE_EnvPointsControlField& pointField;
    juce::String presetFolder { "/Library/Audio/Presets/Noxwerk/NOX-CORVEL2" };
    juce::String currentPresetPath;
    juce::String lastSaveFolder;
    juce::StringArray presetPaths;
    juce::Value presetNameValue;
    juce::String fileExtension { ".noxmpe" };
    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    bool writePresetFile (const juce::File& file, const juce::String& presetName);
    bool loadFromXml (const juce::XmlElement& xml);
    static std::unique_ptr<juce::XmlElement> parseBounded (const juce::String& text);

    JUCE_DECLARE_WEAK_REFERENCEABLE (NoxMPE_PresetMenuHandler)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMPE_PresetMenuHandler)
};
