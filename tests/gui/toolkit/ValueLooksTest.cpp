// Drawing of the number boxes, the depth knob, the bar and grid sliders, the
// labels, the combo boxes and the mode buttons: pixel samples in fills, frames
// and icon areas, and the texts and fonts the looks draw.
#include "support/GuiTestSupport.h"
#include "support/LookRecorder.h"

#include "gui/toolkit/NoxCLAF_BarSliders.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxCLAF_ModKnob.h"
#include "gui/toolkit/NoxCLAF_NumberBoxes.h"
#include "gui/toolkit/NoxMod2_CLAF_ModeButtons.h"
#include "gui/toolkit/NoxMod2_CLAF_NumberBoxes.h"
#include "gui/toolkit/WaveformIconSet.h"

#include <gtest/gtest.h>

#include <cmath>

using nox::test::argbAt;
using nox::test::coloursClose;
using nox::test::glyphNumbersOf;
using nox::test::recordDrawing;
using nox::test::recordPaint;

namespace
{
// Renders sliders, labels, combo boxes and buttons through the toolkit's looks into recorded
// images, then compares chosen pixels, glyph numbers and fonts with expected values. A test builds
// a look, attaches it to a component, sets its colours and size, and calls recordPaint;
// recordDrawing serves where a look method is called directly with hand-picked arguments. The
// fixture's default look must be installed first, because fonts are found by typeface name through
// it. These four shared colours are opaque and differ from one another, so one sample tells which
// part painted a pixel. Translucent paint is predicted with over and mostly compared with a
// tolerance.
constexpr juce::uint32 bg = 0xff202020, track = 0xff3060a0, text = 0xffe0e0e0, outline = 0xff808080;

// Fonts resolve through the desktop's default look-and-feel, as in the editor.
class ValueLooks : public ::testing::Test
{
protected:
    // Runs before each test body. Applying the editor colours matters beyond fonts: the menu test
    // expects the snapshot menu's highlight to come from this desktop default, and would miss its
    // 0xff426362 without them.
    void SetUp() override
    {
        base.installAsDefault();
        base.get().applyEditorColours();
    }

    // A fixture member outlives the locals of a test body, so looks and components created in a
    // test are gone before the default look is released.
    NoxDefaultLookAndFeelHolder base;
};

// Predicts what a translucent colour leaves on an opaque one; the alpha of top decides the mix.
// Example: over (0x80808080, bg) moves 0x20 about halfway to 0x80, giving roughly 0xff505050, the
// colour expected of an outline that covers half a pixel.
juce::Colour over (juce::uint32 top, juce::uint32 below)
{
    return juce::Colour (below).overlaidWith (juce::Colour (top));
}

// Colours set on the component win over those of its look, so the samples do not depend on a
// look's own colour table. Track and thumb share one colour, so a sample cannot tell these two
// apart.
void colourSlider (juce::Slider& s)
{
    s.setColour (juce::Slider::backgroundColourId, juce::Colour (bg));
    s.setColour (juce::Slider::trackColourId, juce::Colour (track));
    s.setColour (juce::Slider::textBoxTextColourId, juce::Colour (text));
    s.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (outline));
    s.setColour (juce::Slider::thumbColourId, juce::Colour (track));
    s.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xffffcc00));
}

// A slider tied to a look for the length of a scope. The look must be declared before it: the
// destructor then detaches the slider while the look still exists, as JUCE asserts when a look is
// destroyed with components still referring to it.
struct LookedSlider
{
    LookedSlider (juce::LookAndFeel& laf, juce::Slider::SliderStyle style, int w, int h, const juce::String& name = {})
    {
        slider.setSliderStyle (style);
        // Without a text box the slider has no child label showing the value, so glyphs in the
        // recording come from the look's own drawing.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        slider.setName (name);
        slider.setLookAndFeel (&laf);
        colourSlider (slider);
        slider.setSize (w, h);
    }
    ~LookedSlider() { slider.setLookAndFeel (nullptr); }

    juce::Slider slider;
};

// Compares the whole glyph sequence in drawing order, so extra or missing text fails as well.
// Glyph numbers belong to a typeface, so the font passed in must have the face the look uses.
// Height and colour are not part of the comparison; tests check those apart.
bool drewText (const nox::test::Recording& r, const juce::String& expected, const juce::Font& font)
{
    return r.glyphNumbers() == glyphNumbersOf (expected, font);
}

// A point on the ring of the depth knob at angle a (0 at twelve o'clock,
// clockwise), at the given fraction of the radius.
juce::Point<int> ringPoint (float cx, float cy, float radius, float a, float fraction)
{
    // Image y grows downwards, hence the minus before the cosine. Example: centre 30, radius 28, a
    // quarter turn and fraction 0.87 give x = 30 + 24.36, rounded to 54, and y = 30.
    return { (int) std::lround (cx + fraction * radius * std::sin (a)),
             (int) std::lround (cy - fraction * radius * std::cos (a)) };
}
} // namespace

//==============================================================================
TEST_F (ValueLooks, EachLookIsOneSharedInstanceWhileItHasHolders)
{
    {
        // Both pointers name the same type and so share one object with a count of 2. The pointer
        // to another look type has an object of its own and does not add to that count.
        juce::SharedResourcePointer<NoxCLAF_ModKnob> a, b;
        juce::SharedResourcePointer<NoxMod2_CLAF_StepRateModeButton> c;
        EXPECT_EQ (&a.get(), &b.get());
        EXPECT_EQ (a.getReferenceCount(), 2);
        juce::ignoreUnused (c);
    }
    // The block above has ended and released the shared object, so this pointer creates a fresh
    // one and is its sole holder. A count above 1 would mean a holder leaked.
    juce::SharedResourcePointer<NoxCLAF_ModKnob> again;
    EXPECT_EQ (again.getReferenceCount(), 1);
    // A new instance is built with the same fixed members.
    EXPECT_FLOAT_EQ (again->ringAngles[0], 3.2986722f);
    // The ring's inner edge as a share of its radius. The depth knob test samples at 0.87, midway
    // between this 0.74 and the rim at 1. The angle checked above, 3.2986722, is 1.05 pi, the
    // start angle that test passes in.
    EXPECT_FLOAT_EQ (again->innerProportion, 0.74f);
}

TEST_F (ValueLooks, NumberBoxFillsFramesAndDrawsTheSlidersOwnText)
{
    NoxCLAF_NumbBox laf;
    LookedSlider s (laf, juce::Slider::RotaryHorizontalVerticalDrag, 60, 21);
    // The step of 1 gives the slider's own text no decimals, so the value 4 reads "4" and not
    // "4.00". The text check below relies on it.
    s.slider.setRange (0.0, 16.0, 1.0);
    s.slider.setValue (4.0);

    auto r = recordPaint (s.slider);
    // The sample sits near the left edge, inside the frame and clear of the centred digit. The
    // next two take the middle of the top edge and of the left edge.
    EXPECT_EQ (argbAt (r.image, 3, 10), track);
    EXPECT_EQ (argbAt (r.image, 30, 0), outline);
    EXPECT_EQ (argbAt (r.image, 0, 10), outline);
    EXPECT_TRUE (drewText (r, "4", NoxCLAF_NumbBox::fontFor (s.slider, 21)));
    EXPECT_EQ (r.glyphs.at (0).colour.getARGB(), text);
    EXPECT_EQ (r.glyphs.at (0).font.getTypefaceName(), juce::String ("Medium"));
    // The box is 21 pixels high and the font is measured from 20 of them: 20 x 0.6 = 12. With the
    // property set below, the factor becomes 0.8 and the height 16.
    EXPECT_FLOAT_EQ (r.glyphs.at (0).font.getHeight(), 20.0f * 0.6f);

    // The block control panel asks for 0.8 of the height.
    s.slider.getProperties().set ("fontsize", 0.8);
    EXPECT_FLOAT_EQ (NoxCLAF_NumbBox::fontFor (s.slider, 21).getHeight(), 16.0f);

    // Disabled: no text, a one-pixel frame at alpha 191.
    s.slider.setEnabled (false);
    r = recordPaint (s.slider);
    EXPECT_TRUE (r.glyphs.empty());
    // Row 0 holds half of the box fill under the frame.
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (30, 0),
                               over ((outline & 0x00ffffff) | 0xbf000000, over ((track & 0x00ffffff) | 0x80000000, bg).getARGB()), 3));
    // One row further down the frame has ended and the fill covers the pixel fully. Row 0 is mixed
    // in two steps: half the track colour over the background gives about 0xff284060, then the
    // outline at alpha 0xbf gives about 0xff6a7078.
    EXPECT_EQ (argbAt (r.image, 30, 1), track);
}

