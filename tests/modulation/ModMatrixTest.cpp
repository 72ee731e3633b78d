/*
 * Drives raw parameter values into modulation matrix rows and checks what they decode to and which
 * routing lists they end up in. A test gives the rows their ids, feeds values through
 * ParameterRoutes or setParameterAt, then lets Lists::build sort the rows into per-block, global,
 * pitch bend and controller lists. The ids have to be built before any value is routed, because
 * routing finds a row by its ids. The lists are a snapshot: after a row changes they must be built
 * again. The tests at the end check the value formula and the ordering of a single ModRouting.
 */
#include "core/ParameterRoutes.h"
#include "modulation/ModMatrixRow.h"
#include "modulation/NoxDRAV2_ModEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
// Holds one list per block, index 0 to 7. There is no ninth list for "all blocks": such a row is
// expected as a separate entry in each of the eight.
struct Lists
{
    std::array<ModRoutingList, 8> blocks;
    ModRoutingList global, pitchBend, controllers;

    // Empties the lists before filling them, so a test can change a row, call this again on the
    // same object and see only the current rows. clearQuick keeps the storage.
    void build (const std::array<ModMatrixRow, 8>& rows)
    {
        for (auto& b : blocks)
            b.clearQuick();
        global.clearQuick();
        pitchBend.clearQuick();
        controllers.clearQuick();
        NoxDRAV2_ModEngine::buildRoutingLists (rows, blocks, global, pitchBend, controllers);
    }
};

// Row r gets the ids "modmx(r+1)_...", so index 4 answers to "modmx5_src". Call this before
// route(), which reads parameterIds by position.
void initRows (std::array<ModMatrixRow, 8>& rows)
{
    for (int r = 0; r < 8; ++r)
        rows[(size_t) r].buildParameterIdList (r);
}

// Takes values as the parameters deliver them, so depthParam still passes through the depth curve:
// 1 gives depth 1, 0.5 gives 0 and 0 gives -1. The id positions follow the order src, trg, dep,
// min, rng.
void route (ModMatrixRow& row, int source, int target, float depthParam, float minimum = 0.0f, float range = 1.0f)
{
    ParameterRoutes routes;
    routes.add (row);
    routes.apply (row.parameterIds[0], (float) source);
    routes.apply (row.parameterIds[1], (float) target);
    routes.apply (row.parameterIds[2], depthParam);
    routes.apply (row.parameterIds[3], minimum);
    routes.apply (row.parameterIds[4], range);
}

// Expected decoding of one target value, by ranges of the target parameter.
struct TargetRange
{
    // Both ends are inclusive.
    int first, last;
    int firstKind;  // kind of `first`; block kinds step by one through the range
    int block;      // -1 when not a block target
    int firstCc;    // -1 when not a controller
    // -1 for an ignored row, 0 to 7 for one block, 8 for all blocks, 9 for kinds 12 and 13, 10 for
    // pitch bend and mod wheel, 11 for a numbered controller.
    int routingClass;
};

// The ranges must stay gapless from 0 to 232, as the coverage count in the decoding test relies on
// it. A block takes eleven values in a row: target 50 falls into 45 to 55, five past the start, so
// it is kind 6 of block 3.
const TargetRange targetRanges[] = {
    { 0, 0, 0, -1, -1, -1 },
    { 1, 11, 1, 8, -1, 8 },
    { 12, 22, 1, 0, -1, 0 },
    { 23, 33, 1, 1, -1, 1 },
    { 34, 44, 1, 2, -1, 2 },
    { 45, 55, 1, 3, -1, 3 },
    { 56, 66, 1, 4, -1, 4 },
    { 67, 77, 1, 5, -1, 5 },
    { 78, 88, 1, 6, -1, 6 },
    { 89, 99, 1, 7, -1, 7 },
    { 100, 100, 12, -1, -1, 9 },
    { 101, 101, 13, -1, -1, 9 },
    { 102, 102, 14, -1, -1, 10 },
    { 103, 103, 15, -1, -1, 10 },
    { 104, 231, 16, -1, 0, 11 },
    { 232, 232, 0, -1, -1, -1 }, // "----": no target, like 0
};
} // namespace

