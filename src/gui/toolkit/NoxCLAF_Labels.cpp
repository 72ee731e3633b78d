/*
 * Paints the editor's labels straight into the graphics context, working out sizes from the
 * label's current height at each paint so that they follow a resize. The plain captions hand a
 * typeface, a height factor and a justification to drawTextLabel; the others draw their own shapes
 * or read the label's properties. Two looks prepare data in their constructors: word outlines and
 * a set of waveform icons. Their paints pick an entry by index, scale a copy to the label and then
 * fill or stroke it.
 */
#include "gui/toolkit/NoxCLAF_Labels.h"

namespace
{
juce::Colour backgroundOf (const juce::Label& label) { return label.findColour (juce::Label::backgroundColourId); }
juce::Colour textColourOf (const juce::Label& label) { return label.findColour (juce::Label::textColourId); }

// Fill, text colour, font, then the text fitted into the whole label on one
// line.
void drawTextLabel (juce::Graphics& g, juce::Label& label, const juce::String& typeface, float heightFactor,
                    juce::Justification justification)
{
    // The fill has to come first because it covers the whole label. The factor multiplies the
    // label's height, so 1.2 on a 20 pixel label asks for a 24 pixel font. Text that is too wide
    // is squeezed to no less than half its width before it is shortened.
    g.fillAll (backgroundOf (label));
    g.setColour (textColourOf (label));
    g.setFont (juce::Font (typeface, heightFactor * (float) label.getHeight(), juce::Font::bold));
    g.drawFittedText (label.getText(), label.getLocalBounds(), justification, 1, 0.5f);
}
} // namespace

void NoxCLAF_SectionLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawTextLabel (g, label, "SemiBold", 0.99f, label.getJustificationType());
}

void NoxCLAF_StepPosLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawTextLabel (g, label, "SemiBold", 1.2f, juce::Justification::centred);
}

void NoxCLAF_LogoLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawTextLabel (g, label, "SemiBold", 0.75f, label.getJustificationType());
}

void NoxMod2_CLAF_ParamLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawTextLabel (g, label, "SemiBold", 1.05f, label.getJustificationType());
}

void NoxMod2_CLAF_DescriptLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawTextLabel (g, label, "SemiBold", 0.55f, label.getJustificationType());
}

void NoxMod2_CLAF_SectionLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawTextLabel (g, label, "SemiBold", 0.7f, label.getJustificationType());
    // The frame follows the shared drawing, whose background fill would otherwise cover it. Its
    // colour derives from the background, so it stays a lighter shade of whatever the label uses.
    g.setColour (backgroundOf (label).brighter (0.35f));
    g.drawRect (label.getLocalBounds().toFloat(), 1.0f);
}

void NoxCLAF_SecLabel4::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (backgroundOf (label));
    // The look keeps nothing per label: typeface and size are read again at each paint, so labels
    // with different settings can share one instance. A "fontsize" of 0.5 on a 40 pixel label
    // gives a 20 pixel font.
    const auto& props = label.getProperties();
    // Both properties go through text, so a number stored as text works too;
    // text that is no number reads as 0 and the framework raises the font to
    // its smallest height.
    const auto size = (float) props.getWithDefault ("fontsize", 0.8).toString().getDoubleValue();
    const auto face = props.getWithDefault ("fontface", "Medium").toString();
    g.setFont (juce::Font (face, size * (float) label.getHeight(), juce::Font::bold));
    g.setColour (textColourOf (label));
    g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), 1, 0.5f);
}

void NoxCLAF_TpDispLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (backgroundOf (label));
    g.setColour (textColourOf (label));
    g.setFont (juce::Font ("SemiBold", 0.99f * (float) label.getHeight(), juce::Font::bold));
    // All three texts are fitted into the same full area and only their justification keeps them
    // apart, so the label must be wide enough for them side by side.
    const auto area = label.getLocalBounds();
    g.drawFittedText ("-12", area, juce::Justification::centredLeft, 1, 0.5f);
    g.drawFittedText ("+12", area, juce::Justification::centredRight, 1, 0.5f);
    g.drawFittedText ("0", area, juce::Justification::centred, 1, 0.5f);
}