TEST_F (ValueLooks, PercentBoxesDrawTheirTextInsideCornerBrackets)
{
    NoxCLAF_NumbBoxSlider laf;
    LookedSlider s (laf, juce::Slider::RotaryHorizontalVerticalDrag, 80, 20, "Swing");
    s.slider.setRange (0.0, 2.0);
    // This box reads its value around a centre of 1: 1.37 is 0.37 above it and becomes "+37%",
    // sign included.
    s.slider.setValue (1.37);
    auto r = recordPaint (s.slider);
    EXPECT_TRUE (drewText (r, "+37%", NoxCLAF_NumbBoxSlider::fontFor ("Swing", 20)));
    // Height in points is the font height scaled by a factor of the typeface, so it is a different
    // number from getHeight and is compared with a small tolerance.
    EXPECT_NEAR (r.glyphs.at (0).font.getHeightInPoints(), 14.0f, 0.01f);
    EXPECT_EQ (r.glyphs.at (0).font.getTypefaceName(), juce::String ("SemiBold"));
    // Bracket corners in the outline colour, the middle of the edges open.
    EXPECT_EQ (argbAt (r.image, 0, 3), outline);
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (79, 16), juce::Colour (outline)));
    // Neither bracket reaches the middle of the top edge, and the background shows there, so the
    // box has no closed frame.
    EXPECT_EQ (argbAt (r.image, 40, 1), bg);

    // The slider's name picks the text format. Same look, same range: under this name 0.05 is
    // shown as a plain percentage padded to three digits, "005%", with no sign.
    s.slider.setName ("Range");
    s.slider.setValue (0.05);
    r = recordPaint (s.slider);
    EXPECT_TRUE (drewText (r, "005%", NoxCLAF_NumbBoxSlider::fontFor ("Range", 20)));

    // The three samples fit a tenth of the argument held between 1 and 5: 0.8 is raised to 1, 3
    // passes unchanged, and 8 is cut to 5.
    EXPECT_FLOAT_EQ (NoxCLAF_NumbBoxSlider::bracketThickness (8), 1.0f);
    EXPECT_FLOAT_EQ (NoxCLAF_NumbBoxSlider::bracketThickness (30), 3.0f);
    EXPECT_FLOAT_EQ (NoxCLAF_NumbBoxSlider::bracketThickness (80), 5.0f);
}

TEST_F (ValueLooks, RecordLengthBoxAndMatrixKnobs)
{
    NoxCLAF_NumbBoxSliderNoLabel box;
    LookedSlider rec (box, juce::Slider::RotaryHorizontalVerticalDrag, 50, 21);
    rec.slider.setRange (0.0, 128.0, 1.0);
    rec.slider.setValue (16.0);
    auto r = recordPaint (rec.slider);
    EXPECT_TRUE (drewText (r, "16", NoxCLAF_NumbBoxSliderNoLabel::fontFor (21)));
    // A one-pixel frame on the half-pixel line covers half of rows 0 and 1.
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (25, 0), over ((outline & 0x00ffffff) | 0x80000000, bg)));
    // Unlike the number box above, this one keeps the plain background inside its frame; the track
    // colour is not used as a fill.
    EXPECT_EQ (argbAt (r.image, 3, 10), bg);

    rec.slider.setEnabled (false);
    r = recordPaint (rec.slider);
    EXPECT_TRUE (r.glyphs.empty());
    // Disabling changes the fill as well as removing the text. JUCE's darker divides each channel
    // by 1 plus the amount, so 0x20 / 1.2 gives about 0x1a.
    EXPECT_EQ (r.image.getPixelAt (3, 10), juce::Colour (bg).darker (0.2f));

    NoxCLAF_MinRngSlider minRange;
    LookedSlider knob (minRange, juce::Slider::RotaryHorizontalVerticalDrag, 160, 20, "Min ");
    knob.slider.setRange (-1.0, 1.0);
    // The sign is dropped in the text: -0.25 is shown as its size, 25, padded to "025%". The
    // trailing space in the slider's name is part of the spacing before the colon.
    knob.slider.setValue (-0.25);
    r = recordPaint (knob.slider);
    EXPECT_TRUE (drewText (r, "Min   :   025%", NoxCLAF_MinRngSlider::fontFor (20)));
    EXPECT_NEAR (r.glyphs.at (0).font.getHeightInPoints(), 18.0f, 0.01f);
    EXPECT_EQ (argbAt (r.image, 0, 0), bg); // no frame

    NoxMod2_CLAF_SmthSlider smooth;
    LookedSlider sm (smooth, juce::Slider::RotaryHorizontalVerticalDrag, 160, 20);
    // No range is set, so the slider has JUCE's default of 0 to 10. The text takes the value
    // itself as a fraction, 0.5 to "050%", and not its place in the range, which would be 5
    // percent.
    sm.slider.setValue (0.5);
    r = recordPaint (sm.slider);
    EXPECT_TRUE (drewText (r, "Smooth  :   050%", NoxMod2_CLAF_SmthSlider::fontFor (20)));
    EXPECT_NEAR (r.glyphs.at (0).font.getHeightInPoints(), 15.0f, 0.01f);
}

