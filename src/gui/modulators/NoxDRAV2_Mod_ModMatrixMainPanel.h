/*
 * Declares the modulation matrix as three nested components: a panel with a viewport, the view
 * scrolled inside it, and the rows that hold the controls. Layout results are kept as member
 * rectangles, filled by layout and applied by resized. Parameters are bound separately from
 * construction, through attachToParameters, which the outer two classes forward inwards. Member
 * order matters here, because members are destroyed in reverse order of declaration.
 */
#pragma once

#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxCLAF_ModKnob.h"
#include "gui/toolkit/NoxCLAF_NumberBoxes.h"
#include "gui/toolkit/NoxComboBox.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

// One row of the modulation matrix: source, target, depth, minimum and range
// of row r ("modmx" + (r + 1) + suffix).
class NoxDRAV_ModMatrix_AssignUnit : public NoxDRAV2_GuiBase
{
public:
    // Equals the highest item id given out by addTargetItems, which writes its ids as literals;
    // change the two together.
    static constexpr int numTargets = 233;

    // The depth knob: values just beside the centre snap to it.
    class SnapSlider_Center : public juce::Slider
    {
    public:
        double snapValue (double attemptedValue, juce::Slider::DragMode) override;
    };

    explicit NoxDRAV_ModMatrix_AssignUnit (int rowIndex);
    ~NoxDRAV_ModMatrix_AssignUnit() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    // Fills a combo box with the 233 targets in their menu tree; item id =
    // parameter value + 1.
    static void addTargetItems (juce::ComboBox& box);
    static juce::String targetGroupName (int group);

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    // A holder must stand before the raw pointer initialised from it. Standing before the controls
    // too, it keeps the look alive until they are gone.
    juce::SharedResourcePointer<NoxCLAF_MinRngSlider> minRangeLookHolder;
    juce::LookAndFeel* minRangeLook = &minRangeLookHolder.get();
    juce::SharedResourcePointer<NoxCLAF_FlatMenu> menuLookHolder;
    juce::LookAndFeel* menuLook = &menuLookHolder.get();
    juce::SharedResourcePointer<NoxCLAF_ModKnob> depthLookHolder;
    juce::LookAndFeel* depthLook = &depthLookHolder.get();
    juce::Rectangle<int> rowArea;
    juce::Rectangle<float> rowAreaF;
    juce::Rectangle<int> leftColumn, rightColumn, middleColumn, sourceCaption, targetCaption, sourceArea, targetArea,
        minArea, rangeArea, depthArea, dashStrip;
    // Kept between calls, since layout rebuilds it on a size change but rebuildGraphics uses it at
    // each run.
    juce::Path dashPath;
    juce::PathStrokeType dashStroke { 1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
    juce::DrawablePath frameShape, sourceText, targetText, dashShape;
    // Parents the four drawables above without owning them; the destructor unlinks them first.
    juce::DrawableComposite graphics;
    // Zero-based, while the parameter names count from 1.
    const int rowIndex;
    NoxComboBox sourceBox, targetBox;
    juce::Slider minKnob, rangeKnob;
    SnapSlider_Center depthKnob;
    // Declared after the controls, so attachments are released before the controls they refer to.
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboAttachments;

private:
    void setupSelector (juce::ComboBox& box);
    void setupKnob (juce::Slider& knob, const juce::String& name, const juce::String& tooltip);
    void rebuildGraphics();
    // The size the rectangles were computed for. It starts empty, so a layout at zero size leaves
    // them empty.
    juce::Rectangle<int> laidOutSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV_ModMatrix_AssignUnit)
};

// The eight matrix rows stacked.
class NoxDRAV2_ModMatrix_ViewPanel : public NoxDRAV2_GuiBase
{
public:
    // The view's layout writes this count out as 8 rows and 7 gaps, so it has to change along with
    // this value.
    static constexpr int numRows = 8;

    NoxDRAV2_ModMatrix_ViewPanel();
    ~NoxDRAV2_ModMatrix_ViewPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    std::array<juce::Rectangle<int>, numRows> rowAreas;
    // Owns the rows; a row's position here is also its index into rowAreas.
    juce::OwnedArray<NoxDRAV_ModMatrix_AssignUnit> rows;

private:
    juce::Rectangle<int> laidOutSize;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_ModMatrix_ViewPanel)
};

// The matrix on the right of the modulator page: the rows in a viewport that
// scrolls vertically.
class NoxDRAV2_Mod_ModMatrixMainPanel : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_Mod_ModMatrixMainPanel();
    ~NoxDRAV2_Mod_ModMatrixMainPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    // Its x is the inset at which the viewport starts, not the position of the view inside it.
    juce::Rectangle<int> viewArea;
    juce::Viewport viewport;
    NoxDRAV2_ModMatrix_ViewPanel viewPanel;

private:
    juce::Rectangle<int> laidOutSize;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_Mod_ModMatrixMainPanel)
};
