#include "EngineRig.h"

#include <gtest/gtest.h>

namespace
{
using nox::test::EngineRig;

struct Message
{
    int position;
    bool on;
    int note;
    int velocity;
    int channel;
    bool operator== (const Message& o) const
    {
        return position == o.position && on == o.on && note == o.note && velocity == o.velocity && channel == o.channel;
    }
};

std::ostream& operator<< (std::ostream& os, const Message& m)
{
    return os << (m.on ? "on@" : "off@") << m.position << " n" << m.note << " v" << m.velocity << " ch" << m.channel;
}

std::vector<Message> messagesOf (const juce::MidiBuffer& buffer)
{
    std::vector<Message> out;
    for (const auto meta : buffer)
    {
        const auto* d = meta.data;
        out.push_back ({ meta.samplePosition, (d[0] & 0xF0) == 0x90, d[1], d[2], (d[0] & 0x0F) + 1 });
    }
    return out;
}

HeldNote newNote (int note, int offset, int length, bool tie = false, float velocity = 1.0f)
{
    HeldNote h;
    h.note = note;
    h.velocity = velocity;
    h.stepOffset = offset;
    h.remaining = offset + length;
    h.tie = tie;
    return h;
}

// Note output driven directly: one block emits the given notes, later blocks
// only count down.
struct NoteRig
{
    NoteRig() { rig.engine->midiChannel = 1; }

    std::vector<Message> block (std::vector<HeldNote> notes, int n = 512)
    {
        juce::MidiBuffer out;
        rig.engine->sendCarriedNotes (out, n);
        if (! notes.empty())
            rig.engine->emitNotes (out, notes, n);
        rig.engine->advanceHeldNotes (out, n);
        return messagesOf (out);
    }

    const HeldNoteList& held() { return rig.engine->getHeldNotes(); }

    EngineRig rig;
};
} // namespace

TEST (NoteOutput, NoteOnOffWithinOneBlock)
{
    NoteRig r;
    EXPECT_EQ (r.block ({ newNote (60, 100, 300) }),
               (std::vector<Message> { { 101, true, 60, 127, 1 }, { 400, false, 60, 0, 1 } }));
    EXPECT_TRUE (r.held().empty());
}

TEST (NoteOutput, LongNoteEndsInTheThirdBlock)
{
    NoteRig r;
    EXPECT_EQ (r.block ({ newNote (60, 100, 1000) }), (std::vector<Message> { { 101, true, 60, 127, 1 } }));
    ASSERT_EQ (r.held().size(), 1u);
    EXPECT_EQ (r.held()[0].remaining, 588);
    EXPECT_TRUE (r.block ({}).empty());
    EXPECT_EQ (r.held()[0].remaining, 76);
    EXPECT_EQ (r.block ({}), (std::vector<Message> { { 76, false, 60, 0, 1 } }));
}

TEST (NoteOutput, ShortNoteIsHeldSixteenSamples)
{
    NoteRig r;
    EXPECT_EQ (r.block ({ newNote (60, 100, 5) }),
               (std::vector<Message> { { 101, true, 60, 127, 1 }, { 116, false, 60, 0, 1 } }));
}

TEST (NoteOutput, LastSampleOfTheBlock)
{
    NoteRig r;
    const auto m = r.block ({ newNote (60, 511, 3000) });
    ASSERT_EQ (m.size(), 1u);
    EXPECT_EQ (m[0].position, 511);
}

TEST (NoteOutput, VelocityRoundsHalfToEven)
{
    struct Case { float velocity; int byte; };
    for (const auto& c : { Case { 0.5f, 64 }, Case { 1.0f, 127 }, Case { 0.0f, 0 }, Case { 0.945f, 120 }, Case { 1.5f, 127 } })
    {
        NoteRig r;
        const auto m = r.block ({ newNote (60, 10, 100, false, c.velocity) });
        ASSERT_FALSE (m.empty());
        EXPECT_EQ (m[0].velocity, c.byte) << c.velocity;
    }
}

TEST (NoteOutput, UntiedPreviousNoteEndsBeforeTheNext)
{
    NoteRig r;
    r.block ({ newNote (60, 0, 3000) });
    EXPECT_EQ (r.block ({ newNote (62, 200, 3000) }),
               (std::vector<Message> { { 199, false, 60, 0, 1 }, { 202, true, 62, 127, 1 } }));
    ASSERT_EQ (r.held().size(), 1u);
    EXPECT_EQ (r.held()[0].note, 62);
    // No second note-off for the first note later on.
    juce::int64 offs = 0;
    for (int b = 0; b < 10; ++b)
        for (const auto& m : r.block ({}))
            if (! m.on)
            {
                ++offs;
                EXPECT_EQ (m.note, 62);
            }
    EXPECT_EQ (offs, 1);
}

