/*
 * Supplies the shared look: the embedded typefaces and the drawing of bubbles, alert windows,
 * popup menus, title bars, call-outs and the lasso, plus the button class used in title bars.
 * Fonts here carry a short name such as "Medium" instead of a real family name; getTypefaceForFont
 * maps that name to a face that is built on first use. createAlertWindow sets up a window that
 * drawAlertBox later paints. createDocumentWindowButton makes the title-bar buttons, which
 * positionDocumentWindowButtons places and which paint themselves.
 */
#include "gui/toolkit/NoxCLAF_Base.h"

#include "NoxBinaryData.h"

namespace
{
juce::Typeface::Ptr makeFace (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// Each face is built once, on first use; function-local statics make that safe
// from any thread.
juce::Typeface::Ptr thinFace()
{
    static const juce::Typeface::Ptr face = makeFace (NoxBinaryData::Exo2Thin_ttf, NoxBinaryData::Exo2Thin_ttfSize);
    return face;
}
juce::Typeface::Ptr lightFace()
{
    static const juce::Typeface::Ptr face = makeFace (NoxBinaryData::Exo2Light_ttf, NoxBinaryData::Exo2Light_ttfSize);
    return face;
}
juce::Typeface::Ptr regularFace()
{
    static const juce::Typeface::Ptr face = makeFace (NoxBinaryData::Exo2Regular_ttf, NoxBinaryData::Exo2Regular_ttfSize);
    return face;
}
juce::Typeface::Ptr mediumFace()
{
    static const juce::Typeface::Ptr face = makeFace (NoxBinaryData::Exo2Medium_ttf, NoxBinaryData::Exo2Medium_ttfSize);
    return face;
}
juce::Typeface::Ptr semiBoldFace()
{
    static const juce::Typeface::Ptr face = makeFace (NoxBinaryData::Exo2SemiBold_ttf, NoxBinaryData::Exo2SemiBold_ttfSize);
    return face;
}
juce::Typeface::Ptr boldFace()
{
    static const juce::Typeface::Ptr face = makeFace (NoxBinaryData::Exo2Bold_ttf, NoxBinaryData::Exo2Bold_ttfSize);
    return face;
}
juce::Typeface::Ptr blackFace()
{
    static const juce::Typeface::Ptr face = makeFace (NoxBinaryData::Exo2Black_ttf, NoxBinaryData::Exo2Black_ttfSize);
    return face;
}

// getTypefaceForName searches this list, so a new face needs an entry here as well as a case in
// getTypefaceName and in getEmbeddedTypeface.
constexpr NoxCLAF_Base::EmbeddedFace allFaces[] = {
    NoxCLAF_Base::EmbeddedFace::thin,     NoxCLAF_Base::EmbeddedFace::light, NoxCLAF_Base::EmbeddedFace::regular,
    NoxCLAF_Base::EmbeddedFace::medium,   NoxCLAF_Base::EmbeddedFace::semiBold,
    NoxCLAF_Base::EmbeddedFace::bold,     NoxCLAF_Base::EmbeddedFace::black,
};
} // namespace

//==============================================================================
NoxCLAF_Base::NoxCLAF_Base() = default;

// These strings are the names fonts must be created with; changing one breaks the literals such as
// "Medium" and "Bold" used further down, which would then fall back to the medium face.
const char* NoxCLAF_Base::getTypefaceName (EmbeddedFace face) noexcept
{
    switch (face)
    {
        case EmbeddedFace::thin: return "Thin";
        case EmbeddedFace::light: return "Light";
        case EmbeddedFace::regular: return "Regular";
        case EmbeddedFace::medium: return "Medium";
        case EmbeddedFace::semiBold: return "SemiBold";
        case EmbeddedFace::bold: return "Bold";
        case EmbeddedFace::black: return "Black";
    }
    return "Medium";
}

juce::Typeface::Ptr NoxCLAF_Base::getEmbeddedTypeface (EmbeddedFace face)
{
    switch (face)
    {
        case EmbeddedFace::thin: return thinFace();
        case EmbeddedFace::light: return lightFace();
        case EmbeddedFace::regular: return regularFace();
        case EmbeddedFace::medium: return mediumFace();
        case EmbeddedFace::semiBold: return semiBoldFace();
        case EmbeddedFace::bold: return boldFace();
        case EmbeddedFace::black: return blackFace();
    }
    return mediumFace();
}

// The match is exact and case-sensitive, so "Bold" finds the bold face while "bold" or an ordinary
// family name gets the medium one.
juce::Typeface::Ptr NoxCLAF_Base::getTypefaceForName (const juce::String& typefaceName)
{
    for (auto face : allFaces)
        if (typefaceName == getTypefaceName (face))
            return getEmbeddedTypeface (face);
    return mediumFace();
}

// withPointHeight replaces the height of 1. The bold flag does not pick the face, because
// getTypefaceForFont looks at the name alone.
juce::Font NoxCLAF_Base::fontWithPointHeight (const juce::String& typefaceName, float pointHeight)
{
    return juce::Font (typefaceName, 1.0f, juce::Font::bold).withPointHeight (pointHeight);
}

// JUCE asks the default look-and-feel to resolve a Font, so the short names take effect only while
// a look with this override is the default.
juce::Typeface::Ptr NoxCLAF_Base::getTypefaceForFont (const juce::Font& font)
{
    return getTypefaceForName (font.getTypefaceName());
}

// The constructor does not call this, so a look has these colours only after a caller asks for
// them. The menu background and text repeat palette entries 15 and 16 as literals, so a change
// there has to be made here too.
void NoxCLAF_Base::applyEditorColours()
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffefe1cd));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffefe1cd));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1d4443));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffefe1cd));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xfff1e6d5));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff426362));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xffefe1cd));
}