TEST (ModMatrix, IdsOfEachRow)
{
    std::array<ModMatrixRow, 8> rows;
    initRows (rows);
    EXPECT_EQ (rows[0].parameterIds, juce::StringArray ({ "modmx1_src", "modmx1_trg", "modmx1_dep", "modmx1_min", "modmx1_rng" }));
    EXPECT_EQ (rows[7].parameterIds[4], "modmx8_rng");
    EXPECT_EQ (rows[5].row.load(), 5);
    // Only row 0 is registered here, so an id of another row finds no route: apply returns false
    // and the source stays 0.
    ParameterRoutes firstRow;
    firstRow.add (rows[0]);
    EXPECT_FALSE (firstRow.apply ("modmx2_src", 1.0f));
    EXPECT_EQ (rows[0].source.load(), 0);
}

// A fresh row has routing class -1, which keeps it out of every list, and range 1 rather than 0.
TEST (ModMatrix, InitialRowDoesNothing)
{
    std::array<ModMatrixRow, 8> rows;
    initRows (rows);
    for (const auto& r : rows)
    {
        EXPECT_EQ (r.routingClass.load(), -1);
        EXPECT_EQ (r.range.load(), 1.0f);
    }
    Lists lists;
    lists.build (rows);
    for (auto& b : lists.blocks)
        EXPECT_TRUE (b.isEmpty());
    EXPECT_TRUE (lists.global.isEmpty() && lists.pitchBend.isEmpty() && lists.controllers.isEmpty());
}

// Source 3 and full depth are held fixed on row 2, so the target value alone decides where the row
// lands. The other seven rows stay at their defaults and must add nothing.
TEST (ModMatrix, EveryTargetValueDecodesAndLandsInItsList)
{
    int covered = 0;
    for (const auto& range : targetRanges)
    {
        for (int c = range.first; c <= range.last; ++c, ++covered)
        {
            SCOPED_TRACE ("target " + std::to_string (c));
            std::array<ModMatrixRow, 8> rows;
            initRows (rows);
            route (rows[2], 3, c, 1.0f);
            auto& row = rows[2];

            // For block targets the offset moves the kind: 27 is four past 23, giving kind 5 in
            // block 1. For controllers the kind stays 16 and the offset becomes the number: 178 -
            // 104 = CC 74.
            const int offset = c - range.first;
            const int kind = range.block >= 0 ? range.firstKind + offset : range.firstKind;
            const int cc = range.firstCc >= 0 ? juce::jmin (127, range.firstCc + offset) : -1;
            EXPECT_EQ (row.kind.load(), kind);
            EXPECT_EQ (row.targetBlock.load(), range.block);
            EXPECT_EQ (row.ccNumber.load(), cc);
            EXPECT_EQ (row.routingClass.load(), range.routingClass);

            Lists lists;
            lists.build (rows);
            int blockEntries = 0;
            for (int b = 0; b < 8; ++b)
            {
                // Targets without a block carry -1, which matches no index, so all eight lists are
                // expected to be empty for them.
                const bool expected = range.block == 8 || range.block == b;
                // Has to be an ASSERT, since the entry is read by reference right after and an
                // empty list has none.
                ASSERT_EQ (lists.blocks[(size_t) b].size(), expected && kind != 0 ? 1 : 0) << "block " << b;
                if (expected && kind != 0)
                {
                    const auto& e = lists.blocks[(size_t) b].getReference (0);
                    EXPECT_EQ (e.target, kind);
                    EXPECT_EQ (e.row, 2);
                    EXPECT_EQ (e.source, 3);
                    ++blockEntries;
                }
            }
            EXPECT_EQ (lists.global.size(), (kind == 12 || kind == 13) ? 1 : 0);
            EXPECT_EQ (lists.pitchBend.size(), kind == 14 ? 1 : 0);
            // Kind 15 shares routing class 10 with pitch bend but goes to the controller list as
            // controller 1. Kind 16 carries its own number as the target.
            if (kind == 15)
            {
                ASSERT_EQ (lists.controllers.size(), 1);
                EXPECT_EQ (lists.controllers[0].target, 1);
            }
            else if (kind == 16)
            {
                ASSERT_EQ (lists.controllers.size(), 1);
                EXPECT_EQ (lists.controllers[0].target, cc);
            }
            else
            {
                EXPECT_TRUE (lists.controllers.isEmpty());
            }
            if (kind == 12 || kind == 13)
            {
                EXPECT_EQ (lists.global[0].target, kind);
            }
            if (kind == 14)
            {
                EXPECT_EQ (lists.pitchBend[0].target, 14);
            }
        }
    }
    // 1 + 9 * 11 + 4 + 128 + 1 = 233, so a gap or an overlap in the table would show here.
    EXPECT_EQ (covered, 233);
}

