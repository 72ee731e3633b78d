// The modulator page in our host while it plays: real X input routes matrix
// row 1 from unit 1 to pitch bend and puts unit 1 on its LFO tab; the MIDI the
// host writes then carries the LFO as pitch bend on the emission grid.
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

// The open popup menu windows, in the order they were opened.
std::vector<juce::Component*> menuWindows (const juce::Component& except)
{
    std::vector<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &except && c->isVisible() && c->isShowing()
                                                && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
            found.push_back (c);
    return found;
}

// The centre of item `index` of `count` items of a menu window, relative to the editor.
juce::Point<int> itemCentre (const juce::Component& window, int index, int count, const juce::Component& editor)
{
    const auto b = window.getScreenBounds() - editor.getScreenPosition();
    return { b.getCentreX(), b.getY() + (int) ((index + 0.5) * b.getHeight() / count) };
}

struct Event
{
    juce::int64 sample;
    int status, data1, data2;
};

std::vector<Event> events (const juce::File& txt)
{
    std::vector<Event> list;
    for (const auto& line : juce::StringArray::fromLines (txt.loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        if (line.startsWith ("#") || fields.size() != 5)
            continue;
        list.push_back ({ fields[0].getLargeIntValue(), fields[1].getHexValue32(), fields[2].getIntValue(),
                          fields[3].getIntValue() });
    }
    return list;
}
} // namespace

