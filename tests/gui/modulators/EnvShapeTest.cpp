/*
 * Pins the envelope geometry down with plain numbers. Most tests turn point factors into laid-out
 * bounds, sort them by centre, build and close a path, and render it into a 1024-entry table. That
 * table is then compared with values worked out independently, from straight lines between corners
 * or from the quadratic's formula. The other tests call the layout, sorting, rendering, sanitising
 * and shifting functions directly with edge cases. Apart from the constant field size, the tests
 * share no state and can run in any order.
 */
#include "gui/modulators/NoxMPE_EnvShape.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace NoxMPE_EnvShape;

// Position as fractions of the field, with y running downwards, so y = 0 is the top and gives
// table value 1. A true breakflag makes the point a corner of the line; a false one makes it a
// control point that the curve bends towards.
struct Factor
{
    float x, y;
    bool breakflag;
};

constexpr int W = 400, H = 200;

// The factors may come in any order, since the shapes are sorted before the path is built.
std::vector<float> tableOf (const std::vector<Factor>& factors, int width = W, int height = H)
{
    const auto ps = pointSizeFor (height);
    std::vector<PointShape> shapes;
    for (const auto& f : factors)
        shapes.push_back ({ laidOutBounds (f.x, f.y, width, height, ps), f.breakflag });
    sortByCentre (shapes);

    // -1 lies outside the envelope's range, so an entry that the renderer leaves unwritten fails
    // the comparison.
    std::vector<float> table (1024, -1.0f);
    renderTable (closedCopy (buildEnvelopePath (shapes, width, height)), width, height, table.data(), 1024);
    return table;
}

// The x that table entry i samples: entry 0 is at 0.78 and entry 1023 at 398.44, so neither edge
// of the field is sampled.
float columnX (int i) { return (float) (i + 2) * (float) W / 1029.0f; }

// Value of the envelope at x for a polyline given by its corners.
float polyline (const std::vector<juce::Point<float>>& corners, float x)
{
    for (size_t k = 0; k + 1 < corners.size(); ++k)
    {
        // Vertical segments are skipped, which also avoids dividing by zero; an x outside all
        // segments gives 0.
        const auto a = corners[k], b = corners[k + 1];
        if (x >= a.x && x <= b.x && b.x > a.x)
            return 1.0f - (a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)) / (float) H;
    }
    return 0.0f;
}
} // namespace

TEST (EnvShape, LayoutNumbersFollowTheFieldHeight)
{
    EXPECT_EQ (pointSizeFor (200), 18);
    // Bounds are centred on the point, so one in the bottom left corner, at (0, 200), reaches 9
    // pixels outside the field.
    EXPECT_EQ (laidOutBounds (0.0f, 1.0f, W, H, 18), juce::Rectangle<int> (-9, 191, 18, 18));
    EXPECT_EQ (laidOutBounds (0.5f, 0.25f, W, H, 18), juce::Rectangle<int> (191, 41, 18, 18));
    EXPECT_EQ (addedBounds (0.3337f, 0.0f, W, H, 18).getX(), juce::roundToInt (400 * 0.3337f) - 9);
}

