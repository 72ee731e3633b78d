#pragma once

#include "PluginLoader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

namespace noxhost
{
struct PlayOptions
{
    int bars = 4;
    double bpm = 120.0;
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool loop = false;
    double loopStartPpq = 0.0;
    double loopEndPpq = 0.0;
    // Samples actually played, where play ran for a time rather than for a
    // number of bars (the real-time session); -1 means options.bars bars.
    juce::int64 playedSamples = -1;
};

// A MIDI event at an absolute sample position counted from the start of play.
struct TimedEvent
{
    juce::int64 sample = 0;
    juce::MidiMessage message;
};

// Host MIDI input read from a note list "t:note:vel:len,...", with t and len in
// quarter notes from the start of play, velocity 1..127, MIDI channel 1.
// Throws UsageError for a malformed list.
std::vector<TimedEvent> parseNoteList (const juce::String& list, const PlayOptions& options);

// Host MIDI input read from a standard MIDI file. Tick positions count as
// quarter notes of the file's own resolution placed at the play tempo (as a
// DAW places an imported clip); meta and system events are left out.
// Throws HostError when the file cannot be read.
std::vector<TimedEvent> readMidiInput (const juce::File& file, const PlayOptions& options);

// Plays options.bars bars of 4/4 with a moving play head, feeding `input` at
// its sample positions, and returns every event the plug-in sends back. After
// the last bar the transport stops for one more block, as when a user presses
// stop, so the plug-in can end its held notes; that block's events are kept.
std::vector<TimedEvent> play (juce::AudioPluginInstance& plugin,
                              const PlayOptions& options,
                              const std::vector<TimedEvent>& input);

// Number of samples played: options.playedSamples when set, otherwise what
// options.bars bars take.
juce::int64 lengthInSamples (const PlayOptions& options);

// Number of samples one 4/4 bar takes.
juce::int64 barLengthInSamples (const PlayOptions& options);

// Standard MIDI file, format 1, one track, 960 ticks per quarter note, with the
// tempo and time signature at tick 0. Throws HostError when it cannot write.
void writeMidiFile (const juce::File& file, const std::vector<TimedEvent>& events, const PlayOptions& options);

// One line per event: "<sample> <status hex> <data1> <data2> <description>",
// fields separated by one tab; data bytes a message lacks are written as "-".
// Lines starting with '#' are comments. Throws HostError when it cannot write.
void writeEventList (const juce::File& file, const std::vector<TimedEvent>& events, const PlayOptions& options);
// The event list's text, in time linear in the number of events.
std::string formatEventList (const std::vector<TimedEvent>& events, const PlayOptions& options);

// The readable last column of the event list.
juce::String describeEvent (const juce::MidiMessage& message);
} // namespace noxhost
