/*
 * Plots a modulator's output level as a trace that runs from left to right and then starts again.
 * attachDisplayValues finds the processor and the hosting unit and binds displayValue to that
 * unit's level. Each change is queued by valueChanged, and a full batch goes through
 * drawPendingValues, which extends tracePath, and refreshShapes, which turns the path into a
 * drawable outline. The derived displays differ in their style and in the page type they look for
 * to learn their unit.
 */
#include "gui/modulators/NoxMod2_WaveDispPanels.h"

#include "gui/modulators/NoxLFO2_Panel.h"
#include "gui/modulators/NoxMod2_ProbLfoPanel.h"
#include "gui/modulators/NoxMod2_SahPanel.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "processor/PluginProcessor.h"

#include <cmath>

NoxMod2_WaveDispBase::NoxMod2_WaveDispBase (Style s) : style (s)
{
    addAndMakeVisible (backgroundShape);
    addAndMakeVisible (traceShape);
    // Clicks reach the display, not its shapes.
    backgroundShape.setInterceptsMouseClicks (false, false);
    traceShape.setInterceptsMouseClicks (false, false);

    // A display under construction has no parents yet, so it cannot find its unit; the binding is
    // tried again after a delay. The weak reference covers a display that is deleted before then.
    juce::WeakReference<NoxMod2_WaveDispBase> self (this);
    attachCall.callAfter (attachDelayMs, [self] {
        if (auto* d = self.get())
            d->attachDisplayValues();
    });
}

NoxMod2_WaveDispBase::~NoxMod2_WaveDispBase()
{
    displayValue.removeListener (this);
    masterReference.clear();
}

void NoxMod2_WaveDispBase::paint (juce::Graphics& g)
{
    g.fillAll (colourSet->getColour (0).darker (0.35f));
}

void NoxMod2_WaveDispBase::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The margins come off both sides: a width of 400 loses 20 at each edge and leaves 360.
    traceArea = getLocalBounds().toFloat().reduced (0.05f * w, style.verticalMargin * h);
    traceArea.setWidth (juce::jmax (0.0f, traceArea.getWidth()));
    traceArea.setHeight (juce::jmax (0.0f, traceArea.getHeight()));
    strokeWidth = juce::jmax (style.strokeFactor * h, 1.0f);
    // The points already in the path were computed for the old area, so the trace is begun anew
    // with the next values.
    if (style.restartOnResize)
        restartRequested = true;
    if (style.refreshOnResize)
        refreshShapes();
}

void NoxMod2_WaveDispBase::attachDisplayValues()
{
    auto* p = NoxEditorAccess::processorOf (*this);
    const int unit = findHostingUnit();
    // Gives up quietly when the display is not yet inside an editor or a page. It can be called
    // again later, as a new binding replaces the old one.
    if (p == nullptr || unit < 0 || unit > 3)
        return;
    bindDisplayValue (p->modDisplayValues[(size_t) unit].level.value);
    viewer.watch (&p->modDisplayValues[(size_t) unit]);
}

void NoxMod2_WaveDispBase::bindDisplayValue (const juce::Value& source)
{
    // The listener is taken off before the switch because referTo notifies listeners, which would
    // add a point to the trace merely for binding.
    displayValue.removeListener (this);
    displayValue.referTo (source);
    displayValue.addListener (this);
}

void NoxMod2_WaveDispBase::valueChanged (juce::Value&)
{
    // A disabled display drops what is queued and asks for a restart, so the trace does not join
    // values from before and after the pause.
    if (! isEnabled())
    {
        pendingValues.clear();
        restartRequested = true;
        return;
    }

    // A text that is no number, and a value that is no number, draw at the bottom.
    auto v = displayValue.toString().getDoubleValue();
    if (! std::isfinite (v))
        v = 0.0;
    pendingValues.push_back ((float) juce::jlimit (0.0, 1.0, v));
    // Drawing in batches saves building the path and its outline again for every single value.
    if ((int) pendingValues.size() >= batchSize)
    {
        drawPendingValues();
        refreshShapes();
    }
}

