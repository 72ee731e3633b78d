// The wrapper's private-data trailer at the end of the component state, as a
// damaged project hands it back: [plug-in state][8 zero bytes][private data]
// [8-byte private data size][identifier]. A size that does not fit inside the
// state is refused as a whole; a size that fits loads what it delimits.
#include "HostedBundle.h"
#include "MessagePump.h"

#include "processor/ParameterTable.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace
{
using nox::test::stateOf;

constexpr const char* trailerIdentifier = "JUCEPrivateData";
constexpr size_t identifierSize = 15;
// Leading zero, size field and identifier.
constexpr size_t trailerOverhead = 8 + 8 + identifierSize;

juce::MemoryBlock componentBlobOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock blob;
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (head != nullptr)
        if (const auto* component = head->getChildByName ("IComponent"))
            blob.fromBase64Encoding (component->getAllSubText());
    return blob;
}

juce::uint64 trailerSizeOf (const juce::MemoryBlock& blob)
{
    juce::uint64 size = 0;
    std::memcpy (&size, static_cast<const char*> (blob.getData()) + blob.getSize() - identifierSize - 8, 8);
    return juce::ByteOrder::swapIfBigEndian (size);
}

juce::MemoryBlock withTrailerSize (juce::MemoryBlock blob, juce::uint64 size)
{
    size = juce::ByteOrder::swapIfBigEndian (size);
    std::memcpy (static_cast<char*> (blob.getData()) + blob.getSize() - identifierSize - 8, &size, 8);
    return blob;
}

void setPlain (juce::AudioPluginInstance& instance, int index, float plain)
{
    auto* p = instance.getParameters()[index];
    p->beginChangeGesture();
    p->setValueNotifyingHost (nox::test::normalisedTableValue (index, plain));
    p->endChangeGesture();
}

float plainOf (juce::AudioPluginInstance& instance, int index)
{
    static const ParameterTable table;
    return table.parameterRanges.getReference (index).convertFrom0to1 (instance.getParameters()[index]->getValue());
}

juce::String presetNameOf (juce::AudioPluginInstance& instance)
{
    const auto xml = nox::test::pluginStateFromHostState (stateOf (instance));
    return xml != nullptr ? xml->getStringAttribute ("presetName") : juce::String();
}

// Runs the message loop until the condition holds; false after a generous
// deadline.
bool waitUntil (const std::function<bool()>& condition)
{
    return nox::host::pumpUntil (condition, 10000);
}

constexpr int pitchIndex = 4;      // first block, step 1 pitch
constexpr int velocityIndex = 40;  // first block, step 5 velocity
} // namespace

TEST (BundleStateTrailer, SizesThatDoNotFitAreRefusedAndTheCurrentStateStays)
{
    // The state to load: its own values, and its real trailer as the wrapper
    // writes it.
    auto source = nox::test::createHostedInstance();
    ASSERT_NE (source, nullptr);
    setPlain (*source, pitchIndex, 9.0f);
    setPlain (*source, velocityIndex, 0.2f);
    const auto sourceState = stateOf (*source);
    const auto blob = componentBlobOf (sourceState);
    ASSERT_GT (blob.getSize(), trailerOverhead);
    ASSERT_EQ (juce::String (static_cast<const char*> (blob.getData()) + blob.getSize() - identifierSize, identifierSize),
               juce::String (trailerIdentifier));
    const auto realSize = trailerSizeOf (blob);
    ASSERT_GT (realSize, 0u);
    ASSERT_LT (realSize, 100u) << "the real trailer holds only the bypass value";
    const auto largestFitting = (juce::uint64) (blob.getSize() - trailerOverhead);

    enum class Outcome
    {
        loads,     // the plug-in state in front of the trailer is intact
        unchanged, // the wrapper refuses it, or what is left is no state
    };
    struct Case
    {
        const char* name;
        juce::uint64 size;
        Outcome outcome;
    };
    const Case cases[] = {
        { "0", 0, Outcome::loads },
        { "1", 1, Outcome::loads },
        // Fits, but cuts into the plug-in's own state, which then does not parse.
        { "100", 100, Outcome::unchanged },
        { "the whole state", largestFitting, Outcome::unchanged },
        { "one byte too large", largestFitting + 1, Outcome::unchanged },
        { "2^32 - 1", 0xffffffffull, Outcome::unchanged },
        { "2^63 - 1", 0x7fffffffffffffffull, Outcome::unchanged },
        { "2^64 - 1", std::numeric_limits<juce::uint64>::max(), Outcome::unchanged },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "trailer size " << c.name);
        auto target = nox::test::createHostedInstance();
        ASSERT_NE (target, nullptr);
        setPlain (*target, pitchIndex, 3.0f);
        setPlain (*target, velocityIndex, 0.7f);
        // The edits mark the preset as modified on the plug-in's timer; wait
        // for that, so that nothing changes the state afterwards by itself.
        ASSERT_TRUE (waitUntil ([&] { return presetNameOf (*target).contains ("*"); }));
        const auto before = stateOf (*target);

        const auto damaged = nox::test::hostStateWithComponentBlob (sourceState, withTrailerSize (blob, c.size));
        ASSERT_GT (damaged.getSize(), 0u);
        target->setStateInformation (damaged.getData(), (int) damaged.getSize());

        // The host is still here, and the instance still answers.
        if (c.outcome == Outcome::unchanged)
        {
            EXPECT_TRUE (stateOf (*target) == before) << "the current state is byte-identical";
            EXPECT_FLOAT_EQ (plainOf (*target, pitchIndex), 3.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ (plainOf (*target, pitchIndex), 9.0f);
            EXPECT_NEAR (plainOf (*target, velocityIndex), 0.2f, 1.0e-6f);
        }
    }
}