TEST (ModMatrix, OutOfRangeAndNonFiniteInputsStayInRange)
{
    std::array<ModMatrixRow, 8> rows;
    initRows (rows);
    auto& row = rows[0];
    row.setParameterAt (ModMatrixRow::trgPosition, 5000.0f);
    EXPECT_EQ (row.kind.load(), 0) << "limited to the last value, which names no target";
    // The limited value 232 is one past the controller range. Plain subtraction would give 232 -
    // 104 = 128, which is no controller number.
    EXPECT_EQ (row.ccNumber.load(), -1);
    row.setParameterAt (ModMatrixRow::trgPosition, -7.0f);
    EXPECT_EQ (row.kind.load(), 0);
    row.setParameterAt (ModMatrixRow::trgPosition, std::nanf (""));
    EXPECT_EQ (row.kind.load(), 0);
    // Sources run from 0 to 4; values beyond either end stick to that end.
    row.setParameterAt (ModMatrixRow::srcPosition, 9.0f);
    EXPECT_EQ (row.source.load(), 4);
    row.setParameterAt (ModMatrixRow::srcPosition, -1.0f);
    EXPECT_EQ (row.source.load(), 0);
    // Only finiteness is required here, not a particular depth.
    row.setParameterAt (ModMatrixRow::depPosition, std::numeric_limits<float>::infinity());
    EXPECT_TRUE (std::isfinite (row.depth.load()));
    row.setParameterAt (ModMatrixRow::minPosition, 3.0f);
    EXPECT_EQ (row.minimum.load(), 1.0f);
    row.setParameterAt (99, 1.0f); // unknown position: ignored
}

// The parameter is centred at 0.5 and the curve is symmetric: x = 2 * param - 1, then |x| to the
// power 1.6 with the sign of x. For 0.75, x is 0.5 and the depth 0.329877; 0.25 gives the same
// with a minus sign.
TEST (ModMatrix, DepthCurve)
{
    const struct { float param, depth; } cases[] = {
        { 1.0f, 1.0f }, { 0.0f, -1.0f }, { 0.5f, 0.0f }, { 0.75f, 0.329877f }, { 0.25f, -0.329877f }, { 0.6f, std::pow (0.2f, 1.6f) }
    };
    for (const auto& c : cases)
    {
        std::array<ModMatrixRow, 8> rows;
        initRows (rows);
        route (rows[0], 1, 1, c.param);
        EXPECT_NEAR (rows[0].depth.load(), c.depth, 1.0e-5f) << c.param;
        // Source and target are both set, so only a depth of 0 can make the row ignored.
        EXPECT_EQ (rows[0].routingClass.load(), c.depth == 0.0f ? -1 : 8) << c.param;
    }
    // Repeats the centre case with an exact comparison, as the tolerance above would let a tiny
    // remainder pass.
    std::array<ModMatrixRow, 8> rows;
    initRows (rows);
    route (rows[0], 1, 1, 0.5f);
    EXPECT_EQ (rows[0].depth.load(), 0.0f); // exactly 0: the row is ignored
}

TEST (ModMatrix, PitchOnAllBlocksWithFullDepth)
{
    std::array<ModMatrixRow, 8> rows;
    initRows (rows);
    route (rows[0], 1, 1, 1.0f);
    EXPECT_EQ (rows[0].routingClass.load(), 8);
    Lists lists;
    lists.build (rows);
    for (auto& b : lists.blocks)
    {
        ASSERT_EQ (b.size(), 1);
        EXPECT_EQ (b[0].target, 1);
        EXPECT_EQ (b[0].depth, 1.0f);
    }
}

