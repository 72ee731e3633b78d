/*
 * Sizes and paints tabs, and paints scroll bars. The two tab looks share bestWidth and drawTab and
 * differ in the numbers and flags they pass. JUCE asks for overlap and best width while laying out
 * the bar, then calls the drawing methods with the resulting areas. The scroll bar look stands
 * apart and shares nothing with the tabs.
 */
#include "gui/toolkit/NoxCLAF_TabbedComp.h"

#include <cmath>

namespace
{
void layoutTabText (const juce::TabBarButton& button, float length, juce::Font font, juce::Colour colour,
                    juce::TextLayout& textLayout)
{
    // The font is taken by value, so the underline stays local to this layout.
    font.setUnderline (button.hasKeyboardFocus (false));
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (button.getButtonText().trim(), font, colour);
    textLayout.createLayout (s, length);
}

// Measures the trimmed text, the same string layoutTabText draws, and keeps the result between
// twice the depth and the maximum. With depth 30, factor 0.6, overlap -1 and text 51.2 px wide, t
// is 52 and w is 50, which the lower limit raises to 60.
int bestWidth (juce::TabBarButton& button, int depth, float fontFactor, int overlap, int minimum, int maximum)
{
    const auto text = button.getButtonText().trim();
    const int t = (int) std::ceil (juce::Font ((float) depth * fontFactor).getStringWidthFloat (text));
    int w = juce::jmax (minimum, t + 2 * overlap);
    // Adds the extra component's size along the bar, which is its height when the bar is vertical.
    // The limit comes afterwards, so the extra cannot push a tab past the maximum.
    if (auto* extra = button.getExtraComponent())
        w += button.getTabbedButtonBar().isVertical() ? extra->getHeight() : extra->getWidth();
    return juce::jlimit (depth * 2, maximum, w);
}

void drawTab (juce::TabBarButton& button, juce::Graphics& g, juce::LookAndFeel& laf, bool isMouseOver, bool isMouseDown,
              float brightening, bool outline, bool boldText)
{
    const auto a = button.getActiveArea();
    const auto bkg = button.getTabBackgroundColour();
    g.setColour (button.isFrontTab() ? bkg : bkg.brighter (brightening));
    g.fillRect (a);

    // The bottom edge stays open. Each removeFrom call shrinks r, so the side lines start below
    // the top line and no pixel is painted twice, which would show with a translucent colour.
    if (outline)
    {
        g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));
        auto r = a;
        g.fillRect (r.removeFromTop (1));
        g.fillRect (r.removeFromLeft (1));
        g.fillRect (r.removeFromRight (1));
    }

    const auto colour = NoxCLAF_TabbedComp::tabTextColour (button, laf, isMouseOver, isMouseDown);
    const auto r = button.getTextArea().toFloat();
    juce::TextLayout layout;
    if (boldText)
        createTabTextLayout (button, r.getWidth(), r.getHeight(), colour, layout);
    else
        createTabTextLayoutPlain (button, r.getWidth(), r.getHeight(), colour, layout);

    // The layout is drawn at the origin, so the transform moves it to the text area, and the saved
    // state undoes that on return. There is no rotation, so text stays horizontal in vertical bars
    // too.
    juce::Graphics::ScopedSaveState save (g);
    g.addTransform (juce::AffineTransform::translation (r.getX(), r.getY()));
    layout.draw (g, { r.getWidth(), r.getHeight() });
}
} // namespace

void createTabTextLayout (const juce::TabBarButton& button, float length, float depth, juce::Colour colour,
                          juce::TextLayout& textLayout)
{
    layoutTabText (button, length, juce::Font ("Bold", depth * 0.75f, juce::Font::bold), colour, textLayout);
}

void createTabTextLayoutPlain (const juce::TabBarButton& button, float length, float depth, juce::Colour colour,
                               juce::TextLayout& textLayout)
{
    layoutTabText (button, length, juce::Font (depth * 0.75f), colour, textLayout);
}

//==============================================================================
int NoxCLAF_TabbedComp::getTabButtonSpaceAroundImage() { return 0; }
// JUCE subtracts the overlap when placing tabs, so -1 leaves a 1 px gap between neighbours. It
// also takes 2 px off the width in bestWidth.
int NoxCLAF_TabbedComp::getTabButtonOverlap (int) { return -1; }

int NoxCLAF_TabbedComp::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    // The minimum of 0 leaves twice the depth as the real lower limit: at depth 30 a tab is 60 to
    // 240 px long.
    return bestWidth (button, tabDepth, 0.6f, getTabButtonOverlap (tabDepth), 0, tabDepth * 8);
}

juce::Rectangle<int> NoxCLAF_TabbedComp::getTabButtonExtraComponentBounds (const juce::TabBarButton& button,
                                                                          juce::Rectangle<int>& textArea,
                                                                          juce::Component& extraComp)
{
    // The qualified call goes straight to the V2 version, which cuts the extra component's strip
    // out of textArea so the text does not run under it.
    return juce::LookAndFeel_V2::getTabButtonExtraComponentBounds (button, textArea, extraComp);
}

