// The factory facts a host reads from the built bundle, checked in this process
// through JUCE's VST3 hosting (noxhost's "info": FactoryFactsThroughNoxhostTest.cpp).
#include "FactoryFacts.h"
#include "HostedBundle.h"

#include <gtest/gtest.h>

#include <map>

using namespace nox::test::factory;

// The bundle is examined twice, once through its description and once as a live instance, and the
// answers are merged into one Facts map for expectFacts. Bus and MIDI facts come from the
// instance, the rest of the identity from the description.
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
    // Without an output bus the entry is left out, and expectFacts then reports it as missing.
    if (auto* bus = instance->getBus (false, 0))
        facts["output bus 1"] = bus->getName() + ", " + juce::String (bus->getNumberOfChannels()) + " channels";

    int own = 0;
    // The instance's list also holds the bypass parameter and those named "MIDI CC ...", so both
    // kinds are skipped to count the plug-in's own.
    for (auto* p : instance->getParameters())
        if (p != instance->getBypassParameter() && ! p->getName (64).startsWith ("MIDI CC "))
            ++own;
    facts["plug-in parameters"] = juce::String (own);

    expectFacts (facts, "in-process host");
    // These repeat the name and channel counts on the live instance, because the map took them
    // from the description.
    EXPECT_EQ (instance->getName(), "NOX-DRAV2");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}
