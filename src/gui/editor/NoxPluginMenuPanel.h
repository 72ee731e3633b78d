#pragma once

#include "gui/toolkit/NoxCLAF_FlatButtons.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"

#include <array>

class NoxPluginMenuPanel;

// The question "Save" opens in a call-out under the preset bar: overwrite the
// current preset or save it under a new name.
class NoxOverWritePresetWndw : public NoxDRAV2_GuiBase
{
public:
    NoxOverWritePresetWndw (NoxPluginMenuPanel* ownerBar, const juce::String& text, juce::Colour background,
                            juce::Colour textColour, juce::Colour c3, juce::Colour c4, juce::Colour c5, juce::Colour c6);

    struct Layout
    {
        juce::Rectangle<int> text;
        std::array<juce::Rectangle<int>, 2> buttons;
    };
    static Layout computeLayout (int width, int height);

    ~NoxOverWritePresetWndw() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override {}

    // Choice 0 saves over the current preset, 1 saves under a new name; then the
    // call-out closes.
    void onChoice (juce::Button& button);

    juce::Font getTextFont() const;

    juce::SharedResourcePointer<NoxCLAF_FlatButton> flatLookAndFeel;
    juce::Rectangle<int> textRect;
    juce::Array<juce::Rectangle<int>> buttonRects;
    juce::String messageText;
    juce::Colour backgroundColourValue, textColour;
    juce::Colour furtherColours[4];
    juce::TextButton overwriteButton { "Overwrite" }, saveAsNewButton { "Save as new" };
    juce::Component::SafePointer<NoxPluginMenuPanel> owner;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxOverWritePresetWndw)
};

// The preset bar in the main panel's tab row: version, "Menu", the preset name
// with the stepping arrows, "Save", "Save as", "Undo", "Redo" and the "Midi
// Thru" switch.
class NoxPluginMenuPanel : public NoxDRAV2_GuiBase
{
public:
    NoxPluginMenuPanel();
    ~NoxPluginMenuPanel() override;

    static constexpr const char* versionText = "ver 1.6.5";
    static constexpr const char* overwriteQuestion = "Overwrite existing file?";

    // The rectangles of one layout, in the order the buttons are given them:
    // version, Menu, Preset, previous, next, Save, Save as, Undo, Redo, Midi Thru.
    struct Layout
    {
        juce::Rectangle<int> inner;
        std::array<juce::Rectangle<int>, 10> buttons;
    };
    static Layout computeLayout (int width, int height);
    void layoutButtons();

    // Shows the processor's preset name on the "Preset" button and follows it.
    void bindPresetName (juce::Value& name);

    void valueChanged (juce::Value&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The size of the overwrite window and where its call-out points (in the
    // bar's parent), for a bar of the given width.
    juce::Rectangle<int> getOverwriteCalloutTarget() const;
    juce::Point<int> getOverwriteWindowSize() const;
    void showOverwriteCallout();

    juce::SharedResourcePointer<NoxCLAF_PresetButton> buttonLookAndFeel;
    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> toggleLookAndFeel;
    juce::Value presetNameValue;
    juce::TextButton versionButton, menuButton { "Menu" }, presetButton { "Preset" }, previousButton { "<" },
        nextButton { "<" }, saveButton { "Save" }, saveAsButton { "Save as" };
    juce::TextButton editButtons[2] { juce::TextButton ("Undo"), juce::TextButton ("Redo") };
    juce::TextButton midiThruButton { "Midi Thru" };
    juce::Rectangle<int> innerArea;
    std::array<juce::Rectangle<int>, 10> buttonRects;
    juce::Component::SafePointer<juce::CallOutBox> overwriteCallout;

private:
    void showPresetName();
    void setUpButton (juce::TextButton& button, const juce::String& text, const juce::String& id,
                      const juce::String& tooltip, int connectedEdges);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPluginMenuPanel)
};
