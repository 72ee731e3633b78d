/*
 * Builds and reworks the paths that looks and icons draw. addTurnedOutlines is the main chain: it
 * flattens a path into point lists, measures each one's turning direction with signedArea and
 * appends it, reversed if needed, to the destination. The other functions build open paths meant
 * for stroking.
 */
#include "gui/toolkit/NoxPathShapes.h"

#include <algorithm>

namespace NoxPathShapes
{
juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (const auto& pt : points)
    {
        if (first)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
        first = false;
    }
    return p;
}

std::vector<Outline> flattenOutlines (const juce::Path& source, float tolerance)
{
    std::vector<Outline> outlines;
    juce::PathFlatteningIterator it (source, juce::AffineTransform(), tolerance);
    bool startNew = true;
    while (it.next())
    {
        if (startNew)
        {
            outlines.emplace_back();
            outlines.back().push_back ({ it.x1, it.y1 });
        }
        outlines.back().push_back ({ it.x2, it.y2 });
        // A closing segment ends the outline, so the next segment opens a new one with its own
        // start point.
        startNew = it.closesSubPath;
    }
    return outlines;
}

double signedArea (const Outline& outline)
{
    double sum = 0.0;
    for (size_t i = 0; i < outline.size(); ++i)
    {
        const auto& a = outline[i];
        // The modulo joins the last point back to the first. The square (0,0), (1,0), (1,1), (0,1)
        // sums to 2 and gives area 1, positive for clockwise on a screen whose y grows downwards.
        const auto& b = outline[(i + 1) % outline.size()];
        sum += (double) a.x * b.y - (double) b.x * a.y;
    }
    return sum * 0.5;
}

void addTurnedOutlines (juce::Path& dest, const juce::Path& source, float tolerance, bool positiveArea)
{
    for (auto& outline : flattenOutlines (source, tolerance))
    {
        // Fewer than three points enclose no area and have no direction to turn.
        if (outline.size() < 3)
            continue;
        if ((signedArea (outline) > 0.0) != positiveArea)
            std::reverse (outline.begin(), outline.end());
        dest.startNewSubPath (outline.front());
        for (size_t i = 1; i < outline.size(); ++i)
            dest.lineTo (outline[i]);
        dest.closeSubPath();
    }
}

juce::Path cornerBrackets (juce::Rectangle<float> box, float a)
{
    const float l = box.getX(), t = box.getY(), r = box.getRight(), b = box.getBottom();
    juce::Path p;
    // Each bracket is its own open sub-path, so a stroke leaves the sides between the corners
    // empty.
    p.startNewSubPath (l, t + a);
    p.lineTo (l, t);
    p.lineTo (l + a, t);
    p.startNewSubPath (l, b - a);
    p.lineTo (l, b);
    p.lineTo (l + a, b);
    p.startNewSubPath (r, t + a);
    p.lineTo (r, t);
    p.lineTo (r - a, t);
    p.startNewSubPath (r, b - a);
    p.lineTo (r, b);
    p.lineTo (r - a, b);
    return p;
}
} // namespace NoxPathShapes
