#pragma once

#include "gui/editor/NoxDRAV2_MidiMapPanel.h"
#include "gui/editor/NoxMainMenuHandler.h"
#include "gui/editor/NoxMessageWindow.h"
#include "gui/toolkit/GuiColourPalette.h"
#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxCLAF_InfoSvgLabel.h"
#include "gui/toolkit/NoxCLAF_TooltipLabel.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/TooltipComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Noxdrav2AudioProcessor;
class NoxRootScaleHandler;
class MidiRecData;
class NoxDRAV2_MainPanel;

// Holds the shared base look-and-feel for the editor. When it is the last
// holder, it takes the instance off the desktop before releasing it, so no
// framework object is left pointing at a deleted look-and-feel.
class NoxDefaultLookAndFeelHolder
{
public:
    NoxDefaultLookAndFeelHolder() = default;
    ~NoxDefaultLookAndFeelHolder();

    // Makes the shared instance the desktop's default look-and-feel.
    void installAsDefault();

    NoxCLAF_Base& get() const noexcept { return instance.get(); }
    int getReferenceCount() const noexcept { return instance.getReferenceCount(); }

private:
    juce::SharedResourcePointer<NoxCLAF_Base> instance;

    JUCE_DECLARE_NON_COPYABLE (NoxDefaultLookAndFeelHolder)
};

// The editor's size limits and aspect ratio. It also knows whether a size
// comes from the user's hand on the resize corner: the corner tells it when a
// drag starts and ends.
class NoxEditorSizeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void resizeStart() override { dragging = true; }
    void resizeEnd() override { dragging = false; }
    bool isDragging() const noexcept { return dragging; }

private:
    bool dragging = false;
};

