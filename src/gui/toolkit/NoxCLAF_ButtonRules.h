#pragma once

#include "gui/toolkit/NoxIconOutlines.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing rules every button look-and-feel shares: the outlined rounded frame,
// fitted text and fitted icons, and the fonts they are drawn in.
namespace NoxButtonRules
{
// The frame is built only when w - 1 > 0 and h - 1 > 0.
bool hasFrame (const juce::Component& button) noexcept;

// The rounded rectangle (0.5, 0.5, w - 1, h - 1), corner size 4, with a corner
// rounded only where neither of its edges is connected to a neighbour; empty
// when the button is too small for a frame.
juce::Path roundedFramePath (const juce::Button& button);

// The button's area (0, 0, w, h).
juce::Rectangle<int> fullArea (const juce::Component& button) noexcept;

// An area with a negative width or height clamped to zero size.
juce::Rectangle<float> clampedArea (float x, float y, float w, float h) noexcept;

// The outline fitted into area with its proportions kept, centred, filled in
// the current colour.
void fillFittedIcon (juce::Graphics& g, const juce::Path& outline, juce::Rectangle<float> area);
void fillFittedIcon (juce::Graphics& g, NoxIcons::Icon icon, juce::Rectangle<float> area);

// Where an icon lands when fitted into area (for tests and the gallery).
juce::AffineTransform fittedIconTransform (const juce::Path& outline, juce::Rectangle<float> area);

// One line of text, centred unless told, squeezed down to minimumScale of its
// width before it is cut.
void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float minimumScale,
                     juce::Justification justification = juce::Justification::centred);

// Font of the given height in an embedded face ("SemiBold", "Medium", "Bold").
juce::Font fontOfHeight (const juce::String& typefaceName, float height);
// Font of the given point height in an embedded face.
juce::Font fontOfPointHeight (const juce::String& typefaceName, float pointHeight);
} // namespace NoxButtonRules

namespace NoxButtonRules
{
// What a button's text pass draws: a caption, a filled icon, a stroked icon or
// nothing, in one colour. The looks compute it from the button and then draw
// it, so what a caption says and which font it uses can be read back.
struct Content
{
    enum class Kind
    {
        nothing,
        text,
        icon,
        strokedPath
    };

    Kind kind = Kind::nothing;
    juce::Colour colour;
    // Text.
    juce::String text;
    juce::Font font;
    juce::Rectangle<int> textArea;
    float minimumScale = 1.0f;
    juce::Justification justification = juce::Justification::centred;
    // Icons.
    NoxIcons::Icon icon = NoxIcons::Icon::tick;
    juce::Path path;
    float strokeThickness = 0.0f;
    juce::Rectangle<float> iconArea;
    // Multiplies the colour's alpha while drawing (a disabled caption).
    float opacity = 1.0f;

    static Content makeText (juce::Colour c, const juce::String& t, juce::Font f, juce::Rectangle<int> area,
                             float minScale, juce::Justification j = juce::Justification::centred);
    static Content makeIcon (juce::Colour c, NoxIcons::Icon i, juce::Rectangle<float> area);
    static Content makeStroked (juce::Colour c, const juce::Path& p, float thickness, juce::Rectangle<float> area);
};

void draw (juce::Graphics& g, const Content& content);
} // namespace NoxButtonRules