//==============================================================================
void NoxCLAF_Base::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                               const juce::Rectangle<float>& body)
{
    const auto area = body.reduced (0.5f);
    juce::Path p;
    // The body is also the maximum area and the corner and arrow sizes are 0, so the path is a
    // plain rectangle with no room for an arrow towards tip.
    p.addBubble (area, area, tip, 0.0f, 0.0f);

    g.setColour (juce::Colour (0x1c000000));
    g.fillPath (p);
    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    // 5% of the height but at least 1 pixel, so a body 40 high gets a 2 pixel outline.
    g.strokePath (p, juce::PathStrokeType (juce::jmax (1.0f, body.getHeight() * 0.05f)));
}

//==============================================================================
juce::AlertWindow* NoxCLAF_Base::createAlertWindow (const juce::String& title, const juce::String& message,
                                                    const juce::String& button1, const juce::String& button2,
                                                    const juce::String& button3, juce::MessageBoxIconType iconType,
                                                    int numButtons, juce::Component* associatedComponent)
{
    // The window is created with new and handed over to the caller, which becomes responsible for
    // its deletion.
    auto* aw = new juce::AlertWindow (title, message, iconType, associatedComponent);
    aw->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    aw->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));

    if (numButtons == 1)
    {
        // A lone button answers both Escape and Return, and its result is 0.
        aw->addButton (button1, 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
        return aw;
    }

    // The first letter of each label becomes its shortcut, so "Yes" and "No" answer to y and n.
    // When both start with the same letter, as "Save" and "Skip" do, button 1 keeps it and button
    // 2 gets none.
    const juce::KeyPress button1ShortCut ((int) juce::CharacterFunctions::toLowerCase (button1[0]), 0, 0);
    juce::KeyPress button2ShortCut ((int) juce::CharacterFunctions::toLowerCase (button2[0]), 0, 0);
    if (button1ShortCut == button2ShortCut)
        button2ShortCut = juce::KeyPress();

    // The last button returns 0 and takes Escape, while button 1 returns 1. Return is bound to
    // button 1 when there are two buttons and to none when there are three. Counts other than 1, 2
    // or 3 leave the window without buttons.
    if (numButtons == 2)
    {
        aw->addButton (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), button1ShortCut);
        aw->addButton (button2, 0, juce::KeyPress (juce::KeyPress::escapeKey), button2ShortCut);
    }
    else if (numButtons == 3)
    {
        aw->addButton (button1, 1, button1ShortCut);
        aw->addButton (button2, 2, button2ShortCut);
        aw->addButton (button3, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }
    return aw;
}