TEST (NoteOutput, NoteEndingBeforeTheNextStepIsNotDrawnOut)
{
    // The first note ends at 88 of the second block, before the step at 200
    // there: it ends at 88, as it would if the step came a block later.
    NoteRig r;
    r.block ({ newNote (60, 0, 600) });
    EXPECT_EQ (r.block ({ newNote (62, 200, 100) }),
               (std::vector<Message> { { 88, false, 60, 0, 1 }, { 201, true, 62, 127, 1 }, { 300, false, 62, 0, 1 } }));
}

TEST (NoteOutput, TiedNoteTimeRunsOnAndHoldsAtZero)
{
    NoteRig r;
    r.block ({ newNote (60, 0, 1000, true) });
    ASSERT_EQ (r.held().size(), 1u);
    EXPECT_EQ (r.held()[0].remaining, 1000 - 512) << "a tied note's time counts down with the blocks";
    EXPECT_TRUE (r.block ({}).empty());
    ASSERT_EQ (r.held().size(), 1u);
    EXPECT_EQ (r.held()[0].remaining, 0) << "its time has run out, the tie holds it";
    for (int b = 0; b < 5; ++b)
        EXPECT_TRUE (r.block ({}).empty()) << "no note-off while tied";
    ASSERT_EQ (r.held().size(), 1u);
    EXPECT_TRUE (r.held()[0].tie);
}

TEST (NoteOutput, TiedSamePitchContinues)
{
    NoteRig r;
    r.block ({ newNote (60, 0, 1000, true) });
    EXPECT_TRUE (r.block ({ newNote (60, 100, 300, false) }).empty());
    ASSERT_EQ (r.held().size(), 1u);
    // At the step (612) the tied note had 388 samples left: 400 + trunc (0.77 x 388)
    // = 698 from the block start, then counted down by the block.
    EXPECT_EQ (r.held()[0].remaining, 698 - 512);
    EXPECT_FALSE (r.held()[0].tie);
}

TEST (NoteOutput, TiedSamePitchAfterItsTimeRanOutEndsWithTheNewNote)
{
    NoteRig r;
    r.block ({ newNote (60, 0, 300, true) });
    // Nothing added, nothing taken from the new note: it ends at its own end.
    EXPECT_EQ (r.block ({ newNote (60, 100, 300, false) }), (std::vector<Message> { { 400, false, 60, 0, 1 } }));
    EXPECT_TRUE (r.held().empty());
}

TEST (NoteOutput, TiedOtherPitchOverlaps)
{
    NoteRig r;
    r.block ({ newNote (60, 0, 1000, true) });
    const auto m = r.block ({ newNote (64, 100, 3000) });
    // 388 samples were left at the step: the old note overlaps the new one by
    // trunc (0.15 x 388) = 58 samples.
    EXPECT_EQ (m, (std::vector<Message> { { 101, true, 64, 127, 1 }, { 158, false, 60, 0, 1 } }))
        << "the old note overlaps the new one and ends at 158";
    ASSERT_EQ (r.held().size(), 1u);
    EXPECT_EQ (r.held()[0].note, 64);
}

TEST (NoteOutput, TiedOtherPitchShortensToFifteenPercentOfWhatIsLeft)
{
    NoteRig r;
    r.block ({ newNote (60, 0, 1000, true) });
    juce::MidiBuffer out;
    HeldNoteList notes { newNote (64, 100, 3000) };
    r.rig.engine->emitNotes (out, notes, 512);
    ASSERT_EQ (r.held().size(), 2u);
    EXPECT_EQ (r.held()[0].remaining, 158);
    EXPECT_FALSE (r.held()[0].tie);
}

TEST (NoteOutput, TiedOtherPitchAfterItsTimeRanOutEndsAtTheStep)
{
    NoteRig r;
    r.block ({ newNote (60, 0, 300, true) });
    r.block ({});
    EXPECT_EQ (r.block ({ newNote (64, 100, 3000) }),
               (std::vector<Message> { { 100, false, 60, 0, 1 }, { 101, true, 64, 127, 1 } }));
}

