// The waveform icons and step shapes against their formulas.
#include "gui/toolkit/WaveformIconSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Paths are taken apart into their elements, so that icons and step shapes can be compared point
// by point with listed coordinates or with the formula of their curve. elementsOf keeps the
// control points, vertices reduces each element to its end point, and expectPoints compares those
// end points within a small tolerance. Icons are fetched ready made by index, whereas
// buildStepShape fills a path owned by the caller for a given level and rectangle. The y axis
// points down throughout, so a smaller y is higher on screen.
struct Element
{
    juce::Path::Iterator::PathElementType type;
    std::vector<juce::Point<float>> points;
};

std::vector<Element> elementsOf (const juce::Path& p)
{
    std::vector<Element> out;
    juce::Path::Iterator it (p);
    while (it.next())
    {
        Element e { it.elementType, {} };
        // The iterator fills only the coordinates that belong to the current element type, so each
        // case copies just those. The end point goes last, which vertices relies on, and a closing
        // element stays without points.
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
            case juce::Path::Iterator::lineTo: e.points = { { it.x1, it.y1 } }; break;
            case juce::Path::Iterator::quadraticTo: e.points = { { it.x1, it.y1 }, { it.x2, it.y2 } }; break;
            case juce::Path::Iterator::cubicTo: e.points = { { it.x1, it.y1 }, { it.x2, it.y2 }, { it.x3, it.y3 } }; break;
            case juce::Path::Iterator::closePath: break;
        }
        out.push_back (e);
    }
    return out;
}

// The end points of a polyline path, in order.
std::vector<juce::Point<float>> vertices (const juce::Path& p)
{
    std::vector<juce::Point<float>> out;
    for (const auto& e : elementsOf (p))
        if (! e.points.empty())
            out.push_back (e.points.back());
    return out;
}

void expectPoints (const juce::Path& p, const std::vector<juce::Point<float>>& expected)
{
    const auto got = vertices (p);
    // The sizes must agree before the loop indexes both lists. A failure here leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ (got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR (got[i].x, expected[i].x, 1.0e-3f) << "point " << i;
        EXPECT_NEAR (got[i].y, expected[i].y, 1.0e-3f) << "point " << i;
    }
}
} // namespace

TEST (WaveformIconSet, NamesAndLookUps)
{
    EXPECT_EQ (WaveformIconSet::lfoIconIndexForName ("RectUp"), 6);
    EXPECT_EQ (WaveformIconSet::lfoIconIndexForName ("Rnd"), 7);
    // The two look-ups treat an unknown name differently: this one falls back to index 0, while
    // the step look-up returns -1.
    EXPECT_EQ (WaveformIconSet::lfoIconIndexForName ("nonsense"), 0);
    EXPECT_EQ (WaveformIconSet::stepLfoIconIndexForName ("Bias"), 12);
    EXPECT_EQ (WaveformIconSet::stepLfoIconIndexForName ("DownC2"), 9);
    EXPECT_EQ (WaveformIconSet::stepLfoIconIndexForName ("Lock"), -1);

    WaveformIconSet set;
    // The valid indices are 0 to 7 here and 0 to 12 for the step icons. One past either end gives
    // an empty path.
    EXPECT_TRUE (set.getLfoIcon (-1).isEmpty());
    EXPECT_TRUE (set.getLfoIcon (8).isEmpty());
    EXPECT_TRUE (set.getStepLfoIcon (13).isEmpty());
}

