// Through the real module in our host while it plays: a real click chooses
// the envelope on unit 1, real right clicks add break points and a real drag
// moves one; with the envelope routed to pitch bend, the saved state holds the
// drawn points and the pitch bend the host played is what an offline render
// of that state plays. One click on Undo after a drag saves the envelope as it
// was before the drag.
#include "support/EditorTargets.h"
#include "support/ModTestSupport.h"
#include "processor/ParameterTable.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using nox::test::NoxhostSession;

struct Bend
{
    juce::int64 sample;
    int value;
};

std::vector<Bend> pitchBends (const juce::File& txt, juce::int64 from, juce::int64 to)
{
    std::vector<Bend> list;
    for (const auto& line : juce::StringArray::fromLines (txt.loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        if (line.startsWith ("#") || fields.size() != 5 || (fields[1].getHexValue32() & 0xf0) != 0xe0)
            continue;
        const auto sample = fields[0].getLargeIntValue();
        if (sample >= from && sample < to)
            list.push_back ({ sample, fields[2].getIntValue() | (fields[3].getIntValue() << 7) });
    }
    return list;
}

// What the offline host plays from the start with a state file or settings.
juce::File playOffline (const juce::StringArray& settings, const juce::String& name, int bars)
{
    const auto txt = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    return nox::test::playOffline (txt, bars, settings) ? txt : juce::File();
}

// Matrix row 1 takes unit 1 at full depth to pitch bend; unit 1's envelope
// loops once a bar, synced to the host.
juce::StringArray routedSettings()
{
    const int row = ParameterTable::matrixRowBase (0);
    const int unit = ParameterTable::modUnitBase (0);
    juce::StringArray args;
    for (const auto& [index, value] : { std::pair { row + 0, 1 }, std::pair { row + 1, 102 }, std::pair { row + 2, 1 },
                                        std::pair { unit + 135, 1 }, std::pair { unit + 134, 18 } })
        args.addArray ({ "--set", juce::String (index) + "=" + juce::String (value) });
    return args;
}

// Where things are in an editor of this build at the host's editor size.
struct Targets
{
    juce::Point<int> modTab, envelopeTab, undo;
    juce::Rectangle<int> field; // the envelope editor of unit 1, editor-relative
    bool placed = false, undoPlaced = false;

    // A point of the envelope editor by fractions of its width and height.
    juce::Point<int> fieldPoint (double xf, double yf) const
    {
        return { field.getX() + juce::roundToInt (xf * field.getWidth()), field.getY() + juce::roundToInt (yf * field.getHeight()) };
    }
};

Targets findTargets (juce::Rectangle<int> hostEditor)
{
    Targets t;
    nox::test::EditorTargets where (hostEditor);
    auto& editor = where.editor;
    auto* modTab = nox::test::findTab (*editor, "MOD");
    if (modTab == nullptr)
        return t;
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    nox::test::pumpMessages (100);
    const auto at = [&] (juce::Component& c) { return where.centreOf (c); };
    nox::test::PeerMouse mouse { *editor };
    t.modTab = at (*modTab);
    mouse.click (*modTab);
    auto& unit1 = *editor->getMainPanel()->modPage.tabPages[0]->unitPanels[0];
    auto* envelopeTab = unit1.tabs.getTabbedButtonBar().getTabButton (3);
    if (envelopeTab == nullptr)
        return t;
    t.envelopeTab = at (*envelopeTab);
    mouse.click (*envelopeTab);
    auto& field = unit1.envelopeEditor;
    nox::test::pumpUntil ([&] { return field.isShowing() && field.getHeight() > 40; }, 10000);
    t.field = editor->getLocalArea (&field, field.getLocalBounds());
    t.placed = field.getHeight() > 40 && where.reaches (t.field.getCentre(), field);
    auto& undo = editor->getMainPanel()->presetBar.editButtons[0];
    t.undo = at (undo);
    t.undoPlaced = editor->getComponentAt (t.undo) == &undo;
    editor->removeFromDesktop();
    return t;
}

// Real clicks on the MOD tab and then on unit 1's envelope tab.
void openEnvelopeTab (NoxhostSession& host, const Targets& targets)
{
    ASSERT_TRUE (host.click (targets.modTab.x, targets.modTab.y));
    ASSERT_TRUE (host.waitIdle());
    ASSERT_TRUE (host.click (targets.envelopeTab.x, targets.envelopeTab.y));
    ASSERT_TRUE (host.waitIdle());
}
} // namespace