TEST_F (ValueLooks, ModulatorBoxesBarTextAndBrackets)
{
    NoxMod2_CLAF_NumbBoxSlider laf;
    LookedSlider s (laf, juce::Slider::RotaryHorizontalVerticalDrag, 100, 20, "Offset");
    // For this name 0 is the low end of a scale around a centre and reads "-100%". The bar covers
    // x 10 but not x 70, which fits a bar running from the middle to the left; one growing from
    // the left edge would have no length at 0.
    s.slider.setValue (0.0);
    auto r = recordPaint (s.slider);
    // Dividing the track's channels by 2.9 gives about 0xff102137. It is sampled at row 2, above
    // the text, so no glyph can cover the pixel.
    const auto barColour = juce::Colour (track).darker (1.9f).withAlpha ((juce::uint8) 0xff);
    EXPECT_EQ (r.image.getPixelAt (10, 2), barColour);
    EXPECT_EQ (argbAt (r.image, 70, 2), bg);
    EXPECT_TRUE (drewText (r, "-100%", NoxMod2_CLAF_NumbBoxSlider::fontFor (20)));

    s.slider.setName ("LFO Rate");
    // The suffix acts as a mode switch here and is not shown: the drawn text is "0.01Hz", without
    // the word "nosync".
    s.slider.setTextValueSuffix ("nosync");
    s.slider.setValue (0.0);
    r = recordPaint (s.slider);
    EXPECT_TRUE (drewText (r, "0.01Hz", NoxMod2_CLAF_NumbBoxSlider::fontFor (20)));
    EXPECT_EQ (argbAt (r.image, 0, 10), bg); // no bar, no frame without the mouse

    NoxMod2_CLAF_NumbBoxSlider2 laf2;
    LookedSlider s2 (laf2, juce::Slider::RotaryHorizontalVerticalDrag, 100, 25, "Start ");
    s2.slider.setRange (0.0, 15.0, 1.0);
    // Steps are stored from 0 but shown from 1, padded to two places: the value 0 adds " 1" to the
    // name "Start ", which gives the two spaces in the expected text.
    s2.slider.setValue (0.0);
    r = recordPaint (s2.slider);
    EXPECT_TRUE (drewText (r, "Start  1", NoxMod2_CLAF_NumbBoxSlider2::fontFor ("Start ", 25)));
    EXPECT_EQ (r.glyphs.at (0).font.getTypefaceName(), juce::String ("Robot Bold"));
    // Comparing typeface pointers shows that the name "Robot Bold" resolves to the embedded medium
    // face itself. The name alone would also match if a substitute font had been used.
    EXPECT_EQ (r.glyphs.at (0).font.getTypefacePtr().get(),
               NoxCLAF_Base::getEmbeddedTypeface (NoxCLAF_Base::EmbeddedFace::medium).get());
    // The brackets at 0.4 alpha in the corners; the frame path keeps its shape
    // across paints of different sizes.
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (0, 3), over ((outline & 0x00ffffff) | 0x66000000, bg), 3));
    EXPECT_EQ (argbAt (r.image, 50, 1), bg);
    // The look owns one frame path that is fitted to whichever box is being painted. Painting
    // small and then large again shows that fitting to 40 x 10 loses nothing: the corner pixel and
    // the path's bounds return to those of 100 x 25.
    s2.slider.setSize (40, 10);
    recordPaint (s2.slider);
    s2.slider.setSize (100, 25);
    const auto again = recordPaint (s2.slider);
    EXPECT_EQ (argbAt (again.image, 0, 3), argbAt (r.image, 0, 3));
    EXPECT_EQ (laf2.framePath.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 25.0f));
    // An empty box does not collapse the shared frame.
    s2.slider.setSize (0, 0);
    // Scaling a path to zero size would flatten it for good, as no later factor can stretch it
    // back. The bounds must therefore still be those of the last paint that had an area.
    recordPaint (s2.slider);
    EXPECT_EQ (laf2.framePath.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 25.0f));
}

//==============================================================================
TEST_F (ValueLooks, DepthKnobSegmentsAtFivePositions)
{
    NoxCLAF_ModKnob laf;
    const auto ring = juce::Colour (0xff606060), valueColour = juce::Colour (0xff40c0ff);
    struct Case
    {
        float p;
        float valueAngle; // inside the value segment, or 0 for none
        float ringAngle;  // on the ring outside the segment
    };
    const float pi = juce::MathConstants<float>::pi;
    const Case cases[] = {
        { 0.0f, -0.5f * pi, 0.5f * pi },   { 0.25f, -0.3f * pi, -0.7f * pi }, { 0.5f, 0.0f, 0.5f * pi },
        { 0.75f, 0.3f * pi, 0.7f * pi },   { 1.0f, 0.5f * pi, -0.5f * pi },
    };
    // The two angles lie evenly around 2 pi, which is twelve o'clock, so the centre position
    // points straight up. Example: p 0.75 maps to 1.05 pi + 0.75 x 1.9 pi = 2.475 pi, or 0.475 pi
    // clockwise from the top. The table's 0.3 pi is therefore inside the value segment and 0.7 pi
    // outside.
    const float start = 1.05f * pi, end = 2.95f * pi;
    const int w = 60, h = 60;
    juce::Slider slider;
    slider.setSize (w, h);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (bg));
    slider.setColour (juce::Slider::textBoxOutlineColourId, ring);
    slider.setColour (juce::Slider::trackColourId, valueColour);
    const float radius = (float) juce::jmin (h / 2, w / 2) - 2.0f;
    // The value segment is laid over the ring, not over the background, at alpha 0xd9. Mixed with
    // the grey ring that gives about 0xff45b2e7.
    const auto segment = over (valueColour.withAlpha ((juce::uint8) 0xd9).getARGB(), ring.getARGB());

    for (const auto& c : cases)
    {
        // Calling the look directly lets the position and angles be chosen freely; the slider only
        // supplies the colours, and its own value is not set.
        const auto r = recordDrawing (w, h, [&] (juce::Graphics& g) { laf.drawRotarySlider (g, 0, 0, w, h, c.p, start, end, slider); });
        const auto rp = ringPoint (30.0f, 30.0f, radius, c.ringAngle, 0.87f);
        EXPECT_EQ (r.image.getPixelAt (rp.x, rp.y), ring) << "p " << c.p;
        // At p 0.5 there is no value segment to sample, and the table marks this with 0. That
        // angle is the top gap, which is checked separately below for all five positions.
        if (c.valueAngle != 0.0f)
        {
            const auto vp = ringPoint (30.0f, 30.0f, radius, c.valueAngle, 0.87f);
            EXPECT_TRUE (coloursClose (r.image.getPixelAt (vp.x, vp.y), segment)) << "p " << c.p;
        }
        // The gap at the top stays open except where the value segment starts.
        const auto top = ringPoint (30.0f, 30.0f, radius, 0.0f, 0.87f);
        EXPECT_EQ (argbAt (r.image, top.x, top.y), bg) << "p " << c.p;
        // No brackets without the mouse.
        EXPECT_EQ (argbAt (r.image, 0, 0), bg);
    }

    EXPECT_EQ (NoxCLAF_ModKnob::valueSegmentAngles (0.5f, start, end), std::make_pair (0.0f, 0.0f));
    // The start is 0.1 radians, not a share of pi: the segment begins just beside twelve o'clock,
    // leaving the top gap open. Its end is the end angle less one full turn, 2.95 pi - 2 pi.
    const auto full = NoxCLAF_ModKnob::valueSegmentAngles (1.0f, start, end);
    EXPECT_FLOAT_EQ (full.first, 0.1f);
    EXPECT_NEAR (full.second, 0.95f * pi, 1e-5f);
    // A knob wider than high takes its radius from the height.
    const auto wide = recordDrawing (100, 40, [&] (juce::Graphics& g) { laf.drawRotarySlider (g, 0, 0, 100, 40, 0.5f, start, end, slider); });
    // Height 40 gives 40 / 2 - 2 = 18. The sample 17 pixels left of the centre is then on the ring
    // and the one at 22 is outside it; a radius taken from the width would be 48.
    EXPECT_FLOAT_EQ (laf.ringRadius, 18.0f);
    EXPECT_EQ (wide.image.getPixelAt (50 - 17, 20), ring);
    EXPECT_EQ (argbAt (wide.image, 50 - 22, 20), bg);
}

