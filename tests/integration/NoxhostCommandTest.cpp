// noxhost as a DAW stand-in: playing with a moving play head and writing what
// the plug-in generates, saving and loading states, and failing clearly.
#include "HostedBundle.h"

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
juce::String bundle() { return nox::test::builtBundle().getFullPathName(); }

// The name alone tells these files apart and they outlive a test run, so each test uses its own
// names, and a name meant to be absent, such as "missing.state", must not be written by another
// test.
juce::File tempFile (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
}

// Keeps three of the five fields of a list line: the sample position, the status byte as hex text
// and the readable description.
struct ListedEvent
{
    juce::int64 sample;
    juce::String status;
    juce::String description;
};

// Returns the events in file order. A line with the wrong number of fields records a test failure
// and is left out, while a file that cannot be read gives an empty vector, so callers check the
// size or search for what they expect.
std::vector<ListedEvent> readEventList (const juce::File& file)
{
    std::vector<ListedEvent> events;
    for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
    {
        if (line.isEmpty() || line.startsWith ("#"))
            continue;
        // Splits at tabs only, because the description in the last field contains spaces, as in
        // "note-on ch 1 note 60 (C3) vel 100".
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        EXPECT_EQ (fields.size(), 5) << line;
        // EXPECT_EQ does not leave the function, so the indexing below needs its own guard.
        if (fields.size() == 5)
            events.push_back ({ fields[0].getLargeIntValue(), fields[1], fields[4] });
    }
    return events;
}

// A host state file with "midithru" on, made by noxhost itself; empty when the
// plug-in's state does not carry the switch.
juce::File midiThruStateFile()
{
    const auto plain = tempFile ("plain.state");
    // A failed save also gives the empty File, which the caller tests for before it goes on.
    if (nox::test::runHost ({ "save-state", bundle(), plain.getFullPathName() }).exitCode != 0)
        return {};
    juce::MemoryBlock state;
    plain.loadFileAsData (state);
    // The plug-in's XML is taken out of the host state, changed, and put back into the same state
    // block, so the result is still a file that noxhost can load with --state.
    auto xml = nox::test::pluginStateFromHostState (state);
    if (xml == nullptr || ! xml->hasAttribute ("midithru"))
        return {};
    xml->setAttribute ("midithru", 1);
    const auto changed = nox::test::hostStateWithPluginState (state, *xml);
    const auto file = tempFile ("midithru.state");
    file.replaceWithData (changed.getData(), changed.getSize());
    return file;
}
} // namespace

TEST (Noxhost, PlayWritesAMidiFileAndAMatchingEventList)
{
    const auto mid = tempFile ("default.mid");
    const auto txt = tempFile ("default.txt");
    const auto run = nox::test::runHost ({ "play", bundle(), "--bars", "4", "--bpm", "120", "--rate", "48000", "--block", "512",
                                           "--out-mid", mid.getFullPathName(), "--out-txt", txt.getFullPathName() });
    // Stops here on failure, since output left under the same names by an earlier run could
    // otherwise be read as this run's.
    ASSERT_EQ (run.exitCode, 0);

    juce::FileInputStream in (mid);
    juce::MidiFile file;
    ASSERT_TRUE (in.openedOk() && file.readFrom (in));
    // A positive time format counts ticks per quarter note; the position check below relies on
    // this 960.
    EXPECT_EQ (file.getTimeFormat(), 960);
    ASSERT_EQ (file.getNumTracks(), 1);

    const auto listed = readEventList (txt);
    // The pointers lead into the events owned by "file", which stays alive and unchanged until the
    // test ends.
    std::vector<const juce::MidiMessage*> channelEvents;
    // Stays zero when the track has no tempo event, so the check after the loop fails in that case
    // too. At 120 bpm a quarter note lasts 60 / 120 = 0.5 seconds.
    double tempo = 0.0;
    for (const auto* e : *file.getTrack (0))
    {
        // A tempo event is itself a meta event, so it has to be tested first. Other meta events,
        // such as the end of the track, have no counterpart in the list.
        if (e->message.isTempoMetaEvent())
            tempo = e->message.getTempoSecondsPerQuarterNote();
        else if (! e->message.isMetaEvent())
            channelEvents.push_back (&e->message);
    }
    EXPECT_DOUBLE_EQ (tempo, 0.5);

    // Same events in both, the file's ticks at 960 per quarter note of the
    // list's sample positions (120 bpm, 48 kHz: 24000 samples per quarter).
    ASSERT_EQ (channelEvents.size(), listed.size());
    // Events are paired by index, so both outputs must have the same order as well as the same
    // length.
    for (size_t i = 0; i < listed.size(); ++i)
    {
        // Ticks are whole numbers and one tick spans 25 samples, hence the tolerance of half a
        // tick: sample 5 lies at 0.2 ticks and is stored as tick 0.
        EXPECT_NEAR (channelEvents[i]->getTimeStamp(), (double) listed[i].sample * 960.0 / 24000.0, 0.5) << i;
        EXPECT_EQ (juce::String::toHexString (channelEvents[i]->getRawData()[0]).toUpperCase(), listed[i].status) << i;
    }
}

