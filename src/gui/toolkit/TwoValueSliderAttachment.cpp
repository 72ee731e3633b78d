/*
 * Keeps parameters and a slider in step. A parameter change enters parameterChanged, which fills
 * that parameter's slot and either calls setValue at once, on the message thread, or posts an
 * update that later replays the slots. In the other direction the slider's callbacks send both
 * thumbs to the parameters, with a drag bracketed by beginParameterChange and endParameterChange.
 * ignoreCallbacks breaks the loop between the two directions.
 */
#include "gui/toolkit/TwoValueSliderAttachment.h"

MultiValueAttachedControlBase::MultiValueAttachedControlBase (juce::AudioProcessorValueTreeState& s,
                                                              const juce::StringArray& ids)
    : state (s), parameterIds (ids)
{
    // Reserved up front so that adding a slot never moves the vector's storage while a listener
    // already registered reads an earlier slot from another thread.
    lastValues.reserve ((size_t) parameterIds.size());
    for (const auto& id : parameterIds)
    {
        lastValues.push_back (std::make_unique<LastValue>());
        state.addParameterListener (id, this);
    }
}

MultiValueAttachedControlBase::~MultiValueAttachedControlBase()
{
    // Listeners go first: a change arriving after the cancel would post a new update.
    removeListeners();
    cancelPendingUpdate();
}

void MultiValueAttachedControlBase::parameterChanged (const juce::String& parameterID, float newValue)
{
    const int index = parameterIds.indexOf (parameterID);
    if (index < 0)
        return;

    auto& slot = *lastValues[(size_t) index];
    // The value is stored before the flag is released, so a reader that sees received also sees a
    // value.
    slot.value.store (newValue, std::memory_order_relaxed);
    slot.received.store (true, std::memory_order_release);

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        cancelPendingUpdate();
        setValue (parameterID, newValue);
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void MultiValueAttachedControlBase::handleAsyncUpdate()
{
    for (int i = 0; i < parameterIds.size(); ++i)
    {
        const auto& slot = *lastValues[(size_t) i];
        const float v = slot.received.load (std::memory_order_acquire) ? slot.value.load (std::memory_order_relaxed)
                                                                       : 0.0f;
        // Each id is replayed, changed or not, with its latest value; several changes before one
        // run collapse into the last, and an unwritten slot gives 0.
        setValue (parameterIds[i], v);
    }
}

// Goes through parameterChanged so that the slots are filled too. That can reach the pure virtual
// setValue, so the base constructor cannot call this.
void MultiValueAttachedControlBase::sendInitialUpdate()
{
    for (const auto& id : parameterIds)
        if (auto* p = state.getParameter (id))
            parameterChanged (id, p->convertFrom0to1 (p->getValue()));
}

void MultiValueAttachedControlBase::setNewDenormalisedValue (const juce::String& parameterID, float value)
{
    if (auto* p = state.getParameter (parameterID))
    {
        const float normalised = p->convertTo0to1 (value);
        // A slider change sends both thumbs, so this check keeps the one that did not move from
        // notifying the host.
        if (p->getValue() != normalised)
            p->setValueNotifyingHost (normalised);
    }
}

void MultiValueAttachedControlBase::beginParameterChange()
{
    // The undo step opens before the host gestures and closes after them, so both ends of each
    // gesture fall inside it.
    undoStep.begin (&state);
    for (const auto& id : parameterIds)
        if (auto* p = state.getParameter (id))
            p->beginChangeGesture();
}

void MultiValueAttachedControlBase::endParameterChange()
{
    for (const auto& id : parameterIds)
        if (auto* p = state.getParameter (id))
            p->endChangeGesture();
    undoStep.end();
}

void MultiValueAttachedControlBase::removeListeners()
{
    if (! listening)
        return;
    listening = false;
    for (const auto& id : parameterIds)
        state.removeParameterListener (id, this);
}

//==============================================================================
class TwoValueSliderAttachment::Pimpl : private MultiValueAttachedControlBase, private juce::Slider::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& s, const juce::String& minId, const juce::String& maxId, juce::Slider& sl)
        : MultiValueAttachedControlBase (s, juce::StringArray { minId, maxId }),
          minParameterId (minId),
          maxParameterId (maxId),
          slider (sl)
    {
        const auto rangeOf = [this] (const juce::String& id) {
            if (auto* p = state.getParameter (id))
                return p->getNormalisableRange();
            return juce::NormalisableRange<float> (0.0f, 1.0f);
        };
        const auto minRange = rangeOf (minParameterId);
        const auto maxRange = rangeOf (maxParameterId);
        // The bottom comes from the minimum's range, the top, interval and skew from the
        // maximum's: ranges of 20 to 1000 and 100 to 20000 give a slider from 20 to 20000.
        slider.setRange (minRange.start, maxRange.end, maxRange.interval);
        slider.setSkewFactor (maxRange.skew, false);

        sendInitialUpdate();
        slider.addListener (this);
    }

    ~Pimpl() override
    {
        slider.removeListener (this);
        removeListeners();
    }

private:
    void setValue (const juce::String& id, float newValue) override
    {
        const juce::ScopedLock sl (selfCallbackMutex);
        // The thumbs are set with a synchronous notification, so the slider's callback comes while
        // this flag is set; a later one would write the values back. Their last argument lets one
        // thumb push the other: a minimum of 0.7 moves a maximum of 0.5 up to 0.7.
        const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
        if (id == minParameterId)
            slider.setMinValue (newValue, juce::sendNotificationSync, true);
        else if (id == maxParameterId)
            slider.setMaxValue (newValue, juce::sendNotificationSync, true);
    }

    void sliderValueChanged (juce::Slider*) override { sendSliderValues(); }

    void sendSliderValues()
    {
        // Message thread only, as setValue is: no lock here, which would be
        // taken after the slider's and before the parameter's listener lock,
        // the reverse of setValue's order.
        if (ignoreCallbacks || juce::ModifierKeys::currentModifiers.isRightButtonDown())
            return;
        setNewDenormalisedValue (minParameterId, (float) slider.getMinValue());
        setNewDenormalisedValue (maxParameterId, (float) slider.getMaxValue());
    }

    void sliderDragStarted (juce::Slider*) override { beginParameterChange(); }
    // A two-value slider reports its thumb moves asynchronously while they are
    // dragged; the last move is sent before the gesture ends, so that it
    // belongs to the gesture and to its undo step.
    void sliderDragEnded (juce::Slider*) override
    {
        sendSliderValues();
        endParameterChange();
    }

    const juce::String minParameterId, maxParameterId;
    juce::Slider& slider;
    bool ignoreCallbacks = false;
    juce::CriticalSection selfCallbackMutex;
};

TwoValueSliderAttachment::TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                                    const juce::String& minParameterID,
                                                    const juce::String& maxParameterID, juce::Slider& slider)
    : pimpl (std::make_unique<Pimpl> (state, minParameterID, maxParameterID, slider))
{
}

// Defined here because unique_ptr needs the complete Pimpl to delete it.
TwoValueSliderAttachment::~TwoValueSliderAttachment() = default;