TEST (HostedEnvelopeEdit, DrawnEnvelopeReachesThePlayedPitchBend)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE, routedSettings());
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    const auto targets = findTargets (host.getEditorScreenBounds());
    if (! targets.placed)
    {
        host.quit();
        GTEST_SKIP() << "unit 1's envelope editor is not on screen in the editor";
    }
    ASSERT_NO_FATAL_FAILURE (openEnvelopeTab (host, targets));

    // Two break points, then the second one dragged up and to the right.
    const auto first = targets.fieldPoint (0.3, 0.2), second = targets.fieldPoint (0.6, 0.8), moved = targets.fieldPoint (0.75, 0.4);
    ASSERT_TRUE (host.rightClick (first.x, first.y));
    ASSERT_TRUE (host.waitIdle());
    ASSERT_TRUE (host.rightClick (second.x, second.y));
    ASSERT_TRUE (host.waitIdle());
    ASSERT_TRUE (host.drag (second, moved, 10));
    ASSERT_TRUE (host.waitIdle());
    const auto editedAt = host.playedSamples();
    ASSERT_GE (editedAt, 0);

    // A bar (two seconds at 120 bpm) for the hand-over and the smoothing,
    // then two whole loops of the envelope.
    const juce::int64 bar = 96000;
    ASSERT_TRUE (host.waitUntilPlayed (editedAt + 3 * bar)) << "the host did not play on within a minute";
    const auto [out, state] = nox::test::quitAndReadState (host);
    ASSERT_EQ (out.exitCode, 0);

    // The saved state: the envelope engine chosen and the drawn points.
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getDoubleAttribute ("mod1_activeeng", -1.0), 3.0);
    const auto* points = state->getChildByName ("mpe1");
    ASSERT_NE (points, nullptr);
    ASSERT_EQ (points->getNumChildElements(), 3) << points->toString();
    std::vector<std::pair<double, double>> drawn;
    for (auto* p : points->getChildIterator())
    {
        EXPECT_TRUE (p->getBoolAttribute ("breakflag"));
        drawn.push_back ({ p->getDoubleAttribute ("xfactor"), p->getDoubleAttribute ("yfactor") });
    }
    std::sort (drawn.begin(), drawn.end());
    const double slackX = 3.0 / targets.field.getWidth(), slackY = 3.0 / targets.field.getHeight();
    const std::pair<double, double> want[] { { 0.0, 1.0 }, { 0.3, 0.2 }, { 0.75, 0.4 } };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (drawn[i].first, want[i].first, slackX) << i;
        EXPECT_NEAR (drawn[i].second, want[i].second, slackY) << i;
    }

    // The pitch bend played after the edit is what the saved state plays
    // offline, on the same samples; without the drawing it would stay flat.
    const auto from = editedAt + bar, to = editedAt + 3 * bar;
    const int bars = (int) (to / bar) + 2;
    const auto predicted = playOffline ({ "--state", out.state.getFullPathName() }, "envelope-drawn.txt", bars);
    auto undrawn = routedSettings();
    undrawn.addArray ({ "--set", juce::String (ParameterTable::modUnitBase (0)) + "=3" });
    const auto flat = playOffline (undrawn, "envelope-flat.txt", bars);
    ASSERT_TRUE (predicted.existsAsFile());
    ASSERT_TRUE (flat.existsAsFile());
    const auto want2 = pitchBends (predicted, from, to);
    const auto played = pitchBends (out.txt, from, to);
    ASSERT_GT (want2.size(), 100u);
    ASSERT_EQ (played.size(), want2.size());
    int largest = 0;
    for (size_t i = 0; i < want2.size(); ++i)
    {
        EXPECT_EQ (played[i].sample, want2[i].sample) << i;
        largest = std::max (largest, std::abs (played[i].value - want2[i].value));
    }
    EXPECT_LE (largest, 2) << "largest pitch bend difference";

    std::set<int> drawnValues, flatValues;
    for (const auto& b : want2)
        drawnValues.insert (b.value);
    for (const auto& b : pitchBends (flat, from, to))
        flatValues.insert (b.value);
    EXPECT_GT (drawnValues.size(), 50u);
    EXPECT_LE (flatValues.size(), 1u);
}

TEST (HostedEnvelopeEdit, OneUndoTakesBackAPointDrag)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE, routedSettings());
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    const auto targets = findTargets (host.getEditorScreenBounds());
    if (! targets.placed || ! targets.undoPlaced)
    {
        host.quit();
        GTEST_SKIP() << "unit 1's envelope editor or the Undo button is not on screen in the editor";
    }
    ASSERT_NO_FATAL_FAILURE (openEnvelopeTab (host, targets));
    const auto point = targets.fieldPoint (0.4, 0.7);
    ASSERT_TRUE (host.rightClick (point.x, point.y));
    ASSERT_TRUE (host.waitIdle());

    const auto folder = host.getControlFolder();
    const auto savedNow = [&host, &folder] (const juce::String& name) -> std::unique_ptr<juce::XmlElement> {
        const auto file = folder.getChildFile (name);
        if (! host.saveState (file))
            return nullptr;
        return nox::test::pluginStateInHostStateFile (file);
    };
    const auto before = savedNow ("before-drag.xml");
    ASSERT_NE (before, nullptr);
    ASSERT_NE (before->getChildByName ("mpe1"), nullptr);
    ASSERT_EQ (before->getChildByName ("mpe1")->getNumChildElements(), 2) << before->getChildByName ("mpe1")->toString();

    ASSERT_TRUE (host.drag (point, targets.fieldPoint (0.8, 0.2), 24));
    ASSERT_TRUE (host.waitIdle());
    const auto dragged = savedNow ("after-drag.xml");
    ASSERT_NE (dragged, nullptr);
    EXPECT_FALSE (dragged->getChildByName ("mpe1")->isEquivalentTo (before->getChildByName ("mpe1"), false))
        << "the drag moved the point";

    ASSERT_TRUE (host.click (targets.undo.x, targets.undo.y));
    ASSERT_TRUE (host.waitIdle());
    const auto undone = savedNow ("after-undo.xml");
    ASSERT_NE (undone, nullptr);
    EXPECT_TRUE (undone->getChildByName ("mpe1")->isEquivalentTo (before->getChildByName ("mpe1"), false))
        << undone->getChildByName ("mpe1")->toString() << before->getChildByName ("mpe1")->toString();
    EXPECT_EQ (undone->getStringAttribute ("mpetblstr1"), before->getStringAttribute ("mpetblstr1"))
        << "the engine's table is the one from before the drag";
    EXPECT_EQ (host.quit().exitCode, 0);
}
