// The matrix's last target values seen from a host: 231 drives controller 127,
// 232 ("----") drives nothing, also when a state holds a larger value.
#include "HostedBundle.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// Positions in the parameter table, used unchanged as positions in the instance's parameter list.
constexpr int lfoOffsetOfUnit1 = 771;
constexpr int row1Source = 1332, row1Target = 1333, row1Depth = 1334;

struct Controller
{
    int sample, status, number, value;
};

// Ties an instance to a moving transport for one test. The instance is null when creation failed,
// and set() and playOneBar() do not check for that, so each test asserts it first.
struct Hosted
{
    Hosted()
    {
        instance = nox::test::createHostedInstance (sampleRate, blockSize);
        if (instance != nullptr)
        {
            instance->setPlayHead (&head);
            instance->prepareToPlay (sampleRate, blockSize);
        }
    }

    ~Hosted()
    {
        if (instance != nullptr)
        {
            instance->releaseResources();
            instance->setPlayHead (nullptr);
        }
    }

    void set (int index, float plainValue)
    {
        auto* parameter = instance->getParameters()[index];
        parameter->beginChangeGesture();
        // The host interface takes values from 0 to 1, so the plain value is converted through the
        // parameter's own range.
        parameter->setValueNotifyingHost (nox::test::normalisedTableValue (index, plainValue));
        parameter->endChangeGesture();
    }

    // Unit 1's LFO at full offset through row 1 at full depth to the target.
    void routeFullLfoTo (float target)
    {
        set (lfoOffsetOfUnit1, 1.0f);
        set (row1Source, 1.0f);
        set (row1Target, target);
        set (row1Depth, 1.0f);
    }

    // The controller messages of one bar.
    std::vector<Controller> playOneBar()
    {
        std::vector<Controller> out;
        juce::AudioBuffer<float> audio (2, blockSize);
        // Whole blocks only: 96000 / 512 gives 187 blocks, or 95744 samples, which stops 256
        // samples short of the bar.
        for (int b = 0; b < 4 * 24000 / blockSize; ++b)
        {
            juce::MidiBuffer midi;
            instance->processBlock (audio, midi);
            // The mask drops the channel, so controllers on all 16 channels count. Position 100 in
            // block 2 is stored as sample 1124.
            for (const auto meta : midi)
                if ((meta.data[0] & 0xf0) == 0xb0)
                    out.push_back ({ b * blockSize + meta.samplePosition, meta.data[0], meta.data[1], meta.data[2] });
            // Advanced after processing, so that each block sees the position of its own first
            // sample.
            head.advance (blockSize, sampleRate);
        }
        return out;
    }

    // Declared before the instance and so destroyed after it, since the instance is given a
    // pointer to it.
    nox::test::FakePlayHead head;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST (MatrixTargets, LastControllerAndNoTarget)
{
    {
        Hosted host;
        ASSERT_NE (host.instance, nullptr);
        host.routeFullLfoTo (231.0f);
        const auto sent = host.playOneBar();
        ASSERT_FALSE (sent.empty());
        EXPECT_EQ (sent.front().status, 0xb0);
        EXPECT_EQ (sent.front().number, 127);
        EXPECT_EQ (sent.front().value, 127);
        for (const auto& c : sent)
            EXPECT_EQ (c.number, 127);
    }
    {
        // A new instance, so nothing set or sent for target 231 carries over.
        Hosted host;
        ASSERT_NE (host.instance, nullptr);
        host.routeFullLfoTo (232.0f);
        EXPECT_TRUE (host.playOneBar().empty()) << "\"----\" is no target";
    }
}

TEST (MatrixTargets, StateTargetAboveTheLastLoadsAsNoTarget)
{
    juce::MemoryBlock state;
    {
        Hosted source;
        ASSERT_NE (source.instance, nullptr);
        source.routeFullLfoTo (231.0f);
        source.instance->getStateInformation (state);
    }
    auto xml = nox::test::pluginStateFromHostState (state);
    ASSERT_NE (xml, nullptr);
    // A missing attribute would read as 0, and setAttribute would then add a new one instead of
    // changing the saved target.
    ASSERT_TRUE (xml->hasAttribute ("modmx1_trg"));
    EXPECT_EQ (xml->getIntAttribute ("modmx1_trg"), 231);
    xml->setAttribute ("modmx1_trg", 300);
    const auto changed = nox::test::hostStateWithPluginState (state, *xml);

    // The edited state goes into a fresh instance, whose routing can therefore come only from that
    // state.
    Hosted host;
    ASSERT_NE (host.instance, nullptr);
    host.instance->setStateInformation (changed.getData(), (int) changed.getSize());
    const auto* target = host.instance->getParameters()[row1Target];
    EXPECT_FLOAT_EQ (target->getValue(), nox::test::normalisedTableValue (row1Target, 232.0f)) << "loads as 232";
    // The offset, source and depth were saved at full, as in the case where 231 does send, so the
    // silence comes from the target.
    EXPECT_TRUE (host.playOneBar().empty());
}
