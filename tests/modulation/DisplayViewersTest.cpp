// The processor's display values are rendered only while a display shows
// them. A unit that ran unobserved (and mostly unread) for a while and then
// gets a viewer publishes, from then on, exactly what a unit rendered and
// shown all along publishes, and its channel is the same whenever it is read.
#include "core/ParameterRoutes.h"
#include "modulation/ModulatorRecords.h"
#include "modulation/NoxDRAV2_ModEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Stricter than ==, which takes 0 and -0 as equal, and unlike == it accepts two NaNs with the same
// bits.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// One engine with its four modulator units and all they read and write. The test runs two of these
// side by side on the same settings, seed and transport, so a difference in output can come only
// from skipping, viewers or the read mask.
struct Unit
{
    Unit (int blockSize, bool renderAlways) : block (blockSize)
    {
        records.buildParameterIdLists();
        records.addRoutes (routes);
        engine = std::make_unique<NoxDRAV2_ModEngine> (records);
        // Has to differ between the two instances: the reference renders everything, the other may
        // leave out units nobody reads.
        engine->skipUnreadUnits = ! renderAlways;
        // Both instances need the same seed, or their random draws would differ from the start.
        engine->setRandomSeed (31);
        engine->prepare ({ 48000.0, (juce::uint32) blockSize, 2 });
        control.setSize (4, blockSize);
        control.clear();
        // From here on a record counts as shown only while it has a viewer; without this call it
        // would always be shown.
        for (auto& d : display)
            d.publishOnlyWhileViewed();

        std::vector<float> table (MpeEnvParams::tableSize);
        // A fixed, jagged pattern between 0 and 1, the same for every instance: 0, 0.37, 0.74,
        // 0.10 and so on.
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = (float) ((i * 37) % 101) / 100.0f;
        for (auto& m : records.mpeEnv)
            m.pushTable (table.data(), (int) table.size());
    }

    // The assertion leaves only this function, so after a failed setting configure carries on with
    // the next one and the test still ends as failed.
    void set (const juce::String& id, float v) { ASSERT_TRUE (routes.apply (id, v)) << id; }

    // One block; bit u of unitsRead: unit u's channel is read.
    void render (float ppq, bool playing, unsigned unitsRead, bool positionDue)
    {
        // The request goes to the envelope engine of every unit, whichever kind is active. It is
        // only ever set here, never withdrawn.
        for (int u = 0; u < 4; ++u)
            if (positionDue)
                engine->getEngine (u, NoxDRAV2_ModEngine::envelopeKind).displayUpdateDue.store (true);
        engine->renderSlots ({ juce::dsp::AudioBlock<float> (control), display.data(), ppq, playing, -1, false, block,
                             unitsRead });
    }

    int block;
    // Declared before the engine that is built from it, so it is constructed first and destroyed
    // last.
    ModulatorRecords records;
    ParameterRoutes routes;
    std::unique_ptr<NoxDRAV2_ModEngine> engine;
    juce::AudioBuffer<float> control;
    std::array<ModDisplayValues, 4> display;
};

// Every unit on `kind`, with settings that use the kind's random draws,
// phase offsets and (on units 2 and 4) smoothing.
void configure (Unit& u, int kind)
{
    for (int i = 0; i < 4; ++i)
    {
        const auto m = "mod" + juce::String (i + 1);
        // All four units run the same kind, but the settings below vary by unit and cover every
        // kind, so one function serves each pass of the test.
        u.set (m + "_activeeng", (float) kind);
        u.set (m + "_smth", i % 2 == 1 ? 0.4f : 0.0f);
        u.set (m + "_lfo_wave", (float) (i == 0 ? 7 : 2 * i));
        u.set (m + "_lfo_rate", 0.55f + 0.1f * (float) i);
        u.set (m + "_lfo_ratesync", i == 3 ? 1.0f : 0.0f);
        u.set (m + "_lfo_jit", 0.2f * (float) i);
        u.set (m + "_lfo_ph", 0.15f * (float) i);
        u.set (m + "_plfo_rate", 0.7f + 0.05f * (float) i);
        u.set (m + "_plfo_raterngonoff", i == 0 ? 1.0f : 0.0f);
        u.set (m + "_plfo_phrngonoff", i == 1 ? 1.0f : 0.0f);
        u.set (m + "_slfo_spd", (float) (2 + i));
        u.set (m + "_slfo_swg", 0.7f);
        u.set (m + "_corvel_sync", i % 2 == 0 ? 1.0f : 0.0f);
        u.set (m + "_sah_srcwave", (float) (i == 0 ? 7 : i));
        u.set (m + "_sah_srcrate", 0.6f + 0.1f * (float) i);
        u.set (m + "_sah_dstrate", 0.5f + 0.12f * (float) i);
    }
}
} // namespace

