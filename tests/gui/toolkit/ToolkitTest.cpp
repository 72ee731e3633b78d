// The embedded typefaces, the base look-and-feel's fixed values and generic
// window drawing, the palette and row map, the panel base and the two label
// looks of the editor's bottom strip.
#include "gui/toolkit/GuiColourPalette.h"
#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxCLAF_InfoSvgLabel.h"
#include "gui/toolkit/NoxCLAF_TooltipLabel.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"
#include "gui/toolkit/TooltipComponent.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Face = NoxCLAF_Base::EmbeddedFace;

// Ties the name a font asks for to the face it must give and to the font file that face must
// match.
struct FaceCase
{
    const char* name;
    Face face;
    const char* file;
};

const FaceCase faceCases[] = {
    { "Thin", Face::thin, "Exo2-Thin.ttf" },
    { "Light", Face::light, "Exo2-Light.ttf" },
    { "Regular", Face::regular, "Exo2-Regular.ttf" },
    { "Medium", Face::medium, "Exo2-Medium.ttf" },
    { "SemiBold", Face::semiBold, "Exo2-SemiBold.ttf" },
    { "Bold", Face::bold, "Exo2-Bold.ttf" },
    { "Black", Face::black, "Exo2-Black.ttf" },
};

// The face the font file itself describes, loaded independently of the
// embedded copy.
juce::Typeface::Ptr faceFromFile (const char* fileName)
{
    // The path starts at the source directory given at build time, so the test does not depend on
    // the directory it is run from.
    const auto file = juce::File (NOX_TEST_SOURCE_DIR).getChildFile ("resources/fonts").getChildFile (fileName);
    juce::MemoryBlock data;
    // Null means the file could not be read; the caller turns that into a failure that says how to
    // get the fonts.
    if (! file.loadFileAsData (data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// The embedded face and the one loaded from the file are separate objects, so their pointers
// cannot be compared. Name and style together tell the weights apart.
juce::String identity (const juce::Typeface& t)
{
    return t.getName() + "|" + t.getStyle();
}
} // namespace

TEST (EmbeddedFonts, EachNameGivesItsOwnFaceFromItsOwnFile)
{
    NoxCLAF_Base laf;
    std::set<juce::String> identities;

    for (const auto& c : faceCases)
    {
        SCOPED_TRACE (c.name);
        // The bold flag is set for each name, Thin and Light included, to show that the name alone
        // picks the face and the style flag does not shift it to a heavier one.
        auto resolved = laf.getTypefaceForFont (juce::Font (c.name, 12.0f, juce::Font::bold));
        ASSERT_NE (resolved, nullptr);
        // The very face the weight's getter keeps for the process.
        EXPECT_EQ (resolved.get(), NoxCLAF_Base::getEmbeddedTypeface (c.face).get());

        auto expected = faceFromFile (c.file);
        ASSERT_NE (expected, nullptr) << "font file missing: run scripts/setup.sh";
        EXPECT_EQ (identity (*resolved), identity (*expected));
        identities.insert (identity (*resolved));
    }
    // Seven different identities mean that no two names lead to the same face. The comparisons in
    // the loop alone would still pass if two of the files held the same font.
    EXPECT_EQ (identities.size(), 7u);
}

TEST (EmbeddedFonts, EveryOtherNameGivesMedium)
{
    NoxCLAF_Base laf;
    const auto medium = NoxCLAF_Base::getEmbeddedTypeface (Face::medium);

    // Names must match exactly: a different case or a trailing space is enough to miss. The
    // lower-case \"medium\" therefore gets its face through the fallback, not through a match.
    for (const auto& name : { juce::String ("bold"), juce::String(), juce::String ("Robot Bold"),
                              juce::Font::getDefaultSansSerifFontName(), juce::String ("medium"),
                              juce::String ("SemiBold "), juce::String ("Exo 2") })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (NoxCLAF_Base::getTypefaceForName (name).get(), medium.get());
        juce::Font f (12.0f, juce::Font::bold);
        // The name is set on a font that is already bold, so the fallback is also shown to ignore
        // the style flag.
        f.setTypefaceName (name);
        EXPECT_EQ (laf.getTypefaceForFont (f).get(), medium.get());
    }
}

TEST (BaseLookAndFeel, FixedValues)
{
    NoxCLAF_Base laf;
    EXPECT_EQ (laf.getAlertBoxWindowFlags(), 257);
    EXPECT_EQ (laf.getAlertWindowButtonHeight(), 28);

    struct FontCase
    {
        juce::Font font;
        float points;
    };
    // The expected sizes are in points, which differ from the font's pixel height; comparing with
    // getHeight would fail.
    for (const auto& c : { FontCase { laf.getAlertWindowTitleFont(), 16.24f },
                           FontCase { laf.getAlertWindowMessageFont(), 15.96f },
                           FontCase { laf.getAlertWindowFont(), 11.2f } })
    {
        EXPECT_EQ (c.font.getTypefaceName(), juce::String ("Medium"));
        EXPECT_TRUE (c.font.isBold());
        EXPECT_NEAR (c.font.getHeightInPoints(), c.points, 0.01f);
    }

    juce::Slider slider;
    // The two sides differ on purpose: 0.28 of the width 40 would round to 11, so a result of 14
    // can only come from the height.
    slider.setSize (40, 50);
    const auto popupFont = laf.getSliderPopupFont (slider);
    EXPECT_EQ (popupFont.getTypefaceName(), juce::String ("Bold"));
    EXPECT_FLOAT_EQ (popupFont.getHeight(), 14.0f); // round (50 x 0.28)
}

TEST (BaseLookAndFeel, EditorColourSet)
{
    NoxCLAF_Base laf;
    laf.applyEditorColours();
    // The two button colours have alpha 0, so a text button's background adds nothing over what
    // lies behind it. Both text states share one colour, so switching a button on does not change
    // its text.
    const std::pair<int, juce::uint32> expected[] = {
        { juce::TextButton::buttonColourId, 0x00000000 },
        { juce::TextButton::buttonOnColourId, 0x00000000 },
        { juce::TextButton::textColourOnId, 0xffefe1cd },
        { juce::TextButton::textColourOffId, 0xffefe1cd },
        { juce::PopupMenu::backgroundColourId, 0xff1d4443 },
        { juce::PopupMenu::textColourId, 0xffefe1cd },
        { juce::PopupMenu::highlightedTextColourId, 0xfff1e6d5 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff426362 },
        { juce::AlertWindow::textColourId, 0xffefe1cd },
    };
    for (const auto& [id, argb] : expected)
        EXPECT_EQ (laf.findColour (id).getARGB(), argb) << "colour id " << std::hex << id;
}

TEST (BaseLookAndFeel, PopupMenuBackgroundIsAPlainFill)
{
    NoxCLAF_Base laf;
    laf.applyEditorColours();
    juce::Image image (juce::Image::ARGB, 30, 20, true);
    {
        juce::Graphics g (image);
        laf.drawPopupMenuBackground (g, 30, 20);
    }
    // Three corners and the centre are read: a border would show in the corners, and a gradient
    // would make the points differ.
    for (auto [x, y] : { std::pair { 0, 0 }, { 29, 19 }, { 15, 10 }, { 0, 19 } })
        EXPECT_EQ (nox::test::argbAt (image, x, y), 0xff1d4443u);
}

TEST (BaseLookAndFeel, TitleBarOfNoAreaDrawsNothing)
{
    NoxCLAF_Base laf;
    // The last argument keeps the window off the desktop, so this test runs without a display.
    juce::DocumentWindow window ("Midi Input Map", juce::Colours::black, juce::DocumentWindow::closeButton, false);
    juce::Image image (juce::Image::ARGB, 50, 20, true);
    // The image is filled with a colour that no title bar uses here, so a stray pixel would stand
    // out from an untouched one.
    image.clear (image.getBounds(), juce::Colour (0xff112233));
    {
        juce::Graphics g (image);
        // Zero width first, then zero height: either one alone must stop the drawing, including
        // the buttonless, iconless path used here.
        laf.drawDocumentWindowTitleBar (window, g, 0, 20, 0, 0, nullptr, false);
        laf.drawDocumentWindowTitleBar (window, g, 50, 0, 0, 50, nullptr, false);
    }
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 50; x += 3)
            ASSERT_EQ (nox::test::argbAt (image, x, y), 0xff112233u);
}

