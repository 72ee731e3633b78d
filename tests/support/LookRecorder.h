#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace nox::test
{
// A software renderer that also notes every glyph it draws, with the font and
// colour in force, so a test can check which text a look drew in which font
// without comparing glyph pixels.
//
// Its members are defined in LookRecorder.cpp: the renderer's base is a
// template whose whole body would otherwise be instantiated again in every
// test source that draws through it.
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        int number;
        juce::Font font;
        juce::Colour colour;
    };

    explicit RecordingRenderer (const juce::Image& target);
    ~RecordingRenderer() override;

    void setFill (const juce::FillType& fill) override;
    void saveState() override;
    void restoreState() override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override;

    std::vector<Glyph> glyphs;
    juce::Colour currentColour;
    std::vector<juce::Colour> savedColours;
};

// The glyph numbers of text in a font, leaving out the blanks (the framework
// draws no glyph for white space).
inline std::vector<int> glyphNumbersOf (const juce::String& text, const juce::Font& font)
{
    juce::Array<int> numbers;
    juce::Array<float> offsets;
    font.getTypefacePtr()->getGlyphPositions (text.removeCharacters (" \t"), numbers, offsets);
    return { numbers.begin(), numbers.end() };
}

// What a paint drew: the image and the glyphs.
struct Recording
{
    juce::Image image;
    std::vector<RecordingRenderer::Glyph> glyphs;

    std::vector<int> glyphNumbers() const
    {
        std::vector<int> n;
        for (const auto& g : glyphs)
            n.push_back (g.number);
        return n;
    }

    // The glyphs drawn from index first on, count of them.
    std::vector<int> glyphNumbers (size_t first, size_t count) const
    {
        std::vector<int> n;
        for (size_t i = first; i < first + count && i < glyphs.size(); ++i)
            n.push_back (glyphs[i].number);
        return n;
    }
};

// Paints the component (with its children) into an ARGB image of its size,
// cleared to transparent first.
inline Recording recordPaint (juce::Component& c, juce::Colour backdrop = {})
{
    Recording r { juce::Image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true), {} };
    r.image.clear (r.image.getBounds(), backdrop);
    {
        RecordingRenderer renderer (r.image);
        juce::Graphics g (renderer);
        c.paintEntireComponent (g, true);
        r.glyphs = renderer.glyphs;
    }
    return r;
}

// Runs a drawing function on a fresh image of the given size.
template <typename Fn>
Recording recordDrawing (int w, int h, Fn&& draw)
{
    Recording r { juce::Image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true), {} };
    {
        RecordingRenderer renderer (r.image);
        juce::Graphics g (renderer);
        draw (g);
        r.glyphs = renderer.glyphs;
    }
    return r;
}

// Channel-wise closeness of two colours.
inline ::testing::AssertionResult coloursClose (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    if (std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << a.toDisplayString (true) << " is not near "
                                         << b.toDisplayString (true);
}
} // namespace nox::test

// The suites know their build folder; this file's own code does not need it.
#ifdef NOX_TEST_BUILD_DIR
namespace nox::test
{
// Writes a recording's image for a look at it when a test is being written.
inline void dumpRecording (const Recording& r, const juce::String& name)
{
    auto file = juce::File (NOX_TEST_BUILD_DIR).getChildFile ("screenshots").getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (r.image, out);
}
} // namespace nox::test
#endif