void NoxMod2_WaveDispBase::drawPendingValues()
{
    while (! pendingValues.empty())
    {
        const float v = pendingValues.front();
        pendingValues.pop_front();
        ++step;
        // At the end of the sweep, or on request, the whole path is dropped and the next point
        // lands on the left edge with step 0.
        if ((int) step > maxStep || restartRequested)
        {
            startNewSegment = true;
            restartRequested = false;
            step = 0;
            tracePath.clear();
        }
        const float x = traceArea.getX() + ((float) step / 128.0f) * traceArea.getWidth();
        // The y axis points down, so the level is turned over: with the area at y 10 and 80 high,
        // a level of 0.25 gives 10 + 0.75 * 80 = 70.
        const float y = traceArea.getY() + (1.0f - v) * traceArea.getHeight();
        if (startNewSegment)
        {
            // A cleared path needs a new start, as lineTo on an empty path would draw a line from
            // the origin.
            tracePath.startNewSubPath (x, y);
            startNewSegment = false;
        }
        else
        {
            tracePath.lineTo (x, y);
        }
    }

    if (style.roundCorners)
        tracePath = tracePath.createPathWithRoundedCorners (8.0f);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Centres the bright part of the gradient on the newest point. At a width of 400 and step 64
    // it peaks at x 200 and fades out at 114 and 286, so older parts of the trace almost vanish.
    const float f = (float) step / 128.0f;
    const float hw = (float) juce::jmax ((int) (0.43f * w), 0);
    const auto colour = getTraceColour();
    juce::ColourGradient g (colour.withAlpha ((juce::uint8) 1), f * w - hw / 2.0f, h / 2.0f,
                            colour.withAlpha ((juce::uint8) 1), f * w + hw / 2.0f, h / 2.0f, false);
    g.addColour (0.5, colour.brighter (0.89f).withAlpha (colour.getAlpha()));
    highlight = g;
    if (! (traceShape.getFill() == juce::FillType (highlight)))
        traceShape.setFill (juce::FillType (highlight));
    traceShape.repaint();
}

// The trace is stroked into an outline that is then filled, which is how the gradient colours the
// line. Setting the path again is skipped for a background that has not changed.
void NoxMod2_WaveDispBase::refreshShapes()
{
    juce::Path background;
    background.addRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight());
    if (! (backgroundShape.getPath() == background))
        backgroundShape.setPath (background);

    juce::Path outline;
    juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, tracePath, {}, 1.0f);
    traceShape.setPath (outline);
}

//==============================================================================
NoxLFO2_WaveDispPanel::NoxLFO2_WaveDispPanel() : NoxMod2_WaveDispBase ({ 0.09f, 0.02f, true, true, false }) {}

// The page is searched among the parents, so -1 comes back until the display has been placed in
// one, and attachDisplayValues then binds nothing.
int NoxLFO2_WaveDispPanel::findHostingUnit() const
{
    auto* host = findParentComponentOfClass<NoxLFO2_Panel>();
    return host != nullptr ? host->unitIndex : -1;
}

NoxProbLFO_WaveDispPanel::NoxProbLFO_WaveDispPanel() : NoxMod2_WaveDispBase ({ 0.11f, 0.023f, false, false, false })
{
}

int NoxProbLFO_WaveDispPanel::findHostingUnit() const
{
    auto* host = findParentComponentOfClass<NoxMod2_ProbLfoPanel>();
    return host != nullptr ? host->unitIndex : -1;
}

NoxSah_WaveDispPanel::NoxSah_WaveDispPanel() : NoxMod2_WaveDispBase ({ 0.09f, 0.02f, true, false, true }) {}

int NoxSah_WaveDispPanel::findHostingUnit() const
{
    auto* host = findParentComponentOfClass<NoxMod2_SahPanel>();
    return host != nullptr ? host->unitIndex : -1;
}
