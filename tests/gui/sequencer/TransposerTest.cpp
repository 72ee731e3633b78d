// The transposer: its layout, the held key, key clicks and the map's first key.
#include "gui/sequencer/NoxTransposer.h"
#include "support/GuiTestSupport.h"
#include "support/RecorderTestSupport.h"

#include <gtest/gtest.h>

using H = juce::PluginHostType;
using nox::test::pumpMessages;
using nox::test::pumpUntil;

namespace
{
// Reads the parameter in its own range, not normalised: 12 semitones read as 12.0. The id must
// exist, because the returned pointer is dereferenced unchecked.
float parameterValue (Noxdrav2AudioProcessor& p, const char* id)
{
    return p.getValueTreeState()->getRawParameterValue (id)->load();
}

// The transposer is declared last and so destroyed first, while the map and the processor's
// parameters it is attached to still exist.
struct TransposerRig
{
    TransposerRig()
    {
        // Set before the transposer is built, so that it starts with 60 as its first key.
        map.setProperty ("midimap_tp", 60, nullptr);
        transposer = std::make_unique<NoxTransposer> (map, H::UnknownHost);
        transposer->attachToParameters (*p.getValueTreeState());
        transposer->setSize (212, 122);
        // Lets messages queued by attaching and resizing arrive before a test reads the state.
        pumpMessages (50);
    }
    Noxdrav2AudioProcessor p;
    juce::ValueTree map { "MidiMapState" };
    std::unique_ptr<NoxTransposer> transposer;
};
} // namespace

TEST (Transposer, LayoutAt212x122)
{
    const auto l = NoxTransposer::computeLayout (212, 122);
    EXPECT_EQ (l.toggle, juce::Rectangle<int> (162, 11, 47, 24));
    EXPECT_EQ (l.title, juce::Rectangle<int> (6, 11, 56, 24));
    EXPECT_EQ (l.selector, juce::Rectangle<int> (78, 11, 68, 24));
    // Two octaves from C to C have 15 white keys; at 13 pixels each they take 195 of the
    // keyboard's 196.
    EXPECT_EQ (l.keyWidth, 13);
    EXPECT_EQ (l.keyboard, juce::Rectangle<int> (8, 49, 196, 48));
    EXPECT_EQ (l.keyLabels[0], juce::Rectangle<int> (8, 78, 13, 18));
    EXPECT_EQ (l.keyLabels[1], juce::Rectangle<int> (100, 78, 13, 18));
    // The last label stands under the fifteenth white key: 8 + 14 x 13 = 190.
    EXPECT_EQ (l.keyLabels[2], juce::Rectangle<int> (190, 78, 13, 18));
    EXPECT_EQ (l.display, juce::Rectangle<int> (8, 101, 196, 18));
}

TEST (Transposer, HeldKeyRangeAndLabelsFollowTheParameterAndTheMap)
{
    TransposerRig rig;
    auto& t = *rig.transposer;
    EXPECT_EQ (parameterValue (rig.p, "transp_tp"), 12.0f);
    EXPECT_EQ (t.keyboard.getRangeStart(), 60);
    EXPECT_EQ (t.keyboard.getRangeEnd(), 84);
    // The held key is the map's first key plus the transposition, 60 + 12 = 72. The range covers
    // 24 semitones above the first key.
    EXPECT_TRUE (t.keyboardState.isNoteOn (1, 72));
    EXPECT_EQ (t.keyLabels[0].getText() + t.keyLabels[1].getText() + t.keyLabels[2].getText(), juce::String ("C3C4C5"));
    EXPECT_EQ (t.title.getText(), juce::String ("Transposer"));
    EXPECT_EQ (t.midiSwitch.getButtonText(), juce::String ("MidiTP"));

    // The map's first key moves to 48: range and names move, the parameter stays.
    rig.map.setProperty ("midimap_tp", 48, nullptr);
    // Read without pumping messages: a change in the map must reach the keyboard within
    // setProperty itself.
    EXPECT_EQ (t.keyboard.getRangeStart(), 48);
    EXPECT_EQ (t.keyboard.getRangeEnd(), 72);
    EXPECT_EQ (t.keyLabels[0].getText() + t.keyLabels[1].getText() + t.keyLabels[2].getText(), juce::String ("C2C3C4"));
    // 48 + 12 = 60: the held key moves with the range, and the old one must be let go.
    EXPECT_TRUE (t.keyboardState.isNoteOn (1, 60));
    EXPECT_FALSE (t.keyboardState.isNoteOn (1, 72));
    // Leaves time for several ticks, in which the moved key could wrongly be taken for a click and
    // written to the parameter.
    pumpMessages (300);
    EXPECT_EQ (parameterValue (rig.p, "transp_tp"), 12.0f);

    // Automation to 0 holds the lowest key.
    rig.p.getValueTreeState()->getParameter ("transp_tp")->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return t.keyboardState.isNoteOn (1, 48); }, 10000));

    // "Scale > TP" is order 1.
    t.orderSelector.setSelectedId (2, juce::sendNotificationSync);
    // Item ids start at 1 and parameter values at 0, so id 2 gives 1. The synchronous notification
    // allows the value to be read at once.
    EXPECT_EQ (parameterValue (rig.p, "transp_order"), 1.0f);
}

TEST (Transposer, AKeyPressedAndReleasedSetsTheTranspositionAtTheNextTick)
{
    NOX_REQUIRE_DISPLAY();
    TransposerRig rig;
    auto& t = *rig.transposer;
    t.addToDesktop (0);
    t.setVisible (true);
    // The click goes through the native window, which exists only once the component is on the
    // desktop.
    auto* peer = t.getPeer();
    ASSERT_NE (peer, nullptr);
    pumpMessages (100);

    // Key 65 (F) is a white key: the middle of its lower half.
    const float x = (float) t.keyboard.getX() + t.keyboard.getKeyStartPosition (65) + 0.5f * t.keyboard.getKeyWidth();
    // Close to the bottom edge, below the reach of the black keys.
    const float y = (float) t.keyboard.getBottom() - 5.0f;
    // Confirms that the point hits key 65 before it is used. The keyboard wants its own
    // coordinates, hence the offset subtracted from both.
    ASSERT_EQ (t.keyboard.getNoteAndVelocityAtPosition ({ x - (float) t.keyboard.getX(), y - (float) t.keyboard.getY() }).note, 65);
    nox::test::clickThroughPeer (*peer, { x, y });
    // 65 - 60 = 5 semitones. The parameter changes at a tick after the release, so it has to be
    // waited for.
    ASSERT_TRUE (pumpUntil ([&] { return parameterValue (rig.p, "transp_tp") == 5.0f; }, 10000));
    EXPECT_TRUE (t.keyboardState.isNoteOn (1, 65));
    EXPECT_FALSE (t.keyboardState.isNoteOn (1, 72));
    EXPECT_EQ (t.getShownKey(), 65);

    auto shot = t.createComponentSnapshot (t.getLocalBounds());
    EXPECT_TRUE (nox::test::savePng (shot, "transposer-212x122.png"));
    t.removeFromDesktop();
}
