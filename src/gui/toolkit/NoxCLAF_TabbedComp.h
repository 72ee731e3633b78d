#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"

// Lays a tab's trimmed text out centred in the embedded Bold face, underlined
// while the tab has the keyboard focus.
void createTabTextLayout (const juce::TabBarButton& button, float length, float depth, juce::Colour colour,
                          juce::TextLayout& textLayout);
// The same in the default face.
void createTabTextLayoutPlain (const juce::TabBarButton& button, float length, float depth, juce::Colour colour,
                               juce::TextLayout& textLayout);

// Page and section tabs: outlined tabs with bold text, a shadow and a line
// under the bar.
class NoxCLAF_TabbedComp : public NoxCLAF_Base
{
public:
    NoxCLAF_TabbedComp() = default;

    int getTabButtonSpaceAroundImage() override;
    int getTabButtonOverlap (int tabDepth) override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    juce::Rectangle<int> getTabButtonExtraComponentBounds (const juce::TabBarButton&, juce::Rectangle<int>& textArea,
                                                           juce::Component& extraComp) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    // The text colour of a tab (also used by the modulator tabs).
    static juce::Colour tabTextColour (juce::TabBarButton&, juce::LookAndFeel&, bool isMouseOver, bool isMouseDown);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_TabbedComp)
};

// Engine tabs of a modulator unit: flat tabs with plain text and nothing
// behind the front tab.
class NoxMod2_CLAF_TabbedComp : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_TabbedComp() = default;

    int getTabButtonSpaceAroundImage() override;
    int getTabButtonOverlap (int tabDepth) override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_TabbedComp)
};

// Scroll bars of the scrolling pages: a rounded thumb inset by a quarter of
// the bar's thickness.
class NoxCLAF_ViewPort : public NoxCLAF_Base
{
public:
    NoxCLAF_ViewPort() = default;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_ViewPort)
};