TEST (Noxhost, DefaultStatePlaysTheDefaultPattern)
{
    const auto mid = tempFile ("golden.mid");
    const auto txt = tempFile ("golden.txt");
    const auto run = nox::test::runHost ({ "play", bundle(), "--bars", "4", "--bpm", "120", "--rate", "48000", "--block", "512",
                                           "--out-mid", mid.getFullPathName(), "--out-txt", txt.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0);

    // Chainer step c (one beat, 24000 samples) starts at 24000 c + 4 (5 for the
    // first); its four ticks are 6000 samples apart, the first one sample after
    // the step; each note-on follows its tick by one sample and lasts half a tick.
    const auto expectedOn = [] (int i) {
        // Note i belongs to step c and is tick k within it, with four ticks to a step.
        const juce::int64 c = i / 4, k = i % 4;
        // Traced: i = 0 gives 5 + 0 + 1 = 6, i = 1 gives 5 + 5999 + 1 = 6005, i = 4 gives 24004 +
        // 0 + 1 = 24005 and i = 5 gives 24004 + 5999 + 1 = 30004.
        return (c == 0 ? 5 : 24000 * c + 4) + (k == 0 ? 0 : 6000 * k - 1) + 1;
    };

    // Our host's event list.
    std::vector<juce::int64> ons, offs;
    for (const auto& e : readEventList (txt))
    {
        // The status text includes the channel, so only channel 1 notes are collected. Any other
        // event still has to pass the description check below, which makes a stray event fail the
        // test.
        if (e.status == "90")
            ons.push_back (e.sample);
        else if (e.status == "80")
            offs.push_back (e.sample);
        EXPECT_TRUE (e.description.contains ("note 60") && e.description.contains ("ch 1")) << e.description;
    }
    // Four bars hold 16 steps of four ticks, so 64 notes. The last note-off is due at sample
    // 381003, before the end at 384000, so no pair is cut off. The size checks also protect the
    // indexing below.
    ASSERT_EQ (ons.size(), 64u);
    ASSERT_EQ (offs.size(), 64u);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (ons[(size_t) i], expectedOn (i)) << i;
        // The half tick of 3000 samples counts from the tick, not from the note-on one sample
        // later: the first note runs from 6 to 3005.
        EXPECT_EQ (offs[(size_t) i], expectedOn (i) - 1 + 3000) << i;
    }

    // The same notes read back by the framework's MIDI file reader, in ticks
    // (960 per quarter note: 0.04 per sample at 120 bpm and 48 kHz).
    juce::FileInputStream in (mid);
    juce::MidiFile file;
    ASSERT_TRUE (in.openedOk() && file.readFrom (in));
    ASSERT_EQ (file.getNumTracks(), 1);
    int index = 0;
    for (const auto* e : *file.getTrack (0))
    {
        if (! e->message.isNoteOn())
            continue;
        // Ends the test at a 65th note-on; too few are caught by the count after the loop.
        ASSERT_LT (index, 64);
        EXPECT_EQ (e->message.getNoteNumber(), 60);
        EXPECT_EQ (e->message.getVelocity(), 120);
        EXPECT_EQ (e->message.getChannel(), 1);
        // For index 4, sample 24005 gives 960.2 ticks, which a whole tick of 960 meets within the
        // tolerance.
        EXPECT_NEAR (e->message.getTimeStamp(), (double) expectedOn (index) * 0.04, 0.5) << index;
        ++index;
    }
    EXPECT_EQ (index, 64);
}

