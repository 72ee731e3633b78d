// Loop wraps, slurred notes and the matrix's "----" target played by our
// command-line host, as a user of a DAW would hear them.
#include "HostedBundle.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Listed
{
    juce::int64 sample;
    int status, data1;
    bool isNoteOn() const { return (status & 0xf0) == 0x90; }
    bool isNoteOff() const { return (status & 0xf0) == 0x80; }
};

// Plays with noxhost and reads back its event list.
std::vector<Listed> play (juce::StringArray arguments)
{
    const auto txt = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("play-" + juce::Uuid().toString() + ".txt");
    arguments.insert (0, nox::test::builtBundle().getFullPathName());
    arguments.insert (0, "play");
    arguments.addArray ({ "--out-txt", txt.getFullPathName() });
    const auto run = nox::test::runHost (arguments);
    EXPECT_EQ (run.exitCode, 0) << arguments.joinIntoString (" ");

    std::vector<Listed> events;
    for (const auto& line : juce::StringArray::fromLines (txt.loadFileAsString()))
    {
        if (line.isEmpty() || line.startsWith ("#"))
            continue;
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        if (fields.size() >= 3)
            events.push_back ({ fields[0].getLargeIntValue(), fields[1].getHexValue32(), fields[2].getIntValue() });
    }
    txt.deleteFile();
    return events;
}

std::vector<Listed> between (const std::vector<Listed>& events, juce::int64 from, juce::int64 to)
{
    std::vector<Listed> out;
    for (const auto& e : events)
        if (e.sample >= from && e.sample < to)
            out.push_back (e);
    return out;
}
} // namespace

TEST (LoopsThroughNoxhost, WrapOnABlockBoundaryRestartsWithTheFirstBlock)
{
    // Block 3 (its first pitch raised to 67) plays on beat 2 only; the 6-beat
    // loop wraps at 144000, a multiple of 960.
    const auto events = play ({ "--bars", "3", "--loop", "0", "6", "--block", "960", "--set", "156=7" });
    const auto second = between (events, 144000, 144000 + 48000);
    ASSERT_FALSE (second.empty());
    EXPECT_TRUE (second.front().isNoteOn());
    EXPECT_EQ (second.front().data1, 60);
    EXPECT_NEAR ((double) second.front().sample, 144006.0, 1.0);
    for (const auto& e : second)
        EXPECT_NE (e.data1, 67) << "block 3 at " << e.sample;
}

TEST (LoopsThroughNoxhost, LoopStartInsideAChainerStepRestartsThatStep)
{
    // Block 2 (pitch 67) plays from beat 1; the loop starts at beat 0.5,
    // inside block 1's chainer step, and wraps at 48000.
    const auto events = play ({ "--bars", "3", "--loop", "0.5", "2", "--block", "512", "--set", "80=7" });
    const auto pass = between (events, 48000, 60000);
    ASSERT_FALSE (pass.empty());
    EXPECT_NEAR ((double) pass.front().sample, 48006.0, 1.0);
    for (const auto& e : pass)
        EXPECT_EQ (e.data1, 60) << "block 2 at " << e.sample << " before its chainer step";
    const auto next = between (events, 60000, 60010);
    ASSERT_EQ (next.size(), 1u);
    EXPECT_EQ (next.front().data1, 67);
}

TEST (LoopsThroughNoxhost, NothingPlaysPastTheLoopEnd)
{
    const auto events = play ({ "--bars", "2", "--loop", "0", "2.5", "--block", "512" });
    for (juce::int64 wrap = 60000; wrap < 192000; wrap += 60000)
    {
        const auto around = between (events, wrap - 100, wrap + 100);
        ASSERT_EQ (around.size(), 1u) << "at the wrap at " << wrap;
        EXPECT_TRUE (around.front().isNoteOn());
        EXPECT_NEAR ((double) around.front().sample, (double) wrap + 6.0, 1.0);
    }
}

TEST (SlursThroughNoxhost, SlurredNoteEndsAtTheSameSampleAtEveryBlockSize)
{
    std::vector<juce::int64> ends;
    for (const auto* block : { "64", "512", "2048", "8192" })
    {
        const auto events = play ({ "--bars", "1", "--block", block, "--set", "761=0", "--set", "20=1", "--set", "5=1" });
        for (const auto& e : events)
            if (e.isNoteOff() && e.data1 == 60)
            {
                ends.push_back (e.sample);
                break;
            }
    }
    ASSERT_EQ (ends.size(), 4u);
    for (const auto end : ends)
        EXPECT_EQ (end, 6004) << "the slurred note holds until the next step";
}

TEST (MatrixThroughNoxhost, NoTargetSendsNoController)
{
    const auto events = play ({ "--bars", "1", "--set", "771=1", "--set", "1332=1", "--set", "1333=232", "--set", "1334=1" });
    EXPECT_FALSE (events.empty());
    for (const auto& e : events)
        EXPECT_NE (e.status & 0xf0, 0xb0) << "controller at " << e.sample;
}

TEST (CollidingStepsThroughNoxhost, SwungStepOnItsNeighbourEndsTheNoteWhereTheNextStarts)
{
    // Unit 1 held at 1 drives the global swing to its lower limit; block 1's
    // step 2, shifted early as far as it goes, lands on the sample after
    // step 1. Step 1's note ends at 8, where step 2's note starts, ahead of
    // its note-on, at every block size; step 1 itself sounds from 6, or from
    // its step's own sample 5 when that is the last of a host block.
    struct Case { const char* block; juce::int64 firstOn; };
    for (const auto& c : { Case { "1", 5 }, Case { "7", 6 }, Case { "64", 6 }, Case { "512", 6 }, Case { "4096", 6 } })
    {
        SCOPED_TRACE (c.block);
        const auto events = play ({ "--bars", "1", "--block", c.block, "--set", "771=1", "--set", "1332=1", "--set", "1333=10",
                                    "--set", "1334=0", "--set", "61=0.0", "--set", "5=1", "--set", "6=2", "--set", "7=3" });
        ASSERT_GE (events.size(), 4u);
        EXPECT_TRUE (events[0].isNoteOn() && events[0].data1 == 60 && events[0].sample == c.firstOn) << events[0].sample;
        EXPECT_TRUE (events[1].isNoteOff() && events[1].data1 == 60 && events[1].sample == 8) << events[1].sample;
        EXPECT_TRUE (events[2].isNoteOn() && events[2].data1 == 61 && events[2].sample == 8) << events[2].sample;
        EXPECT_TRUE (events[3].isNoteOff() && events[3].data1 == 61 && events[3].sample == 3006) << events[3].sample;
    }
}