TEST (WaveformIconSet, PolylineIconsHaveTheirListedPoints)
{
    WaveformIconSet set;
    using P = juce::Point<float>;
    // The straight icons span 73 units, from 93 at the bottom to 20 at the top.
    expectPoints (set.getLfoIcon (1), { P (0, 93), P (50, 20), P (100, 93) });
    expectPoints (set.getLfoIcon (3), { P (0, 93), P (100, 20) });
    expectPoints (set.getLfoIcon (5), { P (0, 93), P (25, 37), P (75, 76), P (100, 20) });
    expectPoints (set.getLfoIcon (6), { P (10, 85), P (50, 85), P (50, 25), P (90, 25) });
    // Each level is held for 16.5 units and each jump is a pair of points with the same x. The
    // last level is 17.5 wide, so that the line ends at 100.
    expectPoints (set.getLfoIcon (7), { P (0, 50), P (16.5f, 50), P (16.5f, 40), P (33, 40), P (33, 93), P (49.5f, 93),
                                        P (49.5f, 71), P (66, 71), P (66, 20), P (82.5f, 20), P (82.5f, 50), P (100, 50) });
    expectPoints (set.getStepLfoIcon (3), { P (0, 16.5f), P (50, 89.5f), P (100, 16.5f) });
    expectPoints (set.getStepLfoIcon (5), { P (0, 20), P (100, 93) });
    // This is LFO icon 5 turned upside down: each y becomes 113 - y, so 37 turns into 76.
    expectPoints (set.getStepLfoIcon (9), { P (0, 20), P (25, 76), P (75, 37), P (100, 93) });
    expectPoints (set.getStepLfoIcon (11), { P (0, 20), P (50, 20), P (50, 93), P (100, 93) });

    // "Bias" is a bar 30 wide and 1 high, centred on (50, 50), so its bounds describe it fully.
    const auto bias = set.getStepLfoIcon (12).getBounds();
    EXPECT_NEAR (bias.getX(), 35.0f, 1.0e-3f);
    EXPECT_NEAR (bias.getRight(), 65.0f, 1.0e-3f);
    EXPECT_NEAR (bias.getCentreY(), 50.0f, 1.0e-3f);
    EXPECT_NEAR (bias.getHeight(), 1.0f, 1.0e-3f);
}

TEST (WaveformIconSet, CurvedIconsFollowTheirFormulas)
{
    WaveformIconSet set;
    constexpr double pi = juce::MathConstants<double>::pi;

    const auto sin = vertices (set.getLfoIcon (0));
    ASSERT_EQ (sin.size(), 101u); // the start and 100 points
    EXPECT_FLOAT_EQ (sin[0].x, -11.0f);
    for (int i : { 0, 25, 50, 99 })
    {
        // Entry 0 is the start point, which shifts curve point i to entry i + 1. The last one, i =
        // 99, lies at -11 + 120.78 = 109.78, short of the full 111.
        EXPECT_NEAR (sin[(size_t) i + 1].x, -11.0 + 1.22 * i, 1.0e-3);
        EXPECT_NEAR (sin[(size_t) i + 1].y, 93.0 - 93.0 * std::sin (i * pi / 100.0), 1.0e-3);
    }

    const auto sinRev = vertices (set.getStepLfoIcon (1));
    ASSERT_EQ (sinRev.size(), 101u);
    // Here the entry number is the curve step itself: entry 50 is the lowest point, and entry 100
    // reaches x = 111.
    EXPECT_NEAR (sinRev[50].y, 93.0f, 1.0e-3f);
    EXPECT_NEAR (sinRev[100].x, -11.0f + 122.0f, 1.0e-3f);

    const auto expLog = vertices (set.getLfoIcon (2));
    // The 102 entries are the start, 100 curve points and a final point on the base line.
    ASSERT_EQ (expLog.size(), 102u);
    // Both halves run on a fraction of 50 steps. Step 25 is 0.5 of the way up with exponent 2.8,
    // and step 75 has 0.5 left of the way down with exponent 0.5, so the rise is hollow and the
    // fall is bulging.
    EXPECT_NEAR (expLog[1 + 25].y, 93.0 - 93.0 * std::pow (0.5, 2.8), 1.0e-3);
    EXPECT_NEAR (expLog[1 + 75].y, 93.0 - 93.0 * std::pow (0.5, 0.5), 1.0e-3);
    EXPECT_NEAR (expLog[1 + 50].y, 0.0, 1.0e-3);
    EXPECT_EQ (expLog.back(), juce::Point<float> (100, 93));

    // The S-curve's halves meet at the middle.
    EXPECT_NEAR (WaveformIconSet::sCurve (49), 2.0 * std::sqrt (2.0) * std::pow (0.49, 2.5), 1.0e-6);
    // At 0.5 the lower half gives 2 * sqrt (2) * 0.5^2.5 = 0.5, exactly where the upper half, its
    // mirror image, begins.
    EXPECT_NEAR (WaveformIconSet::sCurve (50), 0.5, 1.0e-6);
    EXPECT_NEAR (WaveformIconSet::sCurve (75), 1.0 - 2.0 * std::sqrt (2.0) * std::pow (0.25, 2.5), 1.0e-6);

    const auto upC1 = vertices (set.getLfoIcon (4));
    ASSERT_EQ (upC1.size(), 100u);
    // The curve value scales the 73 units of height: 0.5 puts the middle at 93 - 36.5 = 56.5.
    EXPECT_NEAR (upC1[50].y, 93.0f - 73.0f * 0.5f, 1.0e-3f);
    const auto downC1 = vertices (set.getStepLfoIcon (7));
    ASSERT_EQ (downC1.size(), 100u);
    EXPECT_EQ (downC1[0], juce::Point<float> (0, 20));
    // The falling curve uses 1 - sCurve, so it starts at 20 and is still near the top at step 25,
    // at about 26.5.
    EXPECT_NEAR (downC1[25].y, 93.0f - 73.0f * (1.0f - WaveformIconSet::sCurve (25)), 1.0e-3f);
}

