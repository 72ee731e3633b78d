#include "gui/editor/NoxDRAV2_MidiMapPanel.h"

#include "gui/editor/PluginEditor.h"

MyDocumentWindow::MyDocumentWindow (const juce::String& title, juce::Colour background)
    : juce::DocumentWindow (title, background, juce::DocumentWindow::closeButton, false)
{
}

void MyDocumentWindow::closeButtonPressed()
{
    if (auto* editor = findParentComponentOfClass<Noxdrav2AudioProcessorEditor>())
        editor->hideMidiMapWindow();
}

NoxDRAV2_MidiMapPanel::NoxDRAV2_MidiMapPanel (juce::ValueTree midiMapState) : mapTree (midiMapState)
{
    backgroundColour = panelColour;
}
