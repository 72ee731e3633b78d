#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"

// The window the MIDI input map is shown in, inside the editor. It keeps the
// shared base look-and-feel alive for its whole life.
class MyDocumentWindow : public juce::DocumentWindow
{
public:
    MyDocumentWindow (const juce::String& title, juce::Colour background);

    // Takes the window out of the editor again; the window itself stays alive.
    void closeButtonPressed() override;

    juce::SharedResourcePointer<NoxCLAF_Base> baseLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyDocumentWindow)
};

// Content of the MIDI input map window: the key selectors writing the
// "MidiMapState" tree.
class NoxDRAV2_MidiMapPanel : public NoxDRAV2_GuiBase
{
public:
    explicit NoxDRAV2_MidiMapPanel (juce::ValueTree midiMapState);

    juce::Colour panelColour { 0xff2e3d4a };
    juce::ValueTree mapTree;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_MidiMapPanel)
};
