// Through the real module in our host, with real X input at a person's pace
// (every pointer move handled before the next): a sweep over block 1's
// velocity row and a paint over the chainer grid are each taken back by one
// click on Undo, to the values from before them.
#include "support/EditorTargets.h"
#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/sequencer/NoxDRAV2_BcMainPanel.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{
using nox::test::NoxhostSession;

// Where the controls are in an editor at its default size.
struct Targets
{
    std::array<juce::Point<int>, 4> velocityTop, velocityBottom;
    juce::Point<int> undo;
    std::array<juce::Point<int>, 6> cells; // chainer steps 1..6, each on its own row
    bool placed = false;
};

// The rows the paint gives chainer steps 1..6 (0 is block 1, 9 the rest).
constexpr int paintedRows[6] = { 2, 7, 9, 4, 8, 6 };

Targets findTargets()
{
    nox::test::EditorTargets where;
    // Hit tests need a visible editor; it stays off the desktop.
    where.editor->setVisible (true);
    auto& editor = *where.editor;
    Targets t;
    auto& chainer = editor.getMainPanel()->seqPage.stripContainer.chainerEditor;
    std::array<juce::Component*, 4> bars {};
    for (size_t k = 0; k < 4; ++k)
        bars[k] = nox::test::findById (editor, "blk1_vel_stp" + juce::String (k + 1));
    auto* undo = nox::test::findById (editor, "undo");
    if (chainer.grid == nullptr || undo == nullptr || std::find (bars.begin(), bars.end(), nullptr) != bars.end())
        return t;
    for (size_t k = 0; k < 4; ++k)
    {
        auto& bar = *bars[k];
        t.velocityTop[k] = where.at (bar, { bar.getWidth() / 2, bar.getHeight() / 8 });
        t.velocityBottom[k] = where.at (bar, { bar.getWidth() / 2, bar.getHeight() * 7 / 8 });
    }
    t.undo = where.centreOf (*undo);

    auto& area = chainer.grid->cellArea;
    for (size_t k = 0; k < t.cells.size(); ++k)
    {
        const auto col = area.columns[k];
        const int y = col.getY() + (NoxGridPanelComp::numRows - 1 - paintedRows[k]) * area.rowHeight + area.rowHeight / 2;
        t.cells[k] = where.at (area, { col.getCentreX(), y });
    }

    // Every target is where the pointer reaches the control (in view, not covered).
    // The velocity row takes the sweep (its bars leave the input to it).
    auto& velocityRow = *bars[0]->getParentComponent();
    t.placed = area.rowHeight >= 4 && where.reaches (t.undo, *undo);
    for (size_t k = 0; k < 4; ++k)
        t.placed = t.placed && where.reaches (t.velocityTop[k], velocityRow) && where.reaches (t.velocityBottom[k], velocityRow);
    for (const auto& c : t.cells)
        t.placed = t.placed && where.reaches (c, area);
    return t;
}

// A press at the first point, a move to each next one (each handled by the
// host before the next is sent, as a person's moves are), release at the last.
bool sweep (NoxhostSession& host, const std::vector<juce::Point<int>>& points)
{
    const auto origin = host.getEditorScreenBounds().getPosition();
    const auto move = [&] (juce::Point<int> p) {
        const auto s = origin + p;
        return NoxhostSession::xdotool ({ "mousemove", "--sync", juce::String (s.x), juce::String (s.y) });
    };
    if (points.empty() || ! move (points.front()) || ! host.waitIdle() || ! NoxhostSession::xdotool ({ "mousedown", "1" })
        || ! host.waitIdle())
        return false;
    for (size_t i = 1; i < points.size(); ++i)
        if (! move (points[i]) || ! host.waitIdle())
            return false;
    return NoxhostSession::xdotool ({ "mouseup", "1" }) && host.waitIdle();
}

