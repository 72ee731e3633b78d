/*
 * Feeds control signals and routings into a ModMidiOutput and checks the pitch bend and controller
 * messages it writes. MidiRig holds one control channel for each of sources 1 to 4; its run()
 * refills both routing lists, calls emit for one block and returns the messages as plain bytes.
 * The output object remembers its emission countdown, the values last sent and which resets are
 * due, so successive run() calls on one rig form a continuous stream. Tests that need a clean
 * start build a new rig or call reset().
 */
#include "modulation/ModMatrixRow.h"
#include "modulation/ModMidiOutput.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Message
{
    int position;
    // The status holds the message type in its high four bits and the channel, counted from 0, in
    // the low four. For pitch bend, data1 is the low and data2 the high seven bits.
    int status, data1, data2;
};

struct MidiRig
{
    // All sources start at 0 because the buffer is cleared, so a test that never calls setSource
    // reads silence. Storage is reserved up front for the messages and both lists.
    explicit MidiRig (int blockSize = 512) : block (blockSize)
    {
        control.setSize (4, blockSize);
        control.clear();
        midi.ensureSize (4096);
        pitchBend.ensureStorageAllocated (16);
        controllers.ensureStorageAllocated (16);
    }

    // Sources count from 1, since 0 means no source in a matrix row; unit must therefore be 1 to
    // 4. The value fills the whole block.
    void setSource (int unit, float v) { juce::FloatVectorOperations::fill (control.getWritePointer (unit - 1), v, block); }

    // Builds an entry directly, without a matrix row. The depth is the final signed factor here,
    // not the 0 to 1 parameter that passes through the curve.
    static ModRouting routing (int row, int source, int target, float depth, float minimum = 0.0f, float range = 1.0f)
    {
        ModRouting r;
        r.row = row;
        r.source = source;
        r.target = target;
        r.depth = depth;
        r.minimum = minimum;
        r.range = range;
        return r;
    }

    // One block: the lists are rebuilt from `pb` and `cc` as the engine does.
    std::vector<Message> run (const std::vector<ModRouting>& pb, const std::vector<ModRouting>& cc, int channel = 1, int n = -1)
    {
        // emit exchanges the controller list's storage with its own, so this list can come back
        // holding older entries. It must be emptied before the new ones are added.
        pitchBend.clearQuick();
        controllers.clearQuick();
        for (const auto& r : pb)
            pitchBend.add (r);
        for (const auto& r : cc)
            controllers.add (r);
        midi.clear();
        // A negative n stands for the full block, because 0 is a length that a test really asks
        // for.
        output.emit (midi, juce::dsp::AudioBlock<float> (control), pitchBend, controllers, channel, n < 0 ? block : n);

        std::vector<Message> messages;
        for (const auto meta : midi)
        {
            const auto* d = meta.data;
            // Three bytes are read from every event below, which holds for both pitch bend and
            // controller messages.
            EXPECT_EQ (meta.numBytes, 3);
            messages.push_back ({ meta.samplePosition, d[0], d[1], d[2] });
        }
        return messages;
    }

    int block;
    // Carries its state from one run() to the next.
    ModMidiOutput output;
    juce::AudioBuffer<float> control;
    juce::MidiBuffer midi;
    ModRoutingList pitchBend, controllers;
};

// Joins the two seven-bit halves, low one first. The centre 8192 arrives as 0 and 64; 14 and 85
// give 14 + 85 * 128 = 10894.
int bendValue (const Message& m) { return m.data1 | (m.data2 << 7); }
} // namespace

