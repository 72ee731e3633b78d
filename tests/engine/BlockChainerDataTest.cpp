/*
 * Checks the chainer's record: eight snapshots of 64 steps, each with a direction, size and speed,
 * filled either by routed parameter values or by a loaded value tree. The fixture registers the
 * record's ids, so a test applies a value by id and reads the atomic fields to see where it
 * landed. Routed values go to the current snapshot, while loading pairs the tree's children with
 * the snapshots by position. Both ways in have to end inside the same ranges, so a changed limit
 * touches both clamping tests.
 */
#include "core/ParameterRoutes.h"
#include "engine/BlockChainerData.h"

#include <gtest/gtest.h>

namespace
{
struct ChainerRecord : ::testing::Test
{
    void SetUp() override
    {
        data.buildStateTree();
        routes.add (data, data.acceptedIds);
    }
    BlockChainerData data;
    ParameterRoutes routes;
};

// Puts a tree through XML text, so its properties come back as strings, the form a saved state has
// when it is loaded. Pass a valid tree: createXml returns null for an invalid one.
juce::ValueTree viaXml (const juce::ValueTree& tree)
{
    const auto text = tree.createXml()->toString();
    return juce::ValueTree::fromXml (*juce::parseXML (text));
}
} // namespace

TEST_F (ChainerRecord, NewRecordSavesEightIdenticalDefaultChildren)
{
    // One on/off, 64 step blocks, 64 step snapshots, direction, size, speed and the snapshot
    // selector: 1 + 64 + 64 + 3 + 1.
    ASSERT_EQ (data.acceptedIds.size(), 133);
    EXPECT_EQ (data.acceptedIds[0], "bc_onoff");
    EXPECT_EQ (data.acceptedIds[64], "bc_stpblk64");
    EXPECT_EQ (data.acceptedIds[65], "bc_stpsnap1");
    EXPECT_EQ (data.acceptedIds[132], "bc_seqsnap");

    const auto xml = data.saveState().createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "bc");
    // The on/off switch and the current snapshot are not part of this tree; the 131 values in each
    // child are the 133 ids less those two.
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), 8);
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "chainer");
        ASSERT_EQ (child->getNumAttributes(), 131);
        for (int k = 0; k < 64; ++k)
        {
            EXPECT_EQ (child->getAttributeName (k), "bc_stpblk" + juce::String (k + 1));
            // Default steps run through blocks 0 to 3 over and over, so step 6 (k = 5) holds block
            // 1.
            EXPECT_EQ (child->getIntAttribute ("bc_stpblk" + juce::String (k + 1)), k % 4);
            EXPECT_EQ (child->getAttributeName (64 + k), "bc_stpsnap" + juce::String (k + 1));
            EXPECT_EQ (child->getIntAttribute ("bc_stpsnap" + juce::String (k + 1)), 0);
        }
        EXPECT_EQ (child->getAttributeName (128), "bc_seqdir");
        EXPECT_EQ (child->getAttributeName (129), "bc_seqsize");
        EXPECT_EQ (child->getAttributeName (130), "bc_seqspd");
        EXPECT_EQ (child->getIntAttribute ("bc_seqdir", -1), 0);
        EXPECT_EQ (child->getIntAttribute ("bc_seqsize", -1), 7);
        EXPECT_EQ (child->getIntAttribute ("bc_seqspd", -1), 0);
    }
}

TEST_F (ChainerRecord, ChangesGoToTheCurrentSnapshotOnly)
{
    // The step and speed ids name no snapshot, so the selector has to be applied first; it decides
    // where the values after it go.
    EXPECT_TRUE (routes.apply ("bc_seqsnap", 5.0f));
    EXPECT_TRUE (routes.apply ("bc_seqspd", 3.0f));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (data.snapshots[(size_t) i].speed.load(), i == 5 ? 3 : 0) << i;

    EXPECT_TRUE (routes.apply ("bc_seqsnap", 2.0f));
    EXPECT_TRUE (routes.apply ("bc_stpblk4", 9.0f));
    EXPECT_EQ (data.snapshots[2].stepBlock[3].load(), 9);
    EXPECT_EQ (data.snapshots[5].stepBlock[3].load(), 3);

    EXPECT_FALSE (routes.apply ("bc_stpblk65", 1.0f));
    EXPECT_FALSE (routes.apply ("blk1_seqdir", 1.0f));
    EXPECT_EQ (data.currentSnapshot.load(), 2);
}

