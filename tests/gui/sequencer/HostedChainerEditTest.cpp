// Through the real module in our host: a real drag across the chainer grid
// paints block 3 on chainer steps 1..4 and a real click makes step 8 a rest
// while the host plays; the notes the host plays follow the painted chain.
#include "support/EditorTargets.h"
#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/sequencer/NoxDRAV2_BcMainPanel.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Note = nox::test::HostNoteOn;
using nox::test::NoxhostSession;

std::vector<Note> notesBetween (const std::vector<Note>& notes, juce::int64 from, juce::int64 to)
{
    std::vector<Note> out;
    for (const auto& n : notes)
        if (n.sample > from && n.sample < to)
            out.push_back (n);
    return out;
}

// Block 3 plays G (its four pitches at 7), every other block C.
juce::StringArray blockThreeInG()
{
    juce::StringArray args;
    const int pitchStep1 = ParameterTable::blockBase (2) + 4;
    for (int k = 0; k < 4; ++k)
        args.addArray ({ "--set", juce::String (pitchStep1 + k) + "=7" });
    return args;
}
constexpr int noteOfBlockThree = 67;

// The notes the offline host plays from the start with the given settings.
std::vector<Note> playOffline (const juce::StringArray& settings, const juce::String& name)
{
    const auto txt = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    return nox::test::playOffline (txt, 8, settings) ? nox::test::hostNoteOns (txt) : std::vector<Note> {};
}

// Where the chainer cells are in an editor at its default size.
struct Targets
{
    juce::Point<int> firstStepBlock3, fourthStepBlock3, eighthStepRest;
    bool placed = false;
};

Targets findTargets()
{
    nox::test::EditorTargets where;
    // Hit tests need a visible editor; it stays off the desktop.
    where.editor->setVisible (true);
    Targets t;
    auto& chainer = where.editor->getMainPanel()->seqPage.stripContainer.chainerEditor;
    if (chainer.grid == nullptr)
        return t;
    auto& area = chainer.grid->cellArea;
    // The middle of the cell drawn for a row (0 at the bottom) of a step.
    auto cell = [&] (int step, int row) {
        const auto col = area.columns[(size_t) step];
        const int y = col.getY() + (NoxGridPanelComp::numRows - 1 - row) * area.rowHeight + area.rowHeight / 2;
        return where.at (area, { col.getCentreX(), y });
    };
    t.firstStepBlock3 = cell (0, 2);
    t.fourthStepBlock3 = cell (3, 2);
    t.eighthStepRest = cell (7, 9);
    // Every target is where the pointer reaches the grid (in view, not covered).
    auto reaches = [&] (juce::Point<int> at) { return where.reaches (at, area); };
    t.placed = area.rowHeight >= 4 && reaches (t.firstStepBlock3) && reaches (t.fourthStepBlock3) && reaches (t.eighthStepRest);
    return t;
}
} // namespace

TEST (HostedChainerEdit, PaintedChainReachesThePlayedNotes)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    const auto targets = findTargets();
    if (! targets.placed)
        GTEST_SKIP() << "the chainer grid is not on screen in the editor";

    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE, blockThreeInG());
    ASSERT_TRUE (host.isReady()) << host.describeFailure();

    ASSERT_TRUE (host.drag (targets.firstStepBlock3, targets.fourthStepBlock3, 12));
    ASSERT_TRUE (host.click (targets.eighthStepRest.x, targets.eighthStepRest.y));
    ASSERT_TRUE (host.waitIdle());
    const auto editedAt = host.playedSamples();
    ASSERT_GE (editedAt, 0);

    // The eight chainer steps of four block steps each take two bars at 120
    // bpm and 48 kHz: one bar of margin, then a whole pass of the chain.
    const juce::int64 bar = 96000;
    ASSERT_TRUE (host.waitUntilPlayed (editedAt + 3 * bar)) << "the host did not play on within a minute";
    const auto out = host.quit();
    ASSERT_EQ (out.exitCode, 0);

    // Chainer steps 1..4 on block 3 (value 2), step 8 a rest (value 9).
    auto painted = blockThreeInG();
    for (int k = 0; k < 4; ++k)
        painted.addArray ({ "--set", juce::String (ParameterTable::chainerStepBlockBase + k) + "=2" });
    painted.addArray ({ "--set", juce::String (ParameterTable::chainerStepBlockBase + 7) + "=9" });
    const auto from = editedAt + bar, to = editedAt + 3 * bar;
    const auto want = notesBetween (playOffline (painted, "chainer-painted.txt"), from, to);
    const auto unpainted = notesBetween (playOffline (blockThreeInG(), "chainer-unpainted.txt"), from, to);
    const auto played = notesBetween (nox::test::hostNoteOns (out.txt), from, to);
    ASSERT_FALSE (want.empty());

    ASSERT_EQ (played.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ (played[i].note, want[i].note) << i;
        EXPECT_NEAR ((double) played[i].sample, (double) want[i].sample, 512.0) << i;
    }
    // The painted chain is audibly another one: block 3 five times and a rest
    // instead of blocks 1, 2, 3, 4, 1, 2, 3, 4.
    auto countOf = [] (const std::vector<Note>& notes, int note) {
        return std::count_if (notes.begin(), notes.end(), [note] (const Note& n) { return n.note == note; });
    };
    EXPECT_EQ (countOf (want, noteOfBlockThree), 5 * 4);
    EXPECT_EQ (countOf (unpainted, noteOfBlockThree), 2 * 4);
    EXPECT_EQ (want.size() + 4, unpainted.size());
}
