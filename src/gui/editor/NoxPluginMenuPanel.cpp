#include "gui/editor/NoxPluginMenuPanel.h"

NoxPluginMenuPanel::NoxPluginMenuPanel()
{
    backgroundColour = palette->getColour (1);
    midiThruButton.setClickingTogglesState (true);
}

NoxPluginMenuPanel::~NoxPluginMenuPanel()
{
    presetNameValue.removeListener (this);
}

void NoxPluginMenuPanel::bindPresetName (juce::Value& name)
{
    presetNameValue.referTo (name);
    presetNameValue.addListener (this);
    showPresetName();
}

void NoxPluginMenuPanel::valueChanged (juce::Value& v)
{
    if (v.refersToSameSourceAs (presetNameValue))
        showPresetName();
}

void NoxPluginMenuPanel::showPresetName()
{
    const auto text = presetNameValue.toString();
    if (text.isNotEmpty())
        presetButton.setButtonText (text);
}
