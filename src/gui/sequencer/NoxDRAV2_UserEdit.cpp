#include "gui/sequencer/NoxDRAV2_UserEdit.h"

#include "gui/editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/ParameterTreeFlush.h"

namespace
{
void flushAndOpenTransaction (const juce::Component& panel)
{
    auto* editor = Noxdrav2AudioProcessorEditor::findEditorOf (panel);
    auto* processor = editor != nullptr ? editor->getPluginProcessor() : nullptr;
    if (processor == nullptr)
        return;
    if (auto* state = processor->getValueTreeState())
        flushParameterValuesToTree (*state);
    processor->beginNewTransaction();
}
} // namespace

void NoxUserEdit::begin (const juce::Component& panel) { flushAndOpenTransaction (panel); }

void NoxUserEdit::end (const juce::Component& panel) { flushAndOpenTransaction (panel); }

void NoxUserEdit::GestureListener::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        begin (*e.eventComponent);
}

void NoxUserEdit::GestureListener::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        end (*e.eventComponent);
}

void NoxUserEdit::GestureListener::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        end (*e.eventComponent);
}
