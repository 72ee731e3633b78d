#pragma once

#include "gui/modulators/NoxPallik_ControlPanel.h"
#include "gui/modulators/NoxPallik_StepPanel.h"
#include "gui/modulators/NoxPallik_StepRows.h"
#include "gui/toolkit/NoxCLAF_Menus.h"

#include <functional>
#include <memory>

// The step-LFO presets of one unit: ".noxpallik3" files with the whole step
// pattern (levels, waves, locks, on/off flags, rates) and the strip's settings,
// saved, listed, loaded, copied and pasted. It owns the page's rows.
class NoxPallik_PresetMenuHandler
{
public:
    static constexpr int idSave = 1000, idSaveAs = 1001, idCopy = 1002, idPaste = 1003, idOpenFolder = 1004,
                         idSetFolder = 1005, idFirstPreset = 1006;

    NoxPallik_PresetMenuHandler();
    virtual ~NoxPallik_PresetMenuHandler();

    virtual void presetFolderChanged (juce::String folderPath);
    virtual void showFolderNotFound();
    // The folder exists but no file browser could be started for it.
    virtual void showFolderNotOpened();
    // A preset file could not be written; the old file is kept.
    virtual void showSaveFailed();
    // A file or clipboard text was no step-LFO preset; nothing was changed.
    virtual void showPresetRefused();

    // Opens the preset menu at the mouse, asynchronously.
    void showPresetMenu();
    void buildPresetMenu (juce::PopupMenu& menu);
    void handleMenuResult (int id);
    void savePreset (int id);
    void onSaveFileChosen (const juce::File& chosen);
    void onFolderChosen (const juce::File& chosen);
    void loadPresetByIndex (int index);
    bool pasteFromText (const juce::String& text);

    juce::ValueTree buildPresetTree (const juce::String& type);
    void applyPresetTree (const juce::ValueTree& tree);
    // A step-LFO tree: a "pallik3" or "pallik" root whose children are either
    // the rows' trees by type or, in older files, five row trees by position.
    static bool isStepLfoXml (const juce::XmlElement& xml);
    // Applies XML that passes isStepLfoXml; false (nothing changed) otherwise.
    bool applyPresetXml (const juce::XmlElement& xml);
    bool writePresetFile (const juce::File& file, const juce::String& name);

    static const juce::StringArray& rowTypes();

    // Platform services, replaced by tests.
    std::function<void (const juce::String&)> copyToClipboard;
    std::function<juce::String()> readClipboard;
    // False when no file browser started.
    std::function<bool (const juce::File&)> openFolderInBrowser;
    std::function<void (juce::Component*, std::function<void (bool)>)> askOverwrite;
    // Shows a file chooser (title, start, filter, flags) and hands over the
    // chosen file, or an empty one when cancelled.
    std::function<void (const juce::String&, const juce::File&, const juce::String&, int,
                        std::function<void (const juce::File&)>)>
        chooseFile;

    juce::SharedResourcePointer<NoxMod2_CLAF_FlatMenu> menuLookHolder;
    juce::String presetFolder { "/Library/Audio/Presets/Noxwerk/NOX-Pallik3" };
    juce::String currentPresetPath;
    juce::String lastSaveFolder;
    juce::StringArray presetPaths;
    juce::Value presetName;
    juce::String fileExtension { ".noxpallik3" };

    NoxPallik_StepPanel stepRow;
    NoxPallik_LockButtonPanel lockRow;
    NoxPallik_StepRatePanel rateRow;
    NoxPallik_StepOnOffPanel onOffRow;
    NoxPallik_ControlPanel controlStrip;

    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    juce::Component* asComponent();

    JUCE_DECLARE_WEAK_REFERENCEABLE (NoxPallik_PresetMenuHandler)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPallik_PresetMenuHandler)
};