//==============================================================================
TEST_F (ValueLooks, StepBarsFromTheBottomAndFromTheMiddle)
{
    NoxCLAF_MSlider bars;
    LookedSlider s (bars, juce::Slider::LinearBarVertical, 20, 100);
    // The framework frames a bar slider without a text box in this colour.
    s.slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    s.slider.setRange (0.0, 1.0);
    s.slider.setValue (0.0);
    const auto trackC = juce::Colour (track);
    auto r = recordPaint (s.slider);
    // At the minimum only the faint strip and the bright line at the bottom.
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (10, 99), trackC.brighter (0.7f)));
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (10, 50), over (trackC.darker (0.5f).withAlpha ((juce::uint8) 0x1a).getARGB(), bg)));

    s.slider.setValue (1.0);
    r = recordPaint (s.slider);
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (10, 0), trackC.brighter (0.7f)));
    // Both rows lie inside the full bar and away from the bright line at the top, so a difference
    // between them can come only from the fill.
    EXPECT_NE (argbAt (r.image, 10, 50), argbAt (r.image, 10, 98)); // a gradient

    NoxCLAF_OctSlider oct;
    LookedSlider o (oct, juce::Slider::LinearBarVertical, 20, 100);
    o.slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    // The range is symmetric, so 0 falls on row 50 and the bar grows from there. At 0 the quarter
    // rows 25 and 75 both show the bare strip; at 2 the bar fills upwards and only row 25 changes.
    o.slider.setRange (-2.0, 2.0);
    o.slider.setValue (0.0);
    r = recordPaint (o.slider);
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (10, 50), trackC.brighter (0.7f)));
    const auto strip = over (trackC.darker (0.5f).withAlpha ((juce::uint8) 0x1a).getARGB(), bg);
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (10, 25), strip));
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (10, 75), strip));
    o.slider.setValue (2.0);
    r = recordPaint (o.slider);
    EXPECT_FALSE (coloursClose (r.image.getPixelAt (10, 25), strip));
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (10, 75), strip));
}

TEST_F (ValueLooks, GridCellsZeroToNineAndDisabled)
{
    NoxCLAF_GridSlider laf;
    LookedSlider s (laf, juce::Slider::LinearBarVertical, 20, 200);
    // Ten values share 200 pixels, so a row is 20 high and value v lights row 9 - v, counted from
    // the top. Example: value 3 lights row 6, whose middle is y = 130.
    s.slider.setRange (0.0, 9.0, 1.0);
    for (int v = 0; v <= 9; ++v)
    {
        s.slider.setValue (v);
        const auto r = recordPaint (s.slider);
        for (int row = 0; row < 10; ++row)
        {
            const auto expected = row == 9 - v ? 0xffccccccu : bg;
            EXPECT_EQ (argbAt (r.image, 10, row * 20 + 10), expected) << "value " << v << " row " << row;
        }
        // y = 20 is the border between the first two rows, so the line must show there whichever
        // cell is filled.
        EXPECT_EQ (argbAt (r.image, 10, 20), NoxCLAF_GridSlider::gridLineColour);
    }

    s.slider.setEnabled (false);
    // Disabling a JUCE slider blocks the mouse but not setValue, so the cell still moves to row 6,
    // now in the dimmer fill.
    s.slider.setValue (3);
    auto r = recordPaint (s.slider);
    EXPECT_EQ (argbAt (r.image, 10, 6 * 20 + 10), 0xff5c5c5cu);

    // Under ten pixels high the rows have no height: nothing is filled.
    s.slider.setEnabled (true);
    s.slider.setSize (20, 9);
    r = recordPaint (s.slider);
    for (int y = 0; y < 9; ++y)
        EXPECT_NE (argbAt (r.image, 10, y), 0xffccccccu);

    // A cell wide against its row height: the inset, taken from the width
    // alone, leaves no fill (2 x 15 >= 10).
    s.slider.setSize (100, 100);
    s.slider.setValue (5);
    r = recordPaint (s.slider);
    for (int y = 0; y < 100; ++y)
        EXPECT_NE (argbAt (r.image, 50, y), 0xffccccccu) << y;

    EXPECT_EQ (NoxCLAF_GridSlider::selectedRowFor (0.0), 9);
    EXPECT_EQ (NoxCLAF_GridSlider::selectedRowFor (9.0), 0);
    EXPECT_EQ (NoxCLAF_GridSlider::selectedRowFor (10.0), -1);
    EXPECT_EQ (NoxCLAF_GridSlider::selectedRowFor (-3.0), -1);
    // A NaN has no integer value, and converting one to int is undefined in C++, so it must be
    // sorted out before the row is computed. Like the values outside 0 to 9 above, it selects no
    // row.
    EXPECT_EQ (NoxCLAF_GridSlider::selectedRowFor (std::nan ("")), -1);
}

TEST_F (ValueLooks, WaveStepsAtZeroAndOne)
{
    NoxMod2_CLAF_WaveSlider laf;
    // A step outline that fills the step's rectangle up to its level.
    std::vector<int> builtIndices;
    // Replacing the icon set's function gives the test a shape it knows: level 1 on a 100-pixel
    // area makes a rectangle from y 0 to 100. The logged indices also reveal whether a paint asked
    // for a shape at all.
    laf.iconSet.stepShape = [&] (juce::Path& p, int index, float v, juce::Rectangle<int> area) {
        builtIndices.push_back (index);
        p.addRectangle (juce::Rectangle<float> ((float) area.getX(), (1.0f - v) * (float) area.getHeight(),
                                                (float) area.getWidth(), v * (float) area.getHeight()));
    };
    LookedSlider s (laf, juce::Slider::LinearBarVertical, 100, 100);
    s.slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    s.slider.setRange (0.0, 1.0);
    const auto c = juce::Colour (track);
    // The recordings in this test start out black, and the look adds a tint of about a tenth
    // alpha, so black shows through and the result is near 0xff04090f.
    const auto tint = over (c.darker (0.1f).withAlpha ((juce::uint8) 0x1a).getARGB(), 0xff000000);

    // The text suffix carries the index of the step shape, here 4. At value 0 the look draws a
    // flat line and does not ask for a shape, so the log is still empty after this paint.
    s.slider.setTextValueSuffix ("4");
    s.slider.setValue (0.0);
    auto r = recordPaint (s.slider, juce::Colour (0xff000000));
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (50, 98), c.brighter (0.1f), 2)); // the flat line at H - 2
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (50, 50), tint));
    EXPECT_TRUE (builtIndices.empty());

    s.slider.setValue (1.0);
    r = recordPaint (s.slider, juce::Colour (0xff000000));
    ASSERT_EQ (builtIndices.size(), 1u);
    EXPECT_EQ (builtIndices[0], 4);
    EXPECT_FALSE (coloursClose (r.image.getPixelAt (50, 50), tint)); // the filled shape
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (0, 50), c.brighter (0.1f), 2));

    // An empty suffix and an unknown suffix show the tinted background only.
    for (const char* suffix : { "", "13" })
    {
        s.slider.setTextValueSuffix (suffix);
        r = recordPaint (s.slider, juce::Colour (0xff000000));
        EXPECT_TRUE (coloursClose (r.image.getPixelAt (50, 50), tint)) << suffix;
        EXPECT_TRUE (coloursClose (r.image.getPixelAt (50, 98), tint)) << suffix;
    }
    // Still the single request from the paint at level 1: the two suffixes tried in the loop did
    // not reach the shape function, although the level was still 1.
    EXPECT_EQ (builtIndices.size(), 1u);
}

