// Render checks of the button looks: pixel samples in fills, frames and icon
// areas per state; captions are checked as text, font and area.
#include "gui/toolkit/NoxCLAF_FlatButtons.h"
#include "gui/toolkit/NoxCLAF_StepButtons.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxMod2_CLAF_SLfoButton.h"
#include "support/LookTestSupport.h"

#include <gtest/gtest.h>

using namespace nox::test;
using Content = NoxButtonRules::Content;
using Icon = NoxIcons::Icon;
using juce::Colour;
using juce::TextButton;

namespace
{
// A text button with the four colours a panel sets.
struct Probe
{
    // The look is held by reference and must outlive the probe. The tests declare the look first,
    // so the probe is destroyed before it.
    Probe (juce::LookAndFeel& laf, const juce::String& text, int w, int h, Colour off, Colour on, Colour textOff,
           Colour textOn)
        : button (text)
    {
        button.setLookAndFeel (&laf);
        button.setSize (w, h);
        button.setColour (TextButton::buttonColourId, off);
        button.setColour (TextButton::buttonOnColourId, on);
        button.setColour (TextButton::textColourOffId, textOff);
        button.setColour (TextButton::textColourOnId, textOn);
    }
    // Detaches the look before it can go away; the toolkit expects no component to use a look that
    // is being destroyed.
    ~Probe() { button.setLookAndFeel (nullptr); }

    juce::Image paint (ButtonState s) { return paintButton (button, s); }

    TextButton button;
};

// The expected backdrop where a look leaves the corner uncovered or draws a half-transparent face:
// such a colour is blended over black before it is compared.
const Colour black (0xff000000);

// Font heights come in two units that give different sizes for the same number, so the caller says
// with pointHeight which one the look uses. A failed kind check leaves only this helper; the
// calling test goes on.
void expectFont (const Content& c, const char* face, float height, bool pointHeight)
{
    ASSERT_EQ (c.kind, Content::Kind::text);
    EXPECT_EQ (c.font.getTypefaceName(), juce::String (face));
    if (pointHeight)
        EXPECT_NEAR (c.font.getHeightInPoints(), height, 1.0e-3f);
    else
        EXPECT_NEAR (c.font.getHeight(), height, 1.0e-3f);
}
} // namespace

