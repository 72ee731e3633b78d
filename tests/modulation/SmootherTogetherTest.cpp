// Smoothing the units' blocks together gives each unit, bit for bit, what
// smoothing it alone gives, also where the filter's short form disagrees
// (values that flush to zero).
#include "modulation/NoxMod2_EngineBase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

TEST (SmootherTogether, EachUnitAsIfSmoothedAlone)
{
    juce::ScopedNoDenormals noDenormals;
    for (const int units : { 1, 2, 3, 4 })
    {
        for (const int n : { 1, 63, 64, 512, 1000 })
        {
            SCOPED_TRACE (juce::String (units) + " units, " + juce::String (n) + " samples");
            std::array<OnePoleSmoother, 4> alone, together;
            std::array<std::vector<float>, 4> a, b;
            juce::Random r (n * 7 + units);
            for (int u = 0; u < 4; ++u)
            {
                alone[(size_t) u].prepare (44100.0 + 1000.0 * u);
                together[(size_t) u].prepare (44100.0 + 1000.0 * u);
            }
            for (int block = 0; block < 6; ++block)
            {
                if (block == 1) // as an engine switch clears them
                    for (int u = 0; u < 4; ++u)
                    {
                        alone[(size_t) u].clear();
                        together[(size_t) u].clear();
                    }
                for (int u = 0; u < units; ++u)
                {
                    auto& x = a[(size_t) u];
                    x.resize ((size_t) n);
                    for (int i = 0; i < n; ++i)
                        // In blocks 0 and 1 every other unit (a different one in each) starts nearly silent: the
                        // filter's steps there fall into the range that flushes to zero.
                        x[(size_t) i] = (block == 0 || block == 1) && (u + block) % 2 == 1 ? (1.0f + r.nextFloat()) * 1.0e-35f : r.nextFloat();
                    b[(size_t) u] = x;
                    float* pa = x.data();
                    alone[(size_t) u].process (juce::dsp::AudioBlock<float> (&pa, 1, (size_t) n));
                    float* pb = b[(size_t) u].data();
                    together[(size_t) u].defer (juce::dsp::AudioBlock<float> (&pb, 1, (size_t) n));
                    EXPECT_TRUE (together[(size_t) u].hasPending());
                }
                OnePoleSmoother::processPending (together.data(), 4);
                for (int u = 0; u < units; ++u)
                {
                    EXPECT_FALSE (together[(size_t) u].hasPending());
                    ASSERT_EQ (std::memcmp (a[(size_t) u].data(), b[(size_t) u].data(), sizeof (float) * (size_t) n), 0)
                        << "unit " << u << " block " << block;
                    ASSERT_EQ (std::memcmp (alone[(size_t) u].state, together[(size_t) u].state, sizeof (float) * 2), 0);
                }
            }
        }
    }
}
