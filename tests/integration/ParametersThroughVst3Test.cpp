// The parameter list a host sees through the VST3 boundary: the 1373 table
// entries first, in table order with their names, defaults and ranges, then
// JUCE's own bypass and MIDI-CC parameters (noxhost's "params":
// ParametersThroughNoxhostTest.cpp).
#include "HostedBundle.h"

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
bool isJuceParameter (juce::AudioPluginInstance& instance, const juce::AudioProcessorParameter& p)
{
    return &p == instance.getBypassParameter() || p.getName (64).startsWith ("MIDI CC ");
}
} // namespace

TEST (BundleParameters, TableEntriesComeFirstWithNamesDefaultsAndRanges)
{
    auto instance = nox::test::createHostedInstance();
    ASSERT_NE (instance, nullptr);
    const ParameterTable table;
    const auto& params = instance->getParameters();
    ASSERT_GE (params.size(), ParameterTable::numParameters);

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        SCOPED_TRACE (testing::Message() << "index " << i << " (" << table.parameterIds[i] << ")");
        auto* p = params[i];
        const auto& range = table.parameterRanges.getReference (i);
        const auto def = table.defaultValues[i];

        EXPECT_FALSE (isJuceParameter (*instance, *p));
        EXPECT_EQ (p->getName (1024), table.parameterNames[i]);
        EXPECT_NEAR (p->getDefaultValue(), range.convertTo0to1 (def), 1.0e-6);
        EXPECT_NEAR (p->getText (p->getDefaultValue(), 1024).getFloatValue(), def, 1.0e-5);
        // The plug-in prints its own plain values, so both ends of the range
        // show through the boundary as well.
        EXPECT_NEAR (p->getText (0.0f, 1024).getFloatValue(), range.start, 1.0e-6);
        EXPECT_NEAR (p->getText (1.0f, 1024).getFloatValue(), range.end, 1.0e-6);
        EXPECT_EQ (p->isAutomatable(), ! table.nonAutomatableIndices.contains (i));
    }
}

TEST (BundleParameters, JuceBypassAndMidiCcParametersFollowTheTable)
{
    auto instance = nox::test::createHostedInstance();
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();

    ASSERT_NE (instance->getBypassParameter(), nullptr);
    EXPECT_GE (params.indexOf (instance->getBypassParameter()), ParameterTable::numParameters);
    EXPECT_EQ (params.size(), ParameterTable::numParameters + 1 + nox::test::juceMidiCcParameters);
    for (int i = ParameterTable::numParameters; i < params.size(); ++i)
        EXPECT_TRUE (isJuceParameter (*instance, *params[i])) << "index " << i << ": " << params[i]->getName (64);
}
