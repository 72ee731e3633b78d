#pragma once

#include "engine/MidiRecData.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

// Captures the MIDI the engine generates, in ticks at 960 per quarter note,
// for the record length from the transport start, into the fixed take storage
// of MidiRecData. Every operation runs on the audio thread and allocates
// nothing.
class MidiRecorder
{
public:
    static constexpr int ticksPerQuarter = 960;

    explicit MidiRecorder (MidiRecData& data);

    // From the engine's prepare step.
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    // When the host tempo changes.
    void setBpm (double newBpm) noexcept;

    // Host transport started after having been stopped.
    void start() noexcept;
    // End of every playing block, with every event generated in the block.
    // startOffset: the sample at which playback began when the block started
    // it, else 0; ppq: host position at the block start.
    void record (const juce::MidiBuffer& events, int startOffset, double ppq, int numSamples) noexcept;
    // Ends an open take and hands it to the editor. Called by record once the
    // take has reached its end, and by the engine in the first stopped block.
    void finish() noexcept;

    double getTicksPerSample() const noexcept { return ticksPerSample; }
    double getBpm() const noexcept { return bpm; }
    double getSampleRate() const noexcept { return sampleRate; }
    bool isRecording() const noexcept { return recording; }
    bool isTakeOpen() const noexcept { return takeOpen; }
    juce::int64 getSampleCounter() const noexcept { return sampleCounter; }
    double getNoteOnLimitTick() const noexcept { return noteOnLimitTick; }
    double getEndTick() const noexcept { return endTick; }
    double getTicksPerBar() const noexcept { return ticksPerBar; }

private:
    void updateTicksPerSample() noexcept;
    void append (MidiTake& take, double tick, const juce::MidiMessage& m) noexcept;
    // Gives every open note a note-off at its closing tick.
    void closeOpenNotes (MidiTake& take, double closeTick) noexcept;
    void clearOpenNotes() noexcept;
    void abandonTake (MidiTake& take) noexcept;

    double sampleRate = 0.0;
    double bpm = 10.0;
    bool recording = false;
    // A take was started armed and is not yet handed over.
    bool takeOpen = false;
    juce::int64 sampleCounter = 0;
    double ticksPerSample = 0.0;
    double ticksPerBar = 3840.0;
    double noteOnLimitTick = 0.0;
    double endTick = 0.0;
    MidiRecData& recData;

    // Tick of the note-on of each sounding note per channel and note number,
    // negative when the note is not sounding.
    std::array<std::array<double, 128>, 16> openNoteTick {};
    int numOpenNotes = 0;

    JUCE_DECLARE_NON_COPYABLE (MidiRecorder)
};

// Writes a take as a standard MIDI file: format 1, one track, 960 ticks per
// quarter note, with the track name "MidiRec" at tick 0 after the take's own
// events at tick 0. Returns false when writing failed.
bool writeMidiRecFile (const juce::MidiMessageSequence& take, juce::OutputStream& out);
// Same, into `file` through a temporary sibling that replaces the file only
// once it is completely written; an existing file is never appended to.
bool writeMidiRecFile (const juce::MidiMessageSequence& take, const juce::File& file);
