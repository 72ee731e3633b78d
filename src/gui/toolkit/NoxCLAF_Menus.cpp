/*
 * Paints the combo boxes of three flat looks and, for two of them, the items of the popup menu.
 * Each look places the box's label in positionComboBoxText; JUCE passes the space right of that
 * label to drawComboBox as the button area, so the label bounds also decide where the arrows go
 * and how large they are. The two item painters differ in the ItemStyle they hand to drawItem,
 * which paints a row in a fixed order: highlight, icon or tick, sub-menu arrow, text, shortcut.
 * Nothing is remembered between calls.
 */
#include "gui/toolkit/NoxCLAF_Menus.h"

namespace
{
// Bounds and font are applied on every call, the other two settings only when they differ. The
// scale of 0.1 lets a long entry be squeezed to a tenth of its normal width before it is cut with
// an ellipsis.
void placeLabel (juce::Label& label, juce::Rectangle<int> bounds, const juce::Font& font,
                 juce::Justification justification)
{
    label.setBounds (bounds);
    label.setFont (font);
    if (label.getJustificationType() != justification)
        label.setJustificationType (justification);
    if (label.getMinimumHorizontalScale() != 0.1f)
        label.setMinimumHorizontalScale (0.1f);
}

void drawArrows (juce::Graphics& g, juce::ComboBox& box, int buttonX, int buttonY, int buttonW, int buttonH,
                 float arrowX)
{
    g.setColour (NoxCLAF_FlatMenu::arrowColourFor (box));
    g.fillPath (NoxCLAF_FlatMenu::arrowsFor ({ buttonX, buttonY, buttonW, buttonH }, arrowX));
}

// What the two item painters share: the colours are looked up in the given
// look-and-feels, the font and the icon column width are the painter's own.
struct ItemStyle
{
    juce::LookAndFeel& separatorAndHighlight;
    juce::LookAndFeel& text;
    juce::Font font;
    bool fontMayFillItemHeight; // else at most the item height / 1.2
    bool limitIconColumnToWidth;
    bool drawSubMenuArrowAndShortcut;
};

// self supplies the tick shape and the popup font that sizes the sub-menu arrow. The row is used
// up from its edges inward, so each removeFrom call decides how much room the text has left.
void drawItem (juce::LookAndFeel& self, juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
               bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
               const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour,
               ItemStyle style)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Centres a line one unit high: in a row 21 high, 21 * 0.5 - 0.5 = 10 units are skipped
        // above it.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (style.separatorAndHighlight.findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
        g.fillRect (r.removeFromTop (juce::jmin (1, r.getHeight())));
        return;
    }

    const auto colour = textColour != nullptr ? *textColour : style.text.findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);
    // An inactive item gets no highlight fill, only its text colour at half alpha. The colour set
    // last here stays in use for the tick, the arrow, the text and the shortcut.
    if (isHighlighted && isActive)
    {
        g.setColour (style.separatorAndHighlight.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (style.separatorAndHighlight.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = style.font;
    // The limit comes from the row after its one-unit inset. An item 12 high leaves 10: a filling
    // font may be 10 high, the other at most 10 / 1.2 = 8.33, so a request for 9 is reduced.
    const float maxFontHeight = style.fontMayFillItemHeight ? (float) r.getHeight() : (float) r.getHeight() / 1.2f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    const int columnWidth = style.limitIconColumnToWidth ? juce::jmin (r.getWidth(), (int) maxFontHeight)
                                                         : juce::roundToInt (maxFontHeight);
    // The column is taken off even without an icon or tick, so item texts stay aligned either way.
    const auto iconArea = r.removeFromLeft (columnWidth).toFloat();
    if (icon != nullptr)
    {
        // An icon takes the place of the tick, and onlyReduceInSize keeps a small icon at its own
        // size.
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tick = self.getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
    }

    if (style.drawSubMenuArrowAndShortcut && hasSubMenu)
    {
        const float arrowH = 0.6f * self.getPopupMenuFont().getAscent();
        // Taking the strip off r keeps the text clear of the arrow. halfH is the y of the row's
        // centre, not a height. With arrowH 10 the tip lies at (x + 6, halfH) and the ends at
        // halfH - 5 and halfH + 5.
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();
        juce::Path arrow;
        arrow.startNewSubPath (x, halfH - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.6f, halfH);
        arrow.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (style.drawSubMenuArrowAndShortcut && shortcutKeyText.isNotEmpty())
    {
        // Starts from the already limited font, so the shortcut keeps three quarters of the item
        // text's height: 20 gives 15.
        auto small = font;
        small.setHeight (small.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}
} // namespace

//==============================================================================
juce::Rectangle<int> NoxCLAF_FlatMenu::labelBoundsFor (int w, int h) noexcept
{
    // A box 100 wide gives a label from x = 2 to 77; the 23 units to its right become the button
    // area for the arrows.
    return { 2, 0, w - juce::roundToInt (0.25f * (float) w), h };
}

juce::Path NoxCLAF_FlatMenu::arrowsFor (juce::Rectangle<int> arrowArea, float arrowX)
{
    const auto bx = (float) arrowArea.getX(), by = (float) arrowArea.getY();
    const auto bw = (float) arrowArea.getWidth(), bh = (float) arrowArea.getHeight();
    constexpr float arrowH = 0.2f;
    juce::Path p;
    // A smaller arrowX gives a wider base. For an area 20 by 20 at the origin and arrowX 0.3, the
    // upper triangle has its tip at (10, 5) and its base at y = 9 from x = 6 to 14; the lower one
    // mirrors it, base at y = 11 and tip at (10, 15).
    p.startNewSubPath (bx + 0.5f * bw, by + (0.45f - arrowH) * bh);
    p.lineTo (bx + (1.0f - arrowX) * bw, by + 0.45f * bh);
    p.lineTo (bx + arrowX * bw, by + 0.45f * bh);
    p.closeSubPath();
    p.startNewSubPath (bx + 0.5f * bw, by + (0.55f + arrowH) * bh);
    p.lineTo (bx + (1.0f - arrowX) * bw, by + 0.55f * bh);
    p.lineTo (bx + arrowX * bw, by + 0.55f * bh);
    p.closeSubPath();
    return p;
}

juce::Colour NoxCLAF_FlatMenu::arrowColourFor (const juce::ComboBox& box)
{
    return box.findColour (juce::ComboBox::textColourId).withMultipliedAlpha (box.isEnabled() ? 0.6f : 0.3f);
}

void NoxCLAF_FlatMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                     int buttonW, int buttonH, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillAll();
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f), 1.0f);
    drawArrows (g, box, buttonX, buttonY, buttonW, buttonH, 0.33f);
}

juce::Font NoxCLAF_FlatMenu::getComboBoxFont (juce::ComboBox& box)
{
    return fontWithPointHeight ("Medium", (float) juce::roundToInt (0.6f * (float) box.getHeight()));
}

void NoxCLAF_FlatMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    placeLabel (label, labelBoundsFor (box.getWidth(), box.getHeight()), getComboBoxFont (box),
                juce::Justification::centredLeft);
}

