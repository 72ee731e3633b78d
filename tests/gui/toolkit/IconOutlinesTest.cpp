// The button icons: proportions, winding, and what each shows where.
#include "gui/toolkit/NoxIconOutlines.h"

#include <gtest/gtest.h>

using NoxIcons::Icon;

namespace
{
// Checks the icon outlines in two ways: by the ratio of their bounding boxes, and by asking at
// chosen points whether the shape is filled there. The table below gives a ratio for each icon and
// drives the first test. The later tests mostly go through filledAt, which turns fractions of an
// outline's box into path coordinates, so their points hold at whatever scale or origin an outline
// is drawn. The bold arrows are the exception and are checked in the path's own coordinates. The
// tests share only constant tables and can run in any order.
struct AspectCase
{
    Icon icon;
    float aspect;
};

// Width : height of each outline's bounding box.
const AspectCase aspectCases[] = {
    { Icon::presetLeftArrow, 0.70f }, { Icon::presetRightArrow, 0.70f }, { Icon::undoArrow, 4.0f / 3.0f },
    { Icon::redoArrow, 4.0f / 3.0f }, { Icon::presetMenu, 7.0f / 5.0f }, { Icon::smallLeftArrow, 0.58f },
    { Icon::smallRightArrow, 0.58f }, { Icon::menuBars, 1.0f },          { Icon::tick, 1.16f },
    { Icon::metronome, 0.57f },       { Icon::phase, 1.0f },             { Icon::exponent, 1.18f },
    { Icon::fuelPump, 0.80f },        { Icon::lockClosed, 0.82f },       { Icon::lockOpen, 0.78f },
    { Icon::keyholeLockClosed, 0.82f }, { Icon::keyholeLockOpen, 1.0f }, { Icon::boldLeftArrow, 0.68f },
    { Icon::boldRightArrow, 0.68f },  { Icon::skipToStart, 1.10f },      { Icon::skipToEnd, 1.10f },
    { Icon::power, 0.95f },
};

// A point given in fractions of the outline's box.
bool filledAt (Icon icon, float fx, float fy)
{
    // The box origin is added because an outline need not start at 0, 0. In a box 0.68 wide and 1
    // high at the origin, fractions 0.5, 0.1 become the point 0.34, 0.1. y grows downwards, so a
    // small fy is near the top.
    const auto& p = NoxIcons::get (icon);
    const auto b = p.getBounds();
    return p.contains (b.getX() + fx * b.getWidth(), b.getY() + fy * b.getHeight());
}
} // namespace

TEST (IconOutlines, EveryOutlineHasItsProportionsAndNonZeroWinding)
{
    // An icon added to the enum count without a row here stops the build. Only the counts are
    // compared, so each icon needs a row of its own.
    static_assert (std::size (aspectCases) == (size_t) NoxIcons::numIcons);
    for (const auto& c : aspectCases)
    {
        // All icons share the expectations below, so a failure would not tell which one broke
        // without this name.
        SCOPED_TRACE (NoxIcons::nameOf (c.icon));
        const auto& p = NoxIcons::get (c.icon);
        // An empty path has no box to measure. ASSERT leaves the whole test here, so the icons
        // after it are not checked either.
        ASSERT_FALSE (p.isEmpty());
        // Under this rule overlapping parts wound the same way stay filled, and a hole needs a
        // contour wound the opposite way. The hollow points probed further down depend on it.
        EXPECT_TRUE (p.isUsingNonZeroWinding());
        const auto b = p.getBounds();
        // Guards the division on the next line.
        ASSERT_GT (b.getHeight(), 0.0f);
        // The tolerance is 2 % of the ratio, not a fixed amount: 1.333 may be off by about 0.027,
        // 0.57 by about 0.011.
        EXPECT_NEAR (b.getWidth() / b.getHeight(), c.aspect, 0.02f * c.aspect);
        // aspectOf has to give the nominal ratio almost exactly, so returning the measured one
        // would fail wherever the drawing uses up its tolerance.
        EXPECT_NEAR (NoxIcons::aspectOf (c.icon), c.aspect, 1.0e-4f);
    }
}

