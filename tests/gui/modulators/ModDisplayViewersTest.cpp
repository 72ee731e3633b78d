// The editor's modulator displays count themselves in as viewers while they
// are on screen; only then do the engines render display values. An editor
// opened after minutes of play then draws the traces an editor open from the
// start draws.
#include "support/ModTestSupport.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

using namespace nox::test;

namespace
{
// Units 1 and 2 on an LFO and a P-LFO with quick rates, the random
// generators seeded.
struct PlayedProcessor : PlayingProcessor
{
    PlayedProcessor()
    {
        p.getEngine()->seedRandomGenerators (5);
        setPlain (p, "mod1_activeeng", 0.0f);
        setPlain (p, "mod1_lfo_rate", 0.9f);
        setPlain (p, "mod1_lfo_jit", 0.3f);
        setPlain (p, "mod2_activeeng", 1.0f);
        setPlain (p, "mod2_plfo_rate", 0.95f);
        setPlain (p, "mod2_plfo_raterngonoff", 1.0f);
    }

    void play (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            playBlock();
    }

    bool counted (int unit) const { return p.modDisplayValues[(size_t) unit].getNumViewers() > 0; }

    // What the housekeeping timer does for a unit's level, delivered at once.
    void deliverLevel (int unit)
    {
        auto& level = p.modDisplayValues[(size_t) unit].level;
        const auto before = level.value.getValue();
        level.syncToValue();
        if (level.value.getValue() != before)
            level.value.getValueSource().sendChangeMessage (true);
    }
};

NoxMod2_WaveDispBase& displayOf (ModPageWindow& w, int unit)
{
    auto& panel = w.unit (unit);
    if (unit == 1)
        return panel.probLfoPanel.display;
    return panel.lfoPanel.display;
}
} // namespace

TEST (ModDisplayViewers, EditorOpenedAfterMinutesShowsTheTracesOfOneOpenFromTheStart)
{
    NOX_REQUIRE_DISPLAY();
    PlayedProcessor early, late;

    ModPageWindow first (early.p);
    first.page().showCurrentTab();
    ASSERT_TRUE (pumpUntil ([&] { return early.counted (0) && early.counted (1); }, 20000));
    // The second tab's units are not on screen: not counted.
    EXPECT_FALSE (early.counted (2));
    EXPECT_FALSE (early.counted (3));

    // Three minutes of play; the processor without an editor renders nothing
    // for display.
    const int threeMinutes = 180 * 48000 / 512;
    early.play (threeMinutes);
    late.play (threeMinutes);
    for (int u = 0; u < 4; ++u)
    {
        EXPECT_FALSE (late.counted (u));
        EXPECT_EQ (late.p.modDisplayValues[(size_t) u].level.get(), 0.0f) << u;
    }

    ModPageWindow second (late.p);
    second.page().showCurrentTab();
    ASSERT_TRUE (pumpUntil ([&] { return late.counted (0) && late.counted (1); }, 20000));

    // Both traces start a new sweep with the next value and take the same
    // blocks from here on.
    for (auto* w : { &first, &second })
        for (int u = 0; u < 2; ++u)
        {
            auto& d = displayOf (*w, u);
            d.pendingValues.clear();
            d.restartRequested = true;
        }

    for (int b = 0; b < 200; ++b)
    {
        early.play (1);
        late.play (1);
        for (int u = 0; u < 2; ++u)
        {
            early.deliverLevel (u);
            late.deliverLevel (u);
        }
    }

    for (int u = 0; u < 2; ++u)
    {
        SCOPED_TRACE (u);
        auto& a = displayOf (first, u);
        auto& b = displayOf (second, u);
        EXPECT_GT (a.step, 40u);
        EXPECT_EQ (a.step, b.step);
        EXPECT_FALSE (a.tracePath.isEmpty());
        EXPECT_TRUE (a.tracePath == b.tracePath);
        EXPECT_EQ (a.pendingValues, b.pendingValues);
    }
}

TEST (ModDisplayViewers, CountedOnlyWhileOnScreen)
{
    NOX_REQUIRE_DISPLAY();
    PlayedProcessor played;
    {
        ModPageWindow w (played.p);
        w.page().showCurrentTab();
        ASSERT_TRUE (pumpUntil ([&] { return played.counted (0) && played.counted (1); }, 20000));

        // Hiding the page counts its displays out; showing it again counts
        // them in.
        w.page().setVisible (false);
        EXPECT_FALSE (played.counted (0));
        EXPECT_FALSE (played.counted (1));
        w.page().setVisible (true);
        EXPECT_TRUE (played.counted (0));
        EXPECT_TRUE (played.counted (1));
    }
    // A closed editor counts nothing.
    for (int u = 0; u < 4; ++u)
        EXPECT_FALSE (played.counted (u)) << u;
}
