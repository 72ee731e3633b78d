/*
 * Turns the MIDI of the playing host blocks into a take measured in ticks and hands it over once
 * its length is reached or the transport stops. start opens a take only when armed, record places
 * events by a running sample counter that it realigns to the host position, and finish publishes
 * the take. recording means that events are still accepted, takeOpen that the take still awaits
 * its handover, so a take that reached its end stays open until the next record or finish call.
 * The table of open notes supplies the note-offs for notes cut by the end.
 */
#include "engine/MidiRecorder.h"

#include <cmath>

MidiRecorder::MidiRecorder (MidiRecData& data) : recData (data)
{
    clearOpenNotes();
    updateTicksPerSample();
}

void MidiRecorder::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    if (std::isfinite (spec.sampleRate))
        sampleRate = spec.sampleRate;
    updateTicksPerSample();
}

void MidiRecorder::setBpm (double newBpm) noexcept
{
    if (! std::isfinite (newBpm))
        return;
    bpm = newBpm;
    updateTicksPerSample();
}

void MidiRecorder::updateTicksPerSample() noexcept
{
    // At 120 bpm and 48000 Hz a quarter lasts 24000 samples, so one sample is 960 / 24000 = 0.04
    // ticks. The lower bounds keep the divisor above zero, also before prepare, when the rate is
    // still 0.
    ticksPerSample = (double) ticksPerQuarter / (60.0 / juce::jmax (bpm, 10.0) * juce::jmax (sampleRate, 1000.0));
}

void MidiRecorder::clearOpenNotes() noexcept
{
    for (auto& channel : openNoteTick)
        channel.fill (-1.0);
    numOpenNotes = 0;
}

void MidiRecorder::abandonTake (MidiTake& take) noexcept
{
    take.clear();
    clearOpenNotes();
    recording = false;
    takeOpen = false;
}

void MidiRecorder::start() noexcept
{
    recData.recorderState.publish (1);

    auto& take = recData.takes.writerTake();

    if (! recData.armed.load (std::memory_order_relaxed))
    {
        // Only an armed start opens a take; anything left from an unfinished
        // one is dropped so it can never reach a later take.
        if (takeOpen)
        {
            take.clear();
            clearOpenNotes();
        }
        takeOpen = false;
        recording = false;
        return;
    }

    recData.hasRecording.store (false, std::memory_order_release);
    sampleCounter = 0;
    take.clear();
    clearOpenNotes();

    // 120 bpm gives 500000. The floor of 10 bpm limits the value to 6000000, which fits the three
    // bytes of the tempo event.
    take.tempoMicrosPerQuarter = (int) (60000.0 / juce::jmax (bpm, 10.0) * 1000.0);

    const int bars = juce::jlimit (0, 128, recData.recordLength.load (std::memory_order_relaxed));
    const double b = ticksPerBar;
    if (bars != 0)
    {
        // For 2 bars, note-ons stop at 3840 + 3818.88 = 7658.88 and the take ends at 7678.848,
        // just before the bar line at 7680, so the downbeat of the following bar stays out.
        noteOnLimitTick = (bars - 1) * b + 0.9945 * b;
        endTick = (bars - 1) * b + 0.9997 * b;
    }
    else
    {
        // Here the end lies 0.384 ticks before the last bar line, against 1.152 for the other
        // lengths.
        noteOnLimitTick = 0.9945 * b + 127.0 * b;
        endTick = 127.9999 * b;
    }

    recording = true;
    takeOpen = true;
}

void MidiRecorder::append (MidiTake& take, double tick, const juce::MidiMessage& m) noexcept
{
    const auto* data = m.getRawData();
    const int size = m.getRawDataSize();
    const int status = data[0] & 0xf0;
    const int channel = data[0] & 0x0f;
    const bool isNoteOn = status == 0x90 && size >= 3 && data[2] > 0;
    // A note-on with velocity 0 counts as a note-off, as MIDI defines it.
    const bool isNoteOff = size >= 3 && (status == 0x80 || (status == 0x90 && data[2] == 0));
    const int key = size >= 2 ? (data[1] & 0x7f) : 0;

    auto& open = openNoteTick[(size_t) channel][(size_t) key];
    const bool closesOpenNote = isNoteOff && open >= 0.0;
    const bool opensNote = isNoteOn && open < 0.0;

    // Room is always kept for a note-off of every sounding note, so a full
    // take still ends with every note closed.
    if (! closesOpenNote && take.numEvents + 1 + numOpenNotes + (opensNote ? 1 : 0) > MidiTake::capacity)
    {
        take.overflowed = true;
        return;
    }

    auto& e = take.events[(size_t) take.numEvents++];
    e.tick = tick;
    e.size = (std::uint8_t) size;
    for (int i = 0; i < 3; ++i)
        e.bytes[i] = i < size ? data[i] : (std::uint8_t) 0;

    if (opensNote)
        ++numOpenNotes;
    // A repeated note-on for a sounding key moves its tick but is not counted again, since one
    // note-off closes the key.
    if (isNoteOn)
        open = tick;
    else if (closesOpenNote)
    {
        open = -1.0;
        --numOpenNotes;
    }
}

