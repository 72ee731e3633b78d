// What the editor stored in the settings file, as the next editor reads it.
#pragma once

#include "processor/PluginSettingState.h"

#include <juce_data_structures/juce_data_structures.h>

namespace nox::test
{
// The stored window zoom, -1 when there is none.
inline double storedZoom()
{
    juce::PropertiesFile settings (PluginSettingState::settingsFileOptions().getDefaultFile(),
                                   PluginSettingState::settingsFileOptions());
    return settings.getDoubleValue ("window_scalefactor", -1.0);
}
} // namespace nox::test