void NoxCLAF_Base::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                 juce::TextLayout& textLayout)
{
    const int w = alert.getWidth();
    const int h = alert.getHeight();

    g.fillAll (juce::Colour (0xff000000));
    // Both ends have the same y, so the gradient runs left to right. It ends at 1.2 times the
    // width, so the right edge is only about 83% of the way to the second colour.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d4443), 0.0f, (float) (h / 2),
                                             juce::Colour (0xff315554), (float) (int) ((float) w * 1.2f), (float) (h / 2),
                                             false));
    g.fillRect (0, 0, w, h);

    int textIndent = 0;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        // h = 100 gives 120 and h = 200 stops at 130. Extra components or more than two buttons
        // also hold the icon to the text height plus 50, so 40 pixels of text allow at most 90.
        int iconSize = juce::jmin (h + 20, 130);
        if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
            iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

        // A tenth of the icon hangs over the top and left edges: size 130 starts at -13, -13.
        const juce::Rectangle<int> iconRect (-iconSize / 10, -iconSize / 10, iconSize, iconSize);
        juce::Path icon;
        char character = 'i';
        juce::uint32 colour = 0x605555ff;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            character = '!';
            colour = 0x55ff5555;
            icon.addTriangle ((float) iconRect.getX() + (float) iconRect.getWidth() * 0.5f, (float) iconRect.getY(),
                              (float) iconRect.getRight(), (float) iconRect.getBottom(),
                              (float) iconRect.getX(), (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            if (alert.getAlertType() == juce::MessageBoxIconType::QuestionIcon)
            {
                character = '?';
                colour = 0x40b69900;
            }
            icon.addEllipse (iconRect.toFloat());
        }

        juce::GlyphArrangement ga;
        ga.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                          juce::String::charToString ((juce::juce_wchar) (juce::uint8) character),
                          (float) iconRect.getX(), (float) iconRect.getY(),
                          (float) iconRect.getWidth(), (float) iconRect.getHeight(),
                          juce::Justification::centred, false);
        // The character joins the same path as the shape, and even-odd filling turns the overlap
        // into a hole through which the gradient shows.
        ga.createPath (icon);
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);
        textIndent = 80;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> (textArea.getX() + textIndent, textArea.getY(),
                                              textArea.getWidth() - textIndent, textArea.getHeight())
                            .toFloat());
}

int NoxCLAF_Base::getAlertBoxWindowFlags() { return alertWindowFlags; }
int NoxCLAF_Base::getAlertWindowButtonHeight() { return alertButtonHeight; }
juce::Font NoxCLAF_Base::getAlertWindowTitleFont() { return fontWithPointHeight ("Medium", 28.0f * 0.58f); }
juce::Font NoxCLAF_Base::getAlertWindowMessageFont() { return fontWithPointHeight ("Medium", 28.0f * 0.57f); }
juce::Font NoxCLAF_Base::getAlertWindowFont() { return fontWithPointHeight ("Medium", 28.0f * 0.4f); }

//==============================================================================
void NoxCLAF_Base::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font NoxCLAF_Base::getSliderPopupFont (juce::Slider& slider)
{
    return juce::Font ("Bold", (float) juce::roundToInt ((float) slider.getHeight() * 0.28f), juce::Font::bold);
}

