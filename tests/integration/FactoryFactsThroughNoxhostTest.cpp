// The factory facts of the built bundle as noxhost's "info" command reports
// them from a child process.
#include "FactoryFacts.h"
#include "HostedBundle.h"

#include <gtest/gtest.h>

using namespace nox::test::factory;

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