// Emission points lie 135 samples apart and ignore block borders. After 405 the next would be 540,
// which is sample 28 of the following 512-sample block.
TEST (ModMidiOutput, EmissionPointsCarryOverBlocks)
{
    MidiRig rig;
    rig.setSource (1, 0.5f);
    const auto pb = std::vector<ModRouting> { MidiRig::routing (0, 1, 14, 1.0f) };
    rig.run (pb, {});
    EXPECT_EQ (std::vector<int> (rig.output.emissionPositions.begin(), rig.output.emissionPositions.end()), (std::vector<int> { 0, 135, 270, 405 }));
    EXPECT_EQ (rig.output.countdown, 28);

    rig.run (pb, {});
    EXPECT_EQ (std::vector<int> (rig.output.emissionPositions.begin(), rig.output.emissionPositions.end()), (std::vector<int> { 28, 163, 298, 433 }));

    // A countdown longer than the block gives no point and shrinks by the block.
    MidiRig small (16);
    // The first point is at sample 0 and the next is 135 away, so 119 samples remain after this
    // block and 103 after the second.
    small.run (pb, {});
    EXPECT_EQ (small.output.emissionPositions.size(), 1);
    EXPECT_EQ (small.output.countdown, 135 - 16);
    small.run (pb, {});
    EXPECT_TRUE (small.output.emissionPositions.isEmpty());
    EXPECT_EQ (small.output.countdown, 135 - 32);

    // With both lists empty nothing about the points changes.
    const int before = rig.output.countdown;
    // The first empty run still sends the pitch bend reset, the second has nothing left to send.
    // Neither may move the countdown.
    rig.run ({}, {});
    rig.run ({}, {});
    EXPECT_EQ (rig.output.countdown, before);
}

TEST (ModMidiOutput, PitchBendValues)
{
    // The value is 8192 + floor(v * 8191.99). The scale just below 8192 keeps v = 1 at 16383,
    // within 14 bits, while v = -1 floors to -8192 and reaches 0. In the last case v is 0.5 + 0.5
    // * 0.5 = 0.75, hence 6143.
    const struct { float source, depth, minimum, range; int expected; } cases[] = {
        { 1.0f, 1.0f, 0.0f, 1.0f, 16383 },
        { 1.0f, -1.0f, 0.0f, 1.0f, 0 },
        { 1.0f, 0.329877f, 0.0f, 1.0f, 8192 + 2702 },
        { 0.0f, 1.0f, 0.0f, 1.0f, 8192 },
        { 0.5f, 1.0f, 0.5f, 1.0f, 8192 + 6143 },
    };
    for (const auto& c : cases)
    {
        MidiRig rig;
        rig.setSource (2, c.source);
        const auto messages = rig.run ({ MidiRig::routing (0, 2, 14, c.depth, c.minimum, c.range) }, {});
        // The block has four emission points, but the source is constant, so only the first of
        // them sends.
        ASSERT_EQ (messages.size(), 1u) << c.depth;
        EXPECT_EQ (messages[0].status, 0xE0);
        EXPECT_EQ (messages[0].position, 0);
        EXPECT_EQ (bendValue (messages[0]), c.expected) << c.source << " " << c.depth;
    }

    // The depth parameter 0.75 curve gives floor(0.3299 * 8191.99) above centre.
    ModMatrixRow row;
    row.buildParameterIdList (0);
    row.setParameterAt (ModMatrixRow::depPosition, 0.75f);
    MidiRig rig;
    rig.setSource (1, 1.0f);
    // Uses the depth that a real row computed, tying the curve to the bytes: 8192 + 2702 = 10894.
    const auto messages = rig.run ({ MidiRig::routing (0, 1, 14, row.depth.load()) }, {});
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (bendValue (messages[0]), 10894);
}

TEST (ModMidiOutput, PitchBendSumIsLimitedAfterEachTerm)
{
    MidiRig rig;
    rig.setSource (1, 1.0f);
    // 1 + 1 limited to 1, then - 0.5: 0.5 (an unlimited sum would give 1.5 -> 1).
    const auto messages = rig.run ({ MidiRig::routing (0, 1, 14, 1.0f), MidiRig::routing (1, 1, 14, 1.0f), MidiRig::routing (2, 1, 14, -0.5f) }, {});
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (bendValue (messages[0]), 8192 + (int) std::floor (0.5f * 8191.99f));
}

