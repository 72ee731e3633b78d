// The main panel through the real module in our host while it plays: real
// clicks on an octave button and on the "MOD" tab reach the saved state and
// the notes played.
#include "support/GuiTestSupport.h"
#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

namespace
{
using NoteOn = nox::test::HostNoteOn;
using nox::test::NoxhostSession;

// One bar of the default pattern played offline, and the bar's length in samples.
std::pair<std::vector<NoteOn>, juce::int64> referenceBar()
{
    const auto txt = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mainpanel-reference.txt");
    if (! nox::test::playOffline (txt, 1))
        return {};
    return { nox::test::hostNoteOns (txt), nox::test::hostPlayedLength (txt) };
}
} // namespace

TEST (HostedMainPanel, ClicksOnAnOctaveButtonAndTheModTabReachTheStateAndTheNotes)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();

    // The default pattern plays one pitch; the octave "+1" plays it 12 higher.
    const auto [reference, barLength] = referenceBar();
    ASSERT_FALSE (reference.empty());
    ASSERT_GT (barLength, 0);
    const int pitch = reference.front().note;
    for (const auto& n : reference)
        ASSERT_EQ (n.note, pitch);

    // Where the two controls sit in a 960 x 605 editor, from the same editor code.
    juce::Point<int> octaveUp, modTab;
    {
        Noxdrav2AudioProcessor p;
        nox::test::useDefaultWindowSettings (p);
        auto editor = nox::test::openEditor (p);
        ASSERT_EQ (editor->getWidth(), 960);
        auto& panel = *editor->getMainPanel();
        auto centreOf = [&] (juce::Component& c) { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); };
        auto& octave = *panel.seqPage.getControlStrip().octSwingPanel.octaveSelector.buttons[3];
        ASSERT_EQ (octave.getButtonText(), juce::String ("+1"));
        octaveUp = centreOf (octave);
        modTab = centreOf (*panel.tabs.getTabbedButtonBar().getTabButton (1));
    }

    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    ASSERT_EQ (host.getEditorScreenBounds().getWidth(), 960);
    ASSERT_EQ (host.getEditorScreenBounds().getHeight(), 605);

    ASSERT_TRUE (host.click (octaveUp.x, octaveUp.y));
    ASSERT_TRUE (host.waitIdle());
    ASSERT_TRUE (host.click (modTab.x, modTab.y));
    ASSERT_TRUE (host.waitIdle());

    // From here on every note is played after both clicks; let a whole bar more play.
    const auto afterClicks = host.playedSamples();
    ASSERT_GE (afterClicks, 0);
    ASSERT_TRUE (host.waitUntilPlayed (afterClicks + barLength)) << "the host did not play a bar within a minute";
    ASSERT_TRUE (host.waitIdle());

    const auto [out, state] = nox::test::quitAndReadState (host);
    ASSERT_EQ (out.exitCode, 0);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getIntAttribute ("maintab", -1), 1);
    EXPECT_EQ (state->getDoubleAttribute ("global_oct", -1.0), 3.0);

    // The pattern's pitch until the octave click, an octave higher from then on.
    const auto notes = nox::test::hostNoteOns (out.txt);
    ASSERT_FALSE (notes.empty());
    bool transposed = false;
    int higherAfterClicks = 0;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        if (n.note == pitch + 12)
        {
            transposed = true;
            higherAfterClicks += n.sample >= afterClicks ? 1 : 0;
        }
        else
        {
            EXPECT_EQ (n.note, pitch) << "note-on " << i;
            EXPECT_FALSE (transposed) << "note-on " << i << " is back at the old octave";
            EXPECT_LT (n.sample, afterClicks) << "note-on " << i << " after the click at the old octave";
        }
    }
    // A bar of the pattern, all of it an octave higher.
    EXPECT_GE (higherAfterClicks, (int) reference.size());
}
