#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <vector>

// Path pieces the looks and the icon outlines build their shapes from.
namespace NoxPathShapes
{
using Outline = std::vector<juce::Point<float>>;

// An open path through the points in order.
juce::Path polyline (std::initializer_list<juce::Point<float>> points);

// The path's sub-paths flattened to straight segments within the tolerance,
// one outline each (its start point first).
std::vector<Outline> flattenOutlines (const juce::Path& source, float tolerance);

// The outline's area by the shoelace sum; its sign is its turning direction.
double signedArea (const Outline& outline);

// Adds the flattened outlines of source (those of three points or more) to
// dest as closed sub-paths, each turned so that its signed area is positive
// or not as asked: under non-zero winding outlines turning one way add up and
// outlines turning the other way cut holes.
void addTurnedOutlines (juce::Path& dest, const juce::Path& source, float tolerance, bool positiveArea);

// Four corner brackets inside the box, each an L whose arms are arm long.
juce::Path cornerBrackets (juce::Rectangle<float> box, float arm);
} // namespace NoxPathShapes