TEST (ModMidiOutput, ValuesFollowTheSourceAtEachPoint)
{
    MidiRig rig;
    auto* ch = rig.control.getWritePointer (0);
    // A rising ramp gives each of the four points a different value, so none is held back as a
    // repeat. At sample 135 it is 135 / 512 = 0.2637, which becomes floor(33.7) = 33.
    for (int i = 0; i < rig.block; ++i)
        ch[i] = (float) i / (float) rig.block;
    const auto messages = rig.run ({}, { MidiRig::routing (0, 1, 7, 1.0f) });
    ASSERT_EQ (messages.size(), 4u);
    for (size_t m = 0; m < messages.size(); ++m)
    {
        const int p = (int) m * 135;
        EXPECT_EQ (messages[m].position, p);
        EXPECT_EQ (messages[m].status, 0xB0);
        EXPECT_EQ (messages[m].data1, 7);
        EXPECT_EQ (messages[m].data2, (int) std::floor (ch[p] * 127.99f));
    }
}

// A value equal to the last one sent is dropped. The next five blocks have emission points too,
// but nothing to say.
TEST (ModMidiOutput, ConstantValueIsSentOnceUntilReset)
{
    MidiRig rig;
    rig.setSource (1, 0.6f);
    const auto cc = std::vector<ModRouting> { MidiRig::routing (0, 1, 20, 1.0f) };
    const auto pb = std::vector<ModRouting> { MidiRig::routing (1, 1, 14, 1.0f) };
    auto first = rig.run (pb, cc);
    EXPECT_EQ (first.size(), 2u);
    for (int b = 0; b < 5; ++b)
        EXPECT_TRUE (rig.run (pb, cc).empty());

    // Forgets the values last sent, so the same ones go out again although the sources have not
    // moved.
    rig.output.reset();
    auto again = rig.run (pb, cc);
    ASSERT_EQ (again.size(), 2u);
    // At the same sample position pitch bend comes before the controllers.
    EXPECT_EQ (again[0].status, 0xE0);
    EXPECT_EQ (again[1].status, 0xB0);
    EXPECT_EQ (again[1].data2, (int) std::floor (0.6f * 127.99f));
}

// When its last routing disappears, pitch bend goes back to centre and the mod wheel to 0, both on
// the last sample of the block. The active flags record that a reset is due and are cleared by
// sending it.
TEST (ModMidiOutput, RemovedRoutingsResetPitchBendAndModWheel)
{
    MidiRig rig;
    rig.setSource (1, 1.0f);
    rig.run ({ MidiRig::routing (0, 1, 14, 1.0f) }, { MidiRig::routing (1, 1, 1, 1.0f) });

    const auto messages = rig.run ({}, {});
    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (messages[0].position, rig.block - 1);
    EXPECT_EQ (messages[0].status, 0xE0);
    EXPECT_EQ (bendValue (messages[0]), 8192);
    EXPECT_EQ (messages[1].position, rig.block - 1);
    EXPECT_EQ (messages[1].status, 0xB0);
    EXPECT_EQ (messages[1].data1, 1);
    EXPECT_EQ (messages[1].data2, 0);
    EXPECT_FALSE (rig.output.pitchBendActive);
    EXPECT_FALSE (rig.output.modWheelActive);

    EXPECT_TRUE (rig.run ({}, {}).empty()); // only once
}

