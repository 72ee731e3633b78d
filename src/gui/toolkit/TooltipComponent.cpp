/*
 * Polls the component under the mouse on a timer and shows its tooltip as the label's text; the
 * constructor starts that timer only where the main pointer can hover.
 */
#include "gui/toolkit/TooltipComponent.h"

TooltipComponent::TooltipComponent() : juce::Label ("tooltip", juce::String())
{
    // A touch screen has no hover, so there is nothing to show.
    if (juce::Desktop::getInstance().getMainMouseSource().canHover())
        startTimer (refreshIntervalMs);
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
}

juce::String TooltipComponent::getTipFor (juce::Component* component)
{
    if (component == nullptr)
        return {};
    auto* client = dynamic_cast<juce::TooltipClient*> (component);
    if (client == nullptr || component->isCurrentlyBlockedByAnotherModalComponent())
        return {};
    return client->getTooltip();
}

void TooltipComponent::timerCallback()
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // A source that is no mouse counts as nothing under the pointer, which empties the bar.
    auto* under = source.isMouse() ? source.getComponentUnderMouse() : nullptr;
    setText (getTipFor (under), juce::dontSendNotification);
}
