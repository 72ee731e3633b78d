#pragma once

#include <juce_core/juce_core.h>

// Base of the engine records that take parameter changes by id: the record's
// id list, and the store by id through the record's own store by position
// (the position of the id in the list), which the processor's routing calls.
template <typename Record>
struct ParameterIdRecord
{
    juce::StringArray parameterIds;

    // Stores a change of one of the record's ids; false for any other id.
    bool setParameter (const juce::String& id, float value)
    {
        const int position = parameterIds.indexOf (id);
        if (position < 0)
            return false;
        static_cast<Record&> (*this).setParameterAt (position, value);
        return true;
    }
};