TEST (ModMidiOutput, AResetMessageCountsAsTheLastValueSent)
{
    MidiRig rig;
    // Pitch bend: 8192 sent, then a different value, then the routing goes (centre)
    // and comes back with the value it had: it must be sent again.
    rig.setSource (1, 0.75f);
    const auto pb = std::vector<ModRouting> { MidiRig::routing (0, 1, 14, 1.0f) };
    ASSERT_EQ (rig.run (pb, {}).size(), 1u);
    rig.run ({}, {});
    // The reset was stored as 8192, so the returning 8192 + 6143 counts as a change.
    auto back = rig.run (pb, {});
    ASSERT_EQ (back.size(), 1u);
    EXPECT_EQ (bendValue (back[0]), 8192 + (int) std::floor (0.75f * 8191.99f));

    // A pitch bend that returns at the centre value is not sent twice.
    MidiRig centre;
    const auto zero = std::vector<ModRouting> { MidiRig::routing (0, 1, 14, 1.0f) }; // source 0 -> 8192
    ASSERT_EQ (centre.run (zero, {}).size(), 1u);
    // Moves the bend away from centre first. Without this step 8192 would still be the last value
    // from the opening run, and the test could not tell whether the reset had been recorded.
    centre.setSource (1, 0.5f);
    centre.run (zero, {});
    centre.run ({}, {});
    centre.setSource (1, 0.0f);
    EXPECT_TRUE (centre.run (zero, {}).empty());

    // Mod wheel: after its reset to 0 a returning routing with its old value is sent.
    MidiRig wheel;
    wheel.setSource (1, 0.5f);
    const auto cc1 = std::vector<ModRouting> { MidiRig::routing (0, 1, 1, 1.0f) };
    ASSERT_EQ (wheel.run ({}, cc1).size(), 1u);
    ASSERT_EQ (wheel.run ({}, {}).size(), 1u);
    auto wheelBack = wheel.run ({}, cc1);
    ASSERT_EQ (wheelBack.size(), 1u);
    EXPECT_EQ (wheelBack[0].data2, 63);
}

// The sources 0.4 and 0.3 add up to 0.7, and floor(0.7 * 127.99) = 89. The third layout lists the
// rows in falling order with the CC 74 entries apart, so the sum must not depend on neighbouring
// or sorted entries.
TEST (ModMidiOutput, RowsOnOneControllerAreSummedIntoOneMessage)
{
    // Rows 3 and 4 on CC74, and rows 3 and 5 with a row on CC11 between them.
    const struct { std::vector<ModRouting> routings; } layouts[] = {
        { { MidiRig::routing (2, 1, 74, 1.0f), MidiRig::routing (3, 2, 74, 1.0f) } },
        { { MidiRig::routing (2, 1, 74, 1.0f), MidiRig::routing (3, 3, 11, 1.0f), MidiRig::routing (4, 2, 74, 1.0f) } },
        { { MidiRig::routing (4, 2, 74, 1.0f), MidiRig::routing (3, 3, 11, 1.0f), MidiRig::routing (2, 1, 74, 1.0f) } },
    };
    for (const auto& layout : layouts)
    {
        MidiRig rig;
        rig.setSource (1, 0.4f);
        rig.setSource (2, 0.3f);
        rig.setSource (3, 0.2f);
        const auto messages = rig.run ({}, layout.routings);
        int cc74 = 0, cc11 = 0;
        for (const auto& m : messages)
        {
            ASSERT_EQ (m.position, 0);
            if (m.data1 == 74)
            {
                ++cc74;
                EXPECT_EQ (m.data2, 89);
            }
            if (m.data1 == 11)
                ++cc11;
        }
        EXPECT_EQ (cc74, 1);
        // Only the layouts with three entries contain the CC 11 routing.
        EXPECT_EQ (cc11, layout.routings.size() == 3 ? 1 : 0);
        // Constant sources: nothing more at later points or blocks.
        EXPECT_TRUE (rig.run ({}, layout.routings).empty());
    }
}

