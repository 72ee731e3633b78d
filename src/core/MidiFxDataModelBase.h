#pragma once

#include <juce_core/juce_core.h>

// Base of data records that accept parameter changes by id.
class MidiFxDataModelBase
{
public:
    virtual ~MidiFxDataModelBase() = default;

    virtual void buildParameterIdList() = 0;

    // True when the id is this record's own; the value is then stored.
    virtual bool handleParameterChange (const juce::String& id, float value)
    {
        if (parameterIds.contains (id))
        {
            setParameterValue (id, value);
            return true;
        }
        return false;
    }

    virtual void setParameterValue (const juce::String& id, float value) = 0;

    juce::StringArray parameterIds;
    juce::CriticalSection lock;
};
