/*
 * Checks a block's record of eight snapshots and how it travels to and from a ValueTree.
 * buildStateTree sets up the parameter ids and a tree of defaults for one block, parameter changes
 * land in the snapshot chosen by currentSnapshot, and saveState and loadState move all eight
 * snapshots between the atomic fields and the tree. Values are held to their ranges both when a
 * parameter changes and when a state is loaded. The tests call buildStateTree before they save,
 * load or route anything.
 */
#include "core/ParameterRoutes.h"
#include "engine/SeqBlockData.h"
#include "engine/SeqBlockSnapshotFill.h"

#include <gtest/gtest.h>

namespace
{
// Sends a tree through XML text. The properties come back as strings, so loadState has to parse
// numbers and flags from text.
juce::ValueTree viaXml (const juce::ValueTree& tree)
{
    const auto text = tree.createXml()->toString();
    return juce::ValueTree::fromXml (*juce::parseXML (text));
}

// A fresh snapshot can serve as the yardstick because NewRecordHoldsDefaults pins the default
// values one by one.
bool isDefault (const SeqBlockSnapshot& s)
{
    const SeqBlockSnapshot d;
    return s.equals (d);
}

} // namespace

TEST (SeqBlockRecord, NewRecordHoldsDefaults)
{
    SeqBlockData data;
    EXPECT_EQ (data.currentSnapshot.load(), 0);
    for (const auto& s : data.snapshots)
    {
        EXPECT_EQ (s.direction.load(), 0);
        EXPECT_EQ (s.sizeMinusOne.load(), 3);
        EXPECT_EQ (s.divide.load(), 0);
        for (size_t k = 0; k < 8; ++k)
        {
            EXPECT_EQ (s.pitch[k].load(), 0);
            EXPECT_TRUE (s.on[k].load());
            EXPECT_FALSE (s.tie[k].load());
            EXPECT_EQ (s.octave[k].load(), 2);
            EXPECT_EQ (s.velocity[k].load(), 0.945f);
            EXPECT_EQ (s.gate[k].load(), 0.5f);
            EXPECT_EQ (s.probability[k].load(), 1.0f);
            EXPECT_EQ (s.shift[k].load(), 0.5f);
        }
    }
    EXPECT_TRUE (isDefault (data.defaultSnapshot));
}

TEST (SeqBlockRecord, BuildStateTreeForBlockThree)
{
    SeqBlockData data;
    // The index counts from 0 while ids and tree types count from 1, so 2 gives blk3_ and seqblk3.
    // The 76 ids are 4 for the block plus 9 groups of 8 steps.
    data.buildStateTree (2);
    ASSERT_EQ (data.parameterIds.size(), 76);
    EXPECT_EQ (data.parameterIds[0], "blk3_seqdir");
    EXPECT_EQ (data.parameterIds[3], "blk3_snap");
    EXPECT_EQ (data.parameterIds[4], "blk3_pitch_stp1");
    EXPECT_EQ (data.parameterIds[36], "blk3_vel_stp1");
    EXPECT_EQ (data.parameterIds[75], "blk3_lock_stp8");

    EXPECT_EQ (data.stateTree.getType().toString(), "seqblk3");
    EXPECT_EQ (data.stateTree.getNumProperties(), 0);
    ASSERT_EQ (data.stateTree.getNumChildren(), 8);
    for (const auto& child : data.stateTree)
    {
        EXPECT_EQ (child.getType().toString(), "seqblk3");
        // 68 is the 76 ids less the 8 lock ids, which stand at the end of the list and are not
        // part of a snapshot's tree.
        ASSERT_EQ (child.getNumProperties(), 68);
        EXPECT_EQ (child.getPropertyName (0).toString(), "blk3_seqdir");
        EXPECT_EQ (child.getPropertyName (3).toString(), "blk3_snap");
        EXPECT_EQ ((int) child["blk3_seqsize"], 3);
        EXPECT_TRUE ((bool) child["blk3_onoff_stp5"]);
        // The property holds the float widened to double, which is not the same number as the
        // double literal 0.945.
        EXPECT_EQ ((double) child["blk3_vel_stp1"], (double) 0.945f);
        EXPECT_FALSE (child.hasProperty ("blk3_lock_stp1"));
    }
}