TEST (Noxhost, PlayFeedsNoteListsAndMidiFilesAtTheirPositions)
{
    const auto state = midiThruStateFile();
    if (state == juce::File())
        GTEST_SKIP() << "the plug-in's state does not carry \"midithru\" yet";

    // The same two notes as a note list and as a MIDI file at 480 ticks per
    // quarter note; with "midithru" on they come back where they went in.
    const auto midiIn = tempFile ("in.mid");
    {
        // The enclosing block ends the output stream's life, so the file is flushed and closed
        // before noxhost reads it.
        juce::MidiMessageSequence track;
        // At 480 ticks per quarter note these lie at quarter notes 1, 2, 10.5 and 10.75, matching
        // the start and length fields of the note list below.
        const struct { double tick; juce::MidiMessage message; } notes[] = {
            { 480.0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
            { 960.0, juce::MidiMessage::noteOff (1, 60) },
            { 5040.0, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90) },
            { 5160.0, juce::MidiMessage::noteOff (1, 62) },
        };
        for (const auto& n : notes)
        {
            auto m = n.message;
            m.setTimeStamp (n.tick);
            track.addEvent (m);
        }
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (track);
        juce::FileOutputStream out (midiIn);
        ASSERT_TRUE (out.openedOk() && file.writeTo (out));
    }

    const juce::StringArray inputs[] = { { "--notes", "1:60:100:1,10.5:62:90:0.25" },
                                         { "--midi-in", midiIn.getFullPathName() } };
    for (const auto& input : inputs)
    {
        // Both inputs share the checks below, so the trace tells which one failed.
        SCOPED_TRACE (input.joinIntoString (" "));
        const auto txt = tempFile ("thru.txt");
        // 4 bars with a 2-bar loop: input lies on the host's own timeline, so
        // it keeps its sample positions while the play head wraps.
        juce::StringArray args { "play", bundle(), "--bars", "4", "--bpm", "120", "--rate", "48000", "--block", "64",
                                 "--loop", "0", "8", "--state", state.getFullPathName(), "--out-txt", txt.getFullPathName() };
        args.addArray (input);
        // Both passes write the same text file, so a failed second run must stop here or the first
        // run's list would be checked again.
        ASSERT_EQ (nox::test::runHost (args).exitCode, 0);

        // Quarter note times 24000 gives the sample. The loop is 8 quarter notes or 192000 samples
        // long, so the second note, at 10.5, comes after the wrap, when the play head is back at
        // 2.5; its expected sample is still 252000.
        const struct { juce::int64 sample; const char* status; const char* description; } expected[] = {
            { 24000, "90", "note-on ch 1 note 60 (C3) vel 100" },
            { 48000, "80", "note-off ch 1 note 60 (C3) vel 0" },
            { 252000, "90", "note-on ch 1 note 62 (D3) vel 90" },
            { 258000, "80", "note-off ch 1 note 62 (D3) vel 0" },
        };
        const auto listed = readEventList (txt);
        for (const auto& e : expected)
        {
            // Searches instead of comparing whole lists, so further events in the output do not
            // matter.
            const auto found = std::any_of (listed.begin(), listed.end(), [&] (const ListedEvent& l)
            {
                return l.sample == e.sample && l.status == e.status && l.description == e.description;
            });
            EXPECT_TRUE (found) << e.description << " at " << e.sample;
        }
    }
}

TEST (Noxhost, SavedStateLoadsBack)
{
    const auto state = tempFile ("changed.state");
    const auto save = nox::test::runHost ({ "save-state", bundle(), state.getFullPathName(),
                                            "--set", "4=7", "--set", "40=0.25", "--set", "1372=16" });
    ASSERT_EQ (save.exitCode, 0);
    ASSERT_TRUE (state.existsAsFile());

    const auto load = nox::test::runHost ({ "load-state", bundle(), state.getFullPathName() });
    ASSERT_EQ (load.exitCode, 0);

    const ParameterTable table;
    juce::StringArray changed;
    // Rebuilds "index=value" from the first and third tab-separated fields. Reading the value as a
    // number and printing it again drops padding, so a third field of "0.2500" after index 40
    // becomes "40=0.25".
    for (const auto& line : juce::StringArray::fromLines (load.output))
        if (line.isNotEmpty() && ! line.startsWith ("#"))
            changed.add (line.upToFirstOccurrenceOf ("\t", false, false) + "="
                         + juce::String (line.fromFirstOccurrenceOf ("\t", false, false)
                                             .fromFirstOccurrenceOf ("\t", false, false)
                                             .upToFirstOccurrenceOf ("\t", false, false).getFloatValue()));
    // Compares the whole array, so a missing, additional or reordered parameter fails as well as a
    // wrong value.
    EXPECT_EQ (changed, juce::StringArray ({ "4=7", "40=0.25", "1372=16" }));

    // The state drives play too.
    const auto txt = tempFile ("changed.txt");
    // Checks only that play accepts the state; the events it writes are not read.
    EXPECT_EQ (nox::test::runHost ({ "play", bundle(), "--bars", "1", "--state", state.getFullPathName(),
                                     "--out-txt", txt.getFullPathName() }).exitCode, 0);
}