//==============================================================================
TEST (FlatButtonLooks, PresetButtonFrameFillAndHighlightPerState)
{
    // The shared look lives as long as at least one such pointer exists, so this one keeps it
    // alive for the whole test.
    juce::SharedResourcePointer<NoxCLAF_PresetButton> laf;
    // The preset bar's colours.
    Probe p (*laf, "Save", 80, 24, Colour (0xff030303), Colour (0xffcccccc), Colour (0xffa9a9a9), Colour (0xff202020));

    struct Case
    {
        ButtonState state;
        // A frame of 0 means that the frame is not checked in that state.
        juce::uint32 inside, frame;
    };
    const Case cases[] = {
        { ButtonState::off, 0xff030303, 0xff454545 },      { ButtonState::on, 0xffcccccc, 0 },
        { ButtonState::over, 0xff030303, 0xffcccccc },     { ButtonState::down, 0xffcccccc, 0xffcccccc },
        { ButtonState::disabled, 0xff030303, 0xff454545 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (nameOf (c.state));
        const auto image = p.paint (c.state);
        // (3, 3) lies inside the frame and away from the centred caption, so it shows the plain
        // fill.
        EXPECT_EQ (pixel (image, 3, 3).getARGB(), c.inside);
        if (c.frame != 0)
        {
            // The middle of the top edge, clear of the corners.
            EXPECT_EQ (pixel (image, 40, 0).getARGB(), c.frame);
        }
    }

    // On but not pressed: filled, text in the off colour; pressed: the on colour.
    setButtonState (p.button, ButtonState::on);
    // The fill follows the toggle state but the text colour follows the press, so a button that is
    // on keeps its off text colour.
    EXPECT_EQ (NoxCLAF_PresetButton::contentFor (p.button).colour, Colour (0xffa9a9a9));
    setButtonState (p.button, ButtonState::down);
    EXPECT_EQ (NoxCLAF_PresetButton::contentFor (p.button).colour, Colour (0xff202020));

    setButtonState (p.button, ButtonState::off);
    const auto text = NoxCLAF_PresetButton::contentFor (p.button);
    // The height is a fraction of the button's: 0.6 x 24 = 14.4 points.
    expectFont (text, "SemiBold", 0.6f * 24, true);
    EXPECT_EQ (text.text, juce::String ("Save"));
    EXPECT_EQ (text.textArea, juce::Rectangle<int> (0, 0, 80, 24));
    EXPECT_FLOAT_EQ (text.minimumScale, 0.3f);
}

// The button's text is what selects the icon. Changing one of these captions in a panel would turn
// the icon into plain text or another icon.
TEST (FlatButtonLooks, PresetButtonIconsByText)
{
    juce::SharedResourcePointer<NoxCLAF_PresetButton> laf;
    struct Case
    {
        const char* text;
        Icon icon;
        // The icon's inset at top and bottom. On a 40 pixel button 10 leaves a height of 20, and 6
        // leaves 28.
        int v;
    };
    const Case cases[] = { { "<", Icon::presetLeftArrow, 10 }, { ">", Icon::presetRightArrow, 10 },
                           { "Undo", Icon::undoArrow, 6 },     { "Redo", Icon::redoArrow, 6 },
                           { "Menu", Icon::presetMenu, 10 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        Probe p (*laf, c.text, 40, 40, Colour (0xff030303), Colour (0xffcccccc), Colour (0xffa9a9a9), Colour (0xff202020));
        const auto content = NoxCLAF_PresetButton::contentFor (p.button);
        ASSERT_EQ (content.kind, Content::Kind::icon);
        EXPECT_EQ (content.icon, c.icon);
        EXPECT_EQ (content.iconArea, juce::Rectangle<float> (0, (float) c.v, 40, (float) (40 - 2 * c.v)));
    }

    // The right arrow's point is drawn in the text colour, the open side is not.
    Probe p (*laf, ">", 40, 40, Colour (0xff030303), Colour (0xffcccccc), Colour (0xffa9a9a9), Colour (0xff202020));
    const auto content = NoxCLAF_PresetButton::contentFor (p.button);
    const auto image = p.paint (ButtonState::off);
    // iconPoint takes fractions of the icon's width and height and gives the pixel, so the samples
    // stay on the shape if the icon area changes.
    const auto tip = iconPoint (content, 0.88f, 0.5f);
    const auto open = iconPoint (content, 0.15f, 0.5f);
    EXPECT_EQ (pixel (image, tip.x, tip.y).getARGB(), 0xffa9a9a9u);
    EXPECT_EQ (pixel (image, open.x, open.y).getARGB(), 0xff030303u);
}

TEST (FlatButtonLooks, FlatButtonFillsAndInsetText)
{
    juce::SharedResourcePointer<NoxCLAF_FlatButton> laf;
    const Colour off (0xff1d4443), on (0xff426362);
    Probe p (*laf, "Overwrite", 100, 30, off, on, Colour (0xffefe1cd), Colour (0xfff1e6d5));
    EXPECT_EQ (pixel (p.paint (ButtonState::off), 1, 1), off);
    // Highlighting darkens the fill instead of drawing a frame, so the sample near the corner is
    // enough to see it.
    EXPECT_EQ (pixel (p.paint (ButtonState::over), 1, 1), off.darker (0.3f));
    // The framework passes a pressed button as highlighted too.
    EXPECT_EQ (pixel (p.paint (ButtonState::down), 1, 1), on.darker (0.3f));

    setButtonState (p.button, ButtonState::off);
    const auto c = NoxCLAF_FlatButton::contentFor (p.button);
    // The text keeps 3 pixels free on each side, 100 x 30 becoming 94 x 24. The font is then sized
    // from the inset height: 0.7 x 24 = 16.8 points.
    EXPECT_EQ (c.textArea, juce::Rectangle<int> (3, 3, 94, 24));
    expectFont (c, "SemiBold", 0.7f * 24, true);
    EXPECT_EQ (c.colour, Colour (0xffefe1cd));
    setButtonState (p.button, ButtonState::down);
    EXPECT_EQ (NoxCLAF_FlatButton::contentFor (p.button).colour, Colour (0xfff1e6d5));
}

TEST (FlatButtonLooks, TickButtonBoxTickAndCaption)
{
    juce::SharedResourcePointer<NoxCLAF_TickButton> laf;
    juce::ToggleButton b ("Midi Snap Change");
    b.setLookAndFeel (laf);
    b.setSize (160, 20);
    const Colour bg (0xff303030), box (0xff858585), tick (0xffdddddd), text (0xffcccccc);
    // The background is set under the text button's colour id although this is a toggle button;
    // the look reads it from there, as the sample far from the box shows below.
    b.setColour (TextButton::buttonColourId, bg);
    b.setColour (juce::ToggleButton::tickDisabledColourId, box);
    b.setColour (juce::ToggleButton::tickColourId, tick);
    b.setColour (juce::ToggleButton::textColourId, text);

    // For a height of 20 the box is 1.1 x 14 = 15.4 wide and centred vertically, which puts its
    // top at (20 - 15.4) / 2 = 2.3.
    const auto area = NoxCLAF_TickButton::tickBoxArea (20);
    EXPECT_FLOAT_EQ (area.getX(), 4.0f);
    EXPECT_FLOAT_EQ (area.getWidth(), 1.1f * 14.0f);
    EXPECT_FLOAT_EQ (area.getY(), (20.0f - 15.4f) * 0.5f);

    // A highlighted box has the thick outline: the pixel left of the box's
    // edge is fully covered only then.
    const int edgeY = 10;
    // The box starts at x = 4, so pixel 3 lies just outside it and only a thicker outline can fill
    // it completely. Row 10 is halfway down, clear of the box's corners.
    EXPECT_EQ (pixel (paintButton (b, ButtonState::over), 3, edgeY), box);
    EXPECT_NE (pixel (paintButton (b, ButtonState::off), 3, edgeY), box);

    // The tick shows only when ticked, at full strength even when disabled.
    const auto tickContent = Content::makeIcon (tick, Icon::tick, area);
    // The low corner of the tick, where the stroke covers the whole pixel and the exact colour can
    // be compared.
    const auto bottom = iconPoint (tickContent, 0.36f, 0.85f);
    EXPECT_EQ (pixel (paintButton (b, ButtonState::off), bottom.x, bottom.y), bg);
    EXPECT_EQ (pixel (paintButton (b, ButtonState::on), bottom.x, bottom.y), tick);
    // Disabling fades the caption but must not fade the tick, so the stored choice can still be
    // read.
    EXPECT_EQ (pixel (paintButton (b, ButtonState::disabledOn), bottom.x, bottom.y), tick);
    // The far right of the button shows the plain background, beyond the box and the caption's
    // glyphs.
    EXPECT_EQ (pixel (paintButton (b, ButtonState::off), 150, 1), bg);

    // The caption: Medium at 0.7 h points, right of the box, half opacity when disabled.
    setButtonState (b, ButtonState::off);
    auto caption = NoxCLAF_TickButton::captionFor (b);
    expectFont (caption, "Medium", 14.0f, true);
    // The caption runs from x = 25 to 156, which leaves 4 pixels on the right, the same margin as
    // the box has on the left.
    EXPECT_EQ (caption.textArea, juce::Rectangle<int> (25, 0, 156 - 25, 20));
    EXPECT_EQ (caption.justification, juce::Justification (juce::Justification::centredLeft));
    EXPECT_FLOAT_EQ (caption.opacity, 1.0f);
    setButtonState (b, ButtonState::disabled);
    EXPECT_FLOAT_EQ (NoxCLAF_TickButton::captionFor (b).opacity, 0.5f);

    // Width to fit: the text in a 9 point default font plus 24 on a 10 pixel button.
    b.setSize (10, 10);
    laf->changeToggleButtonWidthToFitText (b);
    // The expected width is measured with the same font, not written as a number, because the
    // default font differs between machines. It is rounded up so that the last glyph is not cut.
    EXPECT_EQ (b.getWidth(), (int) std::ceil (juce::Font (9.0f).getStringWidthFloat ("Midi Snap Change")) + 24);
    EXPECT_EQ (b.getHeight(), 10);
    // This button is not a Probe, so the look has to be detached by hand.
    b.setLookAndFeel (nullptr);
}

// Uses an 80 x 24 button with rounded corners: fill per state first, then the outline, then the
// icons that replace certain captions.
TEST (FlatButtonLooks, ModulatorFlatButtonFacePerState)
{
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatButton> laf;
    const Colour off (0xff3c3c46), on (0xff5a82c8);
    Probe p (*laf, "Retrig", 80, 24, off, on, Colour (0xff999999), Colour (0xffffffff));
    struct Case
    {
        ButtonState state;
        Colour inside;
    };
    // Pressing shifts the colour of the current toggle state, so "down" starts from the off colour
    // and "onDown" from the on colour. A disabled face is half transparent and shows the black
    // behind it.
    const Case cases[] = {
        { ButtonState::off, off },
        { ButtonState::on, on },
        { ButtonState::down, off.contrasting (0.2f) },
        { ButtonState::onDown, on.contrasting (0.2f) },
        { ButtonState::disabled, over (black, off.withMultipliedAlpha (0.5f)) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (nameOf (c.state));
        const auto image = p.paint (c.state);
        // Blending rounds each channel, so the comparison allows a small difference. The streamed
        // colour shows the actual value when it fails.
        EXPECT_TRUE (near (pixel (image, 3, 3), c.inside)) << pixel (image, 3, 3).toDisplayString (true);
        EXPECT_EQ (pixel (image, 0, 0), black); // outside the rounded corner
        // The black outline; pressed buttons count as highlighted and get the
        // on colour over it.
        if (c.state != ButtonState::down && c.state != ButtonState::onDown)
        {
            // The middle of the top edge, where the outline is black in the states that are not
            // highlighted.
            EXPECT_EQ (pixel (image, 40, 0), black);
        }
    }
    // Highlighted: the outline again in the on colour at alpha 178.
    EXPECT_TRUE (near (pixel (p.paint (ButtonState::over), 40, 0), over (black, on.withAlpha ((juce::uint8) 178))));

    // Texts: Bold at 0.6 h, the four icon names as icons.
    setButtonState (p.button, ButtonState::off);
    const auto text = NoxMod2_CLAF_FlatButton::contentFor (p.button);
    // 0.6 x 24 = 14.4 as a plain font height, not in points as for the preset button.
    expectFont (text, "Bold", 0.6f * 24, false);
    EXPECT_FLOAT_EQ (text.minimumScale, 0.5f);
    const std::pair<const char*, Icon> icons[] = {
        { "Sync", Icon::metronome }, { "Phi", Icon::phase }, { "Exp", Icon::exponent }, { "Sat", Icon::fuelPump }
    };
    for (const auto& [name, icon] : icons)
    {
        // The same button is given each name in turn, since the content is worked out anew from
        // its current text.
        p.button.setButtonText (name);
        const auto c = NoxMod2_CLAF_FlatButton::contentFor (p.button);
        ASSERT_EQ (c.kind, Content::Kind::icon) << name;
        EXPECT_EQ (c.icon, icon);
        // Full width, with 2 pixels free above and below: 24 - 4 = 20.
        EXPECT_EQ (c.iconArea, juce::Rectangle<float> (0, 2, 80, 20));
    }
    p.button.setToggleState (true, juce::dontSendNotification);
    // The last icon name is still set here, so this shows that icons too take the on text colour
    // once toggled.
    EXPECT_EQ (NoxMod2_CLAF_FlatButton::contentFor (p.button).colour, Colour (0xffffffff));
}

// Three related looks, each in its own scope. The push button fills while pressed, the preset
// button while it is on, and the menu button has a fill at all times.
TEST (FlatButtonLooks, PushPresetAndMenuButtonsOfTheModulators)
{
    const Colour on (0xffd0d0d0), off (0xff202020);
    {
        juce::SharedResourcePointer<NoxMod2_CLAF_FlatPushButton> laf;
        Probe p (*laf, "Init", 60, 22, off, on, Colour (0xff999999), Colour (0xff101010));
        // Nothing behind an unpressed button; a faint frame; filled while pressed.
        auto image = p.paint (ButtonState::off);
        // Alpha 0 means the look painted nothing here, so whatever lies behind the button stays
        // visible.
        EXPECT_EQ (pixel (image, 5, 5).getAlpha(), 0);
        // (0, 11) is on the left edge at half height. The idle frame is the on colour at alpha 89,
        // about a third, and highlighting raises it to full strength.
        EXPECT_TRUE (near (pixel (image, 0, 11), on.withAlpha ((juce::uint8) 89)));
        EXPECT_EQ (pixel (p.paint (ButtonState::over), 0, 11), on);
        EXPECT_EQ (pixel (p.paint (ButtonState::down), 5, 5), on);

        setButtonState (p.button, ButtonState::off);
        // The inner area is 20 high, the 22 of the button less one pixel at top and bottom, which
        // gives 17 points. "Preset" alone gets a smaller factor and 14 points.
        expectFont (NoxMod2_CLAF_FlatPushButton::contentFor (p.button), "Bold", 0.85f * 20, true);
        p.button.setButtonText ("Preset");
        const auto preset = NoxMod2_CLAF_FlatPushButton::contentFor (p.button);
        expectFont (preset, "Bold", 0.7f * 20, true);
        EXPECT_EQ (preset.textArea, juce::Rectangle<int> (2, 1, 56, 20));
        p.button.setButtonText ("<");
        const auto arrow = NoxMod2_CLAF_FlatPushButton::contentFor (p.button);
        EXPECT_EQ (arrow.icon, Icon::smallLeftArrow);
        // The inset is added to the inner area's top, 1 + 3 = 4, and taken off its height twice,
        // 20 - 6 = 14.
        EXPECT_EQ (arrow.iconArea, juce::Rectangle<float> (2, 4, 56, 14)); // v = (int) (0.15 x 20) = 3
    }
    {
        juce::SharedResourcePointer<NoxMod2_CLAF_PresetButton> laf;
        Probe p (*laf, "Env 1", 60, 22, off, on, Colour (0xff999999), Colour (0xff101010));
        auto image = p.paint (ButtonState::off);
        EXPECT_EQ (pixel (image, 5, 5).getAlpha(), 0);
        // The idle frame uses the off colour at alpha 64, a quarter, unlike the push button's,
        // which uses the on colour.
        EXPECT_TRUE (near (pixel (image, 30, 0), off.withAlpha ((juce::uint8) 0x40)));
        EXPECT_EQ (pixel (p.paint (ButtonState::on), 5, 5), on);
        EXPECT_EQ (pixel (p.paint (ButtonState::over), 30, 0), on);
        setButtonState (p.button, ButtonState::on);
        const auto c = NoxMod2_CLAF_PresetButton::contentFor (p.button);
        expectFont (c, "Bold", 0.65f * 20, true);
        EXPECT_EQ (c.colour, Colour (0xff101010));
        p.button.setButtonText (">");
        // A deeper inset than the push button's arrow: 5 pixels, so the icon starts at 1 + 5 = 6
        // and is 20 - 10 = 10 high.
        EXPECT_EQ (NoxMod2_CLAF_PresetButton::contentFor (p.button).iconArea, juce::Rectangle<float> (2, 6, 56, 10));
    }
    {
        juce::SharedResourcePointer<NoxMod2_CLAF_MenuButton> laf;
        // The text is arbitrary on purpose: this look shows its menu icon whatever the caption
        // says.
        Probe p (*laf, "anything", 30, 30, off, on, Colour (0xff999999), Colour (0xff101010));
        setButtonState (p.button, ButtonState::off);
        const auto c = NoxMod2_CLAF_MenuButton::contentFor (p.button);
        EXPECT_EQ (c.icon, Icon::menuBars);
        // Inset by 3 pixels at top and bottom of the 30, with the full width kept.
        EXPECT_EQ (c.iconArea, juce::Rectangle<float> (0, 3, 30, 24));
        auto image = p.paint (ButtonState::off);
        const auto bar = iconPoint (c, 0.5f, 0.5f);
        // At 0.3 of the height the point falls between two of the bars, so the fill must show
        // through.
        const auto gap = iconPoint (c, 0.5f, 0.3f);
        EXPECT_EQ (pixel (image, bar.x, bar.y), Colour (0xff999999));
        EXPECT_EQ (pixel (image, gap.x, gap.y), off);
        // When idle the edge has the colour of the fill, so no frame can be seen; highlighting
        // draws it in the on colour.
        EXPECT_EQ (pixel (image, 0, 15), off);
        EXPECT_EQ (pixel (p.paint (ButtonState::over), 0, 15), on);
    }
}

//==============================================================================
TEST (StepButtonLooks, OnOffTieAndLockOfABlock)
{
    const Colour bg (0xff1d1d1d), on (0xff5389be), textOff (0xff6db3f8), textOn (0xff1d1d1d);
    {
        juce::SharedResourcePointer<NoxCLAF_StepOnOffButton> laf;
        Probe p (*laf, "7", 20, 20, bg, on, textOff, textOn);
        // The centre is where a caption would be drawn, so this sample also depends on the "7"
        // being ignored.
        EXPECT_EQ (pixel (p.paint (ButtonState::off), 10, 10), bg);
        EXPECT_EQ (pixel (p.paint (ButtonState::on), 10, 10), on);
        EXPECT_EQ (pixel (p.paint (ButtonState::over), 0, 10), on.brighter (0.5f));
        // A set text draws nothing, and pressing looks like highlighting.
        juce::TextButton plain;
        plain.setLookAndFeel (laf);
        plain.setSize (20, 20);
        plain.setColour (TextButton::buttonColourId, bg);
        plain.setColour (TextButton::buttonOnColourId, on);
        // The probe has a caption and the plain button has none. If the look drew the text, some
        // pixel of the two pictures would differ.
        for (auto s : { ButtonState::on, ButtonState::onOver })
        {
            const auto a = p.paint (s), b = paintButton (plain, s);
            // The assertion stops at the first differing pixel instead of reporting up to 400 of
            // them.
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ (pixel (a, x, y), pixel (b, x, y));
        }
        // Both pictures are taken with the toggle off, so the press is the only difference between
        // them.
        const auto hl = p.paint (ButtonState::over), dn = p.paint (ButtonState::down);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ (pixel (hl, x, y), pixel (dn, x, y));
        // A bare button again, without a Probe to detach the look.
        plain.setLookAndFeel (nullptr);
    }
    {
        juce::SharedResourcePointer<NoxCLAF_StepTieButton> laf;
        Probe p (*laf, "T", 20, 20, bg, on, textOff, textOn);
        // darker divides each channel by 1 + 0.7 and drops the fraction: 0x53 is 83, and 83 / 1.7
        // gives 48, which is 0x30.
        EXPECT_EQ (pixel (p.paint (ButtonState::off), 0, 10).getARGB(), 0xff30506fu); // on darkened by 0.7
        EXPECT_EQ (pixel (p.paint (ButtonState::on), 0, 10), on);
        // brighter divides the distance to 255 by 1 + 0.5: for 0x53 that is 172 / 1.5 = 114.67,
        // and 255 - 114.67 gives 140, which is 0x8c.
        EXPECT_EQ (pixel (p.paint (ButtonState::over), 0, 10).getARGB(), 0xff8cb0d3u); // on brightened by 0.5
        EXPECT_EQ (pixel (p.paint (ButtonState::off), 3, 3), bg);
        setButtonState (p.button, ButtonState::on);
        const auto c = NoxCLAF_StepTieButton::contentFor (p.button);
        // 0.96 x 20 = 19.2, nearly the full height of the button.
        expectFont (c, "SemiBold", 0.96f * 20, false);
        EXPECT_EQ (c.colour, textOn);
        EXPECT_FLOAT_EQ (c.minimumScale, 0.5f);
    }
    {
        juce::SharedResourcePointer<NoxCLAF_StepLockButton> laf;
        Probe p (*laf, "", 20, 24, bg, on, textOff, textOn);
        // The button has no text; the toggle state alone picks the icon and its colour.
        for (auto s : { ButtonState::off, ButtonState::on })
        {
            setButtonState (p.button, s);
            const auto c = NoxCLAF_StepLockButton::contentFor (p.button);
            EXPECT_EQ (c.icon, s == ButtonState::on ? Icon::lockClosed : Icon::lockOpen);
            const auto image = p.paint (s);
            // A point low on the left of the padlock's body, which is solid in both the open and
            // the closed icon.
            const auto body = iconPoint (c, 0.2f, 0.8f);
            EXPECT_EQ (pixel (image, body.x, body.y), s == ButtonState::on ? textOn : textOff);
            EXPECT_EQ (pixel (image, 0, 0), bg);
        }
        EXPECT_EQ (pixel (p.paint (ButtonState::over), 0, 0), on.brighter (0.5f));
        // Painted again after the highlighted state: the bright frame must not remain.
        EXPECT_EQ (pixel (p.paint (ButtonState::off), 0, 0), bg);
    }
}

// These two looks take no colour from the text colours. An idle part is the on colour at low
// alpha, and the on state shows it at full strength.
TEST (StepButtonLooks, StepLfoOnOffAndLock)
{
    const Colour bg (0xff202020), on (0xffe08030);
    {
        juce::SharedResourcePointer<NoxMod2_CLAF_StepOnOffButton> laf;
        Probe p (*laf, "1", 20, 20, bg, on, Colour(), Colour());
        // Alpha 38 is about 15 percent, so an idle step shows a hint of the on colour over the
        // background.
        EXPECT_TRUE (near (pixel (p.paint (ButtonState::off), 10, 10), over (bg, on.withAlpha ((juce::uint8) 38))));
        EXPECT_EQ (pixel (p.paint (ButtonState::on), 10, 10), on);
        EXPECT_NE (pixel (p.paint (ButtonState::on), 0, 0), on); // rounded corner
    }
    {
        juce::SharedResourcePointer<NoxMod2_CLAF_StepLockButton> laf;
        // The text colours are left transparent, so a padlock drawn in either of them would be
        // invisible and the samples below would fail.
        Probe p (*laf, "", 24, 24, bg, on, Colour(), Colour());
        // Off: the open keyhole padlock in the on colour at alpha 51; on: the
        // closed one at full strength.
        const auto openBody = iconPoint (Content::makeIcon (on, Icon::keyholeLockOpen, { 0, 0, 24, 24 }), 0.1f, 0.9f);
        EXPECT_TRUE (near (pixel (p.paint (ButtonState::off), openBody.x, openBody.y), over (bg, on.withAlpha ((juce::uint8) 51))));
        // The closed padlock is sampled a little further in than the open one, as the two shapes
        // have their own outlines.
        const auto closedBody = iconPoint (Content::makeIcon (on, Icon::keyholeLockClosed, { 0, 0, 24, 24 }), 0.15f, 0.9f);
        EXPECT_EQ (pixel (p.paint (ButtonState::on), closedBody.x, closedBody.y), on);
        // The keyhole is a hole in the shape, not a second colour, so the button's background has
        // to show through it.
        const auto keyhole = iconPoint (Content::makeIcon (on, Icon::keyholeLockClosed, { 0, 0, 24, 24 }), 0.5f, 0.66f);
        EXPECT_EQ (pixel (p.paint (ButtonState::on), keyhole.x, keyhole.y), bg);
    }
}

//==============================================================================
TEST (SymbolButtonLooks, SelectorFramesFillWhenTheirPartSays)
{
    // The three looks get the same size and colours, so a difference between their pictures comes
    // from the look alone.
    const Colour bg (0xff303030), on (0xffdddddd), textOff (0xff858585), textOn (0xff282828);
    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> dir;
    juce::SharedResourcePointer<NoxCLAF_SeqDirButton2> dir2;
    juce::SharedResourcePointer<NoxCLAF_MidiMapButton> map;
    Probe a (*dir, "Fwd", 60, 20, bg, on, textOff, textOn);
    Probe b (*dir2, "Fwd", 60, 20, bg, on, textOff, textOn);
    Probe c (*map, "Map", 60, 20, bg, on, textOff, textOn);

    // Pressed while off: the first and the map button fill, the second does not.
    EXPECT_EQ (pixel (a.paint (ButtonState::down), 3, 3), on);
    // This look fills by the toggle state only; a press alone must leave the background.
    EXPECT_EQ (pixel (b.paint (ButtonState::down), 3, 3), bg);
    EXPECT_EQ (pixel (c.paint (ButtonState::down), 3, 3), on);
    // What the three share: filled when on, background when off, and a frame in the on colour when
    // highlighted.
    for (auto* p : { &a, &b, &c })
    {
        EXPECT_EQ (pixel (p->paint (ButtonState::on), 3, 3), on);
        EXPECT_EQ (pixel (p->paint (ButtonState::off), 3, 3), bg);
        EXPECT_EQ (pixel (p->paint (ButtonState::over), 30, 0), on);
    }
    // The idle frame has its own grey in each look, the map button's being the lightest. The
    // sample is the middle of the top edge.
    EXPECT_EQ (pixel (a.paint (ButtonState::off), 30, 0).getARGB(), 0xff505050u);
    EXPECT_EQ (pixel (b.paint (ButtonState::off), 30, 0).getARGB(), 0xff606060u);
    EXPECT_EQ (pixel (c.paint (ButtonState::off), 30, 0).getARGB(), 0xff787878u);

    // "<" and ">": bold arrows for the first, characters for the second.
    a.button.setButtonText (">");
    b.button.setButtonText (">");
    setButtonState (a.button, ButtonState::off);
    const auto arrow = NoxCLAF_SeqDirButton::contentFor (a.button);
    EXPECT_EQ (arrow.icon, Icon::boldRightArrow);
    // The arrow keeps 2 pixels free at the sides and 4 at top and bottom of the 60 x 20 button.
    EXPECT_EQ (arrow.iconArea, juce::Rectangle<float> (2, 4, 56, 12));
    const auto character = NoxCLAF_SeqDirButton2::contentFor (b.button);
    EXPECT_EQ (character.text, juce::String (">"));
    // The second look has no arrows, so ">" is set like an ordinary caption: 0.82 x 20 = 16.4.
    expectFont (character, "SemiBold", 0.82f * 20, false);

    // Caption heights by text.
    const std::pair<const char*, float> heights[] = {
        { "Mouse Wheel > Slider Control", 0.78f }, { "R1", 0.72f }, { "R2", 0.72f }, { "Midi Thru", 0.7f }, { "Rnd", 0.99f }
    };
    // Each k is a fraction of the button's height, so on these 20 pixel buttons "R1" gets 14.4 and
    // "Rnd" 19.8. The exact caption decides, so renaming one can change its size.
    for (const auto& [text, k] : heights)
    {
        a.button.setButtonText (text);
        expectFont (NoxCLAF_SeqDirButton::contentFor (a.button), "SemiBold", k * 20, false);
    }
    // "Rev" has the same factor as ">" above, while "><1" and "R2" are set smaller.
    for (const auto& [text, k] : { std::pair<const char*, float> { "><1", 0.67f }, { "R2", 0.72f }, { "Rev", 0.82f } })
    {
        b.button.setButtonText (text);
        expectFont (NoxCLAF_SeqDirButton2::contentFor (b.button), "SemiBold", k * 20, false);
    }
    // The map button measures in points, 0.75 x 20 = 15, unlike the two direction looks.
    expectFont (NoxCLAF_MidiMapButton::contentFor (c.button), "SemiBold", 0.75f * 20, true);
    setButtonState (c.button, ButtonState::down);
    // The press fills this button with the on colour, so the text must change with it to stay
    // readable.
    EXPECT_EQ (NoxCLAF_MidiMapButton::contentFor (c.button).colour, textOn);
    setButtonState (a.button, ButtonState::on);
    EXPECT_EQ (NoxCLAF_SeqDirButton::contentFor (a.button).colour, textOn);
}

// Pressing swaps the two colours: the face takes the text colour and the content takes the
// background. Both looks share this, so they go through the same loop.
TEST (SymbolButtonLooks, RandomiseAndPageButtonsInvertWhilePressed)
{
    const Colour bg (0xff1d1d1d), textOff (0xff2d90f5);
    juce::SharedResourcePointer<NoxCLAF_RcButton> rc;
    juce::SharedResourcePointer<NoxCLAF_PageButton> page;
    // The on colour and the on text colour are deliberately different from the other two, so a
    // look that used them would fail the samples.
    Probe r (*rc, "R", 30, 20, bg, Colour (0xffdddddd), textOff, Colour (0xff282828));
    Probe g (*page, "0", 30, 20, bg, Colour (0xffdddddd), textOff, Colour (0xff282828));
    for (auto* p : { &r, &g })
    {
        EXPECT_EQ (pixel (p->paint (ButtonState::off), 3, 3), bg);
        EXPECT_EQ (pixel (p->paint (ButtonState::on), 3, 3), bg); // only pressing fills
        EXPECT_EQ (pixel (p->paint (ButtonState::down), 3, 3), textOff);
        EXPECT_EQ (pixel (p->paint (ButtonState::over), 15, 0), textOff);
    }
    setButtonState (r.button, ButtonState::down);
    const auto pressed = NoxCLAF_RcButton::contentFor (r.button);
    EXPECT_EQ (pressed.colour, bg);
    // 0.99 x 20 = 19.8, so the letter fills almost the whole height.
    expectFont (pressed, "Medium", 0.99f * 20, false);

    // "7" behaves like "1", and "x" like "0": a number other than zero leads to the end, while
    // text without a number counts as zero and leads to the start.
    for (const auto& [text, icon] : { std::pair<const char*, Icon> { "0", Icon::skipToStart }, { "1", Icon::skipToEnd },
                                      { "7", Icon::skipToEnd }, { "x", Icon::skipToStart } })
    {
        g.button.setButtonText (text);
        EXPECT_EQ (NoxCLAF_PageButton::contentFor (g.button).icon, icon) << text;
    }
    g.button.setButtonText ("1");
    setButtonState (g.button, ButtonState::off);
    const auto c = NoxCLAF_PageButton::contentFor (g.button);
    // A tenth of each side is left free: 3 of the 30 pixels in width and 2 of the 20 in height.
    EXPECT_EQ (c.iconArea, juce::Rectangle<float> (3, 2, 24, 16));
    // The skip-to-end icon has its upright bar at the right, so a point at 0.95 of the width lies
    // on it.
    const auto bar = iconPoint (c, 0.95f, 0.5f);
    EXPECT_EQ (pixel (g.paint (ButtonState::off), bar.x, bar.y), textOff);
    // The same pixel in the pressed state must show the background colour, the inverse of the line
    // above.
    EXPECT_EQ (pixel (g.paint (ButtonState::down), bar.x, bar.y), bg);
}

TEST (SymbolButtonLooks, PowerLockRecordAndCustomScaleKeys)
{
    const Colour bg (0xff303030), on (0xffdddddd), textOff (0xff858585), textOn (0xfffff352);
    {
        juce::SharedResourcePointer<NoxCLAF_PowerButton> laf;
        juce::SharedResourcePointer<NoxMod2_CLAF_PowerButton> laf2;
        // The loop needs one element type, so both looks are cast to their common base class. They
        // have to pass the same samples.
        for (juce::LookAndFeel* l : { (juce::LookAndFeel*) &laf.get(), (juce::LookAndFeel*) &laf2.get() })
        {
            Probe p (*l, "whatever", 24, 24, bg, on, textOff, textOn);
            // The lowest part of the ring, away from the gap and the stroke at the top of the
            // power symbol.
            const auto ring = iconPoint (Content::makeIcon (on, Icon::power, { 0, 0, 24, 24 }), 0.5f, 0.95f);
            // On and off differ in the symbol's colour only; the background stays, as the corner
            // sample shows.
            EXPECT_EQ (pixel (p.paint (ButtonState::on), ring.x, ring.y), textOn);
            EXPECT_EQ (pixel (p.paint (ButtonState::off), ring.x, ring.y), textOff);
            EXPECT_EQ (pixel (p.paint (ButtonState::off), 0, 0), bg);
            EXPECT_EQ (pixel (p.paint (ButtonState::over), 0, 0), on);
        }
    }
    {
        juce::SharedResourcePointer<NoxCLAF_LockButton> laf;
        Probe p (*laf, "", 20, 24, bg, on, textOff, textOn);
        setButtonState (p.button, ButtonState::on);
        EXPECT_EQ (NoxCLAF_LockButton::contentFor (p.button).icon, Icon::lockClosed);
        setButtonState (p.button, ButtonState::off);
        EXPECT_EQ (NoxCLAF_LockButton::contentFor (p.button).icon, Icon::lockOpen);
        // This frame is a brighter on colour, whereas the power buttons' frame is the plain on
        // colour.
        EXPECT_EQ (pixel (p.paint (ButtonState::over), 0, 0), on.brighter (0.5f));
    }
    {
        juce::SharedResourcePointer<NoxCLAF_RecButton> laf;
        const Colour red (0xffe95464);
        // Both text colours are the same red, so ring and dot differ in shape and not in colour.
        Probe p (*laf, "rec", 40, 27, bg, on, red, red);
        // The diameter comes from the height less 2 pixels: 0.64 x 25 = 16. Centred on (20, 13.5),
        // the dot covers x from 12 to 28.
        const auto dot = NoxSymbolButtons::recordDotArea (40, 27);
        EXPECT_FLOAT_EQ (dot.getWidth(), 0.64f * 25.0f);
        EXPECT_FLOAT_EQ (dot.getCentreX(), 20.0f);
        EXPECT_FLOAT_EQ (dot.getCentreY(), 13.5f);
        // Off: a ring (the centre shows the background); on: a solid dot.
        EXPECT_EQ (pixel (p.paint (ButtonState::off), 20, 13), bg);
        EXPECT_EQ (pixel (p.paint (ButtonState::on), 20, 13), red);
        // Inside the frame but outside the dot, so the plain background is expected.
        EXPECT_EQ (pixel (p.paint (ButtonState::off), 3, 3), bg);
        // The frame: thin, and 2.0 thick while highlighted.
        EXPECT_NE (pixel (p.paint (ButtonState::off), 20, 1), bg);
        // Row 1 is the second pixel row; only the thick frame covers it completely, so only then
        // does it show the pure red.
        EXPECT_EQ (pixel (p.paint (ButtonState::over), 20, 1), red);
        // The dot is not part of the content, and the text "rec" must not appear as a caption.
        EXPECT_EQ (NoxCLAF_RecButton::contentFor (p.button).kind, Content::Kind::nothing);
    }
    {
        juce::SharedResourcePointer<NoxCLAF_CustomScaleButton> laf;
        Probe p (*laf, "C", 40, 40, bg, on, textOff, textOn);
        // The dark rim of the on colour shows whatever the state.
        EXPECT_EQ (pixel (p.paint (ButtonState::off), 1, 20).getARGB(), 0xff7a7a7au);
        // The rim equals the on colour darkened by 0.8: 0xdd is 221, and 221 / 1.8 gives 122,
        // which is 0x7a.
        EXPECT_EQ (pixel (p.paint (ButtonState::on), 1, 20).getARGB(), 0xff7a7a7au);
        EXPECT_EQ (pixel (p.paint (ButtonState::off), 20, 20), bg);
        // The key's face is a little brighter than the on colour itself, which sets it off from
        // the dark rim.
        EXPECT_EQ (pixel (p.paint (ButtonState::on), 20, 20), on.brighter (0.2f));
        EXPECT_EQ (pixel (p.paint (ButtonState::off), 0, 0).getAlpha(), 0); // rounded corner
        // Only a difference is required, not an exact colour, so the highlight may be restyled
        // without touching this check.
        EXPECT_NE (pixel (p.paint (ButtonState::over), 20, 0), pixel (p.paint (ButtonState::off), 20, 0));
    }
}

TEST (SymbolButtonLooks, StepLfoWaveChoosers)
{
    juce::SharedResourcePointer<NoxMod2_CLAF_SLfoButton> laf;
    const Colour off (0xff3a3a3a), on (0xff50c9c6), textOff (0xff8a8a8a), textOn (0xff101010);
    Probe p (*laf, "Bias", 80, 40, off, on, textOff, textOn);

    // Twice as wide as high, "Bias" is inset by 0.41 h on every side.
    setButtonState (p.button, ButtonState::off);
    // Here contentFor is called on the shared look object, whereas the other looks are asked
    // through their class.
    auto bias = laf->contentFor (p.button);
    ASSERT_EQ (bias.kind, Content::Kind::strokedPath);
    // 0.41 x 40 = 16.4, cut to 16 whole pixels. Taken off all four sides, this leaves 80 - 32 = 48
    // by 40 - 32 = 8, a flat strip for the line.
    EXPECT_EQ (bias.iconArea, juce::Rectangle<float> (16, 16, 48, 8));
    EXPECT_FLOAT_EQ (bias.strokeThickness, 0.09f * 40);

    // Other shapes: inset 0.2 h; their path is the icon set's.
    WaveformIconSet icons;
    // Name i has to belong to icon i. Reordering one list without the other would put the wrong
    // shape on a button.
    for (int i = 0; i < 12; ++i)
    {
        p.button.setButtonText (NoxMod2_CLAF_SLfoButton::waveNames[(size_t) i]);
        const auto c = laf->contentFor (p.button);
        ASSERT_EQ (c.kind, Content::Kind::strokedPath) << i;
        // 0.2 x 40 = 8 pixels on each side, which leaves 64 x 24.
        EXPECT_EQ (c.iconArea, juce::Rectangle<float> (8, 8, 64, 24));
        // The bounds stand in for the whole path, which is enough to notice a wrong icon whose
        // extent differs.
        EXPECT_EQ (c.path.getBounds(), icons.getStepLfoIcon (i).getBounds());
    }
    // "Lock" is the word; a text outside the list draws nothing.
    p.button.setButtonText ("Lock");
    const auto lock = laf->contentFor (p.button);
    EXPECT_EQ (lock.text, juce::String ("Lock"));
    // 0.63 x 40 = 25.2 points.
    expectFont (lock, "SemiBold", 0.63f * 40, true);
    p.button.setButtonText ("Square");
    EXPECT_EQ (laf->contentFor (p.button).kind, Content::Kind::nothing);

    // Faces per state, on black.
    struct Case
    {
        ButtonState state;
        Colour face;
    };
    // A pressed button also counts as highlighted, so "down" shows that the stronger contrast of
    // 0.2 wins over the 0.1 of highlighting.
    const Case cases[] = {
        { ButtonState::off, off },
        { ButtonState::on, on },
        { ButtonState::over, off.contrasting (0.1f) },
        { ButtonState::down, off.contrasting (0.2f) },
        { ButtonState::disabled, over (black, off.withMultipliedAlpha (0.5f)) },
    };
    // "Square" from the check above draws nothing, so a valid shape is set again before painting.
    p.button.setButtonText ("Tri");
    for (const auto& c : cases)
    {
        const auto image = p.paint (c.state);
        // (3, 3) lies outside the 8 pixel inset of the icon, so the stroke cannot affect the face
        // colour.
        EXPECT_TRUE (near (pixel (image, 3, 3), c.face)) << nameOf (c.state);
        EXPECT_EQ (pixel (image, 0, 0), black) << nameOf (c.state);
    }
    // The "Tri" icon's apex is stroked in the text colour.
    setButtonState (p.button, ButtonState::on);
    const auto tri = laf->contentFor (p.button);
    const auto apex = iconPoint (tri, 0.5f, 0.0f);
    // One pixel below the apex the sample is well inside the stroke, where its edge is not blended
    // with the face.
    EXPECT_EQ (pixel (p.paint (ButtonState::on), apex.x, apex.y + 1), textOn);
}
