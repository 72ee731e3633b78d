/*
 * Checks how the modulation displays turn a stream of values into a moving trace: four of the
 * tests use a bound value, the last one the playing engine. Values collect in pendingValues until
 * there are four; the batch then extends the path, moves step on and refreshes the drawn shape, so
 * checks on the path only make sense after a full batch. A sweep covers steps 0 to 129 and then
 * starts again at the left edge. The display kinds differ in their first step, their margins and
 * in what restarts them.
 */
#include "support/ModTestSupport.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

using namespace nox::test;

namespace
{
// Sets the source and delivers the change at once, as the message loop would.
void feed (juce::Value& source, const juce::var& v)
{
    // The assignment alone would tell listeners later, and not at all for an equal value. The
    // synchronous message replaces a pending one, so one call delivers exactly one value, even
    // when 0.5 is fed many times in a row.
    source = v;
    source.getValueSource().sendChangeMessage (true);
}

float lastX (const NoxMod2_WaveDispBase& d)
{
    // Step 128 lies on the right edge of the trace area, so step 129 ends slightly beyond it.
    return d.traceArea.getX() + ((float) d.step / 128.0f) * d.traceArea.getWidth();
}
} // namespace

TEST (ModTrace, BatchesOfFourAndRestartRulesPerDisplay)
{
    NoxLFO2_WaveDispPanel lfo;
    NoxProbLFO_WaveDispPanel prob;
    NoxSah_WaveDispPanel sah;
    NoxMod2_WaveDispBase* displays[] = { &lfo, &prob, &sah };
    const unsigned int firstStep[] = { 0, 1, 0 };
    const float margin[] = { 0.09f, 0.11f, 0.09f };
    for (int i = 0; i < 3; ++i)
    {
        auto& d = *displays[i];
        d.setBounds (0, 0, 200, 100);
        // At 200 x 100 the sides take 10 pixels each. A margin of 0.09 gives y 9 and height 82,
        // one of 0.11 gives y 11 and height 78.
        EXPECT_EQ (d.traceArea, juce::Rectangle<float> (10.0f, 100.0f * margin[i], 180.0f, 100.0f - 200.0f * margin[i]));
        juce::Value source (0.0);
        d.bindDisplayValue (source);

        for (double v : { 0.1, 0.2, 0.3 })
            feed (source, v);
        EXPECT_TRUE (d.tracePath.isEmpty()) << i;
        EXPECT_EQ (d.pendingValues.size(), 3u);
        feed (source, 0.4);
        EXPECT_TRUE (d.pendingValues.empty());
        EXPECT_EQ (d.step, firstStep[i] + 3) << i;
        const auto b = d.tracePath.getBounds();
        // Steps are 180 / 128 = 1.41 pixels apart, so the probability LFO's first point, at step
        // 1, has x 11.41 and the LFO's has x 10. The S&H trace is only held to within 8 pixels.
        EXPECT_NEAR (b.getX(), d.traceArea.getX() + (float) firstStep[i] / 128.0f * 180.0f, i == 2 ? 8.0f : 1.0e-3f) << i;
        EXPECT_FALSE (d.traceShape.getPath().isEmpty());
        EXPECT_GE (d.strokeWidth, 2.0f);
    }
    // The stroke widths follow the height.
    EXPECT_FLOAT_EQ (lfo.strokeWidth, 2.0f);
    EXPECT_FLOAT_EQ (prob.strokeWidth, 2.3f);

    // A resize restarts the LFO and S&H traces, not the probability LFO's.
    for (auto* d : displays)
        d->setBounds (0, 0, 300, 100);
    EXPECT_TRUE (lfo.restartRequested);
    EXPECT_TRUE (sah.restartRequested);
    EXPECT_FALSE (prob.restartRequested);
}

TEST (ModTrace, WrapsPastStep129AndClampsValues)
{
    NoxLFO2_WaveDispPanel d;
    d.setBounds (0, 0, 256, 100);
    juce::Value source (0.0);
    d.bindDisplayValue (source);
    // The first sweep holds values 1..130 (steps 0..129), the second starts
    // with value 131 at step 0, so value 260 is its point at step 129 and the
    // last of a batch.
    for (int i = 0; i < 260; ++i)
        feed (source, 0.5);
    // 260 values are two sweeps of 130 and also 65 batches of four. Since 130 isn't a multiple of
    // four, batch 33 crosses the wrap: values 129 and 130 end the first sweep, 131 and 132 begin
    // the second.
    EXPECT_EQ (d.step, 129u);
    EXPECT_NEAR (d.tracePath.getBounds().getRight(), d.traceArea.getX() + 129.0f / 128.0f * d.traceArea.getWidth(), 1.0e-3f);
    EXPECT_GT (d.tracePath.getBounds().getRight(), d.traceArea.getRight());

    // The next value clears the trace and starts at the left edge; values
    // outside 0..1 and texts that are no number land on the edges.
    feed (source, 2.0);
    feed (source, -1.0);
    feed (source, "abc");
    feed (source, std::nan (""));
    // The four values fill steps 0 to 3. 2.0 is held at the top edge, -1.0 at the bottom, and
    // "abc" converts to 0, so the path spans the exact height of the area.
    EXPECT_EQ (d.step, 3u);
    const auto b = d.tracePath.getBounds();
    EXPECT_NEAR (b.getX(), d.traceArea.getX(), 1.0e-3f);
    EXPECT_NEAR (b.getY(), d.traceArea.getY(), 1.0e-3f);
    EXPECT_NEAR (b.getBottom(), d.traceArea.getBottom(), 1.0e-3f);
    EXPECT_NEAR (lastX (d), d.traceArea.getX() + 3.0f / 128.0f * d.traceArea.getWidth(), 1.0e-3f);
}

