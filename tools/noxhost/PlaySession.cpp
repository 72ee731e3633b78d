/*
 * Turns a note list or a MIDI file into events stamped with sample positions, runs a plug-in over
 * them block by block, and writes what comes back as a MIDI file or a text list. Both readers sort
 * their events before returning them, and play() relies on that order because it walks the input
 * with one index that only moves forward. Positions are bound to the tempo and sample rate in
 * PlayOptions, so the same options have to go to the reader, to play() and to the writer. Unusable
 * input or an unwritable file ends in an exception rather than a partial result.
 */
#include "PlaySession.h"

#include "HostPlayHead.h"

#include <algorithm>
#include <string>

namespace noxhost
{
namespace
{
// Each position is converted from its absolute quarter note, so rounding errors do not add up over
// a long piece. At 120 bpm and 48000 Hz one quarter note is 60 / 120 * 48000 = 24000 samples.
juce::int64 ppqToSamples (double ppq, const PlayOptions& options)
{
    return (juce::int64) std::llround (ppq * 60.0 / options.bpm * options.sampleRate);
}

// Note-offs before note-ons at the same sample, so a note repeated back to
// back ends before it starts again.
void sortEvents (std::vector<TimedEvent>& events)
{
    // The sort is stable, so events that tie under both rules, such as a controller and the
    // note-on after it, keep their incoming order. A note-on with velocity 0 counts as a note-off
    // here, as JUCE's isNoteOff() does by default.
    std::stable_sort (events.begin(), events.end(), [] (const TimedEvent& a, const TimedEvent& b)
    {
        if (a.sample != b.sample)
            return a.sample < b.sample;
        return a.message.isNoteOff() && ! b.message.isNoteOff();
    });
}

bool isNumber (const juce::String& s)
{
    // Checks the characters, not the grammar: "1e-3" passes, while "abc", "-" and an empty field
    // do not. Range checks are left to the caller.
    return s.isNotEmpty() && s.containsOnly ("0123456789.-+eE") && s.containsAnyOf ("0123456789");
}

juce::String hexByte (int b)
{
    // The padding keeps the column two digits wide, so 5 becomes "05".
    return juce::String::toHexString (b & 0xff).paddedLeft ('0', 2).toUpperCase();
}
} // namespace

juce::int64 lengthInSamples (const PlayOptions& options)
{
    // Zero is a valid played length, which is why the unset value is negative. With the default
    // options the bars give 4 * 4 quarter notes, or 384000 samples.
    if (options.playedSamples >= 0)
        return options.playedSamples;
    return ppqToSamples (options.bars * 4.0, options);
}

juce::int64 barLengthInSamples (const PlayOptions& options)
{
    return ppqToSamples (4.0, options);
}

std::vector<TimedEvent> parseNoteList (const juce::String& list, const PlayOptions& options)
{
    std::vector<TimedEvent> events;
    // Empty items are skipped, so a trailing comma is accepted and an empty list yields no events.
    for (auto item : juce::StringArray::fromTokens (list, ",", ""))
    {
        item = item.trim();
        if (item.isEmpty())
            continue;
        const auto fields = juce::StringArray::fromTokens (item, ":", "");
        if (fields.size() != 4 || ! std::all_of (fields.begin(), fields.end(), [] (const juce::String& f) { return isNumber (f.trim()); }))
            throw UsageError ("a note is t:note:vel:len (quarter notes, 0..127, 1..127, quarter notes), got \"" + item.toStdString() + "\"");

        const auto start = fields[0].getDoubleValue();
        const auto note = fields[1].getIntValue();
        const auto velocity = fields[2].getIntValue();
        const auto length = fields[3].getDoubleValue();
        // The time tests are negated comparisons so that a NaN would be refused too. Velocity 0 is
        // refused because MIDI reads such a note-on as a note-off.
        if (! (start >= 0.0) || ! (length > 0.0) || note < 0 || note > 127 || velocity < 1 || velocity > 127)
            throw UsageError ("note out of range (t >= 0, note 0..127, vel 1..127, len > 0): \"" + item.toStdString() + "\"");

        events.push_back ({ ppqToSamples (start, options), juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) });
        // The end is converted from start + length, not by adding a rounded length to a rounded
        // start. At 120 bpm and 48000 Hz, "0:60:100:1,1:60:100:1" puts the first note's end and
        // the second note's start both on sample 24000, where the sort places the note-off first.
        events.push_back ({ ppqToSamples (start + length, options), juce::MidiMessage::noteOff (1, note) });
    }
    sortEvents (events);
    return events;
}

