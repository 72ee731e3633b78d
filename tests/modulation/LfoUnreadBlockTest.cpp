// A unit whose signal no row reads only runs its state on: once read again,
// its output, phases, random draws and display values are what rendering
// every block would have given, bit for bit.
#include "core/ParameterRoutes.h"
#include "modulation/LfoParams.h"
#include "modulation/ModSlotParams.h"
#include "modulation/NoxMod2_LfoEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Two of these with the same seed and settings produce identical signals, so a difference between
// them can come only from which blocks were read.
struct Lfo
{
    explicit Lfo (int blockSize)
    {
        params.buildParameterIdList (0);
        routes.add (params);
        engine.setRandomSeed (99);
        engine.prepare ({ 48000.0, (juce::uint32) blockSize, 1 });
        smoother.prepare (48000.0);
        buffer.setSize (1, blockSize);
    }

    void set (const char* suffix, float v) { routes.apply ("mod1" + juce::String (suffix), v); }

    // Both branches pass the same context, so a read block and an unread one differ in nothing but
    // the engine method called.
    void block (bool read, int n, float ppq, bool playing)
    {
        juce::dsp::AudioBlock<float> b (buffer);
        if (read)
            engine.renderBlock ({ b, display, smoother, false, ppq, playing, -1, false, n });
        else
            engine.advanceUnread ({ b, display, smoother, false, ppq, playing, -1, false, n });
    }

    LfoParams params;
    ParameterRoutes routes;
    NoxMod2_LfoEngine engine { 0, params };
    ModDisplayValues display;
    OnePoleSmoother smoother;
    juce::AudioBuffer<float> buffer;
};

// Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal, and it lets two NaNs
// with the same bits match.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

TEST (LfoUnreadBlock, StateRunsOnExactlyAsWhenRendered)
{
    struct Case { const char* name; float wave, rate, sync, phase, jitter; bool playing; };
    const Case cases[] = {
        { "sine, free rate", 0, 0.6f, 0, 0, 0, false },
        { "random wave", 7, 0.9f, 0, 0, 0, false },
        { "jitter and phase offset", 3, 0.4f, 0, 0.3f, 0.7f, false },
        { "synced while playing", 5, 0.5f, 1, 0.1f, 0.2f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The sizes fall on both sides of the 667-sample publish interval at 48 kHz: 64 needs 11
        // blocks for a publication, while 2048 passes the interval in every block.
        for (const int blockSize : { 64, 333, 2048 })
        {
            Lfo always (blockSize), sometimes (blockSize);
            for (auto* lfo : { &always, &sometimes })
            {
                lfo->set ("_lfo_wave", c.wave);
                lfo->set ("_lfo_rate", c.rate);
                lfo->set ("_lfo_ratesync", c.sync);
                lfo->set ("_lfo_ph", c.phase);
                lfo->set ("_lfo_jit", c.jitter);
            }
            // A fixed seed makes the pattern repeatable. About one block in three is read, so
            // unread runs of varying length occur. This generator is separate from those in the
            // engines.
            juce::Random pattern (5);
            float ppq = 0.0f;
            int published = 0;
            for (int k = 0; k < 400; ++k)
            {
                // Rate changes mid-run start frequency glides in both.
                if (k == 150)
                    for (auto* lfo : { &always, &sometimes })
                        lfo->set ("_lfo_rate", c.rate * 0.5f);

                const bool read = pattern.nextInt (3) == 0;
                always.block (true, blockSize, ppq, c.playing);
                sometimes.block (read, blockSize, ppq, c.playing);
                // At 48 kHz and 120 bpm a beat lasts 24000 samples, so a 2048-sample block moves
                // the position by about 0.085 beat.
                ppq += (float) blockSize / 24000.0f;

                // State is compared after unread blocks as well, so a drift shows in the block
                // where it starts and not at the next read.
                ASSERT_TRUE (sameBits (always.engine.getMainPhasor().phase, sometimes.engine.getMainPhasor().phase)) << k;
                ASSERT_TRUE (sameBits (always.engine.getJitterPhasor().phase, sometimes.engine.getJitterPhasor().phase)) << k;
                ASSERT_TRUE (sameBits (always.display.level.get(), sometimes.display.level.get())) << k;
                // Counts blocks with a nonzero level in the reference. Without it, two displays
                // stuck at 0 would pass the comparison above.
                published += always.display.level.get() != 0.0f ? 1 : 0;
                // The samples of an unread block are not part of the contract, so only its state
                // is compared.
                if (! read)
                    continue;
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (sameBits (always.buffer.getSample (0, i), sometimes.buffer.getSample (0, i))) << k << " " << i;
            }
            EXPECT_GT (published, 0) << "the display values were compared";
        }
    }
}