TEST (IconOutlines, BoldArrowsAreTheGivenPolygons)
{
    const auto& left = NoxIcons::get (Icon::boldLeftArrow);
    // Compared without a tolerance. The box also starts at the origin with height 1, so the points
    // below are plain path coordinates and not fractions of the width.
    EXPECT_EQ (left.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 0.68f, 1.0f));
    EXPECT_TRUE (left.contains (0.1f, 0.5f));
    EXPECT_TRUE (left.contains (0.5f, 0.1f));
    EXPECT_FALSE (left.contains (0.6f, 0.5f)); // the notch between the arms
    EXPECT_FALSE (left.contains (0.1f, 0.1f));

    const auto& right = NoxIcons::get (Icon::boldRightArrow);
    EXPECT_EQ (right.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 0.68f, 1.0f));
    // These are the left arrow's points mirrored in the width of 0.68: 0.1 becomes 0.58, 0.6
    // becomes 0.08 and 0.5 becomes 0.18.
    EXPECT_TRUE (right.contains (0.58f, 0.5f));
    EXPECT_FALSE (right.contains (0.08f, 0.5f));
    EXPECT_TRUE (right.contains (0.18f, 0.1f));
}

TEST (IconOutlines, ShapesShowWhatTheyDepict)
{
    // fx and fy are fractions of the box as filledAt takes them. The text in what only labels a
    // failure.
    struct Probe
    {
        Icon icon;
        float fx, fy;
        bool filled;
        const char* what;
    };
    // Most icons have both filled and empty points, so neither a solid block nor a missing part
    // would pass for them. Points keep some distance from the edges, since a small change of shape
    // may move an edge past them.
    const Probe probes[] = {
        { Icon::presetLeftArrow, 0.1f, 0.5f, true, "rounded point on the left" },
        { Icon::presetLeftArrow, 0.9f, 0.5f, false, "open on the right" },
        { Icon::presetRightArrow, 0.9f, 0.5f, true, "mirrored point" },
        { Icon::undoArrow, 0.5f, 0.7f, false, "inside the arc" },
        { Icon::undoArrow, 0.55f, 0.04f, true, "arc over the top" },
        { Icon::undoArrow, 0.2f, 0.92f, true, "arrowhead at the lower left" },
        { Icon::undoArrow, 0.8f, 0.92f, false, "nothing at the lower right" },
        { Icon::redoArrow, 0.8f, 0.92f, true, "arrowhead at the lower right" },
        { Icon::presetMenu, 0.5f, 0.1f, true, "top bar" },
        { Icon::presetMenu, 0.5f, 0.3f, false, "gap" },
        { Icon::presetMenu, 0.5f, 0.5f, true, "middle bar" },
        { Icon::presetMenu, 0.005f, 0.005f, false, "fully rounded end" },
        { Icon::menuBars, 0.5f, 0.9f, true, "bottom bar" },
        { Icon::menuBars, 0.5f, 0.7f, false, "gap" },
        { Icon::menuBars, 0.05f, 0.5f, true, "bars span the full width" },
        { Icon::smallLeftArrow, 0.1f, 0.5f, true, "point" },
        { Icon::smallLeftArrow, 0.8f, 0.5f, false, "notch" },
        { Icon::smallRightArrow, 0.9f, 0.5f, true, "mirrored point" },
        { Icon::tick, 0.36f, 0.85f, true, "bottom of the check" },
        { Icon::tick, 0.8f, 0.8f, false, "below the long stroke" },
        { Icon::metronome, 0.5f, 0.6f, false, "hollow body" },
        { Icon::metronome, 0.5f, 0.86f, true, "solid base" },
        { Icon::metronome, 0.5f, 0.97f, false, "between the feet" },
        { Icon::metronome, 0.12f, 0.97f, true, "a foot" },
        { Icon::phase, 0.5f, 0.5f, true, "stroke through the middle" },
        { Icon::phase, 0.38f, 0.38f, false, "inside the ring" },
        { Icon::phase, 0.5f, 0.2f, true, "ring" },
        { Icon::exponent, 0.27f, 0.68f, true, "crossing of the x" },
        { Icon::exponent, 0.27f, 0.2f, false, "above the x" },
        { Icon::fuelPump, 0.36f, 0.25f, false, "window" },
        { Icon::fuelPump, 0.36f, 0.6f, true, "body" },
        { Icon::fuelPump, 0.05f, 0.95f, true, "base plate wider than the body" },
        { Icon::fuelPump, 0.05f, 0.5f, false, "beside the body" },
        { Icon::lockClosed, 0.5f, 0.7f, true, "body" },
        { Icon::lockClosed, 0.5f, 0.2f, false, "inside the shackle" },
        { Icon::lockClosed, 0.5f, 0.03f, true, "shackle top" },
        { Icon::lockClosed, 0.1f, 0.2f, false, "beside the shackle" },
        { Icon::lockOpen, 0.5f, 0.8f, true, "body" },
        { Icon::keyholeLockClosed, 0.5f, 0.66f, false, "keyhole" },
        { Icon::keyholeLockClosed, 0.2f, 0.66f, true, "body" },
        { Icon::keyholeLockOpen, 0.35f, 0.68f, false, "keyhole" },
        { Icon::keyholeLockOpen, 0.95f, 0.2f, true, "shackle beyond the body" },
        { Icon::keyholeLockOpen, 0.95f, 0.8f, false, "nothing under the free leg" },
        { Icon::skipToStart, 0.1f, 0.5f, true, "bar at the left" },
        { Icon::skipToStart, 0.9f, 0.5f, true, "triangle base at the right" },
        { Icon::skipToStart, 0.5f, 0.1f, false, "above the triangle" },
        { Icon::skipToEnd, 0.9f, 0.5f, true, "bar at the right" },
        { Icon::power, 0.5f, 0.05f, true, "bar from the top" },
        { Icon::power, 0.5f, 0.75f, false, "inside the ring" },
        { Icon::power, 0.5f, 0.95f, true, "ring bottom" },
        { Icon::power, 0.3f, 0.1f, false, "opening at the top" },
    };
    // EXPECT lets the remaining probes run after a failure. The icon name is needed beside the
    // label because labels such as "gap" occur more than once.
    for (const auto& p : probes)
        EXPECT_EQ (filledAt (p.icon, p.fx, p.fy), p.filled) << NoxIcons::nameOf (p.icon) << ": " << p.what;
}