std::vector<TimedEvent> readMidiInput (const juce::File& file, const PlayOptions& options)
{
    juce::FileInputStream in (file);
    juce::MidiFile midiFile;
    // Passing false stops JUCE from adding note-offs that the file lacks.
    if (! in.openedOk() || ! midiFile.readFrom (in, false))
        throw HostError ("cannot read MIDI file: " + file.getFullPathName().toStdString());

    const auto ticksPerQuarter = (int) midiFile.getTimeFormat();
    // A positive time format is ticks per quarter note and a negative one is SMPTE. Refusing zero
    // as well protects the division below.
    if (ticksPerQuarter <= 0)
        throw HostError ("MIDI files with SMPTE time are not supported: " + file.getFullPathName().toStdString());

    std::vector<TimedEvent> events;
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        for (const auto* holder : *midiFile.getTrack (t))
        {
            const auto& m = holder->message;
            // Status bytes from 0xf0 up have no channel. Tempo changes are meta events, so they
            // are dropped here and cannot affect the placement.
            if (m.isMetaEvent() || m.isSysEx() || m.getRawDataSize() < 1 || m.getRawData()[0] >= 0xf0)
                continue;
            // With 960 ticks per quarter note, tick 480 is 0.5 quarter notes, which is sample
            // 12000 at 120 bpm and 48000 Hz.
            events.push_back ({ ppqToSamples (m.getTimeStamp() / ticksPerQuarter, options), m });
        }
    }
    // Tracks were appended one after another, so the list is in time order only after this sort.
    sortEvents (events);
    return events;
}

std::vector<TimedEvent> play (juce::AudioPluginInstance& plugin,
                              const PlayOptions& options,
                              const std::vector<TimedEvent>& input)
{
    HostPlayHead playHead (options.sampleRate, options.bpm);
    if (options.loop)
        playHead.setLoop (options.loopStartPpq, options.loopEndPpq);

    // The plug-in keeps a pointer to this local play head, so it must be cleared again before the
    // function returns.
    plugin.setPlayHead (&playHead);
    plugin.setNonRealtime (false);
    plugin.prepareToPlay (options.sampleRate, options.blockSize);

    // One buffer serves as input and output, so it needs the larger of the two channel counts, and
    // at least one channel for a plug-in without audio.
    const auto numChannels = juce::jmax (1, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> audio (numChannels, options.blockSize);
    juce::MidiBuffer midi;

    std::vector<TimedEvent> output;
    size_t nextInput = 0;

    const auto runBlock = [&] (juce::int64 blockStart, int numSamples)
    {
        midi.clear();
        // The block's end is exclusive: with 512-sample blocks, an event at sample 512 lands at
        // offset 0 of the second block. Events before the block's start are consumed without being
        // sent.
        while (nextInput < input.size() && input[nextInput].sample < blockStart + numSamples)
        {
            const auto& e = input[nextInput++];
            if (e.sample >= blockStart)
                midi.addEvent (e.message, (int) (e.sample - blockStart));
        }

        // The last block can be shorter: 354462 samples in blocks of 512 leave 158 for it. The
        // existing memory is reused, so the old output has to be cleared before the next call.
        audio.setSize (numChannels, numSamples, false, false, true);
        audio.clear();
        plugin.processBlock (audio, midi);

        // After processBlock the buffer holds the plug-in's output in place of the input, with
        // positions relative to the block.
        for (const auto meta : midi)
        {
            TimedEvent e;
            e.sample = blockStart + meta.samplePosition;
            e.message = meta.getMessage();
            output.push_back (std::move (e));
        }
        playHead.advance (numSamples);
    };

    const auto total = lengthInSamples (options);
    juce::int64 position = 0;
    while (position < total)
    {
        const auto n = (int) juce::jmin ((juce::int64) options.blockSize, total - position);
        runBlock (position, n);
        position += n;
    }

    // The stopped block begins at the exact end of the played length and is always full size.
    // Input that falls inside it is still delivered, such as a note-off on the last bar's end;
    // input after it is not sent.
    playHead.setPlaying (false);
    runBlock (position, options.blockSize);

    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
    return output;
}

void writeMidiFile (const juce::File& file, const std::vector<TimedEvent>& events, const PlayOptions& options)
{
    constexpr int ticksPerQuarter = 960;
    // The inverse of ppqToSamples, in ticks: at 120 bpm and 48000 Hz it is 0.04, so sample 24000
    // becomes tick 960.
    const auto ticksPerSample = options.bpm / 60.0 / options.sampleRate * ticksPerQuarter;

    juce::MidiMessageSequence track;
    // The tempo event holds microseconds per quarter note, 500000 at 120 bpm.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60.0e6 / options.bpm)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    for (const auto& e : events)
    {
        // addEvent's second argument shifts the message's own time stamp, so
        // the time goes into the message.
        auto message = e.message;
        message.setTimeStamp (std::round ((double) e.sample * ticksPerSample));
        track.addEvent (message);
    }

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarter);
    midiFile.addTrack (track);

    // JUCE's output stream appends to an existing file, so the old one has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! midiFile.writeTo (out, 1))
        throw HostError ("cannot write MIDI file: " + file.getFullPathName().toStdString());
    // Writes are buffered, so a full disk may show only once the buffer is flushed.
    out.flush();
    if (out.getStatus().failed())
        throw HostError ("cannot write MIDI file: " + file.getFullPathName().toStdString());
}

