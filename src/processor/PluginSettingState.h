#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

// Per-user preferences kept in the settings file (preset folders, window
// size, zoom and resize options, the MIDI input key map), plus the preset name
// and the two flags of the state loader.
class PluginSettingState : public juce::ValueTree::Listener
{
public:
    PluginSettingState();
    ~PluginSettingState() override;

    void loadSettings();
    void saveSettings();
    void markPresetModified();
    void choosePresetFolder();

    void setResizeWidthMode (bool on);
    void setResizeRightCorner (bool on);
    void setWindowScaleFactor (float factor);
    std::pair<int, int> getWindowSize() const;
    void setWindowSize (int width, int height);

    // The preset shown by the preset bar, and the archive it was loaded from or
    // saved to (empty for none). The name is also read and written by the
    // host's state calls, which a host may make on a thread of its own while the
    // plug-in's timers run on the message thread: those go through the lock.
    void setPresetName (const juce::String& name)
    {
        const juce::ScopedLock sl (presetNameLock);
        presetName = name;
    }
    juce::String getPresetNameText() const
    {
        const juce::ScopedLock sl (presetNameLock);
        return presetName.toString();
    }
    void setCurrentPresetPath (const juce::String& path) { currentPresetPath = path; }
    const juce::String& getCurrentPresetPath() const noexcept { return currentPresetPath; }

    // Options of the settings file, exposed so tests and tools can find it.
    static juce::PropertiesFile::Options settingsFileOptions();
    juce::File getSettingsFile() const;

    // Replaces the folder dialog; tests install one that answers at once. It is
    // given the dialog's title and start folder and calls back with the chosen
    // folder, or with an invalid File when cancelled.
    using FolderChooserFunction = std::function<void (const juce::String& title, const juce::File& start, std::function<void (const juce::File&)> done)>;
    FolderChooserFunction folderChooserFunction;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { saveSettings(); }

    juce::ApplicationProperties settingsStore;
    bool openGlOn = false;
    juce::String lastPresetFolder;
    juce::String currentPresetPath;
    juce::Value presetName { juce::var ("Preset") };
    juce::CriticalSection presetNameLock;
    juce::Value presetFolder;
    juce::String pallikPresetFolder;
    juce::String corvelPresetFolder;
    int windowWidth = 838;
    int windowHeight = 497;
    int defaultWindowWidth = 838;
    int defaultWindowHeight = 497;
    float windowScaleFactor = 1.0f;
    bool resizeRightCorner = true;
    bool resizeWidthMode = false;
    juce::String rootTag { "NOXDRAV2" };
    std::atomic<bool> firstRestorePending { true };
    std::atomic<bool> stateLoading { false };
    juce::ValueTree midiMapTree { "MidiMapState" };
    std::unique_ptr<juce::FileChooser> folderChooser;

    static constexpr float minScaleFactor = 0.4f;
    static constexpr float maxScaleFactor = 8.0f;

private:
    static juce::File documentsFolder();
    static float clampScale (float s);

    bool listening = false;
    // Set by loadSettings when the framework may read the settings file.
    bool settingsFileUsable = false;

    JUCE_DECLARE_NON_COPYABLE (PluginSettingState)
};
