#include "gui/toolkit/NoxCLAF_InfoSvgLabel.h"

#include "gui/toolkit/NoxPathShapes.h"

namespace
{
// Adds the outlines of source to dest, each turned to run against the
// direction given by referenceArea's sign, so that under non-zero winding they
// cut holes out of a shape wound the other way.
void addAsHoles (juce::Path& dest, const juce::Path& source, float referenceArea)
{
    NoxPathShapes::addTurnedOutlines (dest, source, 0.5f, ! (referenceArea > 0.0f));
}

juce::Path buildInfoSymbol()
{
    juce::Path disc;
    disc.addEllipse (0.0f, 0.0f, 924.0f, 923.0f);
    const auto discOutlines = NoxPathShapes::flattenOutlines (disc, 0.5f);
    const float discArea = discOutlines.empty() ? 1.0f : (float) NoxPathShapes::signedArea (discOutlines.front());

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