TEST (WaveformIconSet, EveryIconStaysInItsBox)
{
    WaveformIconSet set;
    const juce::Rectangle<float> box (-11.0f, 0.0f, 122.0f, 93.0f);
    for (int i = 0; i < WaveformIconSet::numLfoIcons; ++i)
    {
        const auto b = set.getLfoIcon (i).getBounds();
        // Only an icon without width fails; a flat line that has some width would pass.
        EXPECT_FALSE (b.isEmpty() && b.getWidth() == 0.0f) << WaveformIconSet::lfoIconNames[(size_t) i];
        EXPECT_TRUE (box.expanded (1.0e-3f).contains (b)) << WaveformIconSet::lfoIconNames[(size_t) i];
    }
    for (int i = 0; i < WaveformIconSet::numStepLfoIcons; ++i)
    {
        const auto b = set.getStepLfoIcon (i).getBounds();
        const juce::String name (WaveformIconSet::stepLfoIconNames[(size_t) i]);
        EXPECT_TRUE (box.expanded (1.0e-3f).contains (b)) << name;
        // Only the two sine shapes overhang the 100 x 100 box, by about 11.
        const bool overhangs = b.getX() < -0.01f || b.getRight() > 100.01f;
        // The check works both ways: a sine shape that fits the box fails just like another shape
        // that leaves it.
        EXPECT_EQ (overhangs, name.startsWith ("Sin")) << name;
        if (overhangs)
        {
            EXPECT_NEAR (b.getX(), -11.0f, 0.01f);
            // The wide tolerance covers the two sine shapes' different right ends, about 109.8 and
            // 111.
            EXPECT_NEAR (b.getRight(), 111.0f, 1.3f);
        }
    }
}

