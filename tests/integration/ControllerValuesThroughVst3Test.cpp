// A value the host sets through the module's controller reaches the processor
// even when the controller already holds that value and the processor does
// not. That happens when the processor's value came another way: automation
// in a processed block (the host never told the controller), or the module's
// own message thread reporting a change while the host sets the same
// parameter on its thread (without a run loop from the host, a Linux module
// serves its messages on a thread of its own). A controller that skipped
// such a value would leave the host showing one value and the processor
// playing and saving another.
#include "HostedBundle.h"

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

// The SDK's headers are not written for our warnings; its interfaces have
// no virtual destructors by design (objects are released by reference count).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#pragma GCC diagnostic ignored "-Wshadow"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <memory>
#include <vector>

namespace
{
namespace Vst = Steinberg::Vst;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// One parameter's value at the start of a block, as a host's automation
// hands it to the processor.
class OnePointQueue : public Vst::IParamValueQueue
{
public:
    OnePointQueue (Vst::ParamID idToUse, Vst::ParamValue valueToUse) : id (idToUse), value (valueToUse) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            Vst::ParamValue& valueOut) override
    {
        if (index != 0)
            return Steinberg::kResultFalse;
        sampleOffset = 0;
        valueOut = value;
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kResultFalse;
    }

private:
    Vst::ParamID id;
    Vst::ParamValue value;
};

class OneParameterChange : public Vst::IParameterChanges
{
public:
    explicit OneParameterChange (OnePointQueue& q) : queue (q) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return 1; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index == 0 ? &queue : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, Steinberg::int32&) override
    {
        return nullptr;
    }

private:
    OnePointQueue& queue;
};

// The module's audio processor, held by a reference of the test's own: the
// module (and the framework inside it, with its threads) is released only once
// every reference to its component is.
struct ReleaseReference
{
    void operator() (Vst::IAudioProcessor* p) const { p->release(); }
};
using HeldProcessor = std::unique_ptr<Vst::IAudioProcessor, ReleaseReference>;

HeldProcessor audioProcessorOf (juce::AudioPluginInstance& instance, Steinberg::int32& outputBuses)
{
    auto* component = static_cast<Vst::IComponent*> (nox::test::moduleComponent (instance));
    if (component == nullptr)
        return nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    component->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor));
    outputBuses = component->getBusCount (Vst::kAudio, Vst::kOutput);
    return HeldProcessor (processor);
}

// One stopped block whose only input is the parameter's value.
void processWithValue (Vst::IAudioProcessor& processor, Steinberg::int32 outputBuses, Vst::ParamID id, double value)
{
    OnePointQueue queue (id, value);
    OneParameterChange changes (queue);
    std::vector<float> samples (2 * blockSize, 0.0f);
    float* channels[2] = { samples.data(), samples.data() + blockSize };
    std::vector<Vst::AudioBusBuffers> outputs ((size_t) juce::jmax (outputBuses, 1));
    outputs[0].numChannels = 2;
    outputs[0].channelBuffers32 = channels;

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = blockSize;
    data.numOutputs = outputBuses;
    data.outputs = outputs.data();
    data.inputParameterChanges = &changes;
    EXPECT_EQ (processor.process (data), Steinberg::kResultOk);
}

// What the processor holds for the parameter: its value in a saved state.
double savedValue (juce::AudioPluginInstance& instance, const juce::String& id)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    const auto xml = nox::test::pluginStateFromHostState (state);
    return xml != nullptr ? xml->getDoubleAttribute (id, -1.0) : -1.0;
}
} // namespace

TEST (BundleControllerValues, AValueTheControllerAlreadyHoldsStillReachesTheProcessor)
{
    const ParameterTable table;
    const int index = table.parameterIds.indexOf ("blk1_vel_stp1");
    ASSERT_GE (index, 0);

    auto instance = nox::test::createHostedInstance (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);
    Steinberg::int32 outputBuses = 0;
    const auto processor = audioProcessorOf (*instance, outputBuses);
    ASSERT_NE (processor, nullptr);

    auto* param = dynamic_cast<juce::HostedAudioProcessorParameter*> (instance->getParameters()[index]);
    ASSERT_NE (param, nullptr);
    // The framework's host names each parameter by its VST3 id.
    const auto vstId = (Vst::ParamID) param->getParameterID().getLargeIntValue();

    // On the host's message thread the value goes to the controller at once.
    param->setValue (0.25f);
    ASSERT_DOUBLE_EQ (savedValue (*instance, "blk1_vel_stp1"), 0.25);

    // Automation moves the processor on; the controller still holds 0.25.
    processWithValue (*processor, outputBuses, vstId, 0.75);
    ASSERT_DOUBLE_EQ (savedValue (*instance, "blk1_vel_stp1"), 0.75);

    // The host sets 0.25 again: the processor must follow.
    param->setValue (0.25f);
    EXPECT_DOUBLE_EQ (savedValue (*instance, "blk1_vel_stp1"), 0.25);

    instance->releaseResources();
}

#pragma GCC diagnostic pop
