// Reading a whole block of phases from a wave's points gives, bit for bit,
// what reading the wave's table one phase at a time gives.
#include "modulation/LfoParams.h"
#include "modulation/NoxMod2_LfoEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST (WaveBlockLookup, SameAsTheTableSampleBySample)
{
    LfoParams params;
    NoxMod2_LfoEngine lfo (0, params);
    juce::Random r (3);
    std::vector<float> phases;
    for (int i = 0; i < 1 << 16; ++i)
        phases.push_back (r.nextFloat());
    // Every point exactly, just below and above it, and the ends.
    for (int k = 0; k < 128; ++k)
    {
        const float x = (float) k / 127.0f;
        phases.push_back (std::nextafter (x, 0.0f));
        phases.push_back (x);
        phases.push_back (std::nextafter (x, 1.0f));
    }
    phases.push_back (0.0f);
    phases.push_back (std::nextafter (1.0f, 0.0f));
    phases.erase (std::remove_if (phases.begin(), phases.end(), [] (float x) { return ! (x >= 0.0f && x < 1.0f); }),
                  phases.end());

    for (int w = 0; w < NoxMod2_LfoEngine::numTableWaves; ++w)
    {
        SCOPED_TRACE (w);
        for (const int offset : { 0, 1, 3 }) // blocks that do not start on a multiple of four
        {
            const int n = (int) phases.size() - offset;
            std::vector<float> out ((size_t) n);
            NoxMod2_EngineBase::lookUpBlock (lfo.getWavePoints (w), phases.data() + offset, out.data(), n);
            for (int i = 0; i < n; ++i)
            {
                const float expected = NoxMod2_EngineBase::lookUp (lfo.getWaveTable (w), phases[(size_t) (i + offset)]);
                ASSERT_EQ (std::memcmp (&expected, &out[(size_t) i], sizeof (float)), 0)
                    << "phase " << phases[(size_t) (i + offset)];
            }
        }
    }
}
