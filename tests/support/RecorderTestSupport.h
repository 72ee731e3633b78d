#pragma once

#include "processor/PluginProcessor.h"
#include "support/FakePlayHead.h"
#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace nox::test
{
// A mouse click through a window's peer at a point in the window's coordinates.
inline void clickThroughPeer (juce::ComponentPeer& peer, juce::Point<float> at,
                              juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
{
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const auto t = juce::Time::currentTimeMillis();
    peer.handleMouseEvent (source, at, {}, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, t);
    peer.handleMouseEvent (source, at, button, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, t + 1);
    peer.handleMouseEvent (source, at, {}, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, t + 2);
}

// A real X click (xdotool) in the middle of a component on screen, or that
// far from it; the message loop runs while xdotool works.
inline bool xdotoolClick (const juce::Component& target, juce::Point<int> offset = {})
{
    const auto at = target.getScreenBounds().getCentre() + offset;
    juce::ChildProcess xdotool;
    if (! xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "click",
                                             "1" }))
        return false;
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (xdotool.isRunning())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        nox::host::pumpMessages (10);
    }
    return xdotool.getExitCode() == 0;
}

// Plays the processor like a host: `blocks` blocks of `blockSize` samples at
// 48 kHz from the play head's current position.
inline void playBlocks (Noxdrav2AudioProcessor& p, FakePlayHead& head, int blocks, int blockSize = 512)
{
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        midi.clear();
        p.processBlock (audio, midi);
        head.advance (blockSize, 48000.0);
    }
}

// One line per note event and the track name, in absolute ticks.
inline juce::StringArray eventLines (const juce::MidiMessageSequence& track)
{
    juce::StringArray lines;
    for (const auto* e : track)
    {
        const auto& m = e->message;
        const auto tick = juce::String (juce::roundToInt (m.getTimeStamp()));
        if (m.isNoteOn())
            lines.add ("note_on " + tick + " " + juce::String (m.getNoteNumber()) + " " + juce::String (m.getVelocity())
                       + " " + juce::String (m.getChannel() - 1));
        else if (m.isNoteOff())
            lines.add ("note_off " + tick + " " + juce::String (m.getNoteNumber()) + " "
                       + juce::String (m.getVelocity()) + " " + juce::String (m.getChannel() - 1));
        else if (m.isTrackNameEvent())
            lines.add ("name " + tick + " " + m.getTextFromTextMetaEvent());
        else if (m.isTempoMetaEvent())
            lines.add ("tempo " + tick + " " + juce::String (juce::roundToInt (m.getTempoSecondsPerQuarterNote() * 1.0e6)));
    }
    return lines;
}

