// The tab-bar and scroll-bar looks: tab widths, fills, outline, text colours,
// the shadow behind the front tab, and the scroll-bar thumb.
#include "gui/toolkit/NoxCLAF_TabbedComp.h"
#include "support/LookTestSupport.h"

#include <gtest/gtest.h>

using namespace nox::test;
using juce::Colour;

namespace
{
struct Bar
{
    // Two tabs on a bar 30 high, the first in front. The look-and-feel must outlive this object,
    // and its outline colour stays changed afterwards, also for other users of the shared
    // instance.
    explicit Bar (juce::LookAndFeel& laf) : bar (juce::TabbedButtonBar::TabsAtTop)
    {
        // The pages set the outline colour on the shared look-and-feel.
        laf.setColour (juce::TabbedButtonBar::tabOutlineColourId, Colour (0xff5a5a5a));
        bar.setLookAndFeel (&laf);
        bar.addTab ("SEQ", Colour (0xff1d1d1d), -1);
        bar.addTab ("MOD", Colour (0xff1d1d1d), -1);
        bar.setBounds (0, 0, 300, 30);
        bar.setCurrentTabIndex (0, false);
    }
    // The look-and-feel belongs to the caller, so the bar lets go of it before the bar itself is
    // destroyed.
    ~Bar() { bar.setLookAndFeel (nullptr); }
    juce::TabbedButtonBar bar;
};
} // namespace

TEST (TabLooks, BestWidthsFromTheTextWithinTheirLimits)
{
    juce::SharedResourcePointer<NoxCLAF_TabbedComp> nox;
    juce::SharedResourcePointer<NoxMod2_CLAF_TabbedComp> mod;
    // A negative overlap sets neighbouring tabs one pixel apart instead of laying them over each
    // other.
    EXPECT_EQ (nox->getTabButtonOverlap (30), -1);
    EXPECT_EQ (nox->getTabButtonSpaceAroundImage(), 0);
    EXPECT_EQ (mod->getTabButtonOverlap (30), -1);

    Bar b (*nox);
    auto* tab = b.bar.getTabButton (0);
    ASSERT_NE (tab, nullptr);
    const int d = 30;
    tab->setButtonText ("");
    // Without text the lower limit decides: 60 pixels for the page tabs and 120 for the modulator
    // tabs at depth 30.
    EXPECT_EQ (nox->getTabButtonBestWidth (*tab, d), 2 * d);
    EXPECT_EQ (mod->getTabButtonBestWidth (*tab, d), 4 * d);
    // At 440 characters the text is wider than either upper limit, so the widths stop at 240 and
    // 900.
    tab->setButtonText (juce::String::repeatedString ("Modulation ", 40));
    EXPECT_EQ (nox->getTabButtonBestWidth (*tab, d), 8 * d);
    EXPECT_EQ (mod->getTabButtonBestWidth (*tab, d), 30 * d);
    tab->setButtonText ("  Sequencer Page Tab  ");
    // The outer spaces are trimmed before measuring, and the font height is 0.6 of the depth, here
    // 18. The 2 taken off the text width equals twice the overlap of -1.
    const int t = (int) std::ceil (juce::Font (0.6f * d).getStringWidthFloat ("Sequencer Page Tab"));
    EXPECT_EQ (nox->getTabButtonBestWidth (*tab, d), juce::jlimit (2 * d, 8 * d, t - 2));
}

TEST (TabLooks, FrontAndOtherTabFillsAndTheOutline)
{
    struct Case
    {
        bool modulator;
        juce::uint32 otherFill;
    };
    for (const auto& c : { Case { false, 0xff3a3a3a }, Case { true, 0xff2d2d2d } })
    {
        SCOPED_TRACE (c.modulator ? "modulator" : "page");
        juce::SharedResourcePointer<NoxCLAF_TabbedComp> nox;
        juce::SharedResourcePointer<NoxMod2_CLAF_TabbedComp> mod;
        // The casts give both branches one common type, which the conditional needs since the two
        // looks are different classes.
        Bar b (c.modulator ? (juce::LookAndFeel&) mod.get() : (juce::LookAndFeel&) nox.get());
        const auto image = b.bar.createComponentSnapshot (b.bar.getLocalBounds());
        const auto front = b.bar.getTabButton (0)->getBounds();
        const auto other = b.bar.getTabButton (1)->getBounds();
        // Three pixels in from the left edge is past the side outline, so the fill alone is read.
        EXPECT_EQ (pixel (image, front.getX() + 3, 5).getARGB(), 0xff1d1d1du);
        EXPECT_EQ (pixel (image, other.getX() + 3, 5).getARGB(), c.otherFill);
        // The page tabs have an outline on top and at the sides; the modulator tabs none.
        const auto top = pixel (image, other.getX() + 5, other.getY()).getARGB();
        const auto side = pixel (image, other.getX(), 8).getARGB();
        EXPECT_EQ (top, c.modulator ? c.otherFill : 0xff5a5a5au);
        EXPECT_EQ (side, c.modulator ? c.otherFill : 0xff5a5a5au);
        // The line under the bar, drawn behind the front tab and over the
        // others, belongs to the page tabs only.
        EXPECT_EQ (pixel (image, other.getX() + 3, 29).getARGB(), c.modulator ? c.otherFill : 0xff5a5a5au);
        // Row 29 is the last of the bar's 30 rows. The front tab covers the line there, so it
        // joins the page below without a seam.
        EXPECT_EQ (pixel (image, front.getX() + 3, 29).getARGB(), 0xff1d1d1du);
    }
}