TEST (NoteOutput, NoteOffUsesTheChannelOfItsNoteOn)
{
    NoteRig r;
    r.block ({ newNote (60, 0, 1000) });
    r.rig.engine->midiChannel = 5;
    EXPECT_EQ (r.block ({ newNote (62, 200, 100) }),
               (std::vector<Message> { { 199, false, 60, 0, 1 }, { 202, true, 62, 127, 5 }, { 300, false, 62, 0, 5 } }));
}

TEST (NoteOutput, FlushAllInStartOrder)
{
    NoteRig r;
    juce::MidiBuffer out;
    HeldNoteList notes { newNote (60, 0, 5000, true), newNote (64, 10, 5000, true), newNote (67, 20, 5000, false) };
    // Three overlapping tied notes of different pitch: each untie keeps the old one.
    r.rig.engine->emitNotes (out, notes, 256);
    ASSERT_EQ (r.held().size(), 3u);
    juce::MidiBuffer flushed;
    r.rig.engine->flushAllNotes (flushed, 256);
    EXPECT_EQ (messagesOf (flushed), (std::vector<Message> { { 255, false, 60, 0, 1 }, { 255, false, 64, 0, 1 }, { 255, false, 67, 0, 1 } }));
    EXPECT_TRUE (r.held().empty());
}

TEST (NoteOutput, FlushTiedKeepsUntied)
{
    NoteRig r;
    juce::MidiBuffer out;
    HeldNoteList notes { newNote (60, 0, 5000, false) };
    r.rig.engine->emitNotes (out, notes, 256);
    auto& held = r.rig.engine->getHeldNotesForTesting();
    HeldNote tied = newNote (64, 0, 5000, true);
    tied.channel = 3;
    held.push_back (tied);
    juce::MidiBuffer flushed;
    r.rig.engine->flushTiedNotes (flushed, 256);
    EXPECT_EQ (messagesOf (flushed), (std::vector<Message> { { 255, false, 64, 0, 3 } }));
    ASSERT_EQ (r.held().size(), 1u);
    EXPECT_EQ (r.held()[0].note, 60);
}

TEST (NoteOutput, SeveralStepsInOneBlockKeepTheirOffsets)
{
    NoteRig r;
    EXPECT_EQ (r.block ({ newNote (60, 100, 150), newNote (62, 400, 50) }),
               (std::vector<Message> { { 101, true, 60, 127, 1 }, { 250, false, 60, 0, 1 },
                                       { 401, true, 62, 127, 1 }, { 450, false, 62, 0, 1 } }));

    // A note still sounding when the next step of the same block starts ends
    // just before it, after its own note-on.
    NoteRig legato;
    EXPECT_EQ (legato.block ({ newNote (60, 100, 1000), newNote (62, 400, 50) }),
               (std::vector<Message> { { 101, true, 60, 127, 1 }, { 399, false, 60, 0, 1 },
                                       { 402, true, 62, 127, 1 }, { 450, false, 62, 0, 1 } }));
    EXPECT_TRUE (legato.held().empty());

    // Ending right at the next step counts as still sounding.
    NoteRig touching;
    EXPECT_EQ (touching.block ({ newNote (60, 100, 300), newNote (62, 400, 50) }),
               (std::vector<Message> { { 101, true, 60, 127, 1 }, { 399, false, 60, 0, 1 },
                                       { 402, true, 62, 127, 1 }, { 450, false, 62, 0, 1 } }));
}

TEST (NoteOutput, NoteThatWouldEndAtItsStartEndsWhereTheNextStarts)
{
    // The step after a note's step would end it at 100, before its note-on
    // at 101: it ends at 103, where the next note starts, ahead of its note-on.
    NoteRig r;
    EXPECT_EQ (r.block ({ newNote (60, 100, 3000), newNote (62, 101, 3000) }),
               (std::vector<Message> { { 101, true, 60, 127, 1 }, { 103, false, 60, 0, 1 }, { 103, true, 62, 127, 1 } }));
    ASSERT_EQ (r.held().size(), 1u);
    EXPECT_EQ (r.held()[0].note, 62);

    // The same when the note is the last one before the step and came from a
    // legato end itself (its note-on two samples after its step).
    NoteRig chain;
    EXPECT_EQ (chain.block ({ newNote (60, 100, 3000), newNote (62, 300, 3000), newNote (64, 302, 3000) }),
               (std::vector<Message> { { 101, true, 60, 127, 1 }, { 299, false, 60, 0, 1 }, { 302, true, 62, 127, 1 },
                                       { 304, false, 62, 0, 1 }, { 304, true, 64, 127, 1 } }));
}