TEST_F (ChainerRecord, RoutedValuesStayInsideTheirRanges)
{
    // Fractions are cut off, not rounded (2.9 gives 2), and values beyond a range take its nearest
    // end (77 gives 5, -3 gives 0).
    struct Case { const char* id; float value; int expected; };
    const Case cases[] = {
        { "bc_seqdir", 2.9f, 2 },   { "bc_seqdir", 77.0f, 5 },  { "bc_seqdir", -3.0f, 0 },
        { "bc_seqsize", 63.5f, 63 }, { "bc_seqsize", 1.0e9f, 63 },
        { "bc_seqspd", 9.0f, 6 },   { "bc_stpsnap1", 20.0f, 8 }, { "bc_stpblk1", 12.0f, 10 },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (routes.apply (c.id, c.value));
        const auto& s = data.snapshots[0];
        const juce::String id (c.id);
        const int got = id == "bc_seqdir" ? s.direction.load()
                      : id == "bc_seqsize" ? s.sizeMinus1.load()
                      : id == "bc_seqspd" ? s.speed.load()
                      : id == "bc_stpsnap1" ? s.stepSnapshot[0].load()
                                            : s.stepBlock[0].load();
        EXPECT_EQ (got, c.expected) << c.id << " = " << c.value;
    }
    // The last size routed above left 63, so a NaN taken as 0 would show here.
    routes.apply ("bc_seqsize", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (data.snapshots[0].sizeMinus1.load(), 63) << "a non-finite value is ignored";
}

TEST_F (ChainerRecord, SaveLoadRoundTripThroughXml)
{
    // All values lie inside their ranges, so loading must not alter them, and the size 9 * i
    // differs in each snapshot (0 to 63), so children loaded in the wrong order would show.
    for (int i = 0; i < 8; ++i)
    {
        auto& s = data.snapshots[(size_t) i];
        s.direction = i % 6;
        s.sizeMinus1 = 9 * i;
        s.speed = i % 7;
        for (int k = 0; k < 64; ++k)
        {
            s.stepBlock[(size_t) k] = (k + i) % 11;
            s.stepSnapshot[(size_t) k] = (k * 3 + i) % 9;
        }
    }
    const auto saved = viaXml (data.saveState());

    BlockChainerData fresh;
    fresh.buildStateTree();
    fresh.loadState (saved);
    for (int i = 0; i < 8; ++i)
    {
        const auto& a = data.snapshots[(size_t) i];
        const auto& b = fresh.snapshots[(size_t) i];
        EXPECT_EQ (a.direction.load(), b.direction.load());
        EXPECT_EQ (a.sizeMinus1.load(), b.sizeMinus1.load());
        EXPECT_EQ (a.speed.load(), b.speed.load());
        for (size_t k = 0; k < 64; ++k)
        {
            EXPECT_EQ (a.stepBlock[k].load(), b.stepBlock[k].load());
            EXPECT_EQ (a.stepSnapshot[k].load(), b.stepSnapshot[k].load());
        }
    }
    EXPECT_TRUE (fresh.saveState().isEquivalentTo (data.saveState()));
}

TEST_F (ChainerRecord, PartialStateChangesOnlyTheChildrenItHas)
{
    // 4 is neither the default speed 0 nor the loaded 1, so a snapshot that was reset instead of
    // left alone can be told apart.
    for (auto& s : data.snapshots)
        s.speed = 4;

    juce::ValueTree bc ("bc");
    for (int i = 0; i < 3; ++i)
    {
        juce::ValueTree c ("chainer");
        c.setProperty ("bc_seqspd", 1, nullptr);
        c.setProperty ("bc_stpblk5", "12", nullptr);
        bc.appendChild (c, nullptr);
    }
    data.loadState (bc);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (data.snapshots[(size_t) i].speed.load(), i < 3 ? 1 : 4) << i;
    // A missing size reads as a one-step chain; an out-of-range block is a rest.
    EXPECT_EQ (data.snapshots[0].sizeMinus1.load(), 0);
    EXPECT_EQ (data.snapshots[0].stepBlock[4].load(), 10);
    // Snapshot 3 had no child and keeps the default 7, while snapshot 0 had one without a size and
    // went to 0.
    EXPECT_EQ (data.snapshots[3].sizeMinus1.load(), 7);
    EXPECT_TRUE (data.onOff.load());
    EXPECT_EQ (data.currentSnapshot.load(), 0);

    // The snapshots the state lacked are still saved.
    const auto saved = data.saveState();
    ASSERT_EQ (saved.getNumChildren(), 8);
    EXPECT_EQ ((int) saved.getChild (5)["bc_seqspd"], 4);
}

TEST_F (ChainerRecord, HostileValuesLoadClamped)
{
    // Text is read as a leading number: blanks and a plus sign before it and letters after it are
    // passed over, so "  +3xyz" gives 3. Numbers too long for an int still end at the nearest
    // limit instead of wrapping, but "nan" and "inf" count as 0.
    struct Case { const char* key; const char* text; int expected; };
    const Case cases[] = {
        { "bc_seqsize", "-1", 0 },       { "bc_seqsize", "100", 63 },
        { "bc_seqspd", "9", 6 },         { "bc_seqdir", "7", 5 },
        { "bc_stpsnap1", "20", 8 },      { "bc_stpblk1", "-4", 0 },
        { "bc_seqsize", "nan", 0 },      { "bc_seqsize", "inf", 0 },
        { "bc_seqsize", "99999999999999999999999", 63 },
        { "bc_seqsize", "-99999999999999999999999", 0 },
        { "bc_seqdir", "  +3xyz", 3 },   { "bc_seqdir", "", 0 },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree bc ("bc");
        juce::ValueTree child ("chainer");
        child.setProperty (c.key, c.text, nullptr);
        bc.appendChild (child, nullptr);
        data.loadState (viaXml (bc));

        const auto& s = data.snapshots[0];
        const juce::String key (c.key);
        const int got = key == "bc_seqdir" ? s.direction.load()
                      : key == "bc_seqsize" ? s.sizeMinus1.load()
                      : key == "bc_seqspd" ? s.speed.load()
                      : key == "bc_stpsnap1" ? s.stepSnapshot[0].load()
                                             : s.stepBlock[0].load();
        EXPECT_EQ (got, c.expected) << c.key << "=\"" << c.text << "\"";
    }

    // No children at all, or a tree of another kind, changes nothing.
    data.snapshots[1].speed = 2;
    data.loadState (juce::ValueTree ("bc"));
    data.loadState (juce::ValueTree());
    EXPECT_EQ (data.snapshots[1].speed.load(), 2);
}
