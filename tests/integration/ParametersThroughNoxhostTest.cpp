// The parameter list as noxhost's "params" command prints it from a child
// process: the 1373 table entries first, in index order with their names and
// defaults, then the wrapper's own parameters.
#include "HostedBundle.h"

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

TEST (BundleParameters, NoxhostListsTheTableInOrder)
{
    const auto run = nox::test::runHost ({ "params", nox::test::builtBundle().getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const ParameterTable table;
    int rows = 0;
    for (const auto& line : juce::StringArray::fromLines (run.output))
    {
        if (line.isEmpty() || line.startsWith ("#"))
            continue;
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        ASSERT_EQ (fields.size(), 7) << line;
        const auto index = fields[0].getIntValue();
        ASSERT_EQ (index, rows) << "rows in index order";
        ++rows;
        if (index >= ParameterTable::numParameters)
        {
            EXPECT_EQ (fields[6], "wrapper") << line;
            continue;
        }
        EXPECT_EQ (fields[6], "plug-in") << line;
        EXPECT_EQ (fields[1], table.parameterNames[index]) << line;
        EXPECT_NEAR (fields[2].getFloatValue(), nox::test::normalisedTableValue (index, table.defaultValues[index]), 1.0e-5) << line;
        EXPECT_NEAR (fields[3].getFloatValue(), table.defaultValues[index], 1.0e-5) << line;
    }
    EXPECT_EQ (rows, ParameterTable::numParameters + 1 + nox::test::juceMidiCcParameters);
}
