#include "gui/toolkit/NoxCLAF_InfoSvgLabel.h"

#include <algorithm>
#include <vector>

namespace
{
using Polygon = std::vector<juce::Point<float>>;

// Splits a path into flattened closed outlines.
std::vector<Polygon> flatten (const juce::Path& source)
{
    std::vector<Polygon> outlines;
    juce::PathFlatteningIterator it (source, juce::AffineTransform(), 0.5f);
    bool startNew = true;
    while (it.next())
    {
        if (startNew)
        {
            outlines.emplace_back();
            outlines.back().push_back ({ it.x1, it.y1 });
        }
        outlines.back().push_back ({ it.x2, it.y2 });
        startNew = it.closesSubPath;
    }
    return outlines;
}

float signedArea (const Polygon& p)
{
    double sum = 0.0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        sum += (double) a.x * b.y - (double) b.x * a.y;
    }
    return (float) (sum * 0.5);
}

// Adds the outlines of source to dest, each turned to run against the
// direction given by referenceArea's sign, so that under non-zero winding they
// cut holes out of a shape wound the other way.
void addAsHoles (juce::Path& dest, const juce::Path& source, float referenceArea)
{
    for (auto outline : flatten (source))
    {
        if (outline.size() < 3)
            continue;
        if ((signedArea (outline) > 0.0f) == (referenceArea > 0.0f))
            std::reverse (outline.begin(), outline.end());
        dest.startNewSubPath (outline.front());
        for (size_t i = 1; i < outline.size(); ++i)
            dest.lineTo (outline[i]);
        dest.closeSubPath();
    }
}

juce::Path buildInfoSymbol()
{
    juce::Path disc;
    disc.addEllipse (0.0f, 0.0f, 924.0f, 923.0f);
    const auto discOutlines = flatten (disc);
    const float discArea = discOutlines.empty() ? 1.0f : signedArea (discOutlines.front());

    juce::Path dot;
    dot.addEllipse (530.0f - 72.0f, 235.0f - 72.0f, 144.0f, 144.0f);

    // The stem leans like an italic letter and ends in a foot curling up to the
    // right.
    juce::Path stemLine;
    stemLine.startNewSubPath (505.0f, 385.0f);
    stemLine.lineTo (440.0f, 640.0f);
    stemLine.cubicTo (424.0f, 704.0f, 476.0f, 742.0f, 580.0f, 660.0f);
    juce::Path stem;
    juce::PathStrokeType (100.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt).createStrokedPath (stem, stemLine);

    juce::Path symbol (disc);
    symbol.setUsingNonZeroWinding (true);
    addAsHoles (symbol, dot, discArea);
    addAsHoles (symbol, stem, discArea);
    return symbol;
}
} // namespace

const juce::Path& NoxCLAF_InfoSvgLabel::getInfoSymbolPath()
{
    static const juce::Path symbol = buildInfoSymbol();
    return symbol;
}

void NoxCLAF_InfoSvgLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto area = label.getLocalBounds().toFloat();
    if (area.isEmpty())
        return;

    const auto& symbol = getInfoSymbolPath();
    g.setColour (juce::Colour (symbolColour));
    g.fillPath (symbol, symbol.getTransformToScaleToFit (area, true, juce::Justification::centred));
}
