// The editor in our host while it plays in real time, driven by real X input
// events: the corner resize reaches the settings file and the host's window,
// and the session writes what it played.
#include "support/GuiTestSupport.h"
#include "processor/PluginSettingState.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

namespace
{
using NoteOn = nox::test::HostNoteOn;
using nox::test::NoxhostSession;

struct Settings
{
    int width = 0, height = 0;
    double zoom = 0.0;
};

Settings readSettings()
{
    const auto file = PluginSettingState::settingsFileOptions().getDefaultFile();
    juce::PropertiesFile settings (file, PluginSettingState::settingsFileOptions());
    return { settings.getIntValue ("window_width"), settings.getIntValue ("window_height"),
             settings.getDoubleValue ("window_scalefactor") };
}

} // namespace

TEST (HostedInteract, CornerDragResizesTheEditorAndStoresTheSize)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();

    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
    ASSERT_TRUE (host.isReady()) << host.describeFailure();

    // Opened at its own size (no stored size yet): 960 x 605.
    const auto start = host.getEditorScreenBounds();
    ASSERT_EQ (start.getWidth(), 960);
    ASSERT_EQ (start.getHeight(), 605);

    // The corner resizer sits in the bottom-right corner; the aspect ratio is
    // kept, so a drag of a quarter of the size gives 1200 x 756.
    const juce::Point<int> corner { 954, 599 };
    ASSERT_TRUE (host.drag (corner, corner + juce::Point<int> { 240, 151 }, 8));
    ASSERT_TRUE (host.waitIdle());

    const auto resized = host.refreshGeometry();
    EXPECT_NEAR (resized.getWidth(), 1200, 3);
    EXPECT_NEAR (resized.getHeight(), 756, 3);
    EXPECT_EQ (resized.getPosition(), start.getPosition());

    // The plug-in stores the size once resizing has paused.
    Settings stored;
    const auto storedTheNewSize = nox::test::pumpUntil ([&]
    {
        stored = readSettings();
        return stored.width == resized.getWidth();
    }, 10000);
    ASSERT_TRUE (storedTheNewSize) << "stored width " << stored.width;
    EXPECT_EQ (stored.height, resized.getHeight());
    EXPECT_NEAR (stored.zoom, resized.getHeight() / 605.0, 0.01);

    const auto shot = nox::test::screenshotFolder().getChildFile ("noxhost-interact-after-corner-drag.png");
    ASSERT_TRUE (host.screenshot (shot));
    const auto image = juce::ImageFileFormat::loadFrom (shot);
    EXPECT_EQ (image.getWidth(), resized.getWidth());
    EXPECT_EQ (image.getHeight(), resized.getHeight());

    const auto out = host.quit();
    EXPECT_EQ (out.exitCode, 0);
    EXPECT_EQ (readSettings().width, resized.getWidth());
}

TEST (HostedInteract, PlaysTheDefaultPatternFromTheStart)
{
    NOX_REQUIRE_DISPLAY();

    // The same bar played by the offline host.
    const auto reference = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("reference.txt");
    ASSERT_TRUE (nox::test::playOffline (reference, 1));
    const auto barLength = nox::test::hostPlayedLength (reference);
    const auto expected = nox::test::hostNoteOns (reference);
    ASSERT_FALSE (expected.empty());

    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
    ASSERT_TRUE (host.isReady()) << host.describeFailure();

    // Waits on what the host reports it has played, not on the wall clock, so
    // a stalled machine only makes the test slower.
    ASSERT_TRUE (host.waitUntilPlayed (2 * barLength)) << "the host did not play two bars within a minute";
    ASSERT_TRUE (host.waitIdle());

    const auto out = host.quit();
    ASSERT_EQ (out.exitCode, 0);
    ASSERT_GT (nox::test::hostPlayedLength (out.txt), barLength) << "the host played less than a bar";
    ASSERT_TRUE (out.mid.existsAsFile());
    ASSERT_TRUE (out.state.existsAsFile());

    std::vector<NoteOn> firstBar;
    for (const auto& n : nox::test::hostNoteOns (out.txt))
        if (n.sample < barLength)
            firstBar.push_back (n);
    ASSERT_EQ (firstBar.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (firstBar[i].note, expected[i].note) << "note-on " << i;
        EXPECT_NEAR ((double) firstBar[i].sample, (double) expected[i].sample, 512.0) << "note-on " << i;
    }

    // The MIDI file holds the same note-ons as the list.
    juce::FileInputStream in (out.mid);
    juce::MidiFile file;
    ASSERT_TRUE (in.openedOk() && file.readFrom (in));
    int fileNoteOns = 0;
    for (const auto* e : *file.getTrack (0))
        fileNoteOns += e->message.isNoteOn() ? 1 : 0;
    EXPECT_EQ ((size_t) fileNoteOns, nox::test::hostNoteOns (out.txt).size());
}
