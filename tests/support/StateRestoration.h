// A validator's state-restoration sequence, the parts every form of it shares:
// a job run on a thread of its own beside the message loop, every table
// parameter set to random values, and the check that each reads after the
// restore what it read after the save.
#pragma once

#include "MessagePump.h"

#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace nox::test
{
// Runs the job on a thread of its own while this (the message) thread runs
// the message loop; returns once the job has finished.
inline void runBesideTheMessageLoop (const std::function<void()>& job, int deadlineMs = 30000)
{
    std::atomic<bool> finished { false };
    std::thread worker ([&] {
        job();
        finished.store (true);
    });
    const bool done = nox::host::pumpUntil ([&] { return finished.load(); }, deadlineMs);
    worker.join();
    EXPECT_TRUE (done) << "the background job took too long";
}

// Half a step of the parameter's normalised range (a little for continuous
// ones): the host keeps the value it set, the plug-in the value snapped to
// its step, and a restored state shows the plug-in's.
inline float restoreTolerance (const ParameterTable& table, int index)
{
    const auto& range = table.parameterRanges.getReference (index);
    if (range.interval > 0.0f)
        return 0.5f * range.interval / (range.end - range.start) + 1.0e-5f;
    return 1.0e-4f;
}

// The table's parameters of a hosted instance (the wrapper's own follow them).
struct TableParameters
{
    TableParameters (juce::AudioPluginInstance& instance, juce::int64 seed) : random (seed)
    {
        const auto& all = instance.getParameters();
        params.assign (all.begin(), all.begin() + juce::jmin (all.size(), ParameterTable::numParameters));
    }

    void randomiseAll()
    {
        for (auto* p : params)
            p->setValue (random.nextFloat());
    }

    std::vector<float> values() const
    {
        std::vector<float> out;
        for (auto* p : params)
            out.push_back (p->getValue());
        return out;
    }

    // The parameters that do not read the expected value, the first
    // `reported` of them each a failure of its own.
    int countNotRestored (const ParameterTable& table, const std::vector<float>& expected, int reported) const
    {
        int wrong = 0;
        for (size_t i = 0; i < params.size(); ++i)
        {
            const float actual = params[i]->getValue();
            if (std::abs (actual - expected[i]) > restoreTolerance (table, (int) i) && ++wrong <= reported)
                ADD_FAILURE() << table.parameterIds[(int) i] << " (index " << i << ") not restored: expected "
                              << expected[i] << ", actual " << actual;
        }
        return wrong;
    }

    std::vector<juce::AudioProcessorParameter*> params;
    juce::Random random;
};

// What the host reads once the plug-in's reports of changed values have all
// reached it: the message loop runs until the values have stayed the same for
// a quiet stretch (a loaded machine delays the reports, never ends them; under
// the sanitizers the plug-in's own timers leave gaps of half a second).
inline std::vector<float> settledValues (const TableParameters& params, int deadlineMs = 60000)
{
    constexpr int quietRounds = 40;
    constexpr int roundMs = 50;
    auto last = params.values();
    int quiet = 0;
    for (int waited = 0; quiet < quietRounds && waited < deadlineMs; waited += roundMs)
    {
        nox::host::pumpMessages (roundMs);
        auto now = params.values();
        quiet = now == last ? quiet + 1 : 0;
        last = std::move (now);
    }
    EXPECT_EQ (quiet, quietRounds) << "the parameters kept changing";
    return last;
}

// Runs the message loop until every parameter reads what it read after the
// save (the restore's reports have reached the host), or the deadline passes.
inline void pumpUntilRestored (const TableParameters& params, const ParameterTable& table,
                               const std::vector<float>& expected, int deadlineMs = 30000)
{
    nox::host::pumpUntil ([&] { return params.countNotRestored (table, expected, 0) == 0; }, deadlineMs);
}
} // namespace nox::test
