#pragma once

#include "gui/modulators/NoxMod_PresetFlow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class NoxMPE_EnvPointsControlField;

// The envelope presets of one modulator unit: ".noxmpe" files in a preset
// folder, listed in a menu, stepped through, saved and loaded, and the
// envelope copied and pasted as XML text.
class NoxMPE_PresetMenuHandler : public NoxMod_PresetFlow
{
public:
    static constexpr juce::int64 maxPresetBytes = NoxMod_PresetFileRules::maxPresetBytes;
    static constexpr int maxListedEntries = NoxMod_PresetFileRules::maxListedEntries;

    explicit NoxMPE_PresetMenuHandler (NoxMPE_EnvPointsControlField& field);
    ~NoxMPE_PresetMenuHandler() override;

    static constexpr const char* loadFailedMessage = "Preset could not be loaded.";

    // Opens the preset menu at the mouse, asynchronously, for the bar.
    void showPresetMenu (juce::Component& bar);
    std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& name);
    // Takes points from XML text; anything but an envelope point tree is refused.
    bool pasteFromText (const juce::String& text) override;

    // Bracket a load or paste as one drawing edit (one undo step); the page
    // that owns the drawing records it.
    virtual void beginDrawingEdit() {}
    virtual void endDrawingEdit() {}

    // An envelope tree as the files and the clipboard carry it: an "mpe" + digit
    // root whose children are all points.
    static bool isEnvelopeXml (const juce::XmlElement& xml);

    // The page's loop speed and sync controls, written into saved files.
    std::function<double()> getFreeRate;
    std::function<int()> getSyncRateId;
    std::function<bool()> getSyncOn;

    NoxMPE_EnvPointsControlField& pointField;
    // The current preset's name, by the name the page and its bar use.
    juce::Value& presetNameValue { presetName };

protected:
    std::unique_ptr<juce::XmlElement> createFileXml (const juce::String& name) override;
    std::unique_ptr<juce::XmlElement> createClipboardXml() override;
    bool loadFileXml (const juce::XmlElement& xml) override;
    void beginPresetLoad() override { beginDrawingEdit(); }
    void endPresetLoad() override { endDrawingEdit(); }

private:
    bool loadFromXml (const juce::XmlElement& xml);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMPE_PresetMenuHandler)
};