TEST (IconOutlines, LockBodiesFillTheirShareOfTheHeight)
{
    // The closed body fills the lower 0.65, the open one the lower 0.61.
    EXPECT_TRUE (filledAt (Icon::lockClosed, 0.05f, 0.37f));
    // The closed body's top edge lies at 1 - 0.65 = 0.35 from the top, so 0.37 is inside and 0.33
    // above it. x is 0.05 to stay clear of the shackle.
    EXPECT_FALSE (filledAt (Icon::lockClosed, 0.05f, 0.33f));
    // The open body's top edge is at 1 - 0.61 = 0.39, between the 0.41 and 0.37 probed here.
    EXPECT_TRUE (filledAt (Icon::lockOpen, 0.05f, 0.41f));
    EXPECT_FALSE (filledAt (Icon::lockOpen, 0.05f, 0.37f));
    // The open shackle's left leg stops short of the body; its right leg enters it.
    const auto& open = NoxIcons::get (Icon::lockOpen);
    const auto b = open.getBounds();
    // With the box taken as 78 wide and its middle at 39, the leg lies (44.46 - 13) / 2 = 15.73 to
    // the left, at 23.27. That is about 0.298 of the width.
    const float leftLeg = b.getX() + (39.0f - (0.57f * 78.0f - 13.0f) / 2.0f) / 78.0f * b.getWidth();
    // 0.37 is just above the body's edge at 0.39, so it falls in the gap under the leg. The point
    // at 0.2 shows that the same x does meet the leg higher up.
    EXPECT_FALSE (open.contains (leftLeg, b.getY() + 0.37f * b.getHeight()));
    EXPECT_TRUE (open.contains (leftLeg, b.getY() + 0.2f * b.getHeight()));
}