TEST (DisplayViewers, ValuesAppearOnAttachAsIfRenderedAllAlong)
{
    // Indexed by kind, so it needs one entry for each of numKinds, in the engine's numbering.
    const char* kinds[] = { "LFO", "probability LFO", "step LFO", "envelope", "sample and hold" };
    for (int kind = 0; kind < NoxDRAV2_ModEngine::numKinds; ++kind)
    {
        for (const int blockSize : { 64, 333, 512, 2048 })
        {
            SCOPED_TRACE (juce::String (kinds[kind]) + ", block " + juce::String (blockSize));
            Unit shown (blockSize, true), later (blockSize, false);
            configure (shown, kind);
            configure (later, kind);
            for (auto& d : shown.display)
                d.addViewer();

            // The division comes first and drops the remainder: a block of 333 gives 288 * 3 = 864
            // blocks, slightly under six seconds.
            const int blocks = 96000 / blockSize * 3; // six seconds
            const int attachAt = blocks / 2;
            // Separate from the engines' own random numbers and freshly seeded, so each
            // combination sees the same repeatable read pattern.
            juce::Random pattern (11);
            float ppq = 0.0f;
            int published = 0;
            std::array<bool, 4> publishedSinceAttach {};
            for (int k = 0; k < blocks; ++k)
            {
                // Viewers join before the block is rendered, so this very block may already
                // publish.
                if (k == attachAt)
                    for (auto& d : later.display)
                        d.addViewer();

                // Mostly unread; now and then a row reads one unit.
                const unsigned read = pattern.nextInt (4) == 0 ? 1u << pattern.nextInt (4) : 0u;
                // The transport stands for the first eighth and starts long before the attach, so
                // the unobserved unit also has to keep up across the start.
                const bool playing = k > blocks / 8;
                const bool positionDue = k % 5 == 0;
                shown.render (ppq, playing, NoxDRAV2_ModEngine::allUnits, positionDue);
                later.render (ppq, playing, read, positionDue);
                // 24000 samples are half a second at 48 kHz, so the position moves as at 120 beats
                // per minute; a block of 512 adds about 0.021.
                if (playing)
                    ppq += (float) blockSize / 24000.0f;

                for (int u = 0; u < 4; ++u)
                {
                    const auto& a = shown.display[(size_t) u];
                    const auto& b = later.display[(size_t) u];
                    if (k < attachAt)
                    {
                        // Unobserved: nothing is published at all.
                        ASSERT_EQ (b.level.get(), 0.0f) << k << " unit " << u;
                        ASSERT_EQ (b.position.get(), 0.0f) << k << " unit " << u;
                        // Skips the channel comparison as well, which therefore runs only from the
                        // attach on.
                        continue;
                    }
                    // From the first value published after the attach on,
                    // both show the same.
                    auto& seen = publishedSinceAttach[(size_t) u];
                    // Until its first publication the late record still holds zeros while the
                    // reference already shows older values. Once set, the flag stays set, so later
                    // zeros are compared too.
                    seen = seen || b.level.get() != 0.0f || b.position.get() != 0.0f;
                    if (seen)
                    {
                        ASSERT_TRUE (sameBits (a.level.get(), b.level.get())) << k << " unit " << u;
                        ASSERT_TRUE (sameBits (a.position.get(), b.position.get())) << k << " unit " << u;
                        ++published;
                    }
                    // A unit whose bit is clear may have been skipped, so its channel is not
                    // compared. A mask of 4, for example, checks only u = 2.
                    if ((read & (1u << u)) == 0)
                        continue;
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_TRUE (sameBits (shown.control.getSample (u, i), later.control.getSample (u, i)))
                            << k << " unit " << u << " sample " << i;
                }
            }
            // If the late instance never published, every display comparison above would be
            // skipped and the test would pass without checking them.
            EXPECT_GT (published, 0) << "the display values were compared";
        }
    }
}

TEST (DisplayViewers, CountedOutWhenTheLastViewerLeaves)
{
    ModDisplayValues d;
    EXPECT_TRUE (d.isShown()) << "a record nobody restricts is always shown";
    d.publishOnlyWhileViewed();
    EXPECT_FALSE (d.isShown());
    d.addViewer();
    d.addViewer();
    d.removeViewer();
    // Two viewers joined and one left, so the record must stay shown; a plain on/off flag in place
    // of a count would fail here.
    EXPECT_TRUE (d.isShown());
    d.removeViewer();
    EXPECT_FALSE (d.isShown());
}