TEST (EnvShape, LineEnvelopesMatchTheOracleExactly)
{
    struct Case
    {
        const char* name;
        std::vector<Factor> points;
        std::vector<juce::Point<float>> corners;
        std::vector<std::pair<int, float>> entries;
    };
    // In B, entries 512 and 513 sample x = 199.81 and 200.19, either side of the peak at 200, so
    // both give 0.99903 and no entry reaches 1.
    const std::vector<Case> cases {
        { "A new field", { { 0.0f, 1.0f, true } }, { { 0, 200 }, { 400, 200 } }, { { 0, 0.0f }, { 512, 0.0f }, { 1023, 0.0f } } },
        { "B ramp up and down",
          { { 0.0f, 1.0f, true }, { 0.5f, 0.0f, true } },
          { { 0, 200 }, { 200, 0 }, { 400, 200 } },
          { { 0, 0.00389f }, { 100, 0.19825f }, { 512, 0.99903f }, { 513, 0.99903f }, { 1023, 0.00777f } } },
        { "C single break in the middle",
          { { 0.5f, 0.5f, true } },
          { { 0, 200 }, { 200, 100 }, { 400, 200 } },
          { { 0, 0.00194f }, { 512, 0.49951f }, { 1023, 0.00389f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto table = tableOf (c.points);
        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR (table[(size_t) i], polyline (c.corners, columnX (i)), 1.0e-5f) << "entry " << i;
        // These literals don't go through polyline or columnX, so a mistake in those helpers can't
        // hide one in the renderer.
        for (const auto& [index, expected] : c.entries)
            EXPECT_NEAR (table[(size_t) index], expected, 0.000005f) << "entry " << index;
    }
}

TEST (EnvShape, CurveEnvelopesMatchTheOracleWithinOnePixel)
{
    const float tolerance = 1.0f / (float) H;

    // D: one curve point at the top centre; the quadratic runs from (0,200)
    // over (200,0) to (400,200): x = 400t, y = 200(1 - 2t + 2t^2).
    {
        const auto table = tableOf ({ { 0.5f, 0.0f, false } });
        for (int i = 0; i < 1024; ++i)
        {
            const auto t = columnX (i) / 400.0f;
            ASSERT_NEAR (table[(size_t) i], 1.0f - (1.0f - 2.0f * t + 2.0f * t * t), tolerance) << "entry " << i;
        }
        EXPECT_NEAR (table[510], 0.5f, 0.005f);   // x = 198.6
        EXPECT_NEAR (table[255], 0.375f, 0.005f); // x = 100.0
    }

    // E: two curve points; the first quadratic ends at their midpoint (200,0),
    // so the envelope reaches 1 there and misses both points.
    {
        const auto table = tableOf ({ { 0.25f, 0.0f, false }, { 0.75f, 0.0f, false } });
        for (int i = 0; i < 1024; ++i)
        {
            const auto x = columnX (i);
            const auto t = x <= 200.0f ? x / 200.0f : (x - 200.0f) / 200.0f;
            // At x = 100, t is 0.5 and y is 200 * 0.25 = 50, which gives the 0.75 expected of
            // entry 255.
            const auto y = x <= 200.0f ? 200.0f * (1.0f - t) * (1.0f - t) : 200.0f * t * t;
            ASSERT_NEAR (table[(size_t) i], 1.0f - y / 200.0f, tolerance) << "entry " << i;
        }
        EXPECT_NEAR (table[512], 1.0f, tolerance);
        EXPECT_NEAR (table[255], 0.75f, tolerance);
        EXPECT_LT (table[255], 0.99f); // the point at x = 100 is not on the curve
    }
}

TEST (EnvShape, BreakAtTheLeftEdgeJoinsTheLoopAtItsLevel)
{
    // Unlike the single break in the middle, whose ends stay at 0, a break at x = 0 sets the level
    // of both ends, here 0.5.
    const auto table = tableOf ({ { 0.0f, 0.5f, true }, { 0.5f, 0.0f, true } });
    EXPECT_NEAR (table[0], 0.5f, 0.01f);
    EXPECT_NEAR (table[1023], 0.5f, 0.01f);
}

TEST (EnvShape, EqualCentresKeepTheirOrder)
{
    // Three shapes share centre x = 109, and their y values 10, 90, 50 are in no sorted order, so
    // a tie broken by height would show.
    std::vector<PointShape> shapes { { { 100, 10, 18, 18 }, true }, { { 50, 0, 18, 18 }, true },
                                     { { 100, 90, 18, 18 }, false }, { { 100, 50, 18, 18 }, true } };
    sortByCentre (shapes);
    EXPECT_EQ (shapes[0].bounds.getX(), 50);
    EXPECT_EQ (shapes[1].bounds.getY(), 10);
    EXPECT_EQ (shapes[2].bounds.getY(), 90);
    EXPECT_EQ (shapes[3].bounds.getY(), 50);
}

TEST (EnvShape, DegenerateFieldsAndColumnsGiveZero)
{
    // No height, no width.
    for (const auto& [w, h] : std::vector<std::pair<int, int>> { { 400, 0 }, { 0, 200 }, { 0, 0 } })
    {
        const auto table = tableOf ({ { 0.5f, 0.0f, true } }, w, h);
        for (auto v : table)
            ASSERT_EQ (v, 0.0f);
    }

    // A path that no column meets.
    juce::Path offField;
    offField.startNewSubPath (1000.0f, 10.0f);
    offField.lineTo (1100.0f, 20.0f);
    std::array<float, 1024> table {};
    // Starting from 0.7 proves that the zeros are written by the renderer and not left over.
    table.fill (0.7f);
    renderTable (offField, W, H, table.data(), 1024);
    for (auto v : table)
        ASSERT_EQ (v, 0.0f);
}

TEST (EnvShape, OutsideFactorsAreSanitised)
{
    const auto inf = std::numeric_limits<double>::infinity();
    // Infinities and NaN give 0, even positive infinity, while a finite value is clamped: 1.0e300
    // gives 1 although it doesn't fit in a float.
    const std::vector<std::pair<double, float>> cases { { 0.25, 0.25f }, { -3.0, 0.0f }, { 1.0e300, 1.0f },
                                                        { inf, 0.0f },   { -inf, 0.0f }, { std::nan (""), 0.0f } };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (sanitiseFactor (in), out) << in;
}

TEST (EnvShape, ShiftWrapsRoundTheLoop)
{
    struct Case
    {
        float x, y, d, expectedX, expectedY;
    };
    // x wraps by a whole loop, as in 0.005 - 0.01 = -0.005, which becomes 0.995. y isn't shifted,
    // but 1 comes back as 0.9999 and 0 as 0.00001.
    const Case cases[] {
        { 0.0f, 1.0f, -0.01f, 0.99f, 0.9999f }, { 1.0f, 0.5f, 0.01f, 0.01f, 0.5f },  { 0.5f, 0.0f, 0.01f, 0.51f, 0.00001f },
        { 0.005f, 0.3f, -0.01f, 0.995f, 0.3f }, { 0.995f, 0.3f, 0.01f, 0.005f, 0.3f }, { 0.3f, 0.9999f, -0.01f, 0.29f, 0.9999f },
    };
    for (const auto& c : cases)
    {
        const auto f = shiftFactors (c.x, c.y, c.d);
        EXPECT_NEAR (f.x, c.expectedX, 1.0e-6f) << c.x << " " << c.d;
        EXPECT_FLOAT_EQ (f.y, c.expectedY) << c.y;
    }
}
