// Through the real module in our host: a sweep to the top of a block's
// velocity row and a click that switches a step off, made with real X input
// while the host plays, reach the notes the host plays.
#include "support/EditorTargets.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{
using Note = nox::test::HostNoteOn;
using nox::test::NoxhostSession;

// Where the controls of block 1 are in an editor at its default size.
struct Targets
{
    std::array<juce::Point<int>, 4> velocityTop;
    juce::Point<int> secondOnOff;
    bool placed = false;
};

Targets findTargets()
{
    nox::test::EditorTargets where;
    // Hit tests need a visible editor; it stays off the desktop.
    where.editor->setVisible (true);
    auto& editor = *where.editor;
    Targets t;
    std::array<juce::Component*, 4> bars {};
    for (size_t k = 0; k < 4; ++k)
        bars[k] = nox::test::findById (editor, "blk1_vel_stp" + juce::String (k + 1));
    auto* onOff = nox::test::findById (editor, "blk1_onoff_stp2");
    if (onOff == nullptr || std::find (bars.begin(), bars.end(), nullptr) != bars.end())
        return t;
    for (size_t k = 0; k < 4; ++k)
        t.velocityTop[k] = where.at (*bars[k], { bars[k]->getWidth() / 2, 0 });
    t.secondOnOff = where.centreOf (*onOff);
    // Every target is where the pointer reaches the row that takes its
    // input (not scrolled out of view, not covered).
    auto& velocityRow = *bars[0]->getParentComponent();
    auto& onOffRow = *onOff->getParentComponent();
    t.placed = where.reaches (t.velocityTop[0].translated (0, 1), velocityRow)
               && where.reaches (t.velocityTop[3].translated (0, 1), velocityRow) && where.reaches (t.secondOnOff, onOffRow);
    return t;
}
} // namespace

TEST (HostedBlockEdit, SweepAndStepSwitchReachThePlayedNotes)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    const auto targets = findTargets();
    if (! targets.placed)
        GTEST_SKIP() << "the sequencer page does not show the block editors on screen";

    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
    ASSERT_TRUE (host.isReady()) << host.describeFailure();

    // Sweep from step 1 to step 4 above the bars' tops, then switch step 2 off.
    const auto above = [] (juce::Point<int> p) { return p.translated (0, -2); };
    ASSERT_TRUE (host.drag (targets.velocityTop[0], above (targets.velocityTop[3]), 12));
    ASSERT_TRUE (host.click (targets.secondOnOff.x, targets.secondOnOff.y));
    ASSERT_TRUE (host.waitIdle());
    const auto editedAt = host.playedSamples();
    ASSERT_GE (editedAt, 0);

    // Two more bars at 120 bpm and 48 kHz.
    const juce::int64 bar = 96000;
    ASSERT_TRUE (host.waitUntilPlayed (editedAt + 3 * bar)) << "the host did not play on within a minute";
    const auto state = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("edited.xml");
    ASSERT_TRUE (host.saveState (state));
    const auto out = host.quit();
    ASSERT_EQ (out.exitCode, 0);

    // The offline host plays the same edit from the start: the notes after
    // the edit (one bar of margin) are the same, at the same samples.
    const auto reference = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("reference.txt");
    {
        // Block 1: velocity steps 1..4 at the top, step 2 off (parameter table order).
        juce::StringArray args;
        for (int k = 0; k < 4; ++k)
            args.addArray ({ "--set", juce::String (36 + k) + "=1" });
        args.addArray ({ "--set", juce::String (12 + 1) + "=0" });
        ASSERT_TRUE (nox::test::playOffline (reference, 8, args));
    }
    const auto expected = nox::test::hostNoteOns (reference);
    std::vector<Note> played;
    for (const auto& n : nox::test::hostNoteOns (out.txt))
        if (n.sample > editedAt + bar && n.sample < editedAt + 3 * bar)
            played.push_back (n);
    std::vector<Note> want;
    for (const auto& n : expected)
        if (n.sample > editedAt + bar && n.sample < editedAt + 3 * bar)
            want.push_back (n);
    ASSERT_FALSE (want.empty());
    ASSERT_EQ (played.size(), want.size());
    int loud = 0;
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ (played[i].note, want[i].note) << i;
        EXPECT_EQ (played[i].velocity, want[i].velocity) << i;
        EXPECT_NEAR ((double) played[i].sample, (double) want[i].sample, 512.0) << i;
        loud += played[i].velocity == 127 ? 1 : 0;
    }
    EXPECT_GT (loud, 0) << "block 1's steps play at velocity 127";
    EXPECT_LT (loud, (int) played.size()) << "the other blocks keep their velocity";
}