// The values of the parameters `ids` in the state the host holds now.
std::vector<double> valuesNow (NoxhostSession& host, const juce::StringArray& ids)
{
    const auto file = host.getControlFolder().getSiblingFile ("now.state");
    file.deleteFile();
    std::vector<double> values;
    if (! host.saveState (file))
        return values;
    const auto state = nox::test::pluginStateInHostStateFile (file);
    if (state == nullptr)
        return values;
    for (const auto& id : ids)
        values.push_back (state->getDoubleAttribute (id, -1.0));
    return values;
}

// Points along the straight line from `from` to `to`, `count` of them, ends included.
std::vector<juce::Point<int>> line (juce::Point<int> from, juce::Point<int> to, int count)
{
    std::vector<juce::Point<int>> points;
    for (int i = 0; i < count; ++i)
        points.push_back (from + (to - from) * i / (count - 1));
    return points;
}
} // namespace

TEST (HostedUndoGesture, OneUndoTakesBackAVelocitySweep)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    const auto targets = findTargets();
    if (! targets.placed)
        GTEST_SKIP() << "the velocity row, the chainer grid or the Undo button is not on screen";

    // Block 1's velocity steps 1..4 (parameters 36..39) at four values of their own.
    const float start[4] = { 0.2f, 0.4f, 0.6f, 0.8f };
    juce::StringArray args;
    for (int k = 0; k < 4; ++k)
        args.addArray ({ "--set", juce::String (36 + k) + "=" + juce::String (start[k]) });
    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE, args);
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    const juce::StringArray ids { "blk1_vel_stp1", "blk1_vel_stp2", "blk1_vel_stp3", "blk1_vel_stp4" };
    const auto before = valuesNow (host, ids);
    ASSERT_EQ (before.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (before[(size_t) k], start[k], 1.0e-4) << k;

    // 20 pointer moves from high over step 1 to low over step 4.
    ASSERT_TRUE (sweep (host, line (targets.velocityTop[0], targets.velocityBottom[3], 21)));
    const auto swept = valuesNow (host, ids);
    ASSERT_EQ (swept.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_GT (std::abs (swept[(size_t) k] - start[k]), 0.05) << "the sweep sets step " << k + 1;

    ASSERT_TRUE (host.click (targets.undo.x, targets.undo.y));
    ASSERT_TRUE (host.waitIdle());
    const auto undone = valuesNow (host, ids);
    ASSERT_EQ (undone.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (undone[(size_t) k], start[k], 1.0e-4) << "one Undo restores step " << k + 1;

    const auto out = host.quit();
    EXPECT_EQ (out.exitCode, 0);
}

TEST (HostedUndoGesture, OneUndoTakesBackAGridPaint)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    const auto targets = findTargets();
    if (! targets.placed)
        GTEST_SKIP() << "the velocity row, the chainer grid or the Undo button is not on screen";

    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    juce::StringArray ids;
    for (int k = 1; k <= 8; ++k)
        ids.add ("bc_stpblk" + juce::String (k));
    const auto before = valuesNow (host, ids);
    ASSERT_EQ (before.size(), 8u);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (before[(size_t) k], (double) (k % 4)) << k;

    // Across steps 1..6, three pointer moves in each, each step on its own row.
    std::vector<juce::Point<int>> points;
    for (const auto& c : targets.cells)
        for (int dx : { -2, 0, 2 })
            points.push_back (c.translated (dx, 0));
    ASSERT_TRUE (sweep (host, points));
    const auto painted = valuesNow (host, ids);
    ASSERT_EQ (painted.size(), 8u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (painted[(size_t) k], (double) paintedRows[k]) << "the paint sets step " << k + 1;

    ASSERT_TRUE (host.click (targets.undo.x, targets.undo.y));
    ASSERT_TRUE (host.waitIdle());
    const auto undone = valuesNow (host, ids);
    EXPECT_EQ (undone, before) << "one Undo restores the chain";

    const auto out = host.quit();
    EXPECT_EQ (out.exitCode, 0);
}