//==============================================================================
void NoxCLAF_Base::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                               int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                               bool drawTitleTextOnLeft)
{
    if (w * h == 0)
        return;

    const bool isActive = window.isActiveWindow();
    g.setColour (getCurrentColourScheme().getUIColour (ColourScheme::widgetBackground));
    g.fillAll();

    if (icon != nullptr && icon->getHeight() > 0)
    {
        // The icon sits where the framework would put it beside a left-aligned
        // or centred title.
        const juce::Font measure ((float) h * 0.65f, juce::Font::plain);
        int textW = measure.getStringWidth (window.getName());
        const int iconH = (int) measure.getHeight();
        // Scales the width by the icon's aspect ratio and adds 4 pixels: a 64 x 32 image with
        // iconH = 19 gives 38 + 4 = 42. Multiplying first keeps the integer division from losing
        // the ratio.
        const int iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
        textW = juce::jmin (titleSpaceW, textW + iconW);
        int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);
        // Pulls the block back so that its right end stays inside the title space.
        if (textX + textW > titleSpaceX + titleSpaceW)
            textX = titleSpaceX + titleSpaceW - textW;

        g.setOpacity (isActive ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
    }

    // An explicit colour on the window or on this look wins over the colour scheme's default text
    // colour.
    if (window.isColourSpecified (juce::DocumentWindow::textColourId) || isColourSpecified (juce::DocumentWindow::textColourId))
        g.setColour (window.findColour (juce::DocumentWindow::textColourId));
    else
        g.setColour (getCurrentColourScheme().getUIColour (ColourScheme::defaultText));

    const int textH = juce::jmax (0, h - 1);
    // The title gets the middle 40% of the bar, so w = 500 leaves 200 pixels, and longer text ends
    // in an ellipsis. titleSpaceX and titleSpaceW position the icon only.
    const int margin = (int) ((float) w * 0.3f);
    g.setFont (juce::Font ("Medium", (float) textH * 0.75f, juce::Font::bold));
    g.drawText (window.getName(), margin, 0, juce::jmax (0, w - 2 * margin), textH, juce::Justification::centred, true);
}

// The shapes need only the right proportions, because paintButton scales them to fit. An unknown
// type gives nullptr, and the caller owns the button returned.
juce::Button* NoxCLAF_Base::createDocumentWindowButton (int buttonType)
{
    constexpr float thickness = 0.15f;
    juce::Path shape;

    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, thickness);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, thickness);
        return new LookAndFeel_V4_DocumentWindowButton ("close", juce::Colour (0xffd83473), shape, shape);
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
        return new LookAndFeel_V4_DocumentWindowButton ("minimise", juce::Colour (0xffaa8811), shape, shape);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, thickness);
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);

        // Drawn on a 100-unit grid, unlike the unit-square plus sign; this works because each
        // shape is scaled by its own bounds. It shows while the button is toggled on.
        juce::Path fullscreen;
        fullscreen.startNewSubPath (45.0f, 100.0f);
        fullscreen.lineTo (0.0f, 100.0f);
        fullscreen.lineTo (0.0f, 0.0f);
        fullscreen.lineTo (100.0f, 0.0f);
        fullscreen.lineTo (100.0f, 45.0f);
        fullscreen.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        // Replaces the open outline with its stroked form, since paintButton fills shapes and does
        // not stroke them.
        juce::PathStrokeType (30.0f).createStrokedPath (fullscreen, fullscreen);
        return new LookAndFeel_V4_DocumentWindowButton ("maximise", juce::Colour (0xff0a830a), shape, fullscreen);
    }

    return nullptr;
}

void NoxCLAF_Base::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                                  int titleBarH, juce::Button* minimiseButton,
                                                  juce::Button* maximiseButton, juce::Button* closeButton, bool)
{
    // The plug-in's windows always keep their buttons at the right end.
    const int h = juce::jmin (titleBarH, titleBarH - titleBarY);
    const int buttonW = (int) ((float) h * 1.2f);
    int x = titleBarX + titleBarW - buttonW;

    // Placed from right to left, and a missing button leaves no gap. With titleBarX = 0, width 400
    // and titleBarY = 4 in a bar 30 high, h is 26 and buttonW 31, so three buttons start at 369,
    // 338 and 307.
    for (auto* b : { closeButton, maximiseButton, minimiseButton })
    {
        if (b == nullptr)
            continue;
        b->setBounds (x, titleBarY, buttonW, h);
        x -= buttonW;
    }
}

