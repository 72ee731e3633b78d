/*
 * Presents twelve toggle buttons as one keyboard octave and binds each to its own parameter. The
 * keys are stored by colour, seven white and then five black, while the parameters count in
 * chromatic order; switchForNote translates between the two through chromaticToSwitch. The layout
 * uses the colour order as well, so cells 0 to 6 belong to whiteKeys and 7 to 11 to blackKeys.
 */
#include "gui/sequencer/NoxScale_CustomScalePanel.h"

#include "gui/sequencer/SeqStepCells.h"

namespace
{
// Which switch plays note K - 1 (chromatic): white key i, or black key i + 7.
constexpr int chromaticToSwitch[12] = { 0, 7, 1, 8, 2, 3, 9, 4, 10, 5, 11, 6 };
} // namespace

NoxScale_CustomScalePanel::NoxScale_CustomScalePanel()
{
    backgroundColour = palette->getColour (9);
    const char* whiteNames[] = { "'c'", "'d'", "'e'", "'f'", "'g'", "'a'", "'b'" };
    const char* blackNames[] = { "'c#'", "'d#'", "'f#'", "'g#'", "'a#'" };
    auto setUp = [this] (juce::TextButton& b, const char* name, juce::Colour off) {
        b.setLookAndFeel (&*buttonLook);
        b.setClickingTogglesState (true);
        b.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffe4dd43));
        b.setColour (juce::TextButton::buttonColourId, off);
        b.setTooltip (juce::String ("custom scale : note ") + name + " on/off");
    };
    for (size_t i = 0; i < whiteKeys.size(); ++i)
    {
        setUp (whiteKeys[i], whiteNames[i], juce::Colour (0xffcccccc));
        addAndMakeVisible (whiteKeys[i]);
    }
    for (size_t i = 0; i < blackKeys.size(); ++i)
    {
        setUp (blackKeys[i], blackNames[i], juce::Colour (0xff000000));
        addAndMakeVisible (blackKeys[i]);
    }
    // Ids run from "scaler_c_b1" to "scaler_c_b12", so note k is found at index k - 1.
    for (int k = 1; k <= 12; ++k)
        parameterIds.add ("scaler_c_b" + juce::String (k));
}

NoxScale_CustomScalePanel::~NoxScale_CustomScalePanel() { attachments.clear(); }

juce::TextButton& NoxScale_CustomScalePanel::switchForNote (int k)
{
    // Note 7 reads entry 6 of the table, which is 9, and so gives blackKeys[2], the F# key.
    // Numbers outside 1 to 12 are clamped: 0 gives C and 13 gives B.
    const int s = chromaticToSwitch[juce::jlimit (1, 12, k) - 1];
    return s < 7 ? whiteKeys[(size_t) s] : blackKeys[(size_t) s - 7];
}

void NoxScale_CustomScalePanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    // Clearing first keeps a second call from leaving two attachments on one button. A note whose
    // parameter is absent is skipped and its button stays unbound.
    attachments.clear();
    for (int k = 1; k <= 12; ++k)
    {
        const auto& id = parameterIds[k - 1];
        if (state.getParameter (id) == nullptr)
            continue;
        auto& b = switchForNote (k);
        attachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (state, id, b));
        b.setComponentID (id);
    }
}

std::array<juce::Rectangle<int>, 12> NoxScale_CustomScalePanel::computeLayout (int W, int H)
{
    using SeqStepCells::nonNegative;
    // With W = 300 and H = 100, kw is 42, x0 is 3 and c is 4; the white row starts at hh = 50 and
    // kh is 49, which leaves one pixel free below it.
    const int kw = (int) ((float) W * 0.14285715f);
    const int a = juce::jmax (1, juce::roundToInt (0.05f * (float) W));
    const int hh = H - (int) (0.5f * (float) H);
    const int kh = 2 * hh > H - 1 ? H - 1 - hh : hh;
    const int x0 = a + (int) (0.5f * (float) ((W - 2 * a) - 7 * kw));
    const int c = juce::jmax (1, juce::roundToInt (0.013f * (float) W));

    // Taking c from every side leaves 2c between neighbours: in the same example C covers x 7 to
    // 41 and D starts at 49.
    auto shrink = [c] (juce::Rectangle<int> r) {
        return juce::Rectangle<int> (r.getX() + c, r.getY() + c, nonNegative (r.getWidth() - 2 * c),
                                     nonNegative (r.getHeight() - 2 * c));
    };
    std::array<juce::Rectangle<int>, 12> r {};
    for (int i = 0; i < 7; ++i)
        r[(size_t) i] = shrink ({ x0 + i * kw, hh, kw, kh });
    const int half = (int) (0.5f * (float) kw);
    // Black keys sit half a key to the right of the white key they sharpen. The offset jumps from
    // one key to three because E has no black key after it.
    const int blackX[5] = { x0 + half, x0 + half + kw, x0 + 3 * kw + half, x0 + 4 * kw + half, x0 + 5 * kw + half };
    for (int i = 0; i < 5; ++i)
        r[(size_t) (7 + i)] = shrink ({ blackX[i], 0, kw, kh });
    return r;
}

void NoxScale_CustomScalePanel::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void NoxScale_CustomScalePanel::resized()
{
    layout();
    for (size_t i = 0; i < 7; ++i)
        whiteKeys[i].setBounds (cells[i]);
    for (size_t i = 0; i < 5; ++i)
        blackKeys[i].setBounds (cells[7 + i]);
}

void NoxScale_CustomScalePanel::layout()
{
    cells = computeLayout (getWidth(), getHeight());
    layoutBounds = getLocalBounds();
}