TEST (ModTrace, DisabledDisplayDropsValuesAndRestarts)
{
    NoxProbLFO_WaveDispPanel d;
    d.setBounds (0, 0, 200, 100);
    juce::Value source (0.0);
    d.bindDisplayValue (source);
    for (int i = 0; i < 8; ++i)
        feed (source, 0.5);
    EXPECT_EQ (d.step, 8u);
    feed (source, 0.5);
    d.setEnabled (false);
    feed (source, 0.7);
    EXPECT_TRUE (d.pendingValues.empty());
    EXPECT_TRUE (d.restartRequested);
    d.setEnabled (true);
    for (int i = 0; i < 4; ++i)
        feed (source, 0.25);
    // The value left waiting before the disabling is gone, so four new ones are needed for a
    // batch. A restarted trace begins at step 0 and ends at 3, while the same display's very first
    // trace began at step 1 and reached 8 after eight values.
    EXPECT_EQ (d.step, 3u);
    EXPECT_NEAR (d.tracePath.getBounds().getX(), d.traceArea.getX(), 1.0e-3f);
}

TEST (ModTrace, HighlightAndBackgroundColoursOfUnit1)
{
    Noxdrav2AudioProcessor p;
    NoxLFO2_Panel panel (0);
    panel.attachToParameters (*p.getValueTreeState(), 0);
    panel.setBounds (0, 0, 560, 260);
    auto& d = panel.display;
    EXPECT_EQ (d.unitColour.getARGB(), 0xff87eaf5u);
    EXPECT_EQ (d.backgroundShape.getFill().colour.getARGB(), 0x33aff1f8u);
    juce::Value source (0.0);
    // Binding after the attachment lets the fed values, not the processor, drive the panel's
    // display.
    d.bindDisplayValue (source);
    for (int i = 0; i < 4; ++i)
        feed (source, 0.5);
    ASSERT_EQ (d.highlight.getNumColours(), 3);
    EXPECT_EQ (d.highlight.getColour (0).getARGB(), 0x0187eaf5u);
    EXPECT_EQ (d.highlight.getColour (1).getARGB(), 0xffbff3f9u);
    EXPECT_EQ (d.highlight.getColour (2).getARGB(), 0x0187eaf5u);
    // The highlight is centred on the newest step, measured over the whole display width and not
    // the trace area. Its width is cut to whole pixels before halving: 210 pixels give 90.3, so 90
    // and a half of 45, around a centre of 4.92. It may therefore begin left of the display.
    const float centre = 3.0f / 128.0f * (float) d.getWidth();
    const float half = (float) (int) (0.43f * (float) d.getWidth()) / 2.0f;
    EXPECT_NEAR (d.highlight.point1.x, centre - half, 1.0e-3f);
    EXPECT_NEAR (d.highlight.point2.x, centre + half, 1.0e-3f);
    EXPECT_TRUE (d.traceShape.getFill().isGradient());

    NoxMod2_SahPanel sah (0);
    sah.setBounds (0, 0, 560, 260);
    EXPECT_EQ (sah.display.unitColour.getARGB(), 0xff87eaf5u);
    EXPECT_EQ (sah.display.backgroundShape.getFill().colour.getARGB(), 0xff000000u);
}

TEST (ModTrace, DrivenByTheRunningEngine)
{
    NOX_REQUIRE_DISPLAY();
    PlayingProcessor run;
    auto& p = run.p;
    setPlain (p, "mod1_lfo_rate", 1.0f);
    setPlain (p, "mod2_activeeng", 1.0f);
    setPlain (p, "mod2_plfo_rate", 1.0f);
    setPlain (p, "mod1_activeeng", 0.0f);
    {
        ModPageWindow w (p);
        w.page().showCurrentTab();
        auto& lfo = w.unit (0).lfoPanel.display;
        pumpMessages (50);
        auto& prob = w.unit (1).probLfoPanel.display;
        ASSERT_TRUE (w.unit (1).probLfoPanel.isVisible());
        ASSERT_TRUE (lfo.displayValue.refersToSameSourceAs (p.modDisplayValues[0].level.value));
        ASSERT_TRUE (prob.displayValue.refersToSameSourceAs (p.modDisplayValues[1].level.value));

        const bool traced = pumpUntil (
            [&] {
                run.playBlock();
                // Steps move on by four, so a trace begun at step 0 shows 3, 7 and 11 and first
                // passes this check at 15.
                return lfo.step >= 12 && prob.step >= 12;
            },
            10000);
        EXPECT_TRUE (traced);
        // A height above one pixel shows that the engine's values vary; a constant value would
        // draw a flat line.
        EXPECT_GT (lfo.tracePath.getBounds().getHeight(), 1.0f);
        EXPECT_FALSE (lfo.traceShape.getPath().isEmpty());
        auto shot = w.editor->createComponentSnapshot (w.editor->getLocalBounds());
        EXPECT_TRUE (savePng (shot, "mod-traces-running-engine.png"));
    }
}