// Records of the same block start from the same ids and trees, but a save by
// one changes nothing in the other's trees.
TEST (SeqBlockRecord, RecordsOfOneBlockShareNoTree)
{
    SeqBlockData first, second;
    first.buildStateTree (4);
    second.buildStateTree (4);
    EXPECT_EQ (first.parameterIds, second.parameterIds);
    ASSERT_TRUE (first.stateTree.isEquivalentTo (second.stateTree));
    // Comparing two ValueTree objects asks whether they refer to the same underlying node, so
    // trees that are equivalent but not equal are separate copies.
    EXPECT_NE (first.stateTree, second.stateTree);
    EXPECT_TRUE (first.childTemplate.isEquivalentTo (second.childTemplate));
    EXPECT_NE (first.childTemplate, second.childTemplate);

    // A plain ValueTree copy would refer to the record's own node and change along with it, so the
    // comparison needs a deep copy.
    const auto untouched = second.stateTree.createCopy();
    nox::test::fillBlockSnapshot (first.snapshots[2], 5);
    first.saveState();
    EXPECT_FALSE (first.stateTree.isEquivalentTo (untouched));
    EXPECT_TRUE (second.stateTree.isEquivalentTo (untouched));

    // A record built after the save must still start from defaults. This would fail if saveState
    // wrote into something that buildStateTree takes its trees from.
    SeqBlockData third;
    third.buildStateTree (4);
    EXPECT_TRUE (third.stateTree.isEquivalentTo (untouched));
    EXPECT_TRUE (third.childTemplate.isEquivalentTo (second.childTemplate));
}