TEST_F (ValueLooks, ProbabilityBarGuideLinesAndFrame)
{
    NoxMod2_CLAF_ProbLFO_ProbSlider laf;
    LookedSlider s (laf, juce::Slider::LinearBarVertical, 20, 100);
    s.slider.setRange (0.0, 1.0);
    s.slider.setValue (0.0);
    auto r = recordPaint (s.slider);
    // The outline colour is left opaque here, unlike in the step bar tests, so column 0 shows the
    // frame. A bar at 0 leaves the inside at the background colour.
    EXPECT_EQ (argbAt (r.image, 0, 50), outline);  // frame
    EXPECT_EQ (argbAt (r.image, 10, 50), bg);       // bar of height 0
    s.slider.setValue (1.0);
    r = recordPaint (s.slider);
    EXPECT_EQ (argbAt (r.image, 10, 50), track);
    EXPECT_EQ (argbAt (r.image, 1, 50), bg); // the bar keeps clear of the sides
}

//==============================================================================
TEST_F (ValueLooks, TextLabelsUseTheirTypefaceAndHeight)
{
    NoxCLAF_SectionLabel section;
    NoxCLAF_StepPosLabel stepPos;
    NoxCLAF_LogoLabel logo;
    NoxMod2_CLAF_ParamLabel param;
    NoxMod2_CLAF_DescriptLabel descript;
    NoxMod2_CLAF_SectionLabel modSection;
    NoxCLAF_SecLabel4 secLabel4;
    struct Case
    {
        juce::LookAndFeel* look;
        const char* typeface;
        // Multiplied by the label's height of 20. Example: 1.2 gives a font of 24, taller than the
        // label itself, and 0.55 gives 11.
        float heightFactor;
    };
    const Case cases[] = {
        { &section, "SemiBold", 0.99f }, { &stepPos, "SemiBold", 1.2f },   { &logo, "SemiBold", 0.75f },
        { &param, "SemiBold", 1.05f },   { &descript, "SemiBold", 0.55f }, { &modSection, "SemiBold", 0.7f },
        { &secLabel4, "Medium", 0.8f },
    };
    juce::Label label;
    label.setColour (juce::Label::backgroundColourId, juce::Colour (bg));
    label.setColour (juce::Label::textColourId, juce::Colour (text));
    label.setText ("Snap", juce::dontSendNotification);
    label.setSize (200, 20);
    for (const auto& c : cases)
    {
        label.setLookAndFeel (c.look);
        const auto r = recordPaint (label);
        const juce::Font expected (c.typeface, c.heightFactor * 20.0f, juce::Font::bold);
        EXPECT_TRUE (drewText (r, "Snap", expected)) << c.typeface << " " << c.heightFactor;
        // Stops the test before the first glyph is read by index, which would be undefined if
        // nothing had been drawn.
        ASSERT_FALSE (r.glyphs.empty());
        EXPECT_EQ (r.glyphs[0].font.getTypefaceName(), juce::String (c.typeface));
        EXPECT_FLOAT_EQ (r.glyphs[0].font.getHeight(), c.heightFactor * 20.0f);
        EXPECT_EQ (r.glyphs[0].colour.getARGB(), text);
        // The modulator's section label is the one look in the table that lightens its background,
        // from 0x20 to about 0x59 per channel. The sample is at the far right, where the short
        // text does not reach.
        EXPECT_EQ (argbAt (r.image, 199, 10), c.look == &modSection ? juce::Colour (bg).brighter (0.35f).getARGB() : bg);
    }

    // The properties of the caption label choose face and size.
    label.setLookAndFeel (&secLabel4);
    label.getProperties().set ("fontsize", 0.9);
    label.getProperties().set ("fontface", "Bold");
    auto r = recordPaint (label);
    EXPECT_EQ (r.glyphs.at (0).font.getTypefaceName(), juce::String ("Bold"));
    EXPECT_FLOAT_EQ (r.glyphs.at (0).font.getHeight(), 18.0f);
    // A text that is no number converts to 0, and JUCE limits font heights to at least 0.1. A bad
    // property thus gives tiny text rather than an error.
    label.getProperties().set ("fontsize", "big");
    r = recordPaint (label);
    EXPECT_FLOAT_EQ (r.glyphs.at (0).font.getHeight(), 0.1f);
    label.setLookAndFeel (nullptr);
}

TEST_F (ValueLooks, FixedTextNumberAndTitleLabels)
{
    juce::Label label;
    label.setColour (juce::Label::backgroundColourId, juce::Colour (bg));
    label.setColour (juce::Label::textColourId, juce::Colour (text));
    label.setSize (120, 20);

    NoxCLAF_TpDispLabel transposer;
    label.setLookAndFeel (&transposer);
    label.setText ("whatever", juce::dontSendNotification);
    auto r = recordPaint (label);
    const juce::Font semi ("SemiBold", 0.99f * 20.0f, juce::Font::bold);
    // This look ignores the label's text and draws three fixed ones. The list is joined in the
    // order they are drawn, since the comparison is of one flat sequence.
    auto expected = glyphNumbersOf ("-12", semi);
    for (auto g : glyphNumbersOf ("+12", semi))
        expected.push_back (g);
    for (auto g : glyphNumbersOf ("0", semi))
        expected.push_back (g);
    EXPECT_EQ (r.glyphNumbers(), expected);

    NoxCLAF_ValDispLabel valueDisplay;
    label.setLookAndFeel (&valueDisplay);
    label.setText ("C#3", juce::dontSendNotification);
    r = recordPaint (label);
    EXPECT_TRUE (drewText (r, "C#3", juce::Font ("SemiBold", 22.0f, juce::Font::bold)));
    EXPECT_FLOAT_EQ (r.glyphs.at (0).font.getHeight(), 22.0f);

    NoxCLAF_NumbLabel number;
    label.setLookAndFeel (&number);
    label.setSize (40, 25);
    label.setText ("3", juce::dontSendNotification);
    r = recordPaint (label);
    // d = 2: inner rectangle (1, 2, 38, 21), Bold at 0.91 of 21.
    EXPECT_FLOAT_EQ (r.glyphs.at (0).font.getHeight(), 0.91f * 21.0f);
    EXPECT_EQ (r.glyphs.at (0).font.getTypefaceName(), juce::String ("Bold"));
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (1, 12), juce::Colour (text), 60)); // the outline
    EXPECT_EQ (argbAt (r.image, 20, 0), bg);

    NoxMod2_CLAF_UnitLabel unit;
    label.setLookAndFeel (&unit);
    label.setSize (200, 40);
    label.setText ("LFO", juce::dontSendNotification);
    // The tab is filled with the text colour, so the caption on it is drawn in black. Its font is
    // measured from one pixel less than the label's height: 0.81 x 39 = 31.59.
    r = recordPaint (label);
    EXPECT_EQ (argbAt (r.image, 20, 20), text);         // the tab
    EXPECT_EQ (argbAt (r.image, 1, 38), bg);            // the rounded corner
    EXPECT_EQ (argbAt (r.image, 198, 38), text);        // the square corner
    EXPECT_EQ (r.glyphs.at (0).colour.getARGB(), 0xff000000u);
    EXPECT_FLOAT_EQ (r.glyphs.at (0).font.getHeight(), 0.81f * 39.0f);

    // A label of zero height draws nothing and does not fail.
    label.setSize (50, 0);
    for (juce::LookAndFeel* look : { (juce::LookAndFeel*) &number, (juce::LookAndFeel*) &unit, (juce::LookAndFeel*) &transposer })
    {
        label.setLookAndFeel (look);
        recordPaint (label);
    }
    // The looks in this test are declared after the label and are destroyed before it. Without
    // this reset the label would still refer to a look that is gone.
    label.setLookAndFeel (nullptr);
}

