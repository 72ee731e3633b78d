// The recorder through the real module in our host: armed by real clicks in
// the editor, a take recorded from a transport start, and the file a press on
// the drag item writes, read by JUCE and by an independent reader, holding
// the notes the host got from the plug-in.
#include "support/GuiTestSupport.h"
#include "support/RecorderTestSupport.h"
#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/sequencer/DdMidiFileItem.h"
#include "processor/ParameterTable.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using nox::test::NoxhostSession;

struct EditorPlaces
{
    juce::Point<int> recToggle, recordButton, dragItem;
    juce::Rectangle<int> dragItemArea;
};

// Where the controls sit in a 960 x 605 editor with the recorder section
// shown, from the same editor code.
EditorPlaces placesInTheEditor()
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = nox::test::openEditor (p);
    auto& strip = editor->getMainPanel()->seqPage.getControlStrip();
    auto areaOf = [&] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
    EditorPlaces places;
    places.recToggle = areaOf (strip.recorderToggle).getCentre();
    strip.recorderToggle.triggerClick();
    nox::test::pumpMessages (50);
    places.recordButton = areaOf (strip.recorderPanel.recordButton).getCentre();
    places.dragItemArea = areaOf (strip.recorderPanel.dragItem);
    places.dragItem = places.dragItemArea.getCentre();
    return places;
}

juce::int64 samplesIn (const juce::String& reply)
{
    return reply.startsWith ("samples ") ? reply.fromFirstOccurrenceOf (" ", false, false).getLargeIntValue()
                                         : (juce::int64) -1;
}

// The PNG as an image, or an invalid one.
juce::Image screenshotOf (NoxhostSession& host, const juce::File& png)
{
    png.deleteFile();
    if (! host.screenshot (png))
        return {};
    return juce::ImageFileFormat::loadFrom (png);
}

bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

struct HostNote
{
    juce::int64 sample = 0;
    int note = 0, velocity = 0, channel = 0;
    bool on = false;
};

// The note events of an event list our host wrote, in order.
std::vector<HostNote> noteEvents (const juce::File& txt)
{
    std::vector<HostNote> notes;
    for (const auto& line : juce::StringArray::fromLines (txt.loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        if (line.startsWith ("#") || fields.size() != 5)
            continue;
        const auto status = fields[1].getHexValue32();
        const auto type = status & 0xf0;
        if (type != 0x80 && type != 0x90)
            continue;
        HostNote n;
        n.sample = fields[0].getLargeIntValue();
        n.note = fields[2].getIntValue();
        n.velocity = fields[3].getIntValue();
        n.channel = status & 0x0f;
        n.on = type == 0x90 && n.velocity > 0;
        notes.push_back (n);
    }
    return notes;
}
} // namespace