TEST (HostedModPage, RowOneToPitchBendAndTheLfoTabThroughTheEditor)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    constexpr int emissionInterval = 135;

    // Unit 1 starts on its sample-and-hold page (the click brings back the
    // LFO) and row 1 at full depth (its centre modulates nothing).
    const int activeEngine = ParameterTable::modUnitBase (0);
    const int rowOneDepth = ParameterTable::matrixRowBase (0) + 2;
    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE,
                         { "--set", juce::String (activeEngine) + "=4", "--set", juce::String (rowOneDepth) + "=1" });
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    const auto screen = host.getEditorScreenBounds();

    // Where things are, from an editor of this build at the host's editor size.
    nox::test::EditorTargets where (screen);
    auto& editor = where.editor;
    auto* modTab = nox::test::findTab (*editor, "MOD");
    if (modTab == nullptr)
    {
        host.quit();
        GTEST_SKIP() << "the editor shows no MOD tab yet";
    }
    const auto at = [&] (juce::Component& c) { return where.centreOf (c); };
    const auto modTabAt = at (*modTab);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    nox::test::pumpMessages (100);
    nox::test::PeerMouse mouse { *editor };
    mouse.click (*modTab);
    auto& page = editor->getMainPanel()->modPage;
    auto* sourceBox = nox::test::findById (*editor, "modmx1_src");
    auto* targetBox = nox::test::findById (*editor, "modmx1_trg");
    ASSERT_NE (sourceBox, nullptr);
    ASSERT_NE (targetBox, nullptr);
    auto& unit1 = *page.tabPages[0]->unitPanels[0];
    const auto sourceAt = at (*sourceBox);
    const auto targetAt = at (*targetBox);
    auto* lfoTab = unit1.tabs.getTabbedButtonBar().getTabButton (0);
    ASSERT_NE (lfoTab, nullptr);
    const auto lfoTabAt = at (*lfoTab);

    // The menu items' places: open the same popups here and measure them.
    mouse.click (*sourceBox);
    ASSERT_TRUE (nox::test::pumpUntil ([&] { return menuWindows (*editor).size() == 1; }, 10000));
    const auto mod1At = itemCentre (*menuWindows (*editor)[0], 1, 5, *editor);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (nox::test::pumpUntil ([&] { return menuWindows (*editor).empty(); }, 10000));

    mouse.click (*targetBox);
    ASSERT_TRUE (nox::test::pumpUntil ([&] { return menuWindows (*editor).size() == 1; }, 10000));
    auto* top = menuWindows (*editor)[0];
    const auto midiAt = itemCentre (*top, 3, 5, *editor);
    nox::test::PeerMouse menuMouse { *top };
    const auto midiInTop = top->getLocalPoint (editor.get(), midiAt);
    // Hover until the menu's pointer timer opens the sub-menu.
    int nudge = 0;
    ASSERT_TRUE (nox::test::pumpUntil (
        [&] {
            menuMouse.move (*top, midiInTop + juce::Point<int> ((nudge++ % 2), 0));
            return menuWindows (*editor).size() == 2;
        },
        10000));
    const auto pitchBendAt = itemCentre (*menuWindows (*editor)[1], 0, 2, *editor);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (nox::test::pumpUntil ([&] { return menuWindows (*editor).empty(); }, 10000));
    editor->removeFromDesktop();
    editor.reset();

    ASSERT_TRUE (host.click (modTabAt.x, modTabAt.y));
    ASSERT_TRUE (host.waitIdle());
    ASSERT_TRUE (host.click (lfoTabAt.x, lfoTabAt.y));
    ASSERT_TRUE (host.waitIdle());

    // A menu takes no choice in its first quarter second and opens a sub-menu
    // only once its pointer timer has seen the hover: after opening a menu and
    // after hovering, the host plays on for a good half second (measured by
    // what it played, not by the clock).
    const auto letHostPlay = [&] {
        const auto from = host.playedSamples();
        for (const auto deadline = juce::Time::getMillisecondCounter() + 30000;
             juce::Time::getMillisecondCounter() < deadline && host.playedSamples() < from + 24000;)
            nox::test::pumpMessages (10);
    };
    ASSERT_TRUE (host.click (sourceAt.x, sourceAt.y));
    ASSERT_TRUE (host.waitIdle());
    letHostPlay();
    ASSERT_TRUE (host.click (mod1At.x, mod1At.y));
    ASSERT_TRUE (host.waitIdle());

    // The state the host holds now, as the plug-in wrote it.
    const auto stateNow = [&host] {
        const auto file = host.getControlFolder().getSiblingFile ("now.state");
        file.deleteFile();
        return host.saveState (file) ? nox::test::pluginStateInHostStateFile (file) : nullptr;
    };
    const auto chosenTarget = [&] {
        const auto s = stateNow();
        return s != nullptr ? s->getDoubleAttribute ("modmx1_trg", -1.0) : -1.0;
    };
    // A sub-menu opens only once the menu's pointer timer has seen the hover;
    // on a busy machine that can miss a turn, so the choice is tried again
    // until the state holds it.
    for (int attempt = 0; attempt < 4 && chosenTarget() != 102.0; ++attempt)
    {
        if (attempt > 0)
        {
            ASSERT_TRUE (host.key ("Escape"));
            ASSERT_TRUE (host.waitIdle());
            letHostPlay();
        }
        ASSERT_TRUE (host.click (targetAt.x, targetAt.y));
        ASSERT_TRUE (host.waitIdle());
        letHostPlay();
        ASSERT_TRUE (host.click (midiAt.x, midiAt.y));
        ASSERT_TRUE (host.waitIdle());
        letHostPlay();
        ASSERT_TRUE (host.click (midiAt.x + 1, midiAt.y));
        ASSERT_TRUE (host.waitIdle());
        letHostPlay();
        ASSERT_TRUE (host.click (pitchBendAt.x, pitchBendAt.y));
        ASSERT_TRUE (host.waitIdle());
        letHostPlay();
    }
    ASSERT_EQ (chosenTarget(), 102.0);

    // Let the host play on for a while after the routing is in place.
    const auto start = host.playedSamples();
    ASSERT_GE (start, 0);
    for (const auto deadline = juce::Time::getMillisecondCounter() + 60000;
         juce::Time::getMillisecondCounter() < deadline && host.playedSamples() < start + 48000;)
        nox::test::pumpMessages (20);
    const auto [out, state] = nox::test::quitAndReadState (host);
    ASSERT_EQ (out.exitCode, 0);

    // The saved state holds what the clicks chose.
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getDoubleAttribute ("modmx1_src", -1.0), 1.0);
    EXPECT_EQ (state->getDoubleAttribute ("modmx1_trg", -1.0), 102.0);
    EXPECT_EQ (state->getDoubleAttribute ("mod1_activeeng", -1.0), 0.0);

    std::vector<Event> bends;
    for (const auto& e : events (out.txt))
        if ((e.status & 0xf0) == 0xe0)
            bends.push_back (e);
    ASSERT_GT (bends.size(), 20u) << "no pitch bend in what the host played";
    // The grid starts where the routing came in (at a block start).
    for (const auto& e : bends)
        EXPECT_EQ ((e.sample - bends.front().sample) % emissionInterval, 0) << "pitch bend off the grid at " << e.sample;
    EXPECT_EQ (bends.front().sample % 512, 0);
    // The LFO moves the bend: more than two different values.
    std::set<int> values;
    for (const auto& e : bends)
        values.insert (e.data1 | (e.data2 << 7));
    EXPECT_GT (values.size(), 2u);
}