TEST_F (ValueLooks, RowTitleShowsTheClampedIndexWordNeverItsText)
{
    NoxCLAF_TargetParamLabel laf;
    for (int i = 0; i < NoxCLAF_TargetParamLabel::numWords; ++i)
        EXPECT_FALSE (laf.wordOutlines[(size_t) i].isEmpty()) << i;
    // The outlines are Exo 2 Medium at height 10.
    juce::GlyphArrangement pitch;
    // The layout box and justification must match those behind the stored outlines, because the
    // comparison below is of exact bounds, which include the position of the word as well as its
    // size.
    pitch.addFittedText (juce::Font ("Medium", 10.0f, juce::Font::bold), "Pitch", 0, 0, 100, 200,
                         juce::Justification::centred, 1, 0.5f);
    juce::Path pitchPath;
    pitch.createPath (pitchPath);
    EXPECT_EQ (laf.wordOutlines[0].getBounds(), pitchPath.getBounds());

    juce::Label label;
    label.setLookAndFeel (&laf);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label.setSize (60, 30);
    // Renders the label for one value of the "index" property. A void var removes the property,
    // which is how the case of a label without an index is made; otherwise the value is stored
    // with its own type, be it int, text or int64.
    auto renderWith = [&] (const juce::var& index, const juce::String& ownText) {
        if (index.isVoid())
            label.getProperties().remove ("index");
        else
            label.getProperties().set ("index", index);
        label.setText (ownText, juce::dontSendNotification);
        return recordPaint (label);
    };
    // Walks the area of the first image only, so both must have the same size; here they are all
    // 60 x 30.
    auto same = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    const auto word0 = renderWith (0, "x").image;
    const auto word5 = renderWith (5, "x").image;
    EXPECT_FALSE (same (word0, word5));
    // A missing index counts as 0, -3 is raised to 0, and 9 is lowered to the last word, 5. A
    // numeric text works like the number.
    EXPECT_TRUE (same (renderWith ({}, "x").image, word0));
    EXPECT_TRUE (same (renderWith (-3, "x").image, word0));
    EXPECT_TRUE (same (renderWith (9, "x").image, word5));
    EXPECT_TRUE (same (renderWith ("4", "x").image, renderWith (4, "x").image));
    // The low 32 bits of 2 to the power 40 are zero, so narrowing to int before clamping would
    // pick word 0. Expecting word 5 shows that the limit is applied to the wide value.
    EXPECT_TRUE (same (renderWith (juce::int64 (1) << 40, "x").image, word5));
    // Its own text plays no part, and no glyph is drawn as text.
    const auto withText = renderWith (0, "Something else");
    EXPECT_TRUE (same (withText.image, word0));
    EXPECT_TRUE (withText.glyphs.empty());
    // The fill is the text colour at alpha 0xd9, no background fill.
    EXPECT_EQ (argbAt (word0, 0, 0), 0u);
    // Edge pixels are only partly covered and have a lower alpha. Starting from a transparent
    // colour, the scan keeps the pixel of highest alpha, which is one the word covers fully and so
    // carries the true fill colour.
    juce::Colour strongest;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (word0.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                strongest = word0.getPixelAt (x, y);
    EXPECT_TRUE (coloursClose (strongest, juce::Colour (0xd9ffffff), 3));
    label.setLookAndFeel (nullptr);
}

TEST_F (ValueLooks, WaveformLabelDrawsTheNamedIconInAFrame)
{
    NoxMod2_CLAF_WaveformLabel laf;
    std::vector<int> asked;
    // Returns an L along the left and bottom edges of a 100-pixel square. Fitted into the icon
    // area, it inks the middle of the left side and leaves the centre empty, which is what the two
    // samples below tell apart. The requested indices are logged.
    laf.iconSet.lfoIcon = [&] (int index) {
        asked.push_back (index);
        juce::Path p;
        p.startNewSubPath (0.0f, 0.0f);
        p.lineTo (0.0f, 100.0f);
        p.lineTo (100.0f, 100.0f);
        return p;
    };
    juce::Label label;
    label.setLookAndFeel (&laf);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (bg));
    label.setColour (juce::Label::textColourId, juce::Colour (text));
    label.setSize (50, 50);
    for (const char* name : { "RectUp", "Rnd", "Sin", "Nothing", "" })
    {
        label.setText (name, juce::dontSendNotification);
        const auto r = recordPaint (label);
        EXPECT_EQ (argbAt (r.image, 10, 25), text) << name; // the icon's left line, fitted into (10, 10, 30, 30)
        EXPECT_EQ (argbAt (r.image, 25, 25), bg) << name;
        EXPECT_EQ (argbAt (r.image, 0, 10), NoxMod2_CLAF_WaveformLabel::frameColour);
        EXPECT_EQ (argbAt (r.image, 25, 5), bg);
    }
    // One request for each paint: "RectUp" is 6, "Rnd" is 7 and "Sin" is 0. A name that is not
    // known falls back to 0, the same icon as "Sin".
    EXPECT_EQ (asked, (std::vector<int> { 6, 7, 0, 0, 0 }));
    // Stroke width from the inner height: d = 10, inner 30.
    EXPECT_FLOAT_EQ (laf.strokeWidth, 3.6f);
    label.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (ValueLooks, ComboLabelsSitWhereTheirLooksPlaceThem)
{
    NoxCLAF_FlatMenu flat;
    NoxMod2_CLAF_FlatMenu modFlat;
    NoxCLAF_BcStepSnapMenu snap;
    struct Case
    {
        // Points at a look on the test's stack; the box made in the loop lets go of it before the
        // next case.
        juce::LookAndFeel* look;
        juce::Rectangle<int> labelBounds;
        juce::Justification justification;
    };
    const Case cases[] = {
        { &flat, { 2, 0, 100 - 25, 30 }, juce::Justification::centredLeft },
        { &modFlat, { 1, 1, 100 - 20, 30 - 1 }, juce::Justification::centredLeft },
        { &snap, { 0, 0, 100, 30 }, juce::Justification::centred },
    };
    for (const auto& c : cases)
    {
        juce::ComboBox box;
        box.setLookAndFeel (c.look);
        box.setSize (100, 30);
        box.addItem ("Size 16", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        // The text label is the combo box's first child. The check after the cast ends the test if
        // that is not so, before the pointer is used.
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getBounds(), c.labelBounds);
        EXPECT_EQ (label->getJustificationType(), c.justification);
        // Long item texts may be squeezed to a tenth of their width before they are cut short.
        EXPECT_FLOAT_EQ (label->getMinimumHorizontalScale(), 0.1f);
        EXPECT_EQ (label->getFont(), c.look->getComboBoxFont (box));
        box.setLookAndFeel (nullptr);
    }
    juce::ComboBox box;
    box.setSize (100, 30);
    EXPECT_NEAR (flat.getComboBoxFont (box).getHeightInPoints(), 18.0f, 0.01f);
    EXPECT_EQ (flat.getComboBoxFont (box).getTypefaceName(), juce::String ("Medium"));
    EXPECT_NEAR (modFlat.getComboBoxFont (box).getHeightInPoints(), 19.0f, 0.01f);
    EXPECT_EQ (modFlat.getComboBoxFont (box).getTypefaceName(), juce::String ("SemiBold"));
    EXPECT_FLOAT_EQ (snap.getComboBoxFont (box).getHeight(), 30.0f);
}

TEST_F (ValueLooks, ComboArrowsAtSixAndThreeTenthsOfTheTextAlpha)
{
    NoxCLAF_FlatMenu flat;
    NoxCLAF_BcStepSnapMenu snap;
    // The box sits in a parent so that it can be disabled from above: in JUCE a component counts
    // as enabled only while its parents are too.
    juce::Component parent;
    juce::ComboBox box;
    parent.setSize (100, 30);
    parent.addAndMakeVisible (box);
    box.setLookAndFeel (&flat);
    box.setBounds (0, 0, 100, 30);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (bg));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (outline));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    // The arrow area starts at the label's right edge (77): the arrow tips sit
    // on its centre line.
    const int arrowX = 77 + 23 / 2;
    // arrowX is 88: the area from 77 to 100 is 23 wide and the integer half is 11. White at alpha
    // 0x99, six tenths, over the background gives about 0xffa6a6a6; at 0x4c, after the panel is
    // disabled, about 0xff626262.
    auto r = recordPaint (box);
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (arrowX, 11), over (0x99ffffff, bg)));
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (arrowX, 19), over (0x99ffffff, bg)));
    EXPECT_EQ (argbAt (r.image, arrowX, 15), bg); // between the triangles
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (50, 0), over ((outline & 0x00ffffff) | 0x80000000, bg)));

    parent.setEnabled (false); // a disabled panel disables the box
    r = recordPaint (box);
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (arrowX, 11), over (0x4cffffff, bg)));
    EXPECT_EQ (NoxCLAF_FlatMenu::arrowColourFor (box).getAlpha(), 0x4c);
    parent.setEnabled (true);
    EXPECT_EQ (NoxCLAF_FlatMenu::arrowColourFor (box).getAlpha(), 0x99);

    // The snapshot selector: background and its centred text only, edge to edge.
    box.setLookAndFeel (&snap);
    box.addItem ("-", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    r = recordPaint (box);
    EXPECT_EQ (argbAt (r.image, arrowX, 11), bg);
    EXPECT_EQ (argbAt (r.image, 50, 0), bg);
    box.setLookAndFeel (nullptr);
}

