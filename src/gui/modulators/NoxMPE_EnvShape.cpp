/*
 * Turns envelope points into a drawable path and then into a table of levels. Factors in 0..1
 * become pixel bounds, buildEnvelopePath joins the points from left to right, and renderTable
 * reads one level per vertical column. The functions keep no state between calls, so the caller
 * must keep the order: sort, build, close, then sample.
 */
#include "gui/modulators/NoxMPE_EnvShape.h"

#include <algorithm>
#include <cmath>

namespace NoxMPE_EnvShape
{
float sanitiseFactor (double value) noexcept
{
    // Comes before the limit because NaN fails both comparisons in jlimit and would pass through
    // it.
    if (! std::isfinite (value))
        return 0.0f;
    return (float) juce::jlimit (0.0, 1.0, value);
}

int pointSizeFor (int fieldHeight) noexcept
{
    return (int) (fieldHeight * 0.09);
}

juce::Rectangle<int> laidOutBounds (float xfactor, float yfactor, int width, int height, int pointSize) noexcept
{
    // The same halving in centreX and centreY gives the exact centre back, also for odd sizes.
    // With width 303 and factor 0.25, 75.75 becomes 75 here but 76 in addedBounds.
    return { (int) ((float) width * xfactor) - pointSize / 2, (int) ((float) height * yfactor) - pointSize / 2,
             pointSize, pointSize };
}

juce::Rectangle<int> addedBounds (float xfactor, float yfactor, int width, int height, int pointSize) noexcept
{
    return { juce::roundToInt ((float) width * xfactor) - pointSize / 2,
             juce::roundToInt ((float) height * yfactor) - pointSize / 2, pointSize, pointSize };
}

juce::Point<float> shiftFactors (float xfactor, float yfactor, float d) noexcept
{
    auto x = xfactor + d;
    // Moving 0.005 by -0.01 gives -0.005, which wraps to 0.995; a result of exactly 0 or 1 does
    // not wrap.
    if (d < 0.0f && x < 0.0f)
        x += 1.0f;
    else if (d > 0.0f && x > 1.0f)
        x -= 1.0f;
    const auto y = juce::jlimit (0.0f, 1.0f, juce::jlimit (0.00001f, 0.9999f, yfactor));
    return { juce::jlimit (0.0f, 1.0f, x), y };
}

static int centreX (const PointShape& p) noexcept { return p.bounds.getX() + p.bounds.getWidth() / 2; }
static int centreY (const PointShape& p) noexcept { return p.bounds.getY() + p.bounds.getHeight() / 2; }

void sortByCentre (std::vector<PointShape>& points)
{
    std::stable_sort (points.begin(), points.end(),
                      [] (const PointShape& a, const PointShape& b) { return centreX (a) < centreX (b); });
}

juce::Path buildEnvelopePath (const std::vector<PointShape>& sortedPoints, int width, int height)
{
    juce::Path path;
    if (sortedPoints.empty())
        return path;

    const auto w = (float) width;
    const auto h = (float) height;
    const auto& first = sortedPoints.front();
    // A first point at least 2 pixels in makes the envelope start at the bottom; one nearer the
    // edge lends its own level. The right edge reuses startY, so the loop's ends meet.
    const bool startsAtZero = first.bounds.getX() >= 2;
    const float startY = startsAtZero ? h : (float) centreY (first);

    path.startNewSubPath (-10.0f, h);
    path.lineTo (startsAtZero ? 0.0f : (float) first.bounds.getX(), startY);

    for (size_t j = 0; j < sortedPoints.size(); ++j)
    {
        const auto& p = sortedPoints[j];
        const auto cx = (float) centreX (p);
        const auto cy = (float) centreY (p);

        if (p.breakflag)
        {
            path.lineTo (cx, cy);
        }
        else if (j + 1 == sortedPoints.size())
        {
            path.quadraticTo (cx, cy, w, startY);
        }
        else
        {
            const auto& next = sortedPoints[j + 1];
            const auto nx = (float) centreX (next);
            const auto ny = (float) centreY (next);
            // A curve point is a control point that the line bends towards: (100, 40) followed by
            // (200, 80) gives a curve ending midway at (150, 60), where the next one starts. A
            // breakflag neighbour is reached exactly.
            if (next.breakflag)
                path.quadraticTo (cx, cy, nx, ny);
            else
                path.quadraticTo (cx, cy, (cx + nx) * 0.5f, (cy + ny) * 0.5f);
        }
    }

    if ((float) centreX (sortedPoints.back()) < w - 2.0f)
        path.lineTo (w, startY);
    path.lineTo (w + 20.0f, h);
    return path;
}

juce::Path closedCopy (const juce::Path& envelopePath)
{
    auto closed = envelopePath;
    closed.closeSubPath();
    return closed;
}

void renderTable (const juce::Path& closedPath, int width, int height, float* destination, int count)
{
    if (destination == nullptr || count <= 0)
        return;

    std::fill (destination, destination + count, 0.0f);
    if (height <= 0 || width <= 0)
        return;

    const auto h = (float) height;
    const auto step = (float) width / (float) (count + 5);

    // Flattened once; every column walks the same segments in path order.
    std::vector<juce::Line<float>> segments;
    for (juce::PathFlatteningIterator it (closedPath, juce::AffineTransform(), 1.0f); it.next();)
        segments.emplace_back (it.x1, it.y1, it.x2, it.y2);

    for (int i = 0; i < count; ++i)
    {
        // Columns stay inside the field: width 1029 and count 1024 give a step of 1 and x from 2
        // to 1025.
        const auto x = (float) (i + 2) * step;
        const juce::Line<float> column (x, 0.0f, x, h);

        float value = 0.0f;
        for (const auto& segment : segments)
        {
            juce::Point<float> crossing;
            if (column.intersects (segment, crossing))
            {
                // Since y grows downwards, a crossing at 50 in a height of 200 gives 0.75. The
                // first hit in path order wins, so the envelope comes before the closing line
                // along the bottom.
                const auto v = 1.0f - crossing.y / h;
                value = std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
                break;
            }
        }
        destination[i] = value;
    }
}
} // namespace NoxMPE_EnvShape