TEST (BundleStateTrailer, AWellFormedStateStillLoadsItsBypassValue)
{
    auto source = nox::test::createHostedInstance();
    ASSERT_NE (source, nullptr);
    auto* bypass = source->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->beginChangeGesture();
    bypass->setValueNotifyingHost (1.0f);
    bypass->endChangeGesture();
    setPlain (*source, pitchIndex, 6.0f);
    const auto state = stateOf (*source);

    auto target = nox::test::createHostedInstance();
    ASSERT_NE (target, nullptr);
    ASSERT_NE (target->getBypassParameter(), nullptr);
    EXPECT_LT (target->getBypassParameter()->getValue(), 0.5f);
    target->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_GE (target->getBypassParameter()->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (plainOf (*target, pitchIndex), 6.0f);
}

namespace
{
// The component state inside a .vstpreset file: the chunk list's "Comp" entry.
struct ComponentChunk
{
    size_t offset = 0, size = 0;
    bool found = false;
};

ComponentChunk componentChunkOf (const juce::MemoryBlock& preset)
{
    const auto* data = static_cast<const char*> (preset.getData());
    const auto total = preset.getSize();
    constexpr size_t headerSize = 4 + 4 + 32 + 8;
    if (total < headerSize || std::memcmp (data, "VST3", 4) != 0)
        return {};
    const auto listOffset = (size_t) juce::ByteOrder::littleEndianInt64 (data + 40);
    if (listOffset + 8 > total || std::memcmp (data + listOffset, "List", 4) != 0)
        return {};
    const auto entries = (size_t) juce::ByteOrder::littleEndianInt (data + listOffset + 4);
    for (size_t i = 0; i < entries && listOffset + 8 + 20 * (i + 1) <= total; ++i)
    {
        const auto* entry = data + listOffset + 8 + 20 * i;
        if (std::memcmp (entry, "Comp", 4) == 0)
        {
            const auto offset = (size_t) juce::ByteOrder::littleEndianInt64 (entry + 4);
            const auto size = (size_t) juce::ByteOrder::littleEndianInt64 (entry + 12);
            if (offset + size <= total && size > trailerOverhead)
                return { offset, size, true };
        }
    }
    return {};
}

// Loads a preset through the host's VST3 interface and returns what the
// module answered to the component's setState.
bool loadPresetThroughTheComponent (juce::AudioPluginInstance& instance, const juce::MemoryBlock& preset)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            visited = true;
            accepted = client.setPreset (preset);
        }
        juce::MemoryBlock preset;
        bool visited = false, accepted = false;
    } visitor;
    visitor.preset = preset;
    instance.getExtensions (visitor);
    EXPECT_TRUE (visitor.visited);
    return visitor.accepted;
}

juce::MemoryBlock presetOf (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
        juce::MemoryBlock preset;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.preset;
}
} // namespace

TEST (BundleStateTrailer, TheHostIsToldWhenItsStateIsRefused)
{
    auto source = nox::test::createHostedInstance();
    ASSERT_NE (source, nullptr);
    setPlain (*source, pitchIndex, 9.0f);
    const auto preset = presetOf (*source);
    const auto chunk = componentChunkOf (preset);
    ASSERT_TRUE (chunk.found) << "the preset holds the component state";

    const auto presetWithTrailerSize = [&] (juce::uint64 size) {
        auto damaged = preset;
        size = juce::ByteOrder::swapIfBigEndian (size);
        std::memcpy (static_cast<char*> (damaged.getData()) + chunk.offset + chunk.size - identifierSize - 8, &size, 8);
        return damaged;
    };

    auto target = nox::test::createHostedInstance();
    ASSERT_NE (target, nullptr);
    setPlain (*target, pitchIndex, 3.0f);
    ASSERT_TRUE (waitUntil ([&] { return presetNameOf (*target).contains ("*"); }));
    const auto before = stateOf (*target);

    for (const auto size : { (juce::uint64) (chunk.size - trailerOverhead + 1), (juce::uint64) 0xffffffffull,
                             std::numeric_limits<juce::uint64>::max() })
    {
        SCOPED_TRACE (testing::Message() << "trailer size " << size);
        EXPECT_FALSE (loadPresetThroughTheComponent (*target, presetWithTrailerSize (size)));
        EXPECT_TRUE (stateOf (*target) == before) << "the current state is byte-identical";
    }

    EXPECT_TRUE (loadPresetThroughTheComponent (*target, preset));
    EXPECT_FLOAT_EQ (plainOf (*target, pitchIndex), 9.0f);
}