TEST_F (ValueLooks, MenuItemPaintersAndTheirHighlightColours)
{
    NoxMod2_CLAF_FlatMenu modFlat;
    NoxCLAF_BcStepSnapMenu snap;
    for (juce::LookAndFeel* look : { (juce::LookAndFeel*) &modFlat, (juce::LookAndFeel*) &snap })
    {
        // Both looks get the same loud colours. Where red or green then fails to appear, as in the
        // snapshot menu's highlight, the colour must come from somewhere else.
        look->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffff0000));
        look->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff00ff00));
        look->setColour (juce::PopupMenu::textColourId, juce::Colour (0xff0000ff));
    }
    const juce::Rectangle<int> area (0, 0, 120, 24);
    // Mind the order: this helper takes highlighted before active, while JUCE's method takes
    // separator, active, highlighted, ticked and sub-menu. The null text colour leaves the choice
    // to the look.
    auto drawItem = [&] (juce::LookAndFeel& look, bool highlighted, bool active, const juce::String& itemText) {
        return recordDrawing (120, 24, [&] (juce::Graphics& g) {
            look.drawPopupMenuItem (g, area, false, active, highlighted, false, false, itemText, {}, nullptr, nullptr);
        });
    };

    // The modulator menu takes its highlight from itself.
    auto r = drawItem (modFlat, true, true, "Sine");
    EXPECT_EQ (argbAt (r.image, 2, 2), 0xffff0000u);
    EXPECT_EQ (r.glyphs.at (0).colour.getARGB(), 0xff00ff00u);
    EXPECT_EQ (r.glyphs.at (0).font.getTypefaceName(), juce::String ("Medium"));
    EXPECT_FLOAT_EQ (r.glyphs.at (0).font.getHeight(), 18.0f); // (int) (24 x 0.75), under 22 / 1.2
    // An inactive item keeps the normal text colour at half alpha, 0x80.
    r = drawItem (modFlat, false, false, "Sine");
    EXPECT_EQ (r.glyphs.at (0).colour.getARGB(), 0x800000ffu);

    // The snapshot menu's highlight is the desktop default's (the editor set).
    r = drawItem (snap, true, true, "3");
    EXPECT_EQ (argbAt (r.image, 2, 2), 0xff426362u);
    EXPECT_EQ (r.glyphs.at (0).colour.getARGB(), 0xfff1e6d5u);
    EXPECT_EQ (r.glyphs.at (0).font.getTypefaceName(), juce::String ("Bold"));
    EXPECT_FLOAT_EQ (r.glyphs.at (0).font.getHeight(), 22.0f); // (int) (24 x 1.3) limited to the item height
    r = drawItem (snap, false, true, "3");
    EXPECT_EQ (r.glyphs.at (0).colour.getARGB(), 0xff0000ffu);

    // Separators: one faint line across the middle.
    r = recordDrawing (120, 24, [&] (juce::Graphics& g) {
        modFlat.drawPopupMenuItem (g, area, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (60, 12), juce::Colour (0x4c0000ff)));
    EXPECT_EQ (argbAt (r.image, 60, 14), 0u);
    r = recordDrawing (120, 24, [&] (juce::Graphics& g) {
        snap.drawPopupMenuItem (g, area, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });
    // The separator is not in the blue set on this look as text colour, so, as with the highlight,
    // the look's own table is not its source. The modulator's line above does use that blue, at
    // three tenths alpha.
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (60, 12), juce::Colour (0x4cefe1cd)));

    // Sub-menu arrows and shortcut texts: the modulator menu draws them, the
    // snapshot menu does not.
    auto withExtras = [&] (juce::LookAndFeel& look) {
        return recordDrawing (120, 24, [&] (juce::Graphics& g) {
            look.drawPopupMenuItem (g, area, false, true, false, false, true, "A", "K", nullptr, nullptr);
        });
    };
    // The arrow is not text and adds no glyph, so the count covers the item "A" and the shortcut
    // "K"; the snapshot menu draws just the "A".
    EXPECT_EQ (withExtras (modFlat).glyphs.size(), 2u);
    EXPECT_EQ (withExtras (snap).glyphs.size(), 1u);
}

//==============================================================================
TEST_F (ValueLooks, LfoButtonFaceAndNamedIcon)
{
    NoxMod2_CLAF_LfoButton laf;
    std::vector<int> asked;
    laf.iconSet.lfoIcon = [&] (int index) {
        asked.push_back (index);
        juce::Path p;
        p.startNewSubPath (0.0f, 0.0f);
        p.lineTo (0.0f, 100.0f);
        p.lineTo (100.0f, 100.0f);
        return p;
    };
    juce::TextButton button ("RectUp");
    button.setLookAndFeel (&laf);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff404040));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff40a040));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff909090));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    button.setSize (40, 30);

    auto r = recordPaint (button);
    EXPECT_EQ (argbAt (r.image, 5, 5), 0xff404040u);   // face
    EXPECT_EQ (argbAt (r.image, 11, 15), 0xff909090u); // icon, text-off colour
    EXPECT_EQ (argbAt (r.image, 0, 0), 0xff000000u);   // black behind the rounded corner
    // Switches the state without calling click handlers. Both colours change with it: the face
    // takes the button-on colour and the icon the text-on colour.
    button.setToggleState (true, juce::dontSendNotification);
    r = recordPaint (button);
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (5, 5), juce::Colour (0xff40a040), 1));
    EXPECT_EQ (argbAt (r.image, 11, 15), 0xff000000u);
    button.setButtonText ("Nothing");
    recordPaint (button);
    // Three paints, three requests: "RectUp" off and on, then the unknown name, which falls back
    // to 0. Painting thus asks for the icon anew each time.
    EXPECT_EQ (asked, (std::vector<int> { 6, 6, 0 }));
    // The stroke width: 0.09 x 0.85 x 30.
    EXPECT_NEAR (laf.strokeWidth, 2.295f, 1e-4f);

    // Pressed: the face contrasted by 0.2; disabled: half its alpha.
    EXPECT_EQ (NoxMod2_CLAF_LfoButton::faceColourFor (button, juce::Colour (0xff404040), false, true),
               juce::Colour (0xff404040).withMultipliedSaturation (1.0f).contrasting (0.2f));
    button.setEnabled (false);
    EXPECT_EQ (NoxMod2_CLAF_LfoButton::faceColourFor (button, juce::Colour (0xff404040), false, false).getAlpha(), 0x80);

    // One pixel high: only the black fill.
    button.setSize (40, 1);
    r = recordPaint (button);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ (argbAt (r.image, x, 0), 0xff000000u);
    button.setLookAndFeel (nullptr);
}

