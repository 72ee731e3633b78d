// The factory facts a host reads from the built bundle, checked in this process
// through JUCE's VST3 hosting and through noxhost's "info" command.
#include "HostedBundle.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Facts = std::map<juce::String, juce::String>;

const Facts& expectedFacts()
{
    static const Facts facts {
        { "name", "NOX-DRAV2" },
        { "vendor", "Noxwerk" },
        { "category", "Instrument|Tools" },
        { "version", "1.6.5" },
        { "format", "VST3" },
        { "instrument", "yes" },
        { "inputs", "0" },
        { "outputs", "2" },
        { "input buses", "0" },
        { "output buses", "1" },
        { "output bus 1", "Output, 2 channels" },
        { "midi in", "yes" },
        { "midi out", "yes" },
        { "plug-in parameters", "1373" },
    };
    return facts;
}

juce::String yesNo (bool b) { return b ? "yes" : "no"; }

void expectFacts (const Facts& actual, const char* source)
{
    for (const auto& [key, value] : expectedFacts())
    {
        const auto it = actual.find (key);
        ASSERT_NE (it, actual.end()) << source << " has no \"" << key << "\"";
        EXPECT_EQ (it->second, value) << source << ": " << key;
    }
}
} // namespace

TEST (BundleFactory, HostedInstanceReportsTheFactoryFacts)
{
    const auto description = nox::test::describeBundle();
    auto instance = nox::test::createHostedInstance();
    ASSERT_NE (instance, nullptr);

    Facts facts {
        { "name", description.name },
        { "vendor", description.manufacturerName },
        { "category", description.category },
        { "version", description.version },
        { "format", description.pluginFormatName },
        { "instrument", yesNo (description.isInstrument) },
        { "inputs", juce::String (description.numInputChannels) },
        { "outputs", juce::String (description.numOutputChannels) },
        { "input buses", juce::String (instance->getBusCount (true)) },
        { "output buses", juce::String (instance->getBusCount (false)) },
        { "midi in", yesNo (instance->acceptsMidi()) },
        { "midi out", yesNo (instance->producesMidi()) },
    };
    if (auto* bus = instance->getBus (false, 0))
        facts["output bus 1"] = bus->getName() + ", " + juce::String (bus->getNumberOfChannels()) + " channels";

    int own = 0;
    for (auto* p : instance->getParameters())
        if (p != instance->getBypassParameter() && ! p->getName (64).startsWith ("MIDI CC "))
            ++own;
    facts["plug-in parameters"] = juce::String (own);

    expectFacts (facts, "in-process host");
    EXPECT_EQ (instance->getName(), "NOX-DRAV2");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST (BundleFactory, NoxhostInfoReportsTheFactoryFacts)
{
    const auto run = nox::test::runHost ({ "info", nox::test::builtBundle().getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    Facts facts;
    for (const auto& line : juce::StringArray::fromLines (run.output))
        if (line.contains (": "))
            facts[line.upToFirstOccurrenceOf (": ", false, false)] = line.fromFirstOccurrenceOf (": ", false, false);

    expectFacts (facts, "noxhost info");
}