//==============================================================================
void NoxCLAF_Base::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                             juce::Image& cachedImage)
{
    // The shadow is drawn once into the caller's image and reused for as long as that stays set.
    // The size check is there because an image needs at least one pixel each way.
    if (cachedImage.isNull() && box.getWidth() > 0 && box.getHeight() > 0)
    {
        cachedImage = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics g2 (cachedImage);
        juce::DropShadow (juce::Colour (0xff000000), 8, { 0, 2 }).drawForPath (g2, path);
    }

    if (cachedImage.isValid())
    {
        // drawImageAt uses the opacity of the current colour, so an opaque one is set first.
        g.setColour (juce::Colours::black);
        g.drawImageAt (cachedImage, 0, 0);
    }

    g.setColour (box.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (path);
    g.setColour (box.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (path, juce::PathStrokeType (2.5f));
}

void NoxCLAF_Base::drawLasso (juce::Graphics& g, juce::Component& lassoComp)
{
    g.fillAll (juce::Colour (0xff9acd32));
    g.setColour (lassoComp.findColour (0x1000441 /* lasso outline */));
    g.drawRect (lassoComp.getLocalBounds(), 1);
}

//==============================================================================
LookAndFeel_V4_DocumentWindowButton::LookAndFeel_V4_DocumentWindowButton (const juce::String& name, juce::Colour c,
                                                                          const juce::Path& normal,
                                                                          const juce::Path& toggled)
    : juce::Button (name), colour (c), normalShape (normal), toggledShape (toggled)
{
}

// Fills with the title bar's own background, then draws a coloured disc, and adds the symbol only
// while highlighted. Sizes derive from the height, so the disc stays round in a wide button.
void LookAndFeel_V4_DocumentWindowButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                                       bool shouldDrawButtonAsDown)
{
    // This grey remains when there is no enclosing ResizableWindow or its look is not a
    // LookAndFeel_V4.
    juce::Colour background (0xff808080);
    if (auto* rw = findParentComponentOfClass<juce::ResizableWindow>())
        if (auto* lf = dynamic_cast<juce::LookAndFeel_V4*> (&rw->getLookAndFeel()))
            background = lf->getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground);
    g.fillAll (background);

    g.setColour ((! isEnabled() || shouldDrawButtonAsDown) ? colour.withAlpha ((juce::uint8) 0x99) : colour);

    const int w = getWidth();
    const int h = getHeight();
    const float fh = (float) h;
    // Centres a square of side h: w = 36 and h = 30 give left = 3, a disc 16.2 across and a symbol
    // area of 9.
    const float left = (float) ((w - h) / 2);

    const float discInset = 0.23f * fh;
    const float discSide = juce::jmax (0.0f, fh - 2.0f * discInset);
    g.fillEllipse (left + discInset, discInset, discSide, discSide);

    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (juce::Colour ((juce::uint8) ((float) colour.getRed() * 0.4f),
                                   (juce::uint8) ((float) colour.getGreen() * 0.4f),
                                   (juce::uint8) ((float) colour.getBlue() * 0.4f),
                                   colour.getAlpha()));
        const auto& shape = getToggleState() ? toggledShape : normalShape;
        const float symbolInset = 0.35f * fh;
        const float symbolSide = juce::jmax (0.0f, fh - 2.0f * symbolInset);
        const juce::Rectangle<float> area (left + symbolInset, symbolInset, symbolSide, symbolSide);
        // Scaling to fit divides by the shape's size, so empty shapes and areas are skipped.
        if (! shape.isEmpty() && ! area.isEmpty())
            g.fillPath (shape, shape.getTransformToScaleToFit (area, true));
    }
}
