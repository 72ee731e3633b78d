// The modulator page in our host while it plays: real X input routes matrix
// row 1 from unit 1 to pitch bend and puts unit 1 on its LFO tab; the MIDI the
// host writes then carries the LFO as pitch bend on the emission grid.
#include "ModTestSupport.h"
#include "processor/ParameterTable.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using nox::test::NoxhostSession;

// The tab button named `name` anywhere below `root`.
juce::TabBarButton* findTab (juce::Component& root, const juce::String& name)
{
    if (auto* bar = dynamic_cast<juce::TabbedButtonBar*> (&root))
        for (int i = 0; i < bar->getNumTabs(); ++i)
            if (bar->getTabNames()[i] == name)
                return bar->getTabButton (i);
    for (auto* child : root.getChildren())
        if (auto* found = findTab (*child, name))
            return found;
    return nullptr;
}

// The plug-in's own state XML inside a state file our host writes.
std::unique_ptr<juce::XmlElement> pluginStateIn (const juce::File& hostStateFile)
{
    juce::MemoryBlock hostState;
    if (! hostStateFile.loadFileAsData (hostState))
        return nullptr;
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock blob;
    if (component == nullptr || ! blob.fromBase64Encoding (component->getAllSubText()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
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
    constexpr int emissionInterval = 135;

    // Unit 1 starts on its sample-and-hold page; the click brings back the LFO.
    const int activeEngine = ParameterTable::modUnitBase (0);
    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE, { "--set", juce::String (activeEngine) + "=4" });
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    const auto screen = host.getEditorScreenBounds();

    // Where things are, from an editor of this build at the host's editor size.
    Noxdrav2AudioProcessor local;
    nox::test::useDefaultWindowSettings (local);
    auto editor = nox::test::openEditor (local);
    editor->setSize (screen.getWidth(), screen.getHeight());
    auto* modTab = findTab (*editor, "MOD");
    if (modTab == nullptr)
    {
        host.quit();
        GTEST_SKIP() << "the editor shows no MOD tab yet";
    }
    const auto at = [&] (juce::Component& c) { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    const auto modTabAt = at (*modTab);
    modTab->triggerClick();
    nox::test::pumpMessages (50);
    auto& page = editor->getMainPanel()->modPage;
    auto& row = *page.matrixPanel.viewPanel.rows[0];
    auto& unit1 = *page.tabPages[0]->unitPanels[0];
    const auto sourceAt = at (row.sourceBox);
    const auto targetAt = at (row.targetBox);
    auto* lfoTab = unit1.tabs.getTabbedButtonBar().getTabButton (0);
    ASSERT_NE (lfoTab, nullptr);
    const auto lfoTabAt = at (*lfoTab);
    editor.reset();

    ASSERT_TRUE (host.click (modTabAt.x, modTabAt.y));
    ASSERT_TRUE (host.waitIdle());
    ASSERT_TRUE (host.click (lfoTabAt.x, lfoTabAt.y));
    ASSERT_TRUE (host.waitIdle());

    // Source: the popup opens on "----"; the second item is "Mod1".
    ASSERT_TRUE (host.click (sourceAt.x, sourceAt.y));
    ASSERT_TRUE (host.waitIdle());
    for (auto* k : { "Down", "Down", "Return" })
        ASSERT_TRUE (host.key (k));
    ASSERT_TRUE (host.waitIdle());

    // Target: "----", "SEQ Block", "SEQ Global", "Midi", into it: "PitchBend".
    ASSERT_TRUE (host.click (targetAt.x, targetAt.y));
    ASSERT_TRUE (host.waitIdle());
    for (auto* k : { "Down", "Down", "Down", "Down", "Right", "Return" })
    {
        ASSERT_TRUE (host.key (k));
        ASSERT_TRUE (host.waitIdle());
    }

    // Let the host play on for a while after the routing is in place.
    const auto playedSoFar = [&host] {
        const auto reply = host.command ("position");
        return reply.startsWith ("samples ") ? reply.fromFirstOccurrenceOf (" ", false, false).getLargeIntValue()
                                             : (juce::int64) -1;
    };
    const auto start = playedSoFar();
    ASSERT_GE (start, 0);
    for (const auto deadline = juce::Time::getMillisecondCounter() + 60000;
         juce::Time::getMillisecondCounter() < deadline && playedSoFar() < start + 48000;)
        nox::test::pumpMessages (20);
    const auto out = host.quit();
    ASSERT_EQ (out.exitCode, 0);

    // The saved state holds what the clicks chose.
    const auto state = pluginStateIn (out.state);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getDoubleAttribute ("modmx1_src", -1.0), 1.0);
    EXPECT_EQ (state->getDoubleAttribute ("modmx1_trg", -1.0), 102.0);
    EXPECT_EQ (state->getDoubleAttribute ("mod1_activeeng", -1.0), 0.0);

    std::vector<Event> bends;
    for (const auto& e : events (out.txt))
        if ((e.status & 0xf0) == 0xe0)
            bends.push_back (e);
    ASSERT_GT (bends.size(), 20u) << "no pitch bend in what the host played";
    for (const auto& e : bends)
        EXPECT_EQ (e.sample % emissionInterval, 0) << "pitch bend off the grid at " << e.sample;
    // The LFO moves the bend: more than two different values.
    std::set<int> values;
    for (const auto& e : bends)
        values.insert (e.data1 | (e.data2 << 7));
    EXPECT_GT (values.size(), 2u);
}
