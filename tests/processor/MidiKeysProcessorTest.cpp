/*
 * Plays note-ons through a whole processor and checks what the MIDI keys do to the transposition
 * and to the step chainer. A key acts in two stages: processBlock changes the engine's own value
 * within the block, then a timer callback brings the matching parameter into line. The tests call
 * timerCallback by hand, so they can look at the state between the two stages. Both tests share
 * one fixture whose play head moves on after each block, and within a test later steps build on
 * the values left by earlier ones.
 */
#include "processor/PluginProcessor.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct KeysThroughProcessor : ::testing::Test
{
    KeysThroughProcessor()
    {
        processor.prepareToPlay (rate, blockSize);
        processor.setPlayHead (&head);
    }

    // The play head is declared after the processor and so is destroyed before it. Detaching it
    // here keeps the processor from holding a pointer to a dead object while its own destructor
    // runs.
    ~KeysThroughProcessor() override { processor.setPlayHead (nullptr); }

    // Renders one block with a note-on for each pair of sample position and key number, then moves
    // the play head on by the same length so that the next call continues in time. Positions have
    // to lie below blockSize. No note-offs are sent.
    void block (std::initializer_list<std::pair<int, int>> keys)
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        for (const auto& [pos, key] : keys)
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), pos);
        processor.processBlock (audio, midi);
        head.advance (blockSize, rate);
    }

    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead head;
};
} // namespace

TEST_F (KeysThroughProcessor, TransposeKeySetsTheTranspositionAtOnceAndTheParameterOnTimerFive)
{
    processor.setParameterByIndex (ParameterTable::transposeMidiIndex, 1.0f);

    block ({ { 10, 61 }, { 100, 67 } });
    EXPECT_EQ (processor.seqGlobals.transpose.load(), 7) << "the last key of the block counts in the same block";
    // 12 is the parameter's default, so this shows that processBlock itself left the parameter
    // alone.
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::transposeIndex), 12.0f) << "the parameter follows on the message thread";

    processor.timerCallback (Noxdrav2AudioProcessor::transposeTimer);
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::transposeIndex), 7.0f);
    // The display holds the transposition as a key number counted from 60: 7 gives 67 here, and 24
    // gives 84 at the end of the test.
    EXPECT_EQ ((int) processor.transposerDisplay.getValue(), 67);

    // Keys outside the window, or with the switch off, change nothing.
    block ({ { 10, 59 }, { 20, 85 } });
    processor.timerCallback (Noxdrav2AudioProcessor::transposeTimer);
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::transposeIndex), 7.0f);

    processor.setParameterByIndex (ParameterTable::transposeMidiIndex, 0.0f);
    // Key 84 would give 24 if it were taken, so a result that stays at 7 shows the switch at work.
    block ({ { 10, 84 } });
    processor.timerCallback (Noxdrav2AudioProcessor::transposeTimer);
    EXPECT_EQ (processor.seqGlobals.transpose.load(), 7);
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::transposeIndex), 7.0f);

    // A moved window from the key map.
    processor.setParameterByIndex (ParameterTable::transposeMidiIndex, 1.0f);
    // The property is the lowest key of the window. With 36, key 60 gives 60 - 36 = 24, the top of
    // the parameter's range.
    processor.midiMapTree.setProperty ("midimap_tp", 36, nullptr);
    block ({ { 10, 60 } });
    processor.timerCallback (Noxdrav2AudioProcessor::transposeTimer);
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::transposeIndex), 24.0f);
    EXPECT_EQ ((int) processor.transposerDisplay.getValue(), 84);
}

TEST_F (KeysThroughProcessor, SnapshotKeySwitchesTheChainerAndIsPushedIntoItsParameters)
{
    auto& chainer = processor.blockChainerData;
    auto& target = chainer.snapshots[5];
    for (int k = 0; k < 64; ++k)
    {
        // The pattern is written straight into record 5, past the parameters, so it can reach them
        // only through the push. The values stay in range: 0 to 9 for the blocks and 1 to 8 for
        // the snapshots.
        target.stepBlock[(size_t) k].store ((k * 3) % 10);
        target.stepSnapshot[(size_t) k].store ((k % 8) + 1);
    }
    target.direction.store (2);
    target.sizeMinus1.store (11);
    target.speed.store (4);

    // With the window starting at 36, key 41 picks snapshot 41 - 36 = 5.
    processor.midiMapTree.setProperty ("midimap_bc", 36, nullptr);
    processor.midiInputSettings.snapshotByMidi = true;

    block ({ { 30, 41 } });
    EXPECT_EQ (chainer.currentSnapshot.load(), 5) << "the chainer switches in the same block";

    processor.timerCallback (Noxdrav2AudioProcessor::snapshotKeyTimer);
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::chainerSnapshotIndex), 5.0f);

    // The snapshot number and the snapshot's contents reach the parameters through two different
    // timers. This one copies the record.
    processor.timerCallback (Noxdrav2AudioProcessor::chainerPushTimer);
    for (int k = 0; k < 64; ++k)
    {
        EXPECT_EQ (processor.getParameterByIndex (ParameterTable::chainerStepBlockBase + k), (float) ((k * 3) % 10)) << k;
        EXPECT_EQ (processor.getParameterByIndex (ParameterTable::chainerStepSnapshotBase + k), (float) ((k % 8) + 1)) << k;
    }
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::chainerDirectionIndex), 2.0f);
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::chainerSizeIndex), 11.0f);
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::chainerSpeedIndex), 4.0f);
    EXPECT_EQ (chainer.currentSnapshot.load(), 5);

    // Keys outside the window leave the chainer where it is.
    block ({ { 30, 35 }, { 40, 44 } });
    processor.timerCallback (Noxdrav2AudioProcessor::snapshotKeyTimer);
    EXPECT_EQ (chainer.currentSnapshot.load(), 5);
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::chainerSnapshotIndex), 5.0f);

    // With the switch off the keys do nothing.
    processor.midiInputSettings.snapshotByMidi = false;
    // Key 36 would pick snapshot 0, so a chainer that stays at 5 has ignored it.
    block ({ { 30, 36 } });
    processor.timerCallback (Noxdrav2AudioProcessor::snapshotKeyTimer);
    EXPECT_EQ (chainer.currentSnapshot.load(), 5);
    EXPECT_EQ (processor.getParameterByIndex (ParameterTable::chainerSnapshotIndex), 5.0f);
}