TEST (SeqBlockRecord, ParameterChangesGoToTheCurrentSnapshot)
{
    SeqBlockData data;
    data.buildStateTree (2);
    ParameterRoutes routes;
    routes.add (data);
    // This moves currentSnapshot to 5, so the writes further down, including those through
    // setParameterAt, are looked for in snapshots[5].
    EXPECT_TRUE (routes.apply ("blk3_snap", 5.0f));
    EXPECT_TRUE (data.snapshots[5].equals (data.snapshots[0])) << "selecting a snapshot copies nothing";
    EXPECT_TRUE (routes.apply ("blk3_pitch_stp1", 7.0f));
    EXPECT_EQ (data.snapshots[5].pitch[0].load(), 7);
    EXPECT_EQ (data.snapshots[0].pitch[0].load(), 0);

    // No record of the first block was added to the routes, so its id is refused. The lock id is
    // accepted even though the snapshot trees leave locks out.
    EXPECT_FALSE (routes.apply ("blk1_pitch_stp1", 3.0f));
    EXPECT_TRUE (routes.apply ("blk3_lock_stp2", 1.0f));

    struct Case { int position; float value; float expected; };
    // Whole-number fields drop the fraction and are held to their range, so 2.9 becomes 2 and 40
    // becomes 7. Flags test for non-zero instead: 0.01 would truncate to 0 but has to switch the
    // step on. The float fields are held to 0 to 1.
    const Case cases[] = {
        { SeqBlockData::posSize, 2.9f, 2.0f },      { SeqBlockData::posSize, 40.0f, 7.0f },
        { SeqBlockData::posDirection, 3.99f, 3.0f }, { SeqBlockData::posDivide, -2.0f, 0.0f },
        { SeqBlockData::posOn + 1, 0.0f, 0.0f },    { SeqBlockData::posOn + 1, 0.01f, 1.0f },
        { SeqBlockData::posTie + 7, 1.0f, 1.0f },   { SeqBlockData::posOctave, 4.5f, 4.0f },
        { SeqBlockData::posPitch + 3, 11.0f, 11.0f }, { SeqBlockData::posVelocity + 2, 0.25f, 0.25f },
        { SeqBlockData::posGate + 4, 1.5f, 1.0f },  { SeqBlockData::posShift + 7, 0.75f, 0.75f },
        { SeqBlockData::posProbability, -1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        data.setParameterAt (c.position, c.value);
        EXPECT_EQ (data.getParameterValueAt (data.snapshots[5], c.position), c.expected)
            << data.parameterIds[c.position] << " = " << c.value;
    }
    // NaN fails every ordered comparison, so a simple clamp may let it through; the write has to
    // be dropped. A stored NaN would fail the check below, because it does not equal even itself.
    const float before = data.getParameterValueAt (data.snapshots[5], SeqBlockData::posGate);
    data.setParameterAt (SeqBlockData::posGate, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (data.getParameterValueAt (data.snapshots[5], SeqBlockData::posGate), before);
}

TEST (SeqBlockRecord, SaveLoadRoundTripKeepsEverySnapshot)
{
    SeqBlockData data;
    data.buildStateTree (0);
    for (int i = 0; i < 8; ++i)
        nox::test::fillBlockSnapshot (data.snapshots[(size_t) i], i + 1);

    // The direct tree still holds typed values while the XML one holds strings, and both have to
    // load alike.
    for (bool throughXml : { false, true })
    {
        const auto saved = data.saveState();
        SeqBlockData fresh;
        fresh.buildStateTree (0);
        fresh.loadState (throughXml ? viaXml (saved) : saved);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_TRUE (fresh.snapshots[i].equals (data.snapshots[i])) << i << (throughXml ? " xml" : " tree");
    }
}

TEST (SeqBlockRecord, EveryBlockUsesTheFirstBlocksPropertyNames)
{
    SeqBlockData two;
    two.buildStateTree (1);
    nox::test::fillBlockSnapshot (two.snapshots[3], 9);
    const auto xml = two.saveState().createXml();
    ASSERT_EQ (xml->getTagName(), "seqblk2");
    ASSERT_EQ (xml->getNumChildElements(), 8);
    for (auto* child : xml->getChildIterator())
    {
        // buildStateTree supplies 68 properties under the block's own prefix. The save then
        // appends the 67 snapshot values, 3 single ones plus 8 arrays of 8, under blk1_ although
        // this is the second block.
        ASSERT_EQ (child->getNumAttributes(), 135);
        for (int a = 0; a < 68; ++a)
            EXPECT_TRUE (child->getAttributeName (a).startsWith ("blk2_"));
        for (int a = 68; a < 135; ++a)
            EXPECT_TRUE (child->getAttributeName (a).startsWith ("blk1_"));
    }

    SeqBlockData other;
    other.buildStateTree (1);
    other.loadState (viaXml (two.saveState()));
    EXPECT_TRUE (other.snapshots[3].equals (two.snapshots[3]));
}

// A block's first save writes what a later save writes over the same
// values, property by property and in the same order.
TEST (SeqBlockRecord, FirstSaveEqualsALaterSave)
{
    for (int b = 0; b < 8; ++b)
    {
        SeqBlockData first, later;
        first.buildStateTree (b);
        later.buildStateTree (b);
        // For blocks after the first, this early save already adds the blk1_ properties, so the
        // next save overwrites them where the other record adds them for the first time.
        later.saveState();
        for (int i = 0; i < 8; ++i)
        {
            nox::test::fillBlockSnapshot (first.snapshots[(size_t) i], i + b + 1);
            nox::test::fillBlockSnapshot (later.snapshots[(size_t) i], i + b + 1);
        }
        // Comparing the text rather than the trees makes the order of the properties count as
        // well.
        const auto firstText = first.saveState().createXml()->toString();
        EXPECT_EQ (firstText, later.saveState().createXml()->toString()) << "block " << b;
        EXPECT_EQ (firstText, first.saveState().createXml()->toString()) << "block " << b;
    }
}

TEST (SeqBlockRecord, PartialStateKeepsWhatItDoesNotMention)
{
    SeqBlockData data;
    data.buildStateTree (0);
    for (int i = 0; i < 8; ++i)
        nox::test::fillBlockSnapshot (data.snapshots[(size_t) i], i + 3);

    // The copy is taken before the load, so it holds the values that have to survive it.
    SeqBlockData reference;
    for (size_t i = 0; i < 8; ++i)
        reference.snapshots[i].copyFrom (data.snapshots[i]);

    // Two children with one property each: snapshots 0 and 1 may change only their size, and
    // snapshots 2 to 7 must not change at all.
    juce::ValueTree tree ("seqblk1");
    for (int i = 0; i < 2; ++i)
    {
        juce::ValueTree child ("seqblk1");
        child.setProperty ("blk1_seqsize", 6, nullptr);
        tree.appendChild (child, nullptr);
    }
    data.loadState (viaXml (tree));

    for (size_t i = 0; i < 8; ++i)
    {
        if (i < 2)
        {
            EXPECT_EQ (data.snapshots[i].sizeMinusOne.load(), 6);
            reference.snapshots[i].sizeMinusOne = 6;
        }
        EXPECT_TRUE (data.snapshots[i].equals (reference.snapshots[i])) << i;
    }
    // The snapshots the state lacked are saved again next time.
    const auto saved = data.saveState();
    // The loaded tree had two children, but the save has to write all eight or the other six
    // snapshots would be missing from the next load.
    ASSERT_EQ (saved.getNumChildren(), 8);
    SeqBlockData again;
    again.buildStateTree (0);
    again.loadState (viaXml (saved));
    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE (again.snapshots[i].equals (data.snapshots[i])) << i;
}

TEST (SeqBlockRecord, HostileValuesLoadClamped)
{
    struct Case { const char* key; const char* text; float expected; };
    // Whole numbers are read from the leading digits, so 1e99 gives 1 while nan and true give 0,
    // and the result is then clamped. A float that reads as NaN or infinite leaves the default
    // 0.945 in place, whereas abc counts as 0. 1e308 is finite as a double but too large for a
    // float, so it has to be clamped to 1 before it is narrowed; narrowed first, it would turn
    // infinite.
    const Case cases[] = {
        { "blk1_seqsize", "-5", 0 },            { "blk1_seqsize", "12", 7 },
        { "blk1_seqsize", "9", 7 },             { "blk1_seqsize", "nan", 0 },
        { "blk1_seqsize", "1e99", 1 },          { "blk1_seqsize", "99999999999999999999", 7 },
        { "blk1_seqdiv", "-1", 0 },             { "blk1_seqdir", "4", 3 },
        { "blk1_pitch_stp1", "99", 11 },        { "blk1_oct_stp1", "-3", 0 },
        { "blk1_onoff_stp1", "true", 0 },       { "blk1_onoff_stp1", "2", 1 },
        { "blk1_tie_stp1", "-1", 0 },
        { "blk1_vel_stp1", "nan", 0.945f },     { "blk1_vel_stp1", "inf", 0.945f },
        { "blk1_vel_stp1", "-inf", 0.945f },    { "blk1_vel_stp1", "3.5", 1 },
        { "blk1_gate_stp1", "-0.5", 0 },        { "blk1_gate_stp1", "1e308", 1 },
        { "blk1_prob_stp1", "abc", 0 },         { "blk1_shift_stp1", "0.25", 0.25f },
    };
    // Positions are indexes into parameterIds, so the key is looked up in the ids of a first-block
    // record.
    const auto positionOf = [] (const juce::String& key) {
        SeqBlockData probe;
        probe.buildStateTree (0);
        return probe.parameterIds.indexOf (key);
    };
    for (const auto& c : cases)
    {
        SeqBlockData data;
        data.buildStateTree (0);
        juce::ValueTree tree ("seqblk1");
        juce::ValueTree child ("seqblk1");
        child.setProperty (c.key, c.text, nullptr);
        tree.appendChild (child, nullptr);
        data.loadState (viaXml (tree));
        const int pos = positionOf (c.key);
        // indexOf returns -1 for an unknown key, and the assertion keeps that from being used as a
        // position.
        ASSERT_GE (pos, 0);
        EXPECT_EQ (data.getParameterValueAt (data.snapshots[0], pos), c.expected) << c.key << "=\"" << c.text << "\"";
    }
}

TEST (SeqBlockRecord, InitialiseAllRestoresTheDefaultPattern)
{
    // No buildStateTree is needed here, since the reset works on the snapshots and the current
    // index and not on the ids or trees.
    SeqBlockData data;
    for (int i = 0; i < 8; ++i)
        nox::test::fillBlockSnapshot (data.snapshots[(size_t) i], i);
    data.currentSnapshot = 6;
    data.initialiseAllSnapshots();
    EXPECT_EQ (data.currentSnapshot.load(), 0);
    for (const auto& s : data.snapshots)
        EXPECT_TRUE (isDefault (s));
}