void MidiRecorder::closeOpenNotes (MidiTake& take, double closeTick) noexcept
{
    if (numOpenNotes == 0)
        return;

    for (int channel = 0; channel < 16; ++channel)
    {
        for (int key = 0; key < 128; ++key)
        {
            const double onTick = openNoteTick[(size_t) channel][(size_t) key];
            if (onTick < 0.0)
                continue;
            // The minimum of 0.05 ticks keeps the note-off after its note-on even if closeTick
            // lies earlier. append also clears the table entry and lowers the count.
            append (take, juce::jmax (closeTick, onTick + 0.05), juce::MidiMessage::noteOff (channel + 1, key, (juce::uint8) 0));
        }
    }
    clearOpenNotes();
}

void MidiRecorder::record (const juce::MidiBuffer& events, int startOffset, double ppq, int numSamples) noexcept
{
    if (! recording)
    {
        // Hands over a take that reached its end in an earlier block; with no open take it returns
        // at once.
        finish();
        return;
    }

    auto& take = recData.takes.writerTake();

    if (! recData.armed.load (std::memory_order_relaxed))
    {
        // Disarmed during the take: it is abandoned, as it would never be
        // handed over.
        abandonTake (take);
        return;
    }

    // Takes the position within the beat from the host and the whole beats from the counter. At
    // 24000 samples per beat, counter 30100 and fraction 0.25 give 24000 + 6000 = 30000. Near a
    // beat line the two may disagree on the whole beat: counter 23900 with fraction 0.01 would
    // fall back to 240, so the counter is left alone there.
    if (std::isfinite (ppq))
    {
        const double f = ppq - std::floor (ppq);
        if (f > 0.1 && f < 0.9)
        {
            const double samplesPerBeat = juce::jmax (sampleRate, 1000.0) * 60.0 / juce::jmax (bpm, 1.0);
            sampleCounter = (juce::int64) std::llround (std::floor ((double) sampleCounter / samplesPerBeat) * samplesPerBeat
                                                        + f * samplesPerBeat);
        }
    }

    const double counterTick = (double) sampleCounter * ticksPerSample;

    for (const auto metadata : events)
    {
        // A stored event holds three bytes, so longer messages such as sysex are skipped.
        if (metadata.numBytes < 1 || metadata.numBytes > 3)
            continue;
        const int status = metadata.data[0];
        if (status < 0x80 || status >= 0xf0)
            continue;

        // Events before the start offset count as lying on it.
        const double tick = counterTick + juce::jmax (metadata.samplePosition - startOffset, 0) * ticksPerSample;

        if (tick >= endTick)
        {
            // For 2 bars the note-offs go to 7678 - 10 = 7668, still after the last tick a note-on
            // can have. The break may drop the rest because a MidiBuffer is ordered by sample
            // position.
            closeOpenNotes (take, std::floor (endTick) - 10.0);
            recording = false;
            break;
        }

        const auto message = metadata.getMessage();
        // Between this limit and endTick only note-ons are refused, so sounding notes can still
        // end by themselves.
        if (message.isNoteOn() && tick >= noteOnLimitTick)
            continue;
        append (take, tick, message);
    }

    const int advance = juce::jmax (numSamples - startOffset, 0);

    // A take also ends when its end passes inside a block without events, so
    // a silent pattern cannot keep a take open past its length.
    if (recording && (double) (sampleCounter + advance) * ticksPerSample >= endTick)
    {
        closeOpenNotes (take, std::floor (endTick) - 10.0);
        recording = false;
    }

    sampleCounter += advance;
}

void MidiRecorder::finish() noexcept
{
    // Arming while no take is open only takes effect at the next transport
    // start, so the flag is left alone here.
    if (! takeOpen)
        return;

    auto& take = recData.takes.writerTake();

    if (! recData.armed.load (std::memory_order_relaxed))
    {
        abandonTake (take);
        return;
    }

    // Stopped before the end: notes still sounding end where the take ends.
    if (recording)
        closeOpenNotes (take, (double) sampleCounter * ticksPerSample);

    recData.takes.publishWriterTake();
    recData.recorderState.publish (0);
    // Set after the take is published: the release pairs with the acquire in getFinishedTake, so a
    // reader that sees the flag also finds the take.
    recData.hasRecording.store (true, std::memory_order_release);
    // Each armed start yields one take; the next needs arming again.
    recData.armed.store (false, std::memory_order_relaxed);

    clearOpenNotes();
    recording = false;
    takeOpen = false;
}

bool writeMidiRecFile (const juce::MidiMessageSequence& take, juce::OutputStream& out)
{
    juce::MidiMessageSequence track (take);

    // A track name meta event; its third byte is the text length and must change with the text.
    const juce::uint8 name[] = { 0xff, 0x03, 0x07, 'M', 'i', 'd', 'i', 'R', 'e', 'c' };
    // Added after the events already at tick 0, which keep their place.
    track.addEvent (juce::MidiMessage (name, (int) sizeof (name), 0.0));

    juce::MidiFile file;
    file.setTicksPerQuarterNote (MidiRecorder::ticksPerQuarter);
    file.addTrack (track);

    if (! file.writeTo (out, 1))
        return false;
    out.flush();
    return true;
}

bool writeMidiRecFile (const juce::MidiMessageSequence& take, const juce::File& file)
{
    // The inner scope closes the stream before the target is replaced. On an early return the
    // temporary file is deleted and the target stays untouched.
    juce::TemporaryFile temp (file);
    {
        juce::FileOutputStream out (temp.getFile(), 32768);
        if (! out.openedOk())
            return false;
        if (! writeMidiRecFile (take, out))
            return false;
        // The stream was flushed by the call above, so write errors from buffered data show in its
        // status by now.
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
