#pragma once

#include "gui/sequencer/SeqStepCells.h"
#include "gui/toolkit/NoxCLAF_BarSliders.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"
#include "gui/toolkit/NoxUndoGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>

// One multi-slider row of a sequence-block editor: eight vertical bars (one per
// step), a value text under each, a title and an outline in the row's colour.
// The row takes every pointer event itself and hands it to the bar under the
// pointer, so a press-and-drag sweeps across the steps.
class NoxDRAV2_MSliderPanel : public NoxDRAV2_GuiBase,
                              public juce::SettableTooltipClient
{
public:
    // A step bar; on the shift row it snaps values near the middle to 0.5.
    class SnapSlider : public juce::Slider
    {
    public:
        double snapValue (double attemptedValue, DragMode dragMode) override;

        bool centreSnap = false;
    };

    struct RowInfo
    {
        const char* title;
        const char* suffix;
        int paletteColour;
        bool octaveLook;
        const char* tooltip;
    };
    static const RowInfo& rowInfo (int rowIndex);

    // The value text of value v on a row, with the row's note names for pitch.
    static juce::String valueText (int rowIndex, float v, const juce::StringArray& names);

    // The rectangles of one layout.
    struct Layout
    {
        juce::Rectangle<int> inner, strip, title;
        std::array<juce::Rectangle<int>, 8> sliders {}, labels {};
    };
    static Layout computeLayout (int rowIndex, int width, int height, int lastStep);

    explicit NoxDRAV2_MSliderPanel (int rowIndex);
    ~NoxDRAV2_MSliderPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& idStem);
    void setLastStep (int n);
    void setWheelToSlider (bool on) { wheelToSlider = on; }
    void updateValueText (int step);
    // Exactly twelve names, one per semitone; any other list is ignored. The
    // value texts are refreshed at once.
    void setNoteNames (const juce::StringArray& names);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void handleAsyncUpdate() override;

    int getLastStep() const noexcept { return lastStep; }
    bool getWheelToSlider() const noexcept { return wheelToSlider; }
    SnapSlider* sliderAt (juce::Point<int> rowPosition);

    // The shared looks, held before the widgets they draw so they outlive them.
    juce::SharedResourcePointer<NoxCLAF_MSlider> barLook;
    juce::SharedResourcePointer<NoxCLAF_OctSlider> octaveBarLook;
    juce::SharedResourcePointer<NoxCLAF_ValDispLabel> valueLook;
    juce::SharedResourcePointer<NoxCLAF_TargetParamLabel> titleLook;

    const int rowIndex;
    const juce::String rowName;
    const juce::Colour rowColour;
    // The note names of the pitch row's value texts; empty on the other rows.
    juce::StringArray noteNames;
    // How often the row refreshed its value texts from new note names.
    int noteNameRefreshCount = 0;

    std::array<SnapSlider, 8> sliders;
    std::array<juce::Label, 8> valueLabels;
    juce::Label titleLabel;
    juce::DrawablePath outline;

private:
    void forwardUp (const juce::MouseEvent& e);

    int lastStep = 3;
    bool wheelToSlider = false;
    SnapSlider* current = nullptr;
    juce::Path outlineSource;
    Layout cells;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> attachments;
    // A press to its release, the whole sweep, is one undo step.
    NoxUndoGesture gesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_MSliderPanel)
};
