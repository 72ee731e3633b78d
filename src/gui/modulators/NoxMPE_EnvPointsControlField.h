#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class NoxMPE_EnvPointsControlField;

// One draggable point of the envelope editor.
class EnvControlPoint : public juce::Component
{
public:
    EnvControlPoint() = default;
    ~EnvControlPoint() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    bool breakflag = true;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
    float xfactor = 0.0f;
    float yfactor = 1.0f;
    juce::Rectangle<float> innerBounds;
    juce::Path crossPath;
    juce::Colour pointColour { 0xffffffff };

private:
    NoxMPE_EnvPointsControlField* field() const;
    bool dragging = false;
    juce::Rectangle<int> boundsAtPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvControlPoint)
};

// The envelope editor of a modulator unit: break points the envelope runs
// through in straight lines and curve points that pull it into quadratic
// curves. After the drawing changes it samples the envelope into the table the
// unit's envelope engine plays.
class NoxMPE_EnvPointsControlField : public juce::Component,
                                     private juce::Timer,
                                     private juce::ComponentListener
{
public:
    static constexpr int maxPoints = 256;
    static constexpr int tableSize = 1024;
    static constexpr int renderDelayMs = 50;

    NoxMPE_EnvPointsControlField();
    ~NoxMPE_EnvPointsControlField() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout();
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    void setUnitColour (juce::Colour colour);
    void applyUnitColour();

    void buildPointTree();
    // Rebuilds the points from a tree from outside: factors are made finite and
    // kept inside the field, at most maxPoints points are taken. A tree without
    // children keeps the current points.
    void loadPointTree (const juce::ValueTree& tree);
    void randomisePoints();
    void initPoints();
    // Moves every point sideways by d, keeping order and kinds.
    void shiftPoints (float d);

    // Samples the drawing now and hands the table on (what the timer does).
    void renderAndPush();
    bool isRenderPending() const { return isTimerRunning() || renderWaitsForSize; }

    juce::OwnedArray<EnvControlPoint> points;
    int pointSize = 0;
    juce::Path envelopePath;
    float lineThickness = 1.0f;
    struct SortedCentre
    {
        float centreY, centreX;
        bool breakflag;
    };
    std::vector<SortedCentre> sortedCentres;
    juce::Random random;
    juce::ValueTree pointTree;
    juce::Value presetName;
    juce::Array<float> envelopeTable;
    juce::Path closedPath;
    juce::CriticalSection pointLock;
    juce::Path gridPath;
    juce::Image gridImage;

    juce::Colour unitColour { 0xffffffff };
    int pointTreeLoadCount = 0;

    static constexpr juce::uint32 modulatorColour0 = 0xff202020;

private:
    friend class EnvControlPoint;

    void timerCallback() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    EnvControlPoint* addPoint (float xf, float yf, bool isBreak);
    void deleteAllPoints();
    void placePoints();
    void sortPoints();
    void updateFactorsFromBounds (EnvControlPoint& point);
    void drawingChanged();

    bool placingPoints = false;
    bool renderWaitsForSize = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMPE_EnvPointsControlField)
};