//==============================================================================
juce::Rectangle<int> NoxMod2_CLAF_FlatMenu::labelBoundsFor (int w, int h) noexcept
{
    // A box of 100 by 30 gives a label of 80 by 29 at (1, 1), which leaves 19 units on the right
    // for the arrows.
    return { 1, 1, w - juce::roundToInt (0.2f * (float) w), h - juce::roundToInt (0.03f * (float) h) };
}

void NoxMod2_CLAF_FlatMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                          int buttonW, int buttonH, juce::ComboBox& box)
{
    const juce::Rectangle<float> all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (all, 1.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (all, 1.0f);
    drawArrows (g, box, buttonX, buttonY, buttonW, buttonH, 0.3f);
}

juce::Font NoxMod2_CLAF_FlatMenu::getComboBoxFont (juce::ComboBox& box)
{
    return fontWithPointHeight ("SemiBold", (float) juce::roundToInt (0.63f * (float) box.getHeight()));
}

void NoxMod2_CLAF_FlatMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    placeLabel (label, labelBoundsFor (box.getWidth(), box.getHeight()), getComboBoxFont (box),
                juce::Justification::centredLeft);
}

juce::Font NoxMod2_CLAF_FlatMenu::itemFontFor (juce::Rectangle<int> area)
{
    return juce::Font ("Medium", (float) (int) ((float) area.getHeight() * 0.75f), juce::Font::bold);
}

void NoxMod2_CLAF_FlatMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                               bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                               const juce::String& text, const juce::String& shortcutKeyText,
                                               const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Both colour sources are this look. The flags hold the font to the row height / 1.2, round
    // the icon column and turn on sub-menu arrows and shortcuts.
    drawItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText, icon,
              textColour, { *this, *this, itemFontFor (area), false, false, true });
}

//==============================================================================
void NoxCLAF_BcStepSnapMenu::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int,
                                           juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillAll();
}

juce::Font NoxCLAF_BcStepSnapMenu::getComboBoxFont (juce::ComboBox& box)
{
    return juce::Font ("SemiBold", (float) juce::roundToInt (0.99f * (float) box.getHeight()), juce::Font::bold);
}

void NoxCLAF_BcStepSnapMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box, so the button area has no width and the text is centred on
    // the full box.
    placeLabel (label, box.getLocalBounds(), getComboBoxFont (box), juce::Justification::centred);
}

juce::Font NoxCLAF_BcStepSnapMenu::itemFontFor (juce::Rectangle<int> area)
{
    // Asks for more than the row can hold, so the limit in drawItem decides the size: an item 20
    // high asks for 26 and gets 18.
    return juce::Font ("Bold", (float) (int) ((float) area.getHeight() * 1.3f), juce::Font::bold);
}

// Separators follow the default look too, as they share its reference with the highlight; plain
// text still takes its colour from this look.
void NoxCLAF_BcStepSnapMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                bool hasSubMenu, const juce::String& text,
                                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                                const juce::Colour* textColour)
{
    // The highlight is the editor-wide one the default look-and-feel carries,
    // whatever colours the selector's own look-and-feel holds.
    drawItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText, icon,
              textColour, { juce::LookAndFeel::getDefaultLookAndFeel(), *this, itemFontFor (area), true, true, false });
}
