#pragma once

#include "processor/PluginProcessor.h"
#include "support/FakePlayHead.h"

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

// A real X click (xdotool) in the middle of a component on screen; the
// message loop runs while xdotool works.
inline bool xdotoolClick (const juce::Component& target)
{
    const auto at = target.getScreenBounds().getCentre();
    juce::ChildProcess xdotool;
    if (! xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "click",
                                             "1" }))
        return false;
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (xdotool.isRunning())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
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
} // namespace nox::test