// The same lines from an independent reader (python3-mido); `headerLine` gets
// "<format> <ticks per quarter> <tracks>".
inline juce::StringArray linesFromMido (const juce::File& file, juce::String& headerLine)
{
    const char* script = R"PY(
import sys, mido
f = mido.MidiFile(sys.argv[1])
print(f.type, f.ticks_per_beat, len(f.tracks))
t = 0
for m in f.tracks[0]:
    t += m.time
    if m.type == 'note_on' and m.velocity > 0:
        print('note_on', t, m.note, m.velocity, m.channel)
    elif m.type in ('note_on', 'note_off'):
        print('note_off', t, m.note, m.velocity, m.channel)
    elif m.type == 'track_name':
        print('name', t, m.name)
    elif m.type == 'set_tempo':
        print('tempo', t, m.tempo)
)PY";
    // Debian's interpreter, which carries python3-mido, rather than whatever
    // python3 comes first on the path.
    const juce::File debianPython ("/usr/bin/python3");
    const auto interpreter = debianPython.existsAsFile() ? debianPython.getFullPathName() : juce::String ("python3");
    juce::ChildProcess python;
    if (! python.start (juce::StringArray { interpreter, "-c", script, file.getFullPathName() }))
        return { "could not start python3" };
    const auto out = python.readAllProcessOutput();
    python.waitForProcessToFinish (10000);
    if (python.getExitCode() != 0)
        return { "python3 failed: " + out };
    auto lines = juce::StringArray::fromLines (out.trim());
    headerLine = lines[0];
    lines.remove (0);
    return lines;
}
// What is wrong with `file` as a standard MIDI file, or an empty string: the
// header chunk ("MThd", length 6, format, track count, ticks per quarter note),
// then every track chunk walked event by event (delta times, running status,
// meta and system-exclusive lengths) so that each chunk's length is exactly
// its events ending in one end-of-track event, and the chunks fill the file.
inline juce::String smfProblem (const juce::File& file, int format, int tracks, int ticksPerQuarter)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return "cannot read " + file.getFullPathName();
    const auto* b = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    auto be = [b] (size_t at, int bytes) {
        juce::uint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | b[at + (size_t) i];
        return v;
    };
    if (size < 14 || juce::String (juce::CharPointer_ASCII ((const char*) b), 4) != "MThd")
        return "no header chunk";
    if (be (4, 4) != 6 || (int) be (8, 2) != format || (int) be (10, 2) != tracks || (int) be (12, 2) != ticksPerQuarter)
        return "header " + juce::String::toHexString (b, 14);
    size_t at = 14;
    for (int t = 0; t < tracks; ++t)
    {
        if (at + 8 > size || juce::String (juce::CharPointer_ASCII ((const char*) b + at), 4) != "MTrk")
            return "no track chunk " + juce::String (t) + " at " + juce::String ((int) at);
        const auto end = at + 8 + be (at + 4, 4);
        if (end > size)
            return "track chunk " + juce::String (t) + " runs past the file's end";
        at += 8;
        auto varLength = [&] (juce::uint32& v) {
            v = 0;
            for (int i = 0; i < 4 && at < end; ++i)
            {
                const auto c = b[at++];
                v = (v << 7) | (c & 0x7fu);
                if ((c & 0x80) == 0)
                    return true;
            }
            return false;
        };
        int running = 0;
        bool ended = false;
        while (at < end && ! ended)
        {
            juce::uint32 delta = 0, length = 0;
            if (! varLength (delta) || at >= end)
                return "bad delta time at " + juce::String ((int) at);
            int status = b[at];
            if (status & 0x80)
                ++at;
            else if (running == 0)
                return "data byte without status at " + juce::String ((int) at);
            else
                status = running;
            if (status == 0xff)
            {
                if (at >= end)
                    return "cut meta event";
                const int type = b[at++];
                if (! varLength (length) || at + length > end)
                    return "bad meta length at " + juce::String ((int) at);
                at += length;
                ended = type == 0x2f && length == 0;
                running = 0;
            }
            else if (status == 0xf0 || status == 0xf7)
            {
                if (! varLength (length) || at + length > end)
                    return "bad system-exclusive length at " + juce::String ((int) at);
                at += length;
                running = 0;
            }
            else if (status >= 0x80 && status < 0xf0)
            {
                const size_t bytes = (status & 0xe0) == 0xc0 ? 1 : 2;
                if (at + bytes > end)
                    return "cut channel message at " + juce::String ((int) at);
                for (size_t i = 0; i < bytes; ++i)
                    if (b[at + i] & 0x80)
                        return "status byte inside a message at " + juce::String ((int) (at + i));
                at += bytes;
                running = status;
            }
            else
                return "unexpected status " + juce::String::toHexString (status) + " in a track";
        }
        if (! ended)
            return "track chunk " + juce::String (t) + " has no end-of-track event";
        if (at != end)
            return "track chunk " + juce::String (t) + " goes on after its end-of-track event";
    }
    if (at != size)
        return juce::String ((int) (size - at)) + " bytes after the last track chunk";
    return {};
}
} // namespace nox::test
