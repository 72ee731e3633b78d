#pragma once

#include "gui/toolkit/NoxDelayedCall.h"

#include "gui/modulators/ModDisplayViewer.h"
#include "gui/modulators/NoxMod2_GuiBase.h"

#include <deque>

// The live output trace of a modulator unit: listens to the unit's level
// display value, collects the values and every four values extends a trace
// that sweeps left to right in 128 steps, restarting at the left edge once it
// runs past step 129. The trace is filled with a highlight that is bright
// around the newest point and fades out on both sides.
class NoxMod2_WaveDispBase : public NoxMod2_GuiBase
{
public:
    struct Style
    {
        float verticalMargin;   // of the trace area, as a fraction of the height
        float strokeFactor;     // stroke width as a fraction of the height
        bool restartOnResize;   // LFO and S&H
        bool refreshOnResize;   // LFO
        bool roundCorners;      // S&H
    };

    static constexpr int batchSize = 4;
    static constexpr int maxSteps = 129;
    static constexpr int attachDelayMs = 1000;

    explicit NoxMod2_WaveDispBase (Style style);
    ~NoxMod2_WaveDispBase() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void attachDisplayValues() override;
    void valueChanged (juce::Value&) override;

    // Makes displayValue refer to source and listens to it.
    void bindDisplayValue (const juce::Value& source);
    virtual juce::Colour getTraceColour() const { return unitColour; }

    bool startNewSegment = true;
    bool restartRequested = false;
    juce::Rectangle<float> traceArea;
    unsigned int step = 0;
    juce::Path tracePath;
    juce::Value displayValue;
    int maxStep = maxSteps;
    float strokeWidth = 1.0f;
    juce::ColourGradient highlight;
    std::deque<float> pendingValues;
    juce::DrawablePath backgroundShape, traceShape;
    // Counts the display in with the unit's values while it is on screen.
    ModDisplayViewer viewer { *this };

    // The unit of the engine page the display sits in, or -1 without one.
    virtual int findHostingUnit() const = 0;

private:
    void drawPendingValues();
    void refreshShapes();

    const Style style;
    juce::WeakReference<NoxMod2_WaveDispBase>::Master masterReference;
    friend class juce::WeakReference<NoxMod2_WaveDispBase>;
    NoxDelayedCall attachCall;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_WaveDispBase)
};

class NoxLFO2_WaveDispPanel : public NoxMod2_WaveDispBase
{
public:
    NoxLFO2_WaveDispPanel();
    int findHostingUnit() const override;
};

class NoxProbLFO_WaveDispPanel : public NoxMod2_WaveDispBase
{
public:
    NoxProbLFO_WaveDispPanel();
    int findHostingUnit() const override;
    juce::Colour getTraceColour() const override { return traceColour; }

    juce::Colour traceColour { 0xffffffff };
};

class NoxSah_WaveDispPanel : public NoxMod2_WaveDispBase
{
public:
    NoxSah_WaveDispPanel();
    int findHostingUnit() const override;
};