TEST (BaseLookAndFeel, TitleBarButtonsSitAtTheRightEnd)
{
    NoxCLAF_Base laf;
    juce::DocumentWindow window ("w", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    // The look-and-feel hands over a new button that the caller owns; an unknown type such as 99
    // below yields null, not some default button.
    std::unique_ptr<juce::Button> close (laf.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> maximise (laf.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    std::unique_ptr<juce::Button> minimise (laf.createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    EXPECT_EQ (laf.createDocumentWindowButton (99), nullptr);

    // Slots are dealt out from the right end, 24 wide on this bar 20 high: 300 - 24 = 276 for
    // close, then 252 and 228.
    laf.positionDocumentWindowButtons (window, 0, 0, 300, 20, minimise.get(), maximise.get(), close.get(), false);
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (276, 0, 24, 20));
    EXPECT_EQ (maximise->getBounds(), juce::Rectangle<int> (252, 0, 24, 20));
    EXPECT_EQ (minimise->getBounds(), juce::Rectangle<int> (228, 0, 24, 20));

    // An absent button takes no slot.
    laf.positionDocumentWindowButtons (window, 0, 0, 300, 20, minimise.get(), nullptr, close.get(), false);
    // With maximise absent, minimise moves up into the slot at 252 instead of leaving a gap.
    EXPECT_EQ (minimise->getBounds(), juce::Rectangle<int> (252, 0, 24, 20));
}

TEST (BaseLookAndFeel, CloseButtonIsADiscThatShowsItsCrossOnlyUnderTheMouse)
{
    NoxCLAF_Base laf;
    std::unique_ptr<juce::Button> close (laf.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getName(), juce::String ("close"));
    close->setSize (40, 20);

    // Paints the button by itself, with no parent and no window, in whatever state it has been put
    // into beforehand.
    auto render = [&] {
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        close->paintEntireComponent (g, false);
        return image;
    };

    // Outside a window the background is mid grey; the disc is centred.
    auto normal = render();
    EXPECT_EQ (nox::test::argbAt (normal, 0, 0), 0xff808080u);
    EXPECT_EQ (nox::test::argbAt (normal, 20, 10), 0xffd83473u);
    // Four pixels left of the centre lies inside the disc but off both strokes of the cross. The
    // same point is read again under the mouse, to show that the disc itself keeps its colour.
    EXPECT_EQ (nox::test::argbAt (normal, 16, 10), 0xffd83473u);

    close->setState (juce::Button::buttonOver);
    auto hovered = render();
    // The cross runs through the centre in the colour darkened to 0.4 (0xff56142e);
    // its thin strokes are anti-aliased, so the centre pixel is only darkened.
    const auto centre = hovered.getPixelAt (20, 10);
    // The upper bound is far below the disc's own red of 0xd8, so the cross must really be there;
    // the lower bound is the full cross colour.
    EXPECT_LT (centre.getRed(), 0x80);
    EXPECT_GE (centre.getRed(), 0x56);
    EXPECT_EQ (nox::test::argbAt (hovered, 16, 10), 0xffd83473u);
    // The mouse-over state is taken back first, so the disabled picture is not mixed with a cross.
    close->setState (juce::Button::buttonNormal);

    close->setEnabled (false);
    auto disabled = render();
    // Disabled, the disc is laid over the grey at alpha 0x99, which is 0.6: red becomes 128 + 0.6
    // x (216 - 128), about 181. One step of rounding is allowed for each channel.
    const auto expected = juce::Colour (0xff808080).overlaidWith (juce::Colour (0xffd83473).withAlpha ((juce::uint8) 0x99));
    const auto got = disabled.getPixelAt (20, 10);
    EXPECT_NEAR (got.getRed(), expected.getRed(), 1);
    EXPECT_NEAR (got.getGreen(), expected.getGreen(), 1);
    EXPECT_NEAR (got.getBlue(), expected.getBlue(), 1);
}

TEST (BaseLookAndFeel, TitleIsCentredInTheMiddleOfTheBar)
{
    NoxCLAF_Base laf;
    juce::DocumentWindow window ("Midi Input Map", juce::Colours::black, juce::DocumentWindow::closeButton, false);
    // The fill is taken from the colour scheme, so any pixel that differs from it can only be part
    // of the title.
    const auto background = laf.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground);
    juce::Image image (juce::Image::ARGB, 300, 20, true);
    {
        juce::Graphics g (image);
        // Asking for a left-aligned title in the left part does not move it.
        laf.drawDocumentWindowTitleBar (window, g, 300, 20, 0, 100, nullptr, true);
    }
    bool textInMiddle = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x)
        {
            const bool differs = image.getPixelAt (x, y) != background;
            // The middle 120 pixels, 90 to 209, lie evenly about the centre at 150. A single
            // differing pixel outside them ends the test, which also rules out an outline or icon
            // there.
            if (x < 90 || x >= 210)
            {
                ASSERT_FALSE (differs) << x << "," << y;
            }
            textInMiddle = textInMiddle || differs;
        }
    // Without this check a bar that drew no title at all would pass.
    EXPECT_TRUE (textInMiddle);
}

TEST (BaseLookAndFeel, AlertBoxHasAGradientAndNoOutline)
{
    // An alert window goes onto the desktop as it is constructed, so this test needs a display
    // even though it only reads a snapshot.
    NOX_REQUIRE_DISPLAY();
    NoxCLAF_Base laf;
    laf.applyEditorColours();
    std::unique_ptr<juce::AlertWindow> alert (laf.createAlertWindow ("Overwrite", "Overwrite existing file?", "Yes", "No", {},
                                                                     juce::MessageBoxIconType::WarningIcon, 2, nullptr));
    // Creating the window does not by itself tell it to draw with this look, so it is set here,
    // and taken off again at the end while both still exist.
    alert->setLookAndFeel (&laf);
    alert->setSize (420, 160);
    // The pixel helpers read ARGB values, so the snapshot is brought to that format whatever it
    // came in.
    auto image = alert->createComponentSnapshot (alert->getLocalBounds()).convertedToFormat (juce::Image::ARGB);
    EXPECT_TRUE (nox::test::savePng (image, "alert-window.png"));
    // The gradient starts at the left edge and brightens to the right; the
    // corners carry no outline.
    const auto right = image.getPixelAt (419, 150);
    EXPECT_EQ (nox::test::argbAt (image, 0, 150), 0xff1d4443u);
    EXPECT_GT (right.getRed(), 0x1d);
    // The red channel may rise from 0x1d to at most 0x31, so the right side must be brighter than
    // the left, but only slightly.
    EXPECT_LE (right.getRed(), 0x31);
    alert->setLookAndFeel (nullptr);
}

TEST (BaseLookAndFeel, AlertWindowButtonsAndKeys)
{
    NOX_REQUIRE_DISPLAY();
    NoxCLAF_Base laf;
    std::unique_ptr<juce::AlertWindow> three (laf.createAlertWindow ("t", "m", "Yes", "No", "Cancel",
                                                                     juce::MessageBoxIconType::QuestionIcon, 3, nullptr));
    ASSERT_EQ (three->getNumButtons(), 3);
    // applyEditorColours is not called in this test, so the transparent button colours have to be
    // in place without it.
    EXPECT_EQ (three->findColour (juce::TextButton::buttonColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (three->findColour (juce::TextButton::buttonOnColourId).getARGB(), 0x00000000u);

    // The button count decides how many buttons appear; the unused texts are left empty.
    std::unique_ptr<juce::AlertWindow> one (laf.createAlertWindow ("t", "m", "OK", {}, {},
                                                                   juce::MessageBoxIconType::NoIcon, 1, nullptr));
    EXPECT_EQ (one->getNumButtons(), 1);
}

TEST (ColourPalette, SeventeenEntries)
{
    GuiColourPalette palette;
    const juce::uint32 expected[] = { 0xff1d1d1d, 0xff030303, 0xff2d90f5, 0xff6db3f8, 0xff50c9c6, 0xff4bc16b,
                                      0xfff3d445, 0xfffb822c, 0xffdf6f72, 0xff303030, 0xffdddddd, 0xff282828,
                                      0xff282828, 0xff858585, 0xff303030, 0xff1d4443, 0xffefe1cd };
    // The expected table has 17 entries, so the count is asserted before the loop walks both
    // tables.
    ASSERT_EQ (GuiColourPalette::numColours, 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ (palette[i].getARGB(), expected[i]) << "entry " << i;
    // Out-of-range indexes read nothing past the table.
    EXPECT_EQ (palette[-1].getARGB(), 0u);
    EXPECT_EQ (palette[17].getARGB(), 0u);
}

TEST (RowMap, ButtonRowsToRowKinds)
{
    GuiIndexMap map;
    // The index is the button row and the value its kind. Rows 1 to 5 are shifted by one, and the
    // last row takes kind 1: row 1 gives 2, row 5 gives 6, row 6 gives 1.
    const int kinds[] = { 0, 2, 3, 4, 5, 6, 1 };
    EXPECT_EQ (map.map.size(), 7u);
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ (map.kindForRow (row), kinds[row]) << "row " << row;
    // One past the last row gives -1, which is no valid kind, so callers can tell it from row 0.
    EXPECT_EQ (map.kindForRow (7), -1);
}

TEST (PanelBase, DefaultsAndSliderSetUp)
{
    NoxDRAV2_GuiBase panel;
    EXPECT_EQ (panel.backgroundColour.getARGB(), 0x00000000u);
    EXPECT_TRUE (panel.getName().isEmpty());
    EXPECT_TRUE (panel.layoutBounds.isEmpty());
    // The base class has a timer but does not start it; a panel that needs one must do so itself.
    EXPECT_FALSE (panel.isTimerRunning());

    // An earlier child makes the order check below meaningful: the slider must be added last, in
    // front of it.
    juce::Label first;
    panel.addAndMakeVisible (first);
    juce::Slider slider;
    NoxCLAF_Base laf;
    panel.setupChild (slider, &laf, "n", "t");

    EXPECT_EQ (panel.getChildComponent (panel.getNumChildComponents() - 1), &slider);
    EXPECT_TRUE (slider.isVisible());
    EXPECT_EQ (slider.getName(), juce::String ("n"));
    EXPECT_EQ (slider.getTooltip(), juce::String ("t"));
    EXPECT_EQ (&slider.getLookAndFeel(), &laf);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (slider.isTextBoxEditable() == false);
    EXPECT_EQ (slider.getTextBoxWidth(), 20);
    EXPECT_EQ (slider.getTextBoxHeight(), 20);
    const auto rotary = slider.getRotaryParameters();
    // The knob turns from 1.2 pi to 2.8 pi, a sweep of 1.6 pi or 288 degrees, and stops at the
    // ends instead of wrapping round.
    EXPECT_NEAR (rotary.startAngleRadians, 3.7699112f, 1e-6f);
    EXPECT_NEAR (rotary.endAngleRadians, 8.7964594f, 1e-6f);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 1.0);
    // An interval of 0 means no steps; a range set later, for instance by an attachment, replaces
    // these defaults.
    EXPECT_EQ (slider.getInterval(), 0.0);
    EXPECT_EQ (slider.findColour (juce::Slider::rotarySliderOutlineColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (slider.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xffccccccu);
    // The look-and-feel is declared after the slider and so is destroyed before it. Without this
    // line the slider would still refer to it then.
    slider.setLookAndFeel (nullptr);
}

TEST (PanelBase, UnpaintedPanelIsTransparent)
{
    NoxDRAV2_GuiBase panel;
    panel.setSize (20, 10);
    auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    // Shifting by 24 leaves just the alpha; the colour of a fully transparent pixel has no
    // meaning.
    EXPECT_EQ (nox::test::argbAt (image.convertedToFormat (juce::Image::ARGB), 10, 5) >> 24, 0u);
}

TEST (TooltipBar, NameTimerAndTipRules)
{
    TooltipComponent bar;
    EXPECT_EQ (bar.getName(), juce::String ("tooltip"));
    EXPECT_TRUE (bar.getText().isEmpty());
    // The timer runs from construction on, every 123 milliseconds, without a call from the owner.
    EXPECT_TRUE (bar.isTimerRunning());
    EXPECT_EQ (bar.getTimerInterval(), 123);

    EXPECT_TRUE (bar.getTipFor (nullptr).isEmpty());
    // A plain component is no tooltip client, so it must be answered with an empty text like null,
    // not treated as an error.
    juce::Component plain;
    EXPECT_TRUE (bar.getTipFor (&plain).isEmpty());
    juce::TextButton withTip;
    withTip.setTooltip ("Rnd/Clear Pitch  :  randomize/clear pitch slider values");
    EXPECT_EQ (bar.getTipFor (&withTip), juce::String ("Rnd/Clear Pitch  :  randomize/clear pitch slider values"));
}

TEST (TooltipBar, ControlsBehindAModalComponentShowNoTip)
{
    TooltipComponent bar;
    juce::TextButton behind;
    behind.setTooltip ("Behind  :  blocked");
    juce::Component modal;
    juce::TextButton inside;
    inside.setTooltip ("Inside  :  shown");
    // The button becomes a child of the modal component, and that is what exempts it from the
    // block; the other button is unrelated to it.
    modal.addAndMakeVisible (inside);
    modal.setVisible (true);

    // The argument leaves the keyboard focus where it is. From here until exitModalState, input to
    // components outside the modal one is blocked, and their tips with it.
    modal.enterModalState (false);
    EXPECT_TRUE (bar.getTipFor (&behind).isEmpty());
    EXPECT_EQ (bar.getTipFor (&inside), juce::String ("Inside  :  shown"));
    modal.exitModalState (0);
    // The tip is back at once, without a turn of the message loop.
    EXPECT_EQ (bar.getTipFor (&behind), juce::String ("Behind  :  blocked"));
}

TEST (TooltipLabel, TextUsesMediumAtItsPointHeight)
{
    const auto f = NoxCLAF_TooltipLabel::fontForHeight (12);
    EXPECT_EQ (f.getTypefaceName(), juce::String ("Medium"));
    EXPECT_NEAR (f.getHeightInPoints(), 11.0f, 0.01f); // roundToInt (12 x 0.88)

    NoxCLAF_TooltipLabel laf;
    juce::Label label;
    // An odd height that fontForHeight would not give shows that getLabelFont returns the label's
    // own font.
    label.setFont (juce::Font (33.0f));
    EXPECT_FLOAT_EQ (laf.getLabelFont (label).getHeight(), 33.0f);

    // The background is the label's own colour.
    label.setLookAndFeel (&laf);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff030303));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffbcbcbc));
    label.setSize (200, 12);
    label.setText ("Probe  :  text", juce::dontSendNotification);
    auto image = label.createComponentSnapshot (label.getLocalBounds());
    // The far top corner is clear of the short text, so the background alone is read.
    EXPECT_EQ (nox::test::argbAt (image, 199, 0), 0xff030303u);
    label.setLookAndFeel (nullptr);
}

TEST (InfoSymbol, DiscWithAnItalicIHoleInAFixedGrey)
{
    const auto& symbol = NoxCLAF_InfoSvgLabel::getInfoSymbolPath();
    const auto bounds = symbol.getBounds();
    EXPECT_NEAR (bounds.getWidth(), 924.0f, 1.0f);
    EXPECT_NEAR (bounds.getHeight(), 923.0f, 1.0f);
    // With non-zero winding a hole appears only where its outline turns against the disc's. Dot
    // and stem depend on that direction, so reversing one outline would fill it in.
    EXPECT_TRUE (symbol.isUsingNonZeroWinding());
    // Disc, dot and stem are filled, cut out and cut out.
    EXPECT_TRUE (symbol.contains (150.0f, 460.0f));
    EXPECT_FALSE (symbol.contains (530.0f, 235.0f));
    EXPECT_FALSE (symbol.contains (470.0f, 520.0f));
    // This point lies to the right of the disc, so the filled area must not reach across the whole
    // plane.
    EXPECT_FALSE (symbol.contains (1000.0f, 460.0f));

    NoxCLAF_InfoSvgLabel laf;
    juce::Label label;
    label.setLookAndFeel (&laf);
    // The label's text colour plays no part.
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff030303));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffff0000));
    // A square label leaves room for the whole disc; the points below are in label pixels, not in
    // the path's own units.
    label.setSize (200, 200);
    auto image = label.createComponentSnapshot (label.getLocalBounds());
    EXPECT_TRUE (nox::test::savePng (image, "info-symbol-200.png"));
    // The text colour was set to red, so grey here proves that the look uses its own fixed colour.
    EXPECT_EQ (nox::test::argbAt (image, 30, 100), 0xffccccccu);
    EXPECT_EQ (nox::test::argbAt (image, 115, 51), 0xff030303u); // the dot
    EXPECT_EQ (nox::test::argbAt (image, 0, 0), 0xff030303u);
    label.setLookAndFeel (nullptr);
}
