// Through the real module in our host: real X input picks the step LFO on unit
// 2 of the modulator page, chooses the constant wave and paints rising step
// levels while the host plays, with matrix row 1 routing unit 2 to velocity.
// The notes the host plays afterwards are those an offline render of the
// painted levels plays.
#include "support/EditorTargets.h"
#include "support/ModTestSupport.h"
#include "processor/ParameterTable.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using nox::test::HostNoteOn;
using nox::test::NoxhostSession;

// Where the controls are in an editor of this build at the host's editor size.
struct Targets
{
    juce::Point<int> modTab, sLfoTab, biasButton, strokeFrom, strokeTo;
    bool placed = false;
};

Targets findTargets (juce::Rectangle<int> screen)
{
    Targets t;
    nox::test::EditorTargets where (screen);
    auto& editor = where.editor;
    editor->setVisible (true);
    auto* modTab = nox::test::findTab (*editor, "MOD");
    if (modTab == nullptr)
        return t;
    const auto at = [&] (juce::Component& c, juce::Point<int> p) { return where.at (c, p); };
    t.modTab = at (*modTab, modTab->getLocalBounds().getCentre());
    editor->getMainPanel()->tabs.setCurrentTabIndex (1);
    nox::test::pumpMessages (50);
    auto& unit = *editor->getMainPanel()->modPage.tabPages[0]->unitPanels[1];
    auto* tab = unit.tabs.getTabbedButtonBar().getTabButton (2);
    if (tab == nullptr)
        return t;
    t.sLfoTab = at (*tab, tab->getLocalBounds().getCentre());
    unit.tabs.setCurrentTabIndex (2);
    nox::test::pumpMessages (50);
    auto& page = unit.pallikPanel;
    auto& bias = *page.waveSelector.buttons[12];
    t.biasButton = at (bias, bias.getLocalBounds().getCentre());
    // A diagonal from low on step 1 to high on step 16.
    auto* firstStep = nox::test::findById (page, "mod2_slfo_vl1");
    auto* lastStep = nox::test::findById (page, "mod2_slfo_vl16");
    if (firstStep == nullptr || lastStep == nullptr)
        return t;
    auto& first = *firstStep;
    auto& last = *lastStep;
    t.strokeFrom = at (first, { first.getWidth() / 2, (int) (0.85f * (float) first.getHeight()) });
    t.strokeTo = at (last, { last.getWidth() / 2, (int) (0.15f * (float) last.getHeight()) });

    const auto reaches = [&] (juce::Point<int> p, juce::Component& target) { return where.reaches (p, target); };
    t.placed = reaches (t.biasButton, bias) && reaches (t.strokeFrom, page.stepRow) && reaches (t.strokeTo, page.stepRow);
    return t;
}
} // namespace

TEST (HostedPallikPage, PaintedStepLevelsOnUnitTwoReachTheVelocitiesTheHostPlays)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    const int unit2 = ParameterTable::modUnitBase (1);
    const int row1 = ParameterTable::matrixRowBase (0);
    // Row 1: unit 2 to the velocity of every block, full depth downwards, so
    // higher levels play softer and nothing saturates at the top.
    const juce::StringArray routing { "--set", juce::String (row1) + "=2", "--set", juce::String (row1 + 1) + "=5",
                                      "--set", juce::String (row1 + 2) + "=0" };
    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE, routing);
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    const auto targets = findTargets (host.getEditorScreenBounds());
    if (! targets.placed)
    {
        host.quit();
        GTEST_SKIP() << "the step-LFO page is not reachable on screen";
    }

    ASSERT_TRUE (host.click (targets.modTab.x, targets.modTab.y));
    ASSERT_TRUE (host.waitIdle());
    ASSERT_TRUE (host.click (targets.sLfoTab.x, targets.sLfoTab.y));
    ASSERT_TRUE (host.waitIdle());
    ASSERT_TRUE (host.click (targets.biasButton.x, targets.biasButton.y));
    ASSERT_TRUE (host.waitIdle());
    ASSERT_TRUE (host.drag (targets.strokeFrom, targets.strokeTo, 48));
    ASSERT_TRUE (host.waitIdle());
    const auto editedAt = host.playedSamples();
    ASSERT_GE (editedAt, 0);

    // One bar of margin, then the 16 quarter-note steps (four bars) at 120 bpm
    // and 48 kHz.
    const juce::int64 bar = 96000;
    ASSERT_TRUE (host.waitUntilPlayed (editedAt + 6 * bar, 90000)) << "the host did not play on within 90 s";
    const auto [out, state] = nox::test::quitAndReadState (host);
    ASSERT_EQ (out.exitCode, 0);

    // The saved state holds what the pointer did: the engine chosen by the
    // tab, the constant wave and levels rising from step 1 to step 16.
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getDoubleAttribute ("mod2_activeeng", -1.0), 2.0);
    std::array<double, 16> level {};
    for (int k = 1; k <= 16; ++k)
    {
        level[(size_t) k - 1] = state->getDoubleAttribute ("mod2_slfo_vl" + juce::String (k), -1.0);
        EXPECT_EQ (state->getDoubleAttribute ("mod2_slfo_w" + juce::String (k), -1.0), 12.0) << k;
        if (k > 1)
        {
            EXPECT_GE (level[(size_t) k - 1], level[(size_t) k - 2]) << k;
        }
    }
    EXPECT_GT (level[15] - level[0], 0.4);

    // The offline host plays those levels from the start.
    const auto reference = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("pallik-reference.txt");
    {
        juce::StringArray args (routing);
        args.addArray ({ "--set", juce::String (unit2) + "=2" });
        for (int k = 0; k < 16; ++k)
        {
            args.addArray ({ "--set", juce::String (unit2 + 37 + k) + "=12" });
            args.addArray ({ "--set", juce::String (unit2 + 53 + k) + "=" + juce::String (level[(size_t) k], 9) });
        }
        ASSERT_TRUE (nox::test::playOffline (reference, 24, args));
    }
    const auto inWindow = [&] (const std::vector<HostNoteOn>& all) {
        std::vector<HostNoteOn> kept;
        for (const auto& n : all)
            if (n.sample > editedAt + bar && n.sample < editedAt + 5 * bar)
                kept.push_back (n);
        return kept;
    };
    const auto played = inWindow (nox::test::hostNoteOns (out.txt));
    const auto want = inWindow (nox::test::hostNoteOns (reference));
    ASSERT_FALSE (want.empty());
    ASSERT_EQ (played.size(), want.size());
    std::set<int> velocities;
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ (played[i].note, want[i].note) << i;
        EXPECT_EQ (played[i].velocity, want[i].velocity) << i;
        EXPECT_NEAR ((double) played[i].sample, (double) want[i].sample, 512.0) << i;
        velocities.insert (played[i].velocity);
    }
    EXPECT_GT (velocities.size(), 3u) << "the painted levels shape the velocities";
}
