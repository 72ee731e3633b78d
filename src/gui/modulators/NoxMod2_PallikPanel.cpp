/*
 * Joins the six rows of one unit's step-LFO page to the plugin parameters, to each other and to
 * the page size. Attaching binds each row first and then passes the rate mode, the locks, the
 * paint wave and the loop window between them, as some rows show state that others hold. Unit
 * colour changes are queued and pushed to the rows from the message loop, while a one-shot timer
 * tick re-reads the loop window. The areas are worked out from top to bottom, most of them from
 * the bottom edge of the area above.
 */
#include "gui/modulators/NoxMod2_PallikPanel.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "processor/PluginProcessor.h"

#include <cmath>

NoxMod2_PallikPanel::NoxMod2_PallikPanel (int unit) : waveSelector (unit)
{
    unitIndex = unit;
    backgroundColour = colourSet->getColour (0);
    // Units 0 to 3 take palette entries 1 to 4, so unit 2 gets entry 3. Any other number leaves
    // unitColour at the value it already had.
    if (unit >= 0 && unit <= 3)
        unitColour = colourSet->getColour (1 + unit);

    for (auto* child : std::initializer_list<NoxMod2_GuiBase*> { &waveSelector, &stepRow, &lockRow, &rateRow, &onOffRow,
                                                                 &controlStrip })
    {
        addAndMakeVisible (child);
        child->setUnitColour (unitColour);
    }
    lockRow.connectLockButtons (this);
    triggerAsyncUpdate();
}

NoxMod2_PallikPanel::~NoxMod2_PallikPanel()
{
    // Both callbacks reach into the rows, so neither may fire once the members start to be
    // destroyed.
    cancelPendingUpdate();
    stopTimer();
}

void NoxMod2_PallikPanel::attachToParameters (juce::AudioProcessorValueTreeState& state, int unit)
{
    // The unit counts from 0 and the parameter ids from 1: unit 0 binds "mod1_slfo_wave".
    const auto stem = "mod" + juce::String (unit + 1);
    waveSelector.attachToParameters (state, stem + "_slfo_wave");
    stepRow.attachToParameters (state, stem + "_slfo_w", stem + "_slfo_vl");
    lockRow.attachToParameters (state, stem + "_slfo_lk");
    rateRow.attachToParameters (state, stem + "_slfo_m1_r", stem + "_slfo_m2_r");
    onOffRow.attachToParameters (state, stem + "_slfo_on");
    controlStrip.attachToParameters (state, stem + "_slfo_start", stem + "_slfo_size", stem + "_slfo_spd",
                                     stem + "_slfo_stepratemode", stem + "_slfo_swg");
    // The rows show what the parameters hold from the start.
    rateRow.setRateMode (controlStrip.modeSwitch.getToggleState() ? 1 : 0);
    lockRow.copyLocks (stepRow.stepLocked);
    waveSelector.pushPaintWave();
    // Comes after the strip is attached, because the window is read from its Start and Size
    // sliders.
    applyLoopWindow();
}