TEST (HostedRecorder, ATakeArmedInTheEditorIsExportedWithTheNotesTheHostPlayed)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    const auto places = placesInTheEditor();

    // One bar; 120 quarter notes a minute at 48 kHz: 25 samples a tick.
    NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE,
                         { "--set", juce::String (ParameterTable::recordLengthIndex) + "=1" });
    ASSERT_TRUE (host.isReady()) << host.describeFailure();
    ASSERT_EQ (host.getEditorScreenBounds().getWidth(), 960);
    ASSERT_EQ (host.getEditorScreenBounds().getHeight(), 605);

    // A take starts only when the transport starts with the recorder armed.
    ASSERT_GE (samplesIn (host.command ("transport stop")), 0);
    ASSERT_TRUE (host.click (places.recToggle.x, places.recToggle.y));
    ASSERT_TRUE (host.waitIdle());
    ASSERT_TRUE (host.click (places.recordButton.x, places.recordButton.y));
    ASSERT_TRUE (host.waitIdle());

    const auto shots = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto beforeTake = screenshotOf (host, shots.getChildFile ("before-take.png"));
    ASSERT_TRUE (beforeTake.isValid());

    const auto takeStart = samplesIn (host.command ("transport play 0"));
    ASSERT_GE (takeStart, 0);

    // The drag item shows once the take has ended (a bar, two seconds).
    juce::Image withItem;
    bool itemShown = false;
    for (const auto deadline = juce::Time::getMillisecondCounter() + 30000;
         ! itemShown && juce::Time::getMillisecondCounter() < deadline;)
    {
        withItem = screenshotOf (host, shots.getChildFile ("take.png"));
        itemShown = withItem.isValid() && ! sameArea (withItem, beforeTake, places.dragItemArea);
    }
    ASSERT_TRUE (itemShown) << "no drag item within 30 s of the take's start";
    EXPECT_TRUE (nox::test::savePng (withItem, "hosted-recorder-take-ready-960x605.png"));

    // A press on the item writes "file.mid" into the temporary folder (the
    // host's is the test's) before the drag starts; the X drag itself cannot
    // be synthesised, so the button goes up away from every window.
    const auto file = shots.getChildFile (DdMidiFileItem::fileName);
    ASSERT_FALSE (file.exists());
    const auto origin = host.getEditorScreenBounds().getPosition();
    ASSERT_TRUE (NoxhostSession::xdotool ({ "mousemove", juce::String (origin.x + places.dragItem.x),
                                            juce::String (origin.y + places.dragItem.y), "mousedown", "1" }));
    bool written = false;
    for (const auto deadline = juce::Time::getMillisecondCounter() + 10000;
         ! written && juce::Time::getMillisecondCounter() < deadline;)
    {
        written = file.existsAsFile();
        if (! written)
            juce::Thread::sleep (10);
    }
    ASSERT_TRUE (NoxhostSession::xdotool ({ "mousemove", "1915", "1195", "mouseup", "1" }));
    ASSERT_TRUE (written) << "no file.mid within 10 s of the press";
    ASSERT_TRUE (host.waitIdle());

    const auto out = host.quit();
    ASSERT_EQ (out.exitCode, 0);

    // A standard MIDI file as the reader of any host expects it, byte by byte.
    EXPECT_EQ (nox::test::smfProblem (file, 1, 1, 960), juce::String());

    // JUCE's reader and the independent one read the same file.
    juce::MidiFile read;
    int format = -1;
    {
        juce::FileInputStream in (file);
        ASSERT_TRUE (in.openedOk());
        ASSERT_TRUE (read.readFrom (in, true, &format));
    }
    EXPECT_EQ (format, 1);
    EXPECT_EQ (read.getTimeFormat(), 960);
    ASSERT_EQ (read.getNumTracks(), 1);
    const auto fromJuce = nox::test::eventLines (*read.getTrack (0));
    juce::String header;
    const auto fromMido = nox::test::linesFromMido (file, header);
    EXPECT_EQ (header, juce::String ("1 960 1"));
    EXPECT_EQ (fromMido.joinIntoString ("\n"), fromJuce.joinIntoString ("\n"));
    EXPECT_TRUE (fromJuce.contains ("name 0 MidiRec"));

    // What the host got from the plug-in from the transport start, at 25
    // samples a tick: every note-on of the bar with its note-off; one still
    // sounding at the take's end is closed there by the recorder.
    constexpr double ticksPerSample = 960.0 / 24000.0;
    constexpr double noteOnLimit = 0.9945 * 3840.0;
    constexpr int takeClose = 3828, takeEnd = 3839;
    struct Note
    {
        juce::String on;
        int offTick = -1;
    };
    auto pairNotes = [] (const std::vector<std::pair<int, juce::StringArray>>& events) {
        // (tick, { "note_on" or "note_off", tick, note, velocity, channel }) in time order
        std::vector<Note> notes;
        std::map<juce::String, size_t> open;
        for (const auto& [tick, f] : events)
        {
            const auto key = f[2] + " " + f[4];
            if (f[0] == "note_on")
            {
                open[key] = notes.size();
                notes.push_back ({ "note_on " + juce::String (tick) + " " + f[2] + " " + f[3] + " " + f[4] });
            }
            else if (const auto it = open.find (key); it != open.end())
            {
                notes[it->second].offTick = tick;
                open.erase (it);
            }
        }
        return notes;
    };

    std::vector<std::pair<int, juce::StringArray>> fileEvents, hostEvents;
    for (const auto& line : fromJuce)
        if (line.startsWith ("note"))
        {
            const auto f = juce::StringArray::fromTokens (line, " ", "");
            fileEvents.push_back ({ f[1].getIntValue(), f });
        }
    for (const auto& n : noteEvents (out.txt))
    {
        if (n.sample < takeStart)
            continue;
        const auto exactTick = (double) (n.sample - takeStart) * ticksPerSample;
        if (n.on && exactTick >= noteOnLimit)
            continue;
        const auto tick = juce::roundToInt (exactTick);
        hostEvents.push_back ({ tick, juce::StringArray { n.on ? "note_on" : "note_off", juce::String (tick),
                                                          juce::String (n.note), juce::String (n.velocity),
                                                          juce::String (n.channel) } });
    }
    const auto fileNotes = pairNotes (fileEvents);
    const auto hostNotes = pairNotes (hostEvents);

    // The offline host plays the same bar from the start: its note-ons are
    // the take's, at the same ticks.
    const auto reference = shots.getChildFile ("recorder-reference.txt");
    ASSERT_TRUE (nox::test::playOffline (reference, 1));
    juce::StringArray offlineOns, fileOns;
    for (const auto& n : noteEvents (reference))
        if (n.on && (double) n.sample * ticksPerSample < noteOnLimit)
            offlineOns.add ("note_on " + juce::String (juce::roundToInt ((double) n.sample * ticksPerSample)) + " "
                            + juce::String (n.note) + " " + juce::String (n.velocity) + " " + juce::String (n.channel));
    for (const auto& n : fileNotes)
        fileOns.add (n.on);
    ASSERT_EQ (offlineOns.size(), 16) << "a bar of the default pattern";
    EXPECT_EQ (fileOns.joinIntoString ("\n"), offlineOns.joinIntoString ("\n"));
    ASSERT_EQ (hostNotes.size(), 16u) << "a bar of the default pattern";
    ASSERT_EQ (fileNotes.size(), hostNotes.size());
    for (size_t i = 0; i < hostNotes.size(); ++i)
    {
        SCOPED_TRACE (hostNotes[i].on);
        EXPECT_EQ (fileNotes[i].on, hostNotes[i].on);
        const auto hostOff = hostNotes[i].offTick;
        if (hostOff >= 0 && hostOff <= takeClose)
            EXPECT_EQ (fileNotes[i].offTick, hostOff);
        else
        {
            EXPECT_GE (fileNotes[i].offTick, takeClose);
            EXPECT_LE (fileNotes[i].offTick, takeEnd);
        }
    }
}
