/*
 * Turns a button's size and a description of its content into JUCE drawing calls. A look builds a
 * Content with one of the factories, may adjust a field such as opacity on the result, and passes
 * it to draw, which switches on the kind and ends in fitted text, a filled icon or a stroked path.
 * Sizes are checked along the way, so a button too small for a frame gets an empty path and an
 * icon without room is skipped. No state is kept between calls.
 */
#include "gui/toolkit/NoxCLAF_ButtonRules.h"

#include "gui/toolkit/NoxCLAF_Base.h"

bool NoxButtonRules::hasFrame (const juce::Component& button) noexcept
{
    // The frame is inset by half a pixel on every side, which takes one pixel off both dimensions,
    // so 2 by 2 is the smallest button that has one.
    return button.getWidth() - 1 > 0 && button.getHeight() - 1 > 0;
}

juce::Path NoxButtonRules::roundedFramePath (const juce::Button& button)
{
    juce::Path p;
    if (! hasFrame (button))
        return p;

    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    // Half-pixel offsets let a one-pixel stroke cover whole pixels: a 60 by 20 button gets edges
    // at 0.5 and 59.5 across, 0.5 and 19.5 down. The flags run top left, top right, bottom left,
    // bottom right, so a button connected only on its left loses both left curves.
    p.addRoundedRectangle (0.5f, 0.5f, (float) button.getWidth() - 1.0f, (float) button.getHeight() - 1.0f, 4.0f, 4.0f,
                           ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    return p;
}

juce::Rectangle<int> NoxButtonRules::fullArea (const juce::Component& button) noexcept
{
    return { 0, 0, button.getWidth(), button.getHeight() };
}

juce::Rectangle<float> NoxButtonRules::clampedArea (float x, float y, float w, float h) noexcept
{
    // Only the size is clamped and the position stays, so a margin larger than the button leaves
    // an empty area, which the icon drawing skips.
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

juce::AffineTransform NoxButtonRules::fittedIconTransform (const juce::Path& outline, juce::Rectangle<float> area)
{
    return outline.getTransformToScaleToFit (area, true, juce::Justification::centred);
}

void NoxButtonRules::fillFittedIcon (juce::Graphics& g, const juce::Path& outline, juce::Rectangle<float> area)
{
    // With nothing to fit, JUCE hands back the identity transform, which would paint the outline
    // at its own size and place.
    if (area.isEmpty() || outline.isEmpty())
        return;
    g.fillPath (outline, fittedIconTransform (outline, area));
}

void NoxButtonRules::fillFittedIcon (juce::Graphics& g, NoxIcons::Icon icon, juce::Rectangle<float> area)
{
    fillFittedIcon (g, NoxIcons::get (icon), area);
}

void NoxButtonRules::drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                     float minimumScale, juce::Justification justification)
{
    g.drawFittedText (text, area, justification, 1, minimumScale);
}

juce::Font NoxButtonRules::fontOfHeight (const juce::String& typefaceName, float height)
{
    // This is JUCE's own font height, ascent plus descent, while fontOfPointHeight converts from
    // points, so the same number gives different text sizes in the two.
    return juce::Font (typefaceName, height, juce::Font::bold);
}

juce::Font NoxButtonRules::fontOfPointHeight (const juce::String& typefaceName, float pointHeight)
{
    return NoxCLAF_Base::fontWithPointHeight (typefaceName, pointHeight);
}

NoxButtonRules::Content NoxButtonRules::Content::makeText (juce::Colour c, const juce::String& t, juce::Font f,
                                                           juce::Rectangle<int> area, float minScale,
                                                           juce::Justification j)
{
    // Fields belonging to the other kinds keep their defaults, and opacity stays at 1 until the
    // caller lowers it.
    Content content;
    content.kind = Kind::text;
    content.colour = c;
    content.text = t;
    content.font = f;
    content.textArea = area;
    content.minimumScale = minScale;
    content.justification = j;
    return content;
}

NoxButtonRules::Content NoxButtonRules::Content::makeIcon (juce::Colour c, NoxIcons::Icon i, juce::Rectangle<float> area)
{
    Content content;
    content.kind = Kind::icon;
    content.colour = c;
    content.icon = i;
    content.iconArea = area;
    return content;
}

NoxButtonRules::Content NoxButtonRules::Content::makeStroked (juce::Colour c, const juce::Path& p, float thickness,
                                                              juce::Rectangle<float> area)
{
    Content content;
    content.kind = Kind::strokedPath;
    content.colour = c;
    content.path = p;
    content.strokeThickness = thickness;
    content.iconArea = area;
    return content;
}

void NoxButtonRules::draw (juce::Graphics& g, const Content& content)
{
    switch (content.kind)
    {
        case Content::Kind::nothing: return;
        case Content::Kind::text:
            g.setColour (content.colour);
            // setOpacity sets the alpha of the colour just chosen, so it has to follow setColour.
            // At 1 it is skipped and the colour's own alpha stands.
            if (content.opacity < 1.0f)
                g.setOpacity (content.opacity);
            g.setFont (content.font);
            drawFittedText (g, content.text, content.textArea, content.minimumScale, content.justification);
            return;
        case Content::Kind::icon:
            g.setColour (content.colour);
            fillFittedIcon (g, content.icon, content.iconArea);
            return;
        case Content::Kind::strokedPath:
        {
            if (content.iconArea.isEmpty() || content.path.isEmpty())
                return;
            auto p = content.path;
            // The copy is scaled before it is stroked, which keeps the line thickness in pixels
            // whatever the scale. The stroke is centred on the outline, so it reaches about half
            // its thickness beyond iconArea.
            p.applyTransform (fittedIconTransform (p, content.iconArea));
            g.setColour (content.colour);
            g.strokePath (p, juce::PathStrokeType (content.strokeThickness, juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));
            return;
        }
    }
}
