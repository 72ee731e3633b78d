// The factory facts a host reads from the built bundle, and the check of one
// host's report against them.
#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <map>

namespace nox::test::factory
{
using Facts = std::map<juce::String, juce::String>;

// Expected facts and a host's report are both maps from fact name to text, so reports gathered in
// different ways can be checked by the same expectFacts. Numbers and flags must therefore be
// turned into exactly these strings first, with yesNo for the flags.
inline const Facts& expectedFacts()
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

inline juce::String yesNo (bool b) { return b ? "yes" : "no"; }

inline void expectFacts (const Facts& actual, const char* source)
{
    // The loop follows the expected facts, so additional entries in a report are ignored.
    for (const auto& [key, value] : expectedFacts())
    {
        const auto it = actual.find (key);
        // A missing key ends the check, since the iterator could not be read on the next line. A
        // wrong value is only recorded, and the loop goes on.
        ASSERT_NE (it, actual.end()) << source << " has no \"" << key << "\"";
        EXPECT_EQ (it->second, value) << source << ": " << key;
    }
}
} // namespace nox::test::factory