TEST (NoteOutput, CollisionAtTheEndOfABlockGoesOutInTheNextBlock)
{
    // The next note starts at 512, past the block of 512: the first note's
    // note-off and the next note's note-on both go out at 0 of the next
    // block, in that order, instead of being squeezed onto sample 511.
    NoteRig r;
    EXPECT_EQ (r.block ({ newNote (60, 509, 3000), newNote (62, 510, 3000) }),
               (std::vector<Message> { { 510, true, 60, 127, 1 } }));
    EXPECT_EQ (r.block ({}), (std::vector<Message> { { 0, false, 60, 0, 1 }, { 0, true, 62, 127, 1 } }));
    ASSERT_EQ (r.held().size(), 1u);
    EXPECT_EQ (r.held()[0].note, 62);
    // It then counts down like any note: 3000 samples after its step.
    juce::int64 offAt = -1;
    for (int b = 2; b < 10 && offAt < 0; ++b)
        for (const auto& m : r.block ({}))
            if (! m.on)
                offAt = (juce::int64) b * 512 + m.position;
    EXPECT_EQ (offAt, 510 + 3000);

    // Blocks of one sample carry them on until their sample comes.
    NoteRig tiny;
    EXPECT_EQ (tiny.block ({ newNote (60, 0, 3000) }, 1), (std::vector<Message> { { 0, true, 60, 127, 1 } }));
    EXPECT_TRUE (tiny.block ({ newNote (62, 0, 3000) }, 1).empty());
    EXPECT_TRUE (tiny.block ({}, 1).empty());
    EXPECT_EQ (tiny.block ({}, 1), (std::vector<Message> { { 0, false, 60, 0, 1 }, { 0, true, 62, 127, 1 } }));
}

TEST (NoteOutput, CollisionAcrossABlockBoundaryUsesTheNoteStart)
{
    // A step on the last sample of a block starts its note on that sample;
    // the note still counts as starting on the next one, so a step on the
    // first sample of the next block ends it where the new note starts.
    NoteRig r;
    EXPECT_EQ (r.block ({ newNote (60, 511, 3000) }), (std::vector<Message> { { 511, true, 60, 127, 1 } }));
    EXPECT_EQ (r.block ({ newNote (62, 0, 3000) }), (std::vector<Message> { { 2, false, 60, 0, 1 }, { 2, true, 62, 127, 1 } }));

    // A step two samples later ends it the same way: the note would have
    // ended on its own start.
    NoteRig later;
    later.block ({ newNote (60, 511, 3000) });
    EXPECT_EQ (later.block ({ newNote (62, 1, 3000) }), (std::vector<Message> { { 3, false, 60, 0, 1 }, { 3, true, 62, 127, 1 } }));
}

TEST (NoteOutput, NoteSupersededOnItsOwnSampleIsNotPlayed)
{
    NoteRig r;
    EXPECT_EQ (r.block ({ newNote (60, 100, 3000), newNote (62, 100, 3000) }),
               (std::vector<Message> { { 101, true, 62, 127, 1 } }));
    ASSERT_EQ (r.held().size(), 1u);
    EXPECT_EQ (r.held()[0].note, 62);

    // A tied note is not ended by the next step and still plays.
    NoteRig tied;
    const auto m = tied.block ({ newNote (60, 100, 3000, true), newNote (62, 100, 3000) });
    ASSERT_EQ (m.size(), 2u);
    EXPECT_EQ (m[0], (Message { 101, true, 60, 127, 1 }));
    EXPECT_EQ (m[1], (Message { 101, true, 62, 127, 1 }));
}

TEST (NoteOutput, StopBeforeACarriedNoteStartsDropsIt)
{
    NoteRig r;
    r.block ({ newNote (60, 509, 3000), newNote (62, 510, 3000) });
    juce::MidiBuffer flushed;
    r.rig.engine->flushAllNotes (flushed, 256);
    EXPECT_EQ (messagesOf (flushed), (std::vector<Message> { { 255, false, 60, 0, 1 } }));
    EXPECT_TRUE (r.held().empty());
}

TEST (NoteOutput, NegativeNoteIsSkipped)
{
    NoteRig r;
    EXPECT_TRUE (r.block ({ newNote (-1, 100, 300) }).empty());
}