void NoxCLAF_ValDispLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (backgroundOf (label));
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (juce::Font ("SemiBold", 1.1f * (float) label.getHeight(), juce::Font::bold), label.getText(),
                          0.0f, 0.0f, (float) label.getWidth(), (float) label.getHeight(),
                          juce::Justification::centred, 1, 0.5f);
    // The arrangement holds only glyphs and positions; the colour is the one set on the context
    // when it is drawn.
    g.setColour (textColourOf (label));
    glyphs.draw (g, juce::AffineTransform());
}

void NoxCLAF_NumbLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const int w = label.getWidth(), h = label.getHeight();
    g.fillAll (backgroundOf (label));
    // The inset truncates to whole pixels: a height of 60 gives 4, an inner height of 52 and a
    // font of about 47.3. Below 13 pixels it is 0. The size is held at 0 or more so that tiny
    // labels do not yield a negative rectangle.
    const int d = (int) ((float) h * 0.08f);
    const juce::Rectangle<int> inner (1, d, juce::jmax (0, w - 2), juce::jmax (0, h - 2 * d));

    juce::Path outline;
    outline.addRoundedRectangle (inner.toFloat(), 8.0f, 8.0f);
    g.setColour (textColourOf (label));
    // The stroke is centred on the outline and reaches 0.75 pixels outwards, which the one pixel
    // inset at the sides leaves room for.
    g.strokePath (outline, juce::PathStrokeType (1.5f));

    g.setFont (juce::Font ("Bold", 0.91f * (float) inner.getHeight(), juce::Font::bold));
    g.drawFittedText (label.getText(), inner, juce::Justification::centred, 1, 0.5f);
}

void NoxMod2_CLAF_UnitLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const int w = label.getWidth(), h = label.getHeight();
    const auto fw = (float) w, fh = (float) h;
    g.fillAll (backgroundOf (label));
    g.setColour (textColourOf (label));

    // Only the corner at (0, h) lies between two lines, so only it is rounded.
    juce::Path tab;
    tab.startNewSubPath (0.0f, 0.0f);
    tab.lineTo (0.0f, fh);
    tab.lineTo (fw, fh);
    tab = tab.createPathWithRoundedCorners (20.0f);
    // This second sub-path is added after the rounding, which would otherwise round the corner at
    // (w, 0) too. The two triangles meet along the diagonal from (0, 0) to (w, h), and filling
    // closes each, so together they cover the label except for the rounded corner.
    tab.startNewSubPath (fw, fh);
    tab.lineTo (fw, 0.0f);
    tab.lineTo (0.0f, 0.0f);
    g.fillPath (tab);

    g.setColour (juce::Colour (0xff000000));
    const int textHeight = h - juce::jmin (h, 1);
    g.setFont (juce::Font ("Bold", 0.81f * (float) textHeight, juce::Font::bold));
    // The title is centred in what remains right of this margin, so it sits slightly right of the
    // label's middle. A width of 120 gives a margin of 7 and leaves 113.
    const int x = juce::jmin (w, (int) ((float) w * 0.06f));
    g.drawFittedText (label.getText(), { x, 0, w - x, textHeight }, juce::Justification::centred, 1, 0.5f);
}

//==============================================================================
namespace
{
std::array<juce::Path, NoxCLAF_TargetParamLabel::numWords> layOutWords()
{
    // The face is taken directly, so the outlines are Exo 2 Medium whichever
    // look-and-feel is the desktop default when the first row title is built.
    juce::Font font (NoxCLAF_Base::getTypefaceForName ("Medium"));
    // Height and layout box only need to let the words fit unsqueezed, since each paint rescales
    // the outlines to the label.
    font.setHeight (10.0f);

    std::array<juce::Path, NoxCLAF_TargetParamLabel::numWords> words;
    juce::GlyphArrangement glyphs;
    for (int i = 0; i < NoxCLAF_TargetParamLabel::numWords; ++i)
    {
        // Without clearing, each path would also contain the words laid out before it.
        glyphs.clear();
        glyphs.addFittedText (font, NoxCLAF_TargetParamLabel::getWord (i), 0.0f, 0.0f, 100.0f, 200.0f,
                              juce::Justification::centred, 1, 0.5f);
        glyphs.createPath (words[(size_t) i]);
    }
    return words;
}
} // namespace