TEST (Noxhost, BadInputFailsWithAClearMessage)
{
    const auto broken = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Broken.vst3");
    // Fills in several architecture folders, so that a host looking in one of these finds a module
    // that is present but cannot be loaded.
    for (const auto* arch : { "x86_64-linux", "i386-linux", "i686-linux" })
    {
        const auto module = broken.getChildFile ("Contents").getChildFile (arch).getChildFile ("Broken.so");
        ASSERT_TRUE (module.getParentDirectory().createDirectory());
        ASSERT_TRUE (module.replaceWithText ("not a module"));
    }
    const auto garbage = tempFile ("garbage.state");
    garbage.replaceWithText ("this is no state");
    // A usable output path keeps the intended mistake the only one in the play cases; the case
    // without it expects the complaint about a missing output.
    const auto out = tempFile ("unused.txt").getFullPathName();
    const auto control = tempFile ("control").getFullPathName();

    // Exit code 2 goes with mistakes in the command line, including values out of range and
    // unknown parameter indices. Exit code 1 goes with well-formed commands whose bundle or state
    // file is missing or unusable.
    const struct
    {
        juce::StringArray args;
        int exitCode;
        // Needs to be only a part of the output, so the surrounding wording can change freely.
        const char* message;
    } cases[] = {
        { {}, 2, "no command given" },
        { { "frobnicate" }, 2, "unknown command" },
        { { "info" }, 2, "expected info <bundle>" },
        { { "info", "/no/such/place/NOX-DRAV2.vst3" }, 1, "bundle not found" },
        { { "info", broken.getFullPathName() }, 1, "did not load" },
        { { "play", bundle(), "--bars", "abc", "--out-txt", out }, 2, "--bars needs a number" },
        { { "play", bundle(), "--bars", "0", "--out-txt", out }, 2, "--bars must lie in" },
        { { "play", bundle(), "--notes", "1:60", "--out-txt", out }, 2, "t:note:vel:len" },
        { { "play", bundle(), "--notes", "1:200:100:1", "--out-txt", out }, 2, "note out of range" },
        { { "play", bundle(), "--loop", "4", "2", "--out-txt", out }, 2, "--loop END must be after START" },
        { { "play", bundle() }, 2, "--out-mid" },
        { { "play", bundle(), "--frob", "--out-txt", out }, 2, "unknown option --frob" },
        { { "save-state", bundle(), tempFile ("x.state").getFullPathName(), "--set", "99999=1" }, 2, "no parameter with index" },
        { { "save-state", bundle(), tempFile ("x.state").getFullPathName(), "--set", "4" }, 2, "expected index=value" },
        { { "load-state", bundle(), tempFile ("missing.state").getFullPathName() }, 1, "cannot read state file" },
        { { "load-state", bundle(), garbage.getFullPathName() }, 1, "not a noxhost state file" },
        { { "screenshot", bundle(), tempFile ("x.png").getFullPathName(), "--width", "100" }, 2, "--width and --height together" },
        // interact fails on its arguments before it opens a window, so these need no display.
        { { "interact", bundle() }, 2, "interact needs --control" },
        { { "interact", bundle(), "--control", control, "--bars", "2" }, 2, "unknown option --bars" },
        { { "interact", bundle(), "--control", control, "--bpm", "0" }, 2, "--bpm must lie in" },
        { { "interact", bundle(), "--control", control, "--notes", "1:60" }, 2, "t:note:vel:len" },
        { { "interact", bundle(), "--control", control, "--set", "99999=1" }, 2, "no parameter with index" },
        { { "interact", "/no/such/place/NOX-DRAV2.vst3", "--control", control }, 1, "bundle not found" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = nox::test::runHost (c.args, true);
        // Neither check stops the loop, so one run reports all failing cases.
        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
    }
}