// The plug-in's editor window: the main panel above a thin bottom strip with
// the information symbol and the tooltip bar. It sizes itself from a fixed base
// size, the stored zoom and the wide mode, runs four numbered timers and is the
// place panels reach the processor through (as their NoxEditorAccess).
class Noxdrav2AudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::MultiTimer,
                                     public juce::FileDragAndDropTarget,
                                     public NoxMainMenuHandler,
                                     public NoxEditorAccess
{
public:
    enum TimerId
    {
        scaleNamesTimer = 0,
        envelopeReloadTimer = 1,
        storeSizeTimer = 2,
        midiThruTimer = 3
    };

    static constexpr int baseWidthPx = 960;
    static constexpr int baseHeightPx = 605;
    static constexpr float wideModeFactor = 1.5f;
    static constexpr float minimumSizeFactor = 0.4f;
    static constexpr float maximumSizeFactor = 8.0f;
    static constexpr float bottomStripFactor = 0.03f;
    static constexpr int scaleNamesIntervalMs = 500;
    static constexpr int scaleNamesFastIntervalMs = 50;
    static constexpr int envelopeReloadDelayMs = 50;
    static constexpr int storeSizeDelayMs = 300;
    static constexpr int midiThruDelayMs = 100;
    static constexpr int midiThruAfterPresetDelayMs = 200;

    // The rectangles of one layout.
    struct Layout
    {
        juce::Rectangle<int> whole, mainArea, bottomStrip, infoIcon, tooltipBar;
        juce::Rectangle<float> wholeF;
    };
    static Layout computeLayout (int width, int height);

    Noxdrav2AudioProcessorEditor (Noxdrav2AudioProcessor& processor,
                                  NoxRootScaleHandler& scaleHandler,
                                  juce::Value& transposerDisplay,
                                  juce::ValueTree midiMapState,
                                  MidiRecData& midiRecData);
    ~Noxdrav2AudioProcessorEditor() override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override;

    // juce::MultiTimer
    void timerCallback (int timerId) override;

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // NoxMainMenuHandler
    void handleMenuResult (int result) override;

    // Resize limits, aspect ratio and size from the stored zoom and wide mode.
    void applyWindowSize();
    // The unzoomed size of the current mode; the stored zoom is left alone.
    void resetWindowSize();
    void layoutChildren();
    // The size the editor is laid out at: its own, within its limits.
    juce::Point<int> getShownSize();
    // True for a size at or past the limits, which timer 2 does not store
    // when it came from the host: a host's size check turns any request
    // below the minimum into the minimum.
    bool isSizeFromAClamp (int width, int height);
    // True for a size outside the limits.
    bool isOutsideTheLimits (int width, int height);
    // The size an editor opens at: the stored size when the stored zoom and
    // the mode's aspect ratio give it (a size the user set, to the pixel),
    // otherwise the size the zoom gives.
    static juce::Point<int> openingSize (float zoom, bool wide, int storedWidth, int storedHeight);

    // NoxEditorAccess (the snapshot copy menus are in PluginEditor_Commands.cpp)
    Noxdrav2AudioProcessor* getPluginProcessor() const noexcept override { return pluginProcessor; }
    juce::Component& getEditorComponent() noexcept override { return *this; }
    void showMessage (const juce::String& text) override;
    void showPresetFolderNotFoundMessage() override;
    void showMidiMapWindow() override;
    void showChainerSnapshotCopyMenu (int sourceSnapshot, juce::Component* button) override;
    void showBlockSnapshotCopyMenu (int sourceBlock, int sourceSnapshot, juce::Component* button) override;

    void hideMessageWindow();
    void hideMidiMapWindow();

    // Menus, presets, drop and clipboard (PluginEditor_Commands.cpp).
    static juce::String getAboutText();
    void showMainMenu (juce::Component* target);
    void showPresetBrowser (juce::Component* target);
    void selectNeighbourPreset (bool next);
    void loadPresetFile (const juce::String& path);
    void savePreset (bool saveAs);
    std::unique_ptr<juce::FileChooser> createPresetSaveChooser (const juce::File& startFolder) const;
    void onPresetSaveFileChosen (const juce::File& chosen);
    void copyStateToClipboard();
    void pasteStateFromClipboard();
    juce::FileChooser* getSaveChooser() const noexcept { return saveChooser.get(); }

    // The editor a panel is inside, or nullptr while it is not inside one
    // (the editor's own parts use it; the pages go through NoxEditorAccess).
    static Noxdrav2AudioProcessorEditor* findEditorOf (const juce::Component& panel);

    // Parts of the editor the panels and the tests look at.
    const Layout& getLayout() const noexcept { return layout; }
    NoxDRAV2_MainPanel* getMainPanel() const noexcept { return mainPanel.get(); }
    NoxMessageWindow* getMessageWindow() const noexcept { return messageWindow.get(); }
    MyDocumentWindow& getMidiMapWindow() noexcept { return midiMapWindow; }
    NoxDRAV2_MidiMapPanel& getMidiMapPanel() noexcept { return midiMapPanel; }
    TooltipComponent& getTooltipBar() noexcept { return tooltipBar; }
    juce::Label& getInfoLabel() noexcept { return infoLabel; }
    NoxCLAF_Base& getBaseLookAndFeel() const noexcept { return baseLookAndFeel.get(); }
    NoxCLAF_InfoSvgLabel& getInfoLookAndFeel() const noexcept { return infoLookAndFeel.get(); }
    NoxCLAF_TooltipLabel& getTooltipLookAndFeel() const noexcept { return tooltipLookAndFeel.get(); }
    GuiColourPalette& getPalette() const noexcept { return palette.get(); }
    float getAspectRatio() const noexcept { return aspectRatio; }

protected:
    juce::Component* getMenuOwner() override { return this; }

private:
    void initializeAllParameters();
    void openPresetFolder();
    void applyZoomCommand (int commandId);
    void setOwnSize (int width, int height);
    void toggleWideMode();
    // Builds the archive of the current state under the target's name and writes
    // it; the name and path change only once the archive is on disk.
    bool writePresetArchive (const nox::presetarchive::SaveTarget& target);
    void pushScaleNoteNames (const juce::StringArray& names);
    void reloadEnvelopePoints();

    // Members, in the order they are built.
    NoxDefaultLookAndFeelHolder baseLookAndFeel;
    juce::SharedResourcePointer<NoxCLAF_InfoSvgLabel> infoLookAndFeel;
    juce::SharedResourcePointer<NoxCLAF_TooltipLabel> tooltipLookAndFeel;
    juce::SharedResourcePointer<GuiColourPalette> palette;
    Layout layout;
    NoxEditorSizeConstrainer sizeConstrainer;
    // Set while the editor sets its own size (opening, zoom item, reset).
    bool settingOwnSize = false;
    // Whether the last size change came from the user's corner drag or from
    // the editor itself, rather than from the host.
    bool lastSizeIsOwn = false;
    std::unique_ptr<NoxDRAV2_MainPanel> mainPanel;
    juce::Label infoLabel;
    int baseWidth = baseWidthPx;
    int baseHeight = baseHeightPx;
    float aspectRatio = (float) baseWidthPx / (float) baseHeightPx;
    NoxRootScaleHandler* scaleHandler = nullptr;
    bool forceScaleRefresh = false;
    // The processor's count of applied states the envelope editors last reloaded from.
    int seenStateApplyCount = 0;
    TooltipComponent tooltipBar;
    MyDocumentWindow midiMapWindow;
    NoxDRAV2_MidiMapPanel midiMapPanel;
    std::unique_ptr<NoxMessageWindow> messageWindow;
    Noxdrav2AudioProcessor* pluginProcessor = nullptr;
    std::unique_ptr<juce::FileChooser> saveChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Noxdrav2AudioProcessorEditor)
};
