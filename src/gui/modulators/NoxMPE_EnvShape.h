#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The geometry of a drawn envelope, kept free of components so the drawing and
// the table the engine plays can be checked on their own.
namespace NoxMPE_EnvShape
{
// One point as the field lays it out: its bounds in field pixels and its kind.
struct PointShape
{
    juce::Rectangle<int> bounds;
    bool breakflag = true;
};

// A point factor read from outside (state, preset, clipboard): non-finite
// values become 0 and everything else is kept inside the field.
float sanitiseFactor (double value) noexcept;

int pointSizeFor (int fieldHeight) noexcept;

// Bounds of a laid-out point (truncating), and of a point just added by mouse
// (rounding).
juce::Rectangle<int> laidOutBounds (float xfactor, float yfactor, int width, int height, int pointSize) noexcept;
juce::Rectangle<int> addedBounds (float xfactor, float yfactor, int width, int height, int pointSize) noexcept;

// Orders points by their centre x; equal centres keep their order.
void sortByCentre (std::vector<PointShape>& points);

// One point moved sideways by d (the edit arrows use -0.01 and +0.01): it wraps
// round the loop in the direction of the move and its level is kept just
// inside the field.
juce::Point<float> shiftFactors (float xfactor, float yfactor, float d) noexcept;

// The envelope as drawn: points must already be sorted by centre x and the
// list must not be empty.
juce::Path buildEnvelopePath (const std::vector<PointShape>& sortedPoints, int width, int height);

// The drawn envelope with its sub-path closed, as it is sampled.
juce::Path closedCopy (const juce::Path& envelopePath);

// Samples the closed envelope into count values in 0..1. A column that meets
// no segment, and a field without height, give 0.
void renderTable (const juce::Path& closedPath, int width, int height, float* destination, int count);
} // namespace NoxMPE_EnvShape
