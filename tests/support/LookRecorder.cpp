/*
 * Forwards each drawing call to JUCE's software renderer, so the image is still painted, while
 * recording every glyph passed to drawGlyph with its font and current fill colour.
 */
#include "support/LookRecorder.h"

namespace nox::test
{
RecordingRenderer::RecordingRenderer (const juce::Image& target) : juce::LowLevelGraphicsSoftwareRenderer (target) {}

RecordingRenderer::~RecordingRenderer() = default;

void RecordingRenderer::setFill (const juce::FillType& fill)
{
    currentColour = fill.colour;
    juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
}

void RecordingRenderer::saveState()
{
    // Kept in step with the base class's state stack: red, save, blue, restore gives red again.
    savedColours.push_back (currentColour);
    juce::LowLevelGraphicsSoftwareRenderer::saveState();
}

void RecordingRenderer::restoreState()
{
    if (! savedColours.empty())
    {
        currentColour = savedColours.back();
        savedColours.pop_back();
    }
    juce::LowLevelGraphicsSoftwareRenderer::restoreState();
}

void RecordingRenderer::drawGlyph (int glyphNumber, const juce::AffineTransform& t)
{
    // The transform is not recorded, so entries tell drawing order but not position.
    glyphs.push_back ({ glyphNumber, getFont(), currentColour });
    juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
}
} // namespace nox::test