TEST (TabLooks, TextColoursAndTheShadowOfADisabledBar)
{
    juce::SharedResourcePointer<NoxCLAF_TabbedComp> nox;
    Bar b (*nox);
    auto* front = b.bar.getTabButton (0);
    auto* other = b.bar.getTabButton (1);
    // For so dark a tab the full contrasting colour is white; the states below only change its
    // alpha.
    const auto white = Colour (0xff1d1d1d).contrasting (1.0f);
    EXPECT_EQ (NoxCLAF_TabbedComp::tabTextColour (*other, *nox, false, false), white.withMultipliedAlpha (0.8f));
    EXPECT_EQ (NoxCLAF_TabbedComp::tabTextColour (*other, *nox, true, false), white);
    // Disabling the bar disables its tabs as well. The mouse-over flag stays true in the next
    // check to show that the disabled alpha of 0.3 takes precedence over it.
    b.bar.setEnabled (false);
    EXPECT_EQ (NoxCLAF_TabbedComp::tabTextColour (*other, *nox, true, false), white.withMultipliedAlpha (0.3f));
    b.bar.setEnabled (true);
    // The bar's front-text colour wins, whatever the mouse does.
    b.bar.setColour (juce::TabbedButtonBar::frontTextColourId, Colour (0xfff3d445));
    EXPECT_EQ (NoxCLAF_TabbedComp::tabTextColour (*front, *nox, false, false), Colour (0xfff3d445));
    EXPECT_EQ (NoxCLAF_TabbedComp::tabTextColour (*other, *nox, false, false), white.withMultipliedAlpha (0.8f));

    // Shadow alpha 20 at the bottom, 10 when disabled.
    auto shadowAlphaNearBottom = [&] {
        // Each call starts from a cleared image, so the alpha read back comes from the shadow
        // alone. Row 99 holds the outline line, so the shadow is read one row above it.
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        nox->drawTabAreaBehindFrontButton (b.bar, g, 100, 100);
        return std::pair<int, Colour> (pixel (image, 50, 98).getAlpha(), pixel (image, 50, 99));
    };
    const auto [enabledAlpha, line] = shadowAlphaNearBottom();
    // The middle of row 98 lies 13.5 of the 15 rows down from 85, and 20 x 13.5 / 15 gives 18.
    EXPECT_NEAR (enabledAlpha, 18, 2); // 20 at the bottom edge, 0 at 0.85 h
    EXPECT_EQ (line, Colour (0xff5a5a5a));
    b.bar.setEnabled (false);
    EXPECT_NEAR (shadowAlphaNearBottom().first, 9, 2);

    juce::SharedResourcePointer<NoxMod2_CLAF_TabbedComp> mod;
    juce::Image image (juce::Image::ARGB, 50, 50, true);
    {
        juce::Graphics g (image);
        mod->drawTabAreaBehindFrontButton (b.bar, g, 50, 50);
    }
    // Steps of 7 from 0 end on 49, so the last row, where the page look puts its line, is among
    // those checked.
    for (int y = 0; y < 50; y += 7)
        EXPECT_EQ (pixel (image, 25, y).getAlpha(), 0);
}

TEST (ScrollBarLook, BackgroundThumbAndMouseOver)
{
    juce::SharedResourcePointer<NoxCLAF_ViewPort> laf;
    juce::ScrollBar bar (true);
    bar.setColour (juce::ScrollBar::backgroundColourId, Colour (0xff1d1d1d));
    bar.setColour (juce::ScrollBar::thumbColourId, Colour (0xff909090));
    bar.setSize (20, 200);

    // The thumb starts at 50, so a size of 100 covers 50 to 150 along the bar, and a size of 0
    // stands for no thumb.
    auto draw = [&] (int thumbSize, bool overIt) {
        juce::Image image (juce::Image::ARGB, 20, 200, true);
        juce::Graphics g (image);
        laf->drawScrollbar (g, bar, 0, 0, 20, 200, true, 50, thumbSize, overIt, false);
        return image;
    };
    // Content that fits: background only.
    const auto empty = draw (0, false);
    for (int y = 0; y < 200; y += 10)
        EXPECT_EQ (pixel (empty, 10, y).getARGB(), 0xff1d1d1du);

    const auto thumb = draw (100, false);
    EXPECT_EQ (pixel (thumb, 10, 100).getARGB(), 0xff909090u);
    EXPECT_EQ (pixel (thumb, 2, 100).getARGB(), 0xff1d1d1du); // inset by a quarter of the thickness
    // The thumb is also inset at its ends: its first row still shows the background.
    EXPECT_EQ (pixel (thumb, 10, 50).getARGB(), 0xff1d1d1du);
    // Each channel keeps 1 / 1.95 of its distance to 255: 0x90 is 144, 111 / 1.95 is about 57, and
    // 255 - 57 is 198, or 0xc6.
    EXPECT_EQ (pixel (draw (100, true), 10, 100).getARGB(), 0xffc6c6c6u); // brightened by 0.95

    // Horizontal: the same inset across its height.
    juce::Image image (juce::Image::ARGB, 200, 20, true);
    {
        juce::Graphics g (image);
        // The bar was built vertical, but the look goes by the flag passed here. The thumb now
        // covers x 20 to 100.
        laf->drawScrollbar (g, bar, 0, 0, 200, 20, false, 20, 80, false, false);
    }
    EXPECT_EQ (pixel (image, 60, 10).getARGB(), 0xff909090u);
    // A quarter of 20 is 5, so row 3 is still outside the thumb.
    EXPECT_EQ (pixel (image, 60, 3).getARGB(), 0xff1d1d1du);
}
