#pragma once

#include "gui/modulators/NoxMPE_EnvPanel.h"
#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "gui/modulators/NoxMPE_PresetMenuHandler.h"
#include "gui/modulators/NoxMPE_PresetPanel.h"
#include "gui/modulators/NoxMod2_GuiBase.h"
#include "gui/toolkit/NoxCLAF_FlatButtons.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxComboBox.h"
#include "gui/toolkit/NoxMod2_CLAF_NumberBoxes.h"
#include "gui/toolkit/NoxUndoGesture.h"
#include "modulation/MpeEnvDrawingStep.h"
#include "modulation/MpeEnvParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The children the envelope preset files read and write; built before the
// preset handler, which holds on to the point editor.
struct NoxMod2_MpePanelParts
{
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatMenu> menuLook;
    juce::SharedResourcePointer<NoxMod2_CLAF_NumbBoxSlider2> numberBoxLook;
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatButton> flatButtonLook;
    NoxMPE_EnvPanel envPanel;
    NoxMPE_PresetPanel presetBar;
    NoxComboBox syncRateBox;
    juce::Slider freeRateSlider;
    juce::TextButton syncButton;
};

// The envelope page of one unit: the drawing surface, the loop speed (free in
// hertz or synced to the host tempo), the envelope preset bar and the four
// edit buttons (randomise, clear, shift left, shift right). It keeps the
// unit's envelope tree in the processor up to date with the drawn points.
class NoxMod2_MpePanel : public NoxMod2_MpePanelParts,
                         public NoxMPE_PresetMenuHandler,
                         public NoxMod2_GuiBase,
                         private MpeEnvParams::DrawingListener
{
public:
    static constexpr int numSyncItems = 28;
    static constexpr float shiftStep = 0.01f;

    NoxMod2_MpePanel (int unit, juce::ValueTree& tree);
    ~NoxMod2_MpePanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, int unit);

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;
    void attachDisplayValues() override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override;

    // Binds the unit's record in the processor (its lock guards the unit tree
    // against the state save) and loads the unit tree.
    void bindUnitRecord (MpeEnvParams& record);

    // Writes the drawn points, the preset name and the preset file's name into
    // the unit's envelope tree, under the lock the state save takes.
    juce::ValueTree storeUnitTree();
    // Loads the points and the preset name the unit's envelope tree holds now
    // (after a state was applied).
    void reloadFromUnitTree();
    // The unit's envelope tree as the state save sees it.
    juce::ValueTree copyUnitTree() const;
    // False once a state has replaced the unit tree since this page last loaded
    // or stored it; the page then writes nothing until it has reloaded.
    bool unitTreeIsCurrent() const;

    // One drawing edit (a point drag from press to release, an added, changed
    // or deleted point, randomise, clear, a held shift, a preset load or
    // paste) as one step of the processor's undo history. Brackets nest; the
    // outermost end renders the drawing at once, so the unit tree and the
    // engine's table hold it, and records the step when the drawing changed.
    void beginDrawingEdit() override;
    void endDrawingEdit() override;

    void presetFolderChanged (juce::String folderPath) override;
    void showPresetRefused() override;

    static const std::array<const char*, numSyncItems> syncItemTexts;

    juce::SharedResourcePointer<NoxMod2_CLAF_PresetButton> presetButtonLook;
    juce::SharedResourcePointer<NoxMod2_CLAF_ParamLabel> paramLabelLook;
    juce::Rectangle<int> envelopeArea, labelBox, speedBox, syncBox, editButtonBox, presetBarArea;
    std::array<juce::Rectangle<int>, 4> editButtonBoxes;
    const std::array<juce::String, 4> editButtonIds { "rnd", "rst", "left", "right" };
    juce::ValueTree& unitTree;
    std::array<juce::TextButton, 4> editButtons;
    juce::Label speedLabel;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;

    // The point editor (kept under this name for the unit panel and the editor).
    NoxMPE_EnvPointsControlField& envelopeEditor;
    juce::Colour backgroundColour;

private:
    void updateRateBoxVisibility();
    void drawingRestored() override;
    MpeEnvDrawingStep::Drawing currentDrawing() const;

    MpeEnvParams* unitRecord = nullptr;
    // Guards the unit tree of a page without a processor record.
    juce::CriticalSection treeLock;
    // The preset file's name the unit tree carried when it was loaded, kept while
    // no preset file was chosen in this editor.
    juce::String storedPresetFileName;
    // The unit tree object this page last loaded or wrote (a state applied by
    // the host or a preset replaces the processor's tree by another object).
    juce::ValueTree seenUnitTree;

    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    NoxUndoGesture drawingGesture;
    int drawingEditDepth = 0;
    MpeEnvDrawingStep::Drawing drawingBefore;
    int stateRestoresAtDrawingStart = 0;
    // A held shift button repeats its edit; the hold is one step.
    juce::Button* heldShiftButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_MpePanel)
};