juce::Colour NoxCLAF_TabbedComp::tabTextColour (juce::TabBarButton& button, juce::LookAndFeel& laf, bool isMouseOver,
                                                bool isMouseDown)
{
    // The alpha shapes only the fallback colour: 0.3 disabled, 1.0 under the mouse or pressed, 0.8
    // otherwise. A text colour set on the bar, or failing that on the look, replaces it whole,
    // alpha included. A tab without a parent bar keeps the fallback.
    const float alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    auto colour = button.getTabBackgroundColour().contrasting (1.0f).withMultipliedAlpha (alpha);

    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
    {
        const auto id = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId;
        if (bar->isColourSpecified (id))
            colour = bar->findColour (id);
        else if (laf.isColourSpecified (id))
            colour = laf.findColour (id);
    }
    return colour;
}

void NoxCLAF_TabbedComp::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    drawTab (button, g, *this, isMouseOver, isMouseDown, 0.15f, true, true);
}

void NoxCLAF_TabbedComp::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    // The shadow fades upwards from the bottom edge over the last 15% of the height. At h = 40 it
    // runs from y = 40 to 34, and the rectangle covers 32 to 42, so rounding s down leaves no
    // uncovered strip.
    const int s = (int) ((float) h * 0.85f);
    const auto shadow = juce::Colour (bar.isEnabled() ? 0x14000000u : 0x0a000000u);
    g.setGradientFill (juce::ColourGradient (shadow, 0.0f, (float) h, juce::Colours::transparentBlack, 0.0f,
                                             (float) h * 0.85f, false));
    g.fillRect (-2, s - 2, w + 4, h - s + 4);

    // Drawn after the shadow so it stays crisp. JUCE keeps this area behind the front tab, which
    // therefore hides its part of the line.
    g.setColour (bar.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    g.fillRect (0, h - 1, w, 1);
}

//==============================================================================
int NoxMod2_CLAF_TabbedComp::getTabButtonSpaceAroundImage() { return 0; }
int NoxMod2_CLAF_TabbedComp::getTabButtonOverlap (int) { return -1; }

int NoxMod2_CLAF_TabbedComp::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    // Much roomier than the page tabs: at depth 20 the text is measured at height 24 and the tab
    // is 80 to 600 px long.
    return bestWidth (button, tabDepth, 1.2f, getTabButtonOverlap (tabDepth), tabDepth * 4, tabDepth * 30);
}

void NoxMod2_CLAF_TabbedComp::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                             bool isMouseDown)
{
    drawTab (button, g, *this, isMouseOver, isMouseDown, 0.08f, false, false);
}

// The empty override keeps any inherited shadow or line from being drawn.
void NoxMod2_CLAF_TabbedComp::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) {}

//==============================================================================
void NoxCLAF_ViewPort::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height,
                                      bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                      bool isMouseDown)
{
    g.fillAll (scrollBar.findColour (juce::ScrollBar::backgroundColourId));
    // The track is already filled here, so a bar with nothing to scroll shows as an empty track.
    if (thumbSize <= 0)
        return;

    juce::Rectangle<float> thumb;
    float radius;
    if (isScrollbarVertical)
    {
        // The inset applies to the ends as well as the sides. With width 12, start 50 and size 40,
        // i is 3 and the thumb is 6 wide, 34 long and starts at 53; radius 3 makes the ends half
        // circles.
        const float i = 0.25f * (float) width;
        thumb = { (float) x + i, (float) thumbStartPosition + i, (float) width - 2 * i, (float) thumbSize - 2 * i };
        radius = ((float) width - 2 * i) / 2;
    }
    else
    {
        const float i = 0.25f * (float) height;
        thumb = { (float) thumbStartPosition + i, (float) y + i, (float) thumbSize - 2 * i, (float) height - 2 * i };
        radius = ((float) height - 2 * i) / 2;
    }
    // A short thumb can turn negative after the inset: size 4 less 6 gives -2, which becomes 0.
    thumb = thumb.withSize (juce::jmax (0.0f, thumb.getWidth()), juce::jmax (0.0f, thumb.getHeight()));

    // Passing true lets a parent component's thumb colour apply; the background lookup above does
    // not search parents.
    auto c = scrollBar.findColour (juce::ScrollBar::thumbColourId, true);
    const bool active = isMouseOver || isMouseDown;
    if (active)
        c = c.brighter (0.95f);

    juce::Path p;
    p.addRoundedRectangle (thumb, radius);
    g.setColour (c);
    g.fillPath (p);
    g.setColour (c.contrasting (active ? 0.2f : 0.1f));
    g.strokePath (p, juce::PathStrokeType (1.0f));
}
