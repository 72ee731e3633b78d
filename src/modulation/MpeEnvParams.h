#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The envelope settings of one modulator unit.
struct MpeEnvParams
{
    juce::StringArray parameterIds;

    void buildParameterIdList (int unitIndex);
    bool setParameter (const juce::String& id, float value)
    {
        const int position = parameterIds.indexOf (id);
        if (position < 0)
            return false;
        setParameterAt (position, value);
        return true;
    }
    void setParameterAt (int position, float value) noexcept { juce::ignoreUnused (position, value); }
};