TEST_F (ValueLooks, StepRateModeButtonSelectsOneOfTwoSegments)
{
    NoxMod2_CLAF_StepRateModeButton laf;
    constexpr juce::uint32 on = 0xffd0d040, off = 0xff505050, textOn = 0xff101010, textOff = 0xffc0c0c0;
    juce::TextButton button;
    button.setLookAndFeel (&laf);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (on));
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (off));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (textOn));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (textOff));
    button.setSize (60, 20);

    const auto segments = NoxMod2_CLAF_StepRateModeButton::segmentsFor (60, 20);
    // The segments are optional, since a small button has none. This check ends the test before
    // they are dereferenced in the next line.
    ASSERT_TRUE (segments.has_value());
    const auto font = NoxMod2_CLAF_StepRateModeButton::digitFontFor (*segments);
    // The font height is cut to a whole number after taking 0.85 of the segment's height, hence
    // the inner cast to int.
    EXPECT_NEAR (font.getHeightInPoints(), (float) (int) (0.85f * (float) segments->leftBounds.getHeight()), 0.01f);
    EXPECT_EQ (font.getTypefaceName(), juce::String ("Bold"));
    const auto one = glyphNumbersOf ("1", font), two = glyphNumbersOf ("2", font);

    // Off: the left segment is filled, "1" in text-on; the right is outlined,
    // "2" in text-off.
    auto r = recordPaint (button);
    // Samples near the top left of a segment, away from the digit in its middle. The look paints
    // nothing behind the segments, so the inside of the outlined one stays fully transparent.
    EXPECT_EQ (argbAt (r.image, 4, 3), on);
    EXPECT_EQ (argbAt (r.image, 45, 0), off); // outline of the right segment
    EXPECT_EQ (argbAt (r.image, 52, 3), 0u);  // inside it: nothing
    ASSERT_EQ (r.glyphs.size(), 2u);
    EXPECT_EQ (r.glyphs[0].number, one[0]);
    EXPECT_EQ (r.glyphs[0].colour.getARGB(), textOn);
    EXPECT_EQ (r.glyphs[1].number, two[0]);
    EXPECT_EQ (r.glyphs[1].colour.getARGB(), textOff);

    // On: the mirror image.
    button.setToggleState (true, juce::dontSendNotification);
    r = recordPaint (button);
    EXPECT_EQ (argbAt (r.image, 52, 3), on);
    EXPECT_EQ (argbAt (r.image, 15, 0), off);
    EXPECT_EQ (argbAt (r.image, 8, 3), 0u);
    ASSERT_EQ (r.glyphs.size(), 2u);
    EXPECT_EQ (r.glyphs[0].colour.getARGB(), textOff);
    EXPECT_EQ (r.glyphs[1].colour.getARGB(), textOn);

    // A button too small for its segments draws nothing, its digits included:
    // it never borrows the segments of the button painted before it.
    for (auto size : { juce::Point<int> (2, 20), juce::Point<int> (60, 1), juce::Point<int> (0, 0) })
    {
        button.setSize (size.x, size.y);
        r = recordPaint (button);
        EXPECT_TRUE (r.glyphs.empty()) << size.x << " x " << size.y;
        EXPECT_FALSE (NoxMod2_CLAF_StepRateModeButton::segmentsFor (size.x, size.y).has_value());
    }
    // Two buttons of different sizes each draw their digits in their own
    // segments.
    juce::TextButton big;
    big.setLookAndFeel (&laf);
    big.setSize (200, 40);
    button.setSize (60, 20);
    // The larger button is painted first through the same look. If the look kept the last segments
    // it computed, the smaller button's digits would come out at the larger size.
    recordPaint (big);
    r = recordPaint (button);
    ASSERT_EQ (r.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ (r.glyphs[0].font.getHeight(), font.getHeight());
    big.setLookAndFeel (nullptr);
    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (ValueLooks, WaveformLooksDrawFromTheSharedIconSet)
{
    const auto source = makeSharedWaveIconSource();
    ASSERT_NE (source.lfoIcon, nullptr);
    ASSERT_NE (source.stepShape, nullptr);
    // The looks hold the process's one icon set.
    {
        NoxMod2_CLAF_LfoButton button;
        juce::SharedResourcePointer<WaveformIconSet> set;
        // This pointer is one holder itself, so 3 asks for two more, such as the button look and
        // the source made above. It is a lower bound because further holders are allowed.
        EXPECT_GE (set.getReferenceCount(), 3);
    }

    // "Up" at level 1 rises from the bottom-left to the top-right corner and
    // fills the area below it.
    NoxMod2_CLAF_WaveSlider wave;
    LookedSlider s (wave, juce::Slider::LinearBarVertical, 100, 100);
    s.slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    s.slider.setRange (0.0, 1.0);
    s.slider.setValue (1.0);
    s.slider.setTextValueSuffix ("4");
    auto r = recordPaint (s.slider, juce::Colour (0xff000000));
    const auto tint = over (juce::Colour (track).darker (0.1f).withAlpha ((juce::uint8) 0x1a).getARGB(), 0xff000000);
    // The slope joins (0, 100) and (100, 0). At x 90 it is at y 10, so y 80 is below it and
    // filled; at x 10 it is at y 90, so y 20 is above it and keeps the tint.
    EXPECT_FALSE (coloursClose (r.image.getPixelAt (90, 80), tint));
    EXPECT_TRUE (coloursClose (r.image.getPixelAt (10, 20), tint));

    // The waveform label and the LFO button both show "RectUp" (a step up in
    // the middle) for its name and "Sin" for an unknown one.
    const auto rectUp = source.getLfoIcon (6), sine = source.getLfoIcon (0);
    EXPECT_FALSE (rectUp.isEmpty());
    EXPECT_NE (rectUp.getBounds(), sine.getBounds());

    NoxMod2_CLAF_WaveformLabel labelLook;
    juce::Label label;
    label.setLookAndFeel (&labelLook);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (bg));
    label.setColour (juce::Label::textColourId, juce::Colour (text));
    label.setSize (60, 60);
    label.setText ("RectUp", juce::dontSendNotification);
    const auto withName = recordPaint (label).image;
    label.setText ("Other", juce::dontSendNotification);
    const auto unknown = recordPaint (label).image;
    label.setText ("Sin", juce::dontSendNotification);
    const auto sin = recordPaint (label).image;
    // The start values fit the two questions: one differing pixel is enough to make differs true,
    // while same survives only if no pixel differs.
    bool differs = false, same = true;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
        {
            differs = differs || withName.getPixelAt (x, y) != sin.getPixelAt (x, y);
            same = same && unknown.getPixelAt (x, y) == sin.getPixelAt (x, y);
        }
    EXPECT_TRUE (differs);
    EXPECT_TRUE (same);
    label.setLookAndFeel (nullptr);
}
