#include "gui/editor/NoxMessageWindow.h"

#include "gui/editor/PluginEditor.h"

NoxMessageWindow::NoxMessageWindow (const juce::String& text, juce::Colour box, juce::Colour textCol,
                                    juce::Colour c3, juce::Colour c4, juce::Colour c5, juce::Colour c6)
    : messageText (text), boxColour (box), textColour (textCol), furtherColours { c3, c4, c5, c6 }
{
}

void NoxMessageWindow::mouseDown (const juce::MouseEvent&)
{
    if (auto* editor = findParentComponentOfClass<Noxdrav2AudioProcessorEditor>())
        if (editor->getMessageWindow() != nullptr)
            editor->hideMessageWindow();
}
