#pragma once

// The notes of a recorder's take or of a rendered run, in the forms the tests
// compare them in: the note events one by one, or the notes paired from their
// note-on to their note-off. Needs nothing above the engine.
#include "engine/EngineRig.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace nox::test
{
// One note-on or note-off of a take, at its tick.
struct NoteEvent
{
    double tick = 0.0;
    bool isOn = false;
    int key = 0;
    int channel = 1;

    // Ticks closer than a millionth are the same tick: a take's ticks are
    // sums of per-sample fractions.
    bool operator== (const NoteEvent& o) const
    {
        return std::abs (tick - o.tick) < 1e-6 && isOn == o.isOn && key == o.key && channel == o.channel;
    }
};

inline std::ostream& operator<< (std::ostream& os, const NoteEvent& e)
{
    return os << (e.isOn ? "on " : "off ") << e.channel << "/" << e.key << " @" << e.tick;
}

// The note events of a take, in its order.
inline std::vector<NoteEvent> noteEventsOf (const juce::MidiMessageSequence& take)
{
    std::vector<NoteEvent> out;
    for (const auto* e : take)
        if (e->message.isNoteOnOrOff())
            out.push_back ({ e->message.getTimeStamp(), e->message.isNoteOn(), e->message.getNoteNumber(),
                             e->message.getChannel() });
    return out;
}

// A note from its note-on to the first later note-off of the same key and
// channel, in ticks (a take) or samples (a rendered run); off stays -1 while
// the note sounds.
template <typename Time>
struct Note
{
    Time on = -1, off = -1;
    int number = -1, velocity = -1, channel = -1;
};

namespace detail
{
    template <typename Time>
    void addNoteEvent (std::vector<Note<Time>>& notes, Time time, bool isOn, bool isOff, int number, int velocity, int channel)
    {
        if (isOn)
            notes.push_back ({ time, -1, number, velocity, channel });
        else if (isOff)
            for (auto& n : notes)
                if (n.off < 0 && n.number == number && n.channel == channel)
                {
                    n.off = time;
                    break;
                }
    }
} // namespace detail

// The notes of a take, in ticks.
inline std::vector<Note<double>> notesOf (const juce::MidiMessageSequence& take)
{
    std::vector<Note<double>> notes;
    for (const auto* e : take)
    {
        const auto& m = e->message;
        detail::addNoteEvent (notes, m.getTimeStamp(), m.isNoteOn(), m.isNoteOff(), m.getNoteNumber(), (int) m.getVelocity(),
                              m.getChannel());
    }
    return notes;
}

// The notes of a rendered run, in samples.
inline std::vector<Note<juce::int64>> notesOf (const std::vector<TimedEvent>& events)
{
    std::vector<Note<juce::int64>> notes;
    for (const auto& e : events)
        detail::addNoteEvent (notes, e.sample, e.isNoteOn(), e.isNoteOff(), e.data1, e.data2, e.channel());
    return notes;
}
} // namespace nox::test