void NoxMod2_PallikPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxMod2_PallikPanel::layout()
{
    const int W = getWidth(), H = getHeight();
    const auto w = (float) W, h = (float) H;
    // Negative sizes become zero, so a very small page yields empty areas rather than inverted
    // ones.
    auto rect = [] (int x, int y, int width, int height) {
        return juce::Rectangle<int> (x, y, juce::jmax (0, width), juce::jmax (0, height));
    };
    auto gap = [] (float f, int X) { return juce::jmax (1, (int) (f * (float) X)); };

    const int wx = (int) (0.0035f * w);
    waveSelectorArea = rect (wx, (int) (0.05f * h), W - 2 * wx, (int) (0.1f * h));

    const int U = H - (int) (0.133f * h);
    const int bandBottom = (int) (0.98f * h);

    const int sx = (int) (0.002f * w);
    const int stepTop = waveSelectorArea.getBottom() + gap (0.04f, H);
    stepRowArea = rect (sx, stepTop, W - 2 * sx, (int) (0.59f * h) - stepTop);
    const int S = stepRowArea.getHeight();

    lockRowArea = rect (stepRowArea.getX(), stepRowArea.getBottom() + (int) (0.067f * (float) S), stepRowArea.getWidth(),
                        (int) (0.118f * (float) S));

    const int L = U - gap (0.027f, H);
    const int onOffStart = lockRowArea.getBottom() + gap (0.065f, S);
    // Height shared by the on/off and rate rows, from onOffStart down to L. With onOffStart 280
    // and L 340 it is 60: the on/off row gets 19 and the rate row what is left below the gap. It
    // is 0 when the lock row already reaches L.
    const int A = juce::jmax (0, L - onOffStart);
    onOffRowArea = rect (lockRowArea.getX(), juce::jmin (onOffStart, L), lockRowArea.getWidth(), (int) (0.33f * (float) A));

    const int rateTop = onOffRowArea.getBottom() + gap (0.06f, S);
    const int rateBottom = onOffRowArea.getY() + A;
    rateRowArea = rect (onOffRowArea.getX(), rateTop, onOffRowArea.getWidth(), rateTop > rateBottom ? 0 : rateBottom - rateTop);

    int bandTop = U;
    bandTop += juce::jmin (2, juce::jmax (0, bandBottom - U));
    const int left = (int) (0.005f * w);
    const int right = (int) (0.989 * (double) W);
    const int top = juce::jmin (bandTop + gap (0.015f, H), juce::jmax (bandTop, bandBottom));
    controlStripArea = rect (left, top, right - left, bandBottom - top);
}

void NoxMod2_PallikPanel::resized()
{
    layout();
    waveSelector.setBounds (waveSelectorArea);
    stepRow.setBounds (stepRowArea);
    lockRow.setBounds (lockRowArea);
    rateRow.setBounds (rateRowArea);
    onOffRow.setBounds (onOffRowArea);
    controlStrip.setBounds (controlStripArea);
}

void NoxMod2_PallikPanel::applyUnitColour()
{
    // Triggers that arrive before the message loop runs collapse into one push of the colour.
    triggerAsyncUpdate();
}

void NoxMod2_PallikPanel::handleAsyncUpdate()
{
    for (auto* child : std::initializer_list<NoxMod2_GuiBase*> { &stepRow, &waveSelector, &lockRow, &onOffRow, &rateRow,
                                                                 &controlStrip })
        child->setUnitColour (unitColour);
}

void NoxMod2_PallikPanel::attachDisplayValues()
{
    stepRow.attachDisplayValues();
}

void NoxMod2_PallikPanel::timerCallback()
{
    // Stopping first makes each start of the timer good for one update, which uses the slider
    // values of that moment.
    stopTimer();
    applyLoopWindow();
}

void NoxMod2_PallikPanel::applyLoopWindow()
{
    // The inner limit comes before the cast because converting a double beyond the int range is
    // undefined. 7.9 gives 7, 1e12 gives 16 and then 15, and NaN or infinity gives 0.
    auto step = [] (double v) { return std::isfinite (v) ? juce::jlimit (0, 15, (int) juce::jlimit (-1.0, 16.0, v)) : 0; };
    const int start = step (controlStrip.startSlider.getValue());
    const int size = step (controlStrip.sizeSlider.getValue());
    stepRow.setLoopWindow (start, size);
    lockRow.setLoopWindow (start, size);
    onOffRow.setLoopWindow (start, size);
    rateRow.setLoopWindow (start, size);
}

void NoxMod2_PallikPanel::presetFolderChanged (juce::String folderPath)
{
    auto* processor = NoxEditorAccess::processorOf (*this);
    // Without a processor to reach, the folder is not remembered.
    if (processor == nullptr)
        return;
    processor->pallikPresetFolder = folderPath;
    processor->saveSettings();
}

void NoxMod2_PallikPanel::showPresetRefused()
{
    if (auto* editor = NoxEditorAccess::of (*this))
        editor->showMessage (presetRefusedMessage);
}