juce::String describeEvent (const juce::MidiMessage& m)
{
    const auto* raw = m.getRawData();
    const auto size = m.getRawDataSize();
    if (size < 1)
        return "empty";
    if (m.isSysEx())
        return "sysex " + juce::String (size) + " bytes";

    const auto status = raw[0] & 0xf0;
    const auto channel = juce::String ((raw[0] & 0x0f) + 1);
    // Missing data bytes read as 0 here, while the event list's own columns show "-" for them.
    const auto d1 = size > 1 ? (int) raw[1] : 0;
    const auto d2 = size > 2 ? (int) raw[2] : 0;
    // Octaves are numbered with middle C as C3, so note 60 reads "60 (C3)".
    const auto noteText = [&] { return juce::String (d1) + " (" + juce::MidiMessage::getMidiNoteName (d1, true, true, 3) + ")"; };

    switch (status)
    {
        case 0x80: return "note-off ch " + channel + " note " + noteText() + " vel " + juce::String (d2);
        case 0x90: return "note-on ch " + channel + " note " + noteText() + " vel " + juce::String (d2);
        case 0xa0: return "poly-pressure ch " + channel + " note " + noteText() + " value " + juce::String (d2);
        case 0xb0: return "cc ch " + channel + " controller " + juce::String (d1) + " value " + juce::String (d2);
        case 0xc0: return "program ch " + channel + " program " + juce::String (d1);
        case 0xd0: return "channel-pressure ch " + channel + " value " + juce::String (d1);
        // The low seven bits come first: data bytes 0 and 64 give 64 * 128 = 8192, the centre
        // position.
        case 0xe0: return "pitch-bend ch " + channel + " value " + juce::String (d1 | (d2 << 7));
        default: break;
    }
    return "system " + m.getDescription();
}

std::string formatEventList (const std::vector<TimedEvent>& events, const PlayOptions& options)
{
    // Built in a standard string, whose appends take amortised constant time:
    // the framework's string reallocates to the exact length on every append,
    // which makes a long list quadratic.
    std::string text;
    // An estimate that saves reallocations, not a limit.
    text.reserve (256 + events.size() * 64);
    const auto add = [&text] (const juce::String& s) { text += s.toRawUTF8(); };

    juce::String header;
    header << "# noxhost events: bars " << options.bars << ", bpm " << options.bpm << ", rate " << options.sampleRate
           << ", block " << options.blockSize << ", loop ";
    if (options.loop)
        header << options.loopStartPpq << ".." << options.loopEndPpq;
    else
        header << "off";
    header << ", length " << lengthInSamples (options) << " samples, then one stopped block\n";
    add (header);
    text += "# sample\tstatus\tdata1\tdata2\tdescription\n";

    for (const auto& e : events)
    {
        const auto* raw = e.message.getRawData();
        const auto size = e.message.getRawDataSize();
        // An empty message has no status byte to print, so it gets no line.
        if (size < 1)
            continue;
        const bool sysEx = e.message.isSysEx();
        text += std::to_string (e.sample);
        text += '\t';
        add (hexByte (raw[0]));
        text += '\t';
        // The bytes after a sysex status are payload rather than data1 and data2, so both columns
        // show "-".
        text += size > 1 && ! sysEx ? std::to_string ((int) raw[1]) : std::string ("-");
        text += '\t';
        text += size > 2 && ! sysEx ? std::to_string ((int) raw[2]) : std::string ("-");
        text += '\t';
        add (describeEvent (e.message));
        text += '\n';
    }
    return text;
}

void writeEventList (const juce::File& file, const std::vector<TimedEvent>& events, const PlayOptions& options)
{
    const auto text = formatEventList (events, options);
    // The header lines are present even without events, so the data is never empty; JUCE would
    // delete the file for empty data.
    if (! file.replaceWithData (text.data(), text.size()))
        throw HostError ("cannot write event list: " + file.getFullPathName().toStdString());
}
} // namespace noxhost
