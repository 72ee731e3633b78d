#pragma once

#include "engine/PublishedValue.h"
#include "processor/MidiFxDataModelBase.h"

#include <atomic>

// The recorder's record: record length in bars, armed and has-recording flags
// and the recorder state shown by the editor.
class MidiRecData : public MidiFxDataModelBase
{
public:
    MidiRecData() = default;

    void buildParameterIdList() override
    {
        parameterIds.clear();
        parameterIds.add ("record_leng");
    }

    void setParameterValue (const juce::String& id, float value) override
    {
        if (id == "record_leng")
            recordLength.store ((int) value, std::memory_order_relaxed);
    }

    std::atomic<int> recordLength { 0 };
    std::atomic<bool> armed { false };
    std::atomic<bool> hasRecording { false };
    PublishedValue<int> recorderState { 0 };

private:
    JUCE_DECLARE_NON_COPYABLE (MidiRecData)
};