// Both routings add into one sum, 0.25 + 0.5 = 0.75, sent as 95. Separate sums would give two
// messages on one controller.
TEST (ModMidiOutput, ModWheelAndControllerOneShareOneValue)
{
    MidiRig rig;
    rig.setSource (1, 0.25f);
    rig.setSource (2, 0.5f);
    // Kind 15 arrives as controller 1; a CC target of controller 1 too.
    const auto messages = rig.run ({}, { MidiRig::routing (0, 1, 1, 1.0f), MidiRig::routing (5, 2, 1, 1.0f) });
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].data1, 1);
    EXPECT_EQ (messages[0].data2, (int) std::floor (0.75f * 127.99f));
    EXPECT_TRUE (rig.output.modWheelActive);
}

// Controllers have no negative side: the sum is held between 0 and 1, so a depth of -1 gives 0,
// while pitch bend uses the full -1 to 1.
TEST (ModMidiOutput, ControllerSumIsLimitedToTheUnitRange)
{
    MidiRig rig;
    rig.setSource (1, 1.0f);
    auto up = rig.run ({}, { MidiRig::routing (0, 1, 30, 1.0f), MidiRig::routing (1, 1, 30, 1.0f) });
    ASSERT_EQ (up.size(), 1u);
    EXPECT_EQ (up[0].data2, 127);
    auto down = rig.run ({}, { MidiRig::routing (0, 1, 30, -1.0f) });
    ASSERT_EQ (down.size(), 1u);
    EXPECT_EQ (down[0].data2, 0);
}

// The channel is limited to 1 to 16 and stored as channel - 1, so channel 10 gives 0xE9. Values of
// 0 and below act as 1, and 17 acts as 16.
TEST (ModMidiOutput, StatusBytesOnTheOutputChannel)
{
    const struct { int channel; int bend, controller; } cases[] = {
        { 1, 0xE0, 0xB0 }, { 16, 0xEF, 0xBF }, { 10, 0xE9, 0xB9 }, { 0, 0xE0, 0xB0 }, { 17, 0xEF, 0xBF }, { -5, 0xE0, 0xB0 }
    };
    for (const auto& c : cases)
    {
        MidiRig rig;
        rig.setSource (1, 1.0f);
        auto messages = rig.run ({ MidiRig::routing (0, 1, 14, 1.0f) }, { MidiRig::routing (1, 1, 1, 1.0f) }, c.channel);
        ASSERT_EQ (messages.size(), 2u);
        EXPECT_EQ (messages[0].status, c.bend) << c.channel;
        EXPECT_EQ (messages[1].status, c.controller) << c.channel;
        // The reset messages must go to the same channel as the values they undo.
        messages = rig.run ({}, {}, c.channel);
        ASSERT_EQ (messages.size(), 2u);
        EXPECT_EQ (messages[0].status, c.bend);
        EXPECT_EQ (messages[1].status, c.controller);
    }
}

// Calls emit directly instead of run(), because the pointer has to be read between filling the
// list and emitting. Finding the same address inside the output proves that the storage moved and
// the entries were not copied.
TEST (ModMidiOutput, ControllerListStorageIsExchangedNotCopied)
{
    MidiRig rig;
    rig.setSource (1, 0.5f);
    rig.controllers.clearQuick();
    rig.controllers.add (MidiRig::routing (0, 1, 5, 1.0f));
    const auto* storage = rig.controllers.getRawDataPointer();
    juce::MidiBuffer midi;
    rig.output.emit (midi, juce::dsp::AudioBlock<float> (rig.control), rig.pitchBend, rig.controllers, 1, rig.block);
    EXPECT_EQ (rig.output.controllerRoutings.getRawDataPointer(), storage);
    ASSERT_EQ (rig.output.controllerRoutings.size(), 1);
}

// Resets normally sit at n - 1, which would be -1 for an empty block; the position must stay at 0.
// Only pitch bend was active, so a single message is due.
TEST (ModMidiOutput, EmptyBlockSendsResetsAtSampleZero)
{
    MidiRig rig;
    rig.setSource (1, 1.0f);
    rig.run ({ MidiRig::routing (0, 1, 14, 1.0f) }, {});
    const auto messages = rig.run ({}, {}, 1, 0);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].position, 0);
}
