/*
 * Both lookups walk the parent chain on every call and cache nothing, so moving a component
 * changes the answer.
 */
#include "gui/toolkit/NoxEditorAccess.h"

NoxEditorAccess* NoxEditorAccess::of (const juce::Component& component)
{
    return component.findParentComponentOfClass<NoxEditorAccess>();
}

Noxdrav2AudioProcessor* NoxEditorAccess::processorOf (const juce::Component& component)
{
    auto* editor = of (component);
    return editor != nullptr ? editor->getPluginProcessor() : nullptr;
}