TEST (WaveformIconSet, StepShapesAtLevelsZeroHalfAndOne)
{
    WaveformIconSet set;
    const juce::Rectangle<float> r (0.0f, 0.0f, 40.0f, 80.0f);
    // One path serves every call below, so each build has to replace what the last one left; old
    // points would spoil the bounds.
    juce::Path p;

    // Level 0: "Tri", "Up" and "Bias" lie flat on the bottom edge.
    for (int index : { 2, 4, 12 })
    {
        ASSERT_TRUE (set.buildStepShape (index, p, 0.0f, r));
        const auto b = p.getBounds();
        EXPECT_FLOAT_EQ (b.getY(), 80.0f) << index;
        EXPECT_FLOAT_EQ (b.getBottom(), 80.0f) << index;
    }
    // Level 1: every shape reaches the top edge.
    for (int index = 0; index < WaveformIconSet::numStepLfoIcons; ++index)
    {
        ASSERT_TRUE (set.buildStepShape (index, p, 1.0f, r));
        // Control points are included on purpose, which is why elementsOf is used and not
        // vertices.
        float top = 1.0e9f;
        for (const auto& e : elementsOf (p))
            for (const auto& pt : e.points)
                top = std::min (top, pt.y);
        // A quadratic curve with both ends at 80 rises halfway to its control point, so a control
        // at -80 puts the visible peak at 0, the top edge.
        if (index == 0)
            EXPECT_NEAR (top, -80.0f, 1.0e-3f); // the control point of the hump
        else
            EXPECT_NEAR (top, 0.0f, 2.0f) << index; // the rounded corners of 8 and 9 may sit just below
    }

    // "Sin" at level 0.5 has its control point at 0.
    ASSERT_TRUE (set.buildStepShape (0, p, 0.5f, r));
    const auto sin = elementsOf (p);
    ASSERT_EQ (sin.size(), 2u);
    EXPECT_EQ (sin[1].type, juce::Path::Iterator::quadraticTo);
    // By the same halving, level 0.5 peaks at y = 40, half of the 80 high rectangle.
    EXPECT_EQ (sin[1].points[0], juce::Point<float> (20.0f, 0.0f));
    EXPECT_EQ (sin[0].points[0], juce::Point<float> (0.0f, 80.0f));
    EXPECT_EQ (sin[1].points[1], juce::Point<float> (40.0f, 80.0f));

    // "RectDown" at 0.25: the listed five points.
    ASSERT_TRUE (set.buildStepShape (11, p, 0.25f, r));
    // The level edge is 80 - 0.25 * 80 = 60. The outline runs one unit past the left and right
    // sides, and its base sits one unit above the bottom.
    expectPoints (p, { { -1, 79 }, { -1, 60 }, { 20, 60 }, { 20, 79 }, { 41, 79 } });
    // "UpC1" at 0.5: the cubic's controls are measured from 0.
    ASSERT_TRUE (set.buildStepShape (6, p, 0.5f, r));
    const auto upC1 = elementsOf (p);
    ASSERT_EQ (upC1.size(), 3u);
    // The controls lie at 0.6 and 0.4 of the width of 40, the first at base height and the second
    // at level height, which gives the S its flat ends.
    EXPECT_EQ (upC1[1].points[0], juce::Point<float> (24.0f, 80.0f));
    EXPECT_EQ (upC1[1].points[1], juce::Point<float> (16.0f, 40.0f));
    EXPECT_EQ (upC1[1].points[2], juce::Point<float> (41.0f, 40.0f));

    // An index outside the set builds nothing.
    p.addRectangle (0, 0, 5, 5);
    EXPECT_FALSE (set.buildStepShape (13, p, 0.5f, r));
    // The rectangle added before makes this meaningful: a refused index must still clear the path.
    EXPECT_TRUE (p.isEmpty());
    EXPECT_FALSE (set.buildStepShape (-1, p, 0.5f, r));
}

TEST (WaveformIconSet, OneSharedInstance)
{
    juce::SharedResourcePointer<WaveformIconSet> a;
    juce::SharedResourcePointer<WaveformIconSet> b;
    EXPECT_EQ (&a.get(), &b.get());
    // The count covers every holder in the process, so it is 2 only while nothing else keeps a
    // shared pointer. The sets made directly in the other tests are separate objects and do not
    // count.
    EXPECT_EQ (a.getReferenceCount(), 2);
}
