#pragma once

#include "gui/toolkit/NoxUndoGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

// Listens to any number of parameters of a value-tree state and hands their
// changes to the message thread. A change may arrive on any thread (host
// automation, the audio thread); it only stores the value in an atomic slot and
// posts an update, so nothing is allocated or locked off the message thread.
class MultiValueAttachedControlBase : public juce::AudioProcessorValueTreeState::Listener,
                                      public juce::AsyncUpdater
{
public:
    MultiValueAttachedControlBase (juce::AudioProcessorValueTreeState& state, const juce::StringArray& parameterIDs);
    ~MultiValueAttachedControlBase() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    virtual void setValue (const juce::String& parameterID, float newValue) = 0;
    void handleAsyncUpdate() override;

    void sendInitialUpdate();
    void setNewDenormalisedValue (const juce::String& parameterID, float value);
    void beginParameterChange();
    void endParameterChange();
    void removeListeners();

protected:
    juce::AudioProcessorValueTreeState& state;
    const juce::StringArray parameterIds;

private:
    struct LastValue
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> received { false };
    };

    // One slot per id, in the ids' order, made once at construction.
    std::vector<std::unique_ptr<LastValue>> lastValues;
    bool listening = true;

    // A drag, from its start to its end, is one undo step.
    NoxUndoGesture undoStep;

    JUCE_DECLARE_NON_COPYABLE (MultiValueAttachedControlBase)
};

// Binds a two-value slider (a minimum and a maximum thumb) to two parameters,
// in both directions: parameter changes move the thumbs on the message thread,
// thumb moves are sent to the host with change gestures, one undo step per drag.
class TwoValueSliderAttachment
{
public:
    TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& minParameterID,
                              const juce::String& maxParameterID, juce::Slider& slider);
    ~TwoValueSliderAttachment();

    class Pimpl;

private:
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwoValueSliderAttachment)
};