NoxCLAF_TargetParamLabel::NoxCLAF_TargetParamLabel() : wordOutlines (layOutWords()) {}

const char* NoxCLAF_TargetParamLabel::getWord (int index) noexcept
{
    static const char* const words[numWords] = { "Pitch", "Oct", "Velo", "Gate", "Prob", "Shift" };
    return words[juce::jlimit (0, numWords - 1, index)];
}

int NoxCLAF_TargetParamLabel::wordIndexFor (const juce::Label& label)
{
    // Going through text lets a number and its text form work alike. Text that is no number reads
    // as 0 and shows "Pitch", while 9 clamps to 5 and shows "Shift".
    const auto text = label.getProperties().getWithDefault ("index", 0).toString();
    // Read as a 64-bit number first so a huge index clamps instead of wrapping.
    return (int) juce::jlimit ((juce::int64) 0, (juce::int64) numWords - 1, text.getLargeIntValue());
}

void NoxCLAF_TargetParamLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = (float) label.getWidth(), h = (float) label.getHeight();
    // A copy is needed because the transform below changes the path in place, and the stored
    // outlines serve every later paint.
    auto word = wordOutlines[(size_t) wordIndexFor (label)];
    // The word keeps its proportions inside a band that leaves 17% free above and below: a height
    // of 100 gives a band from 17 to 83. A narrow label makes the width the limit instead.
    const juce::Rectangle<float> target (0.0f, 0.17f * h, juce::jmax (0.0f, w), juce::jmax (0.0f, h - 2.0f * 0.17f * h));
    word.applyTransform (word.getTransformToScaleToFit (target, true, juce::Justification::centred));
    // The alpha replaces that of the text colour, giving about 85% opacity. No background is
    // filled here, so whatever lies behind the label shows through.
    g.setColour (textColourOf (label).withAlpha ((juce::uint8) 0xd9));
    g.fillPath (word);
}

//==============================================================================
NoxMod2_CLAF_WaveformLabel::NoxMod2_CLAF_WaveformLabel()
    : iconSet (makeSharedWaveIconSource()), waveNames (getWaveNames())
{
}

const juce::StringArray& NoxMod2_CLAF_WaveformLabel::getWaveNames()
{
    // The order matters: a name's position is the number passed to the icon set, so "UpC1" selects
    // icon 4.
    static const juce::StringArray names { "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd" };
    return names;
}

int NoxMod2_CLAF_WaveformLabel::iconIndexFor (const juce::String& text)
{
    // A failed search returns -1, which becomes 0. The comparison is case-sensitive, so "tri" also
    // ends up as "Sin".
    return juce::jmax (0, getWaveNames().indexOf (text));
}

void NoxMod2_CLAF_WaveformLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const int w = label.getWidth(), h = label.getHeight();
    g.fillAll (backgroundOf (label));
    const int d = (int) ((float) h * 0.2f);
    const int innerWidth = juce::jmax (0, w - 2 * d), innerHeight = juce::jmax (0, h - 2 * d);
    // The member is rewritten at each paint and holds the width for the label being drawn, not a
    // setting. A height of 50 gives a margin of 10, an inner height of 30 and a 3.6 pixel line.
    strokeWidth = juce::jmax (1.0f, 0.12f * (float) innerHeight);

    auto icon = iconSet.getLfoIcon (iconIndexFor (label.getText()));
    g.setColour (textColourOf (label));
    icon.applyTransform (icon.getTransformToScaleToFit (juce::Rectangle<int> (d, d, innerWidth, innerHeight).toFloat(),
                                                        true, juce::Justification::centred));
    // Stroking after the transform keeps the line width in label pixels; stroking first would
    // scale the line along with the icon.
    g.strokePath (icon, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (frameColour));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), 1.0f);
}