// Row 0 names a single block and row 1 all of them, yet the shared list is ordered by row index
// and not by the sort of target.
TEST (ModMatrix, BlockListsKeepRowOrder)
{
    std::array<ModMatrixRow, 8> rows;
    initRows (rows);
    route (rows[0], 1, 23, 1.0f); // Pitch of block 2
    route (rows[1], 2, 1, 1.0f);  // Pitch of all blocks
    Lists lists;
    lists.build (rows);
    ASSERT_EQ (lists.blocks[1].size(), 2);
    EXPECT_EQ (lists.blocks[1][0].row, 0);
    EXPECT_EQ (lists.blocks[1][1].row, 1);
    for (int b = 0; b < 8; ++b)
        if (b != 1)
        {
            ASSERT_EQ (lists.blocks[(size_t) b].size(), 1);
            EXPECT_EQ (lists.blocks[(size_t) b][0].row, 1);
        }
}

// Source 0 means no source, so the row leaves the lists while its decoded target stays. Turning
// the source back on therefore needs no new target value.
TEST (ModMatrix, SourceBackToZeroRemovesTheRowButKeepsItsTarget)
{
    std::array<ModMatrixRow, 8> rows;
    initRows (rows);
    route (rows[4], 2, 45, 0.9f);
    Lists lists;
    lists.build (rows);
    EXPECT_EQ (lists.blocks[3].size(), 1);

    // Registers all eight rows at once; "modmx5_src" then reaches rows[4].
    ParameterRoutes routes;
    routes.add (rows);
    routes.apply ("modmx5_src", 0.0f);
    lists.build (rows);
    EXPECT_TRUE (lists.blocks[3].isEmpty());
    EXPECT_EQ (rows[4].kind.load(), 1);
    EXPECT_EQ (rows[4].targetBlock.load(), 3);

    routes.apply ("modmx5_src", 4.0f);
    lists.build (rows);
    ASSERT_EQ (lists.blocks[3].size(), 1);
    EXPECT_EQ (lists.blocks[3][0].source, 4);
}

// 104 + 74 is the target value of CC 74. The list keeps both rows apart, each with its own depth,
// minimum and range; they are not merged at this stage.
TEST (ModMatrix, TwoRowsOnOneControllerGiveTwoEntries)
{
    std::array<ModMatrixRow, 8> rows;
    initRows (rows);
    route (rows[2], 1, 104 + 74, 1.0f, 0.25f, 0.5f);
    route (rows[3], 2, 104 + 74, 0.0f);
    Lists lists;
    lists.build (rows);
    ASSERT_EQ (lists.controllers.size(), 2);
    EXPECT_EQ (lists.controllers[0].target, 74);
    EXPECT_EQ (lists.controllers[0].minimum, 0.25f);
    EXPECT_EQ (lists.controllers[0].range, 0.5f);
    EXPECT_EQ (lists.controllers[1].depth, -1.0f);
}

// At depth 1 the results fit minimum + s * (1 - minimum) * range. With s = 1, minimum 0.2 and
// range 0.5 that is 0.2 + 0.8 * 0.5 = 0.6. A negative depth turns the sign: 0.5 * -0.5 = -0.25.
TEST (ModMatrix, RoutingValueScalesIntoMinimumAndRange)
{
    const struct { float s, minimum, range, depth, expected; } cases[] = {
        { 1.0f, 0.0f, 1.0f, 1.0f, 1.0f },  { 0.5f, 0.0f, 1.0f, 1.0f, 0.5f },  { 0.0f, 0.2f, 1.0f, 1.0f, 0.2f },
        { 1.0f, 0.2f, 1.0f, 1.0f, 1.0f },  { 1.0f, 0.2f, 0.5f, 1.0f, 0.6f },  { 0.5f, 0.0f, 1.0f, -0.5f, -0.25f },
    };
    for (const auto& c : cases)
    {
        ModRouting r;
        r.minimum = c.minimum;
        r.range = c.range;
        r.depth = c.depth;
        EXPECT_NEAR (r.valueFor (c.s), c.expected, 1.0e-6f);
    }
}

TEST (ModMatrix, RoutingsOrderByRowFirst)
{
    ModRouting a, b;
    a.row = 1;
    a.target = 90;
    b.row = 2;
    b.target = 3;
    EXPECT_TRUE (a < b);
    EXPECT_FALSE (b < a);
    // With equal rows the target decides, so 3 now sorts before 90.
    b.row = 1;
    EXPECT_TRUE (b < a);
}
