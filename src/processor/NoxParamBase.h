#pragma once

#include "processor/NoxValueTreeHandler.h"

#include <array>

class SeqBlockData;

// The parameter base of the processor: creates the host parameters from the
// table, gives index-based access to them, and carries the processor's
// multi-timer and parameter-listener interfaces.
class NoxParamBase : public NoxValueTreeHandler,
                     public juce::MultiTimer,
                     public juce::AudioProcessorValueTreeState::Listener
{
public:
    NoxParamBase();
    ~NoxParamBase() override;

    juce::AudioProcessorValueTreeState* getValueTreeState() override { return valueTreeState.get(); }
    virtual void setMidiChannel (int channel) { juce::ignoreUnused (channel); }

    void timerCallback (int timerId) override { juce::ignoreUnused (timerId); }

    // Every processor timer id in use, so all of them can be stopped at once.
    static constexpr int maxTimerId = 9;
    void stopAllTimers()
    {
        for (int id = 0; id <= maxTimerId; ++id)
            stopTimer (id);
    }

    // Creates the parameters, the state root with its "uistate" child and the
    // "MidiBc" tree. Called once, after valueTreeState exists.
    void createParameters();

    void setParameterByIndex (int index, float value);
    float getParameterByIndex (int index) const;
    void resetAllParameters();

    juce::RangedAudioParameter* getParameterForIndex (int index) const;

    // Edit operations the editor calls (see EditOperations.cpp).
    void recallBlockSnapshot (int block, int snapshot, SeqBlockData& record);

    // One random value in [minimum, maximum]: the whole interval when range is
    // exactly 1, otherwise a step of at most range * (maximum - minimum) away
    // from current.
    static float randomiseValue (juce::Random& random, float current, float range, float minimum, float maximum);

    struct UiStateKey
    {
        float defaultValue;
        juce::String key;
    };
    static constexpr int numUiStateKeys = 16;
    const std::array<UiStateKey, numUiStateKeys> uiStateKeys;

    juce::Random random;
    juce::Random rowRandom;

    // Raw parameter value pointers by index, looked up once after creation so the
    // audio thread and state save never search by id.
    std::array<std::atomic<float>*, ParameterTable::numParameters> rawValues {};

private:
    static std::array<UiStateKey, numUiStateKeys> makeUiStateKeys();

    JUCE_DECLARE_NON_COPYABLE (NoxParamBase)
};
