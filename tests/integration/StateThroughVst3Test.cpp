// The plug-in's state saved and restored by a host through the VST3 boundary.
#include "HostedBundle.h"

#include "processor/ParameterTable.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

namespace
{
using nox::test::stateOf;

struct Change
{
    int index;
    float plainValue;
};

// Stepped and continuous parameters across the table, none of which moves
// other parameters when it changes.
const Change changes[] = {
    { 4, 7.0f },      // first block, step 1 pitch
    { 40, 0.25f },    // first block, step 5 velocity (continuous)
    { 380, 3.0f },    // sixth block, step 1 octave
    { 627, 5.0f },    // transposer
    { 1330, 0.75f },  // fourth modulator unit, a continuous rate
    { 1372, 16.0f },  // record length
};

void applyChanges (juce::AudioPluginInstance& instance)
{
    for (const auto& c : changes)
    {
        auto* p = instance.getParameters()[c.index];
        p->beginChangeGesture();
        p->setValueNotifyingHost (nox::test::normalisedTableValue (c.index, c.plainValue));
        p->endChangeGesture();
    }
}

void expectChangedValues (juce::AudioPluginInstance& instance)
{
    for (const auto& c : changes)
        EXPECT_NEAR (instance.getParameters()[c.index]->getValue(), nox::test::normalisedTableValue (c.index, c.plainValue), 1.0e-6)
            << "index " << c.index;
}
} // namespace

TEST (BundleState, SavedStateRestoresIntoAFreshInstance)
{
    auto first = nox::test::createHostedInstance();
    ASSERT_NE (first, nullptr);
    applyChanges (*first);
    const auto saved = stateOf (*first);
    const auto savedXml = nox::test::pluginStateFromHostState (saved);
    ASSERT_NE (savedXml, nullptr);
    EXPECT_TRUE (savedXml->hasTagName ("NOXDRAV2"));
    for (const auto& c : changes)
        EXPECT_NEAR (savedXml->getDoubleAttribute (ParameterTable().parameterIds[c.index]), c.plainValue, 1.0e-6);

    auto second = nox::test::createHostedInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    expectChangedValues (*second);

    // Saving the restored instance gives the same plug-in state back.
    const auto again = nox::test::pluginStateFromHostState (stateOf (*second));
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getNumAttributes(), savedXml->getNumAttributes());
    for (int i = 0; i < savedXml->getNumAttributes(); ++i)
    {
        const auto& name = savedXml->getAttributeName (i);
        EXPECT_EQ (again->getStringAttribute (name), savedXml->getAttributeValue (i)) << name;
    }
}

TEST (BundleState, BadStatesLeaveTheCurrentStateAlone)
{
    auto instance = nox::test::createHostedInstance();
    ASSERT_NE (instance, nullptr);
    applyChanges (*instance);
    const auto good = stateOf (*instance);

    juce::XmlElement foreign ("SOMETHINGELSE");
    foreign.setAttribute (ParameterTable().parameterIds[4], 1.0);

    juce::MemoryBlock noise (300);
    juce::Random random (3);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    // The binary XML header with a length far beyond the bytes that follow,
    // cut inside an attribute value.
    juce::MemoryOutputStream truncated;
    truncated.writeInt (juce::ByteOrder::littleEndianInt ("VC2!"));
    truncated.writeInt (100000);
    truncated << "<NOXDRAV2 blk1_pitch_stp1=\"1";

    const juce::MemoryBlock bad[] = {
        nox::test::hostStateWithPluginState (good, foreign),
        nox::test::hostStateWithComponentBlob (good, noise),
        nox::test::hostStateWithComponentBlob (good, truncated.getMemoryBlock()),
        nox::test::hostStateWithComponentBlob (good, {}),
    };
    for (size_t i = 0; i < std::size (bad); ++i)
    {
        SCOPED_TRACE (testing::Message() << "bad state " << i);
        ASSERT_GT (bad[i].getSize(), 0u);
        instance->setStateInformation (bad[i].getData(), (int) bad[i].getSize());
        expectChangedValues (*instance);
    }
}
