#include "gui/editor/PluginEditor.h"

#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "processor/PluginProcessor.h"

#include <cmath>

//==============================================================================
NoxDefaultLookAndFeelHolder::~NoxDefaultLookAndFeelHolder()
{
    // The desktop keeps only a weak reference to its default look-and-feel; take
    // the instance off before the last holder deletes it, and let fonts resolve
    // through the framework's look-and-feel again.
    if (instance.getReferenceCount() == 1 && &juce::LookAndFeel::getDefaultLookAndFeel() == &instance.get())
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
}

void NoxDefaultLookAndFeelHolder::installAsDefault()
{
    juce::Desktop::getInstance().setDefaultLookAndFeel (&instance.get());
    // Faces looked up before the install were resolved by the previous default;
    // drop them so every font now resolves to the embedded faces.
    juce::Typeface::clearTypefaceCache();
}

//==============================================================================
Noxdrav2AudioProcessorEditor::Layout Noxdrav2AudioProcessorEditor::computeLayout (int width, int height)
{
    Layout l;
    const int w = juce::jmax (0, width);
    const int h = juce::jmax (0, height);

    l.whole = { 0, 0, w, h };
    l.wholeF = l.whole.toFloat();
    l.mainArea = l.whole;

    const int stripHeight = juce::jmin (h, (int) ((float) h * bottomStripFactor));
    l.bottomStrip = l.mainArea.removeFromBottom (stripHeight);

    auto icon = juce::Rectangle<int> (l.bottomStrip.getX(), l.bottomStrip.getY(),
                                      juce::jmax (0, (int) ((float) w * 0.1f)), stripHeight);
    icon = icon.reduced ((int) ((float) stripHeight * 0.2f));
    const int side = icon.getHeight();
    const int left = (int) ((float) w * 0.01f);
    l.infoIcon = { left, icon.getY(), side, side };

    l.tooltipBar = { left + side + juce::jmax (1, (int) ((float) side * 0.5f)), icon.getY(),
                     juce::jmax (0, (int) ((float) w * 0.7f)), side };
    return l;
}

//==============================================================================
Noxdrav2AudioProcessorEditor::Noxdrav2AudioProcessorEditor (Noxdrav2AudioProcessor& p,
                                                            NoxRootScaleHandler& scale,
                                                            juce::Value& transposerDisplay,
                                                            juce::ValueTree midiMapState,
                                                            MidiRecData& midiRecData)
    : juce::AudioProcessorEditor (p),
      scaleHandler (&scale),
      midiMapWindow ("Midi Input Map", juce::Colour (0xff000000)),
      midiMapPanel (midiMapState),
      pluginProcessor (&p)
{
    seenStateApplyCount = p.stateApplyCount.load();
    // Popup menus, choosers, call-outs, the resize corner and the map window all
    // draw with the shared base look-and-feel.
    baseLookAndFeel.installAsDefault();
    baseLookAndFeel.get().applyEditorColours();

    midiMapWindow.setComponentID ("midimap");
    midiMapPanel.setSize (100, 100);
    midiMapWindow.setContentNonOwned (&midiMapPanel, false);
    midiMapWindow.setAlwaysOnTop (true);
    midiMapWindow.setDropShadowEnabled (true);
    midiMapWindow.setUsingNativeTitleBar (false);
    midiMapWindow.setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);

    auto* state = p.getValueTreeState();
    jassert (state != nullptr);
    mainPanel = std::make_unique<NoxDRAV2_MainPanel> (*state, p.mpeEnvParams[0], p.mpeEnvParams[1], p.mpeEnvParams[2],
                                                      p.mpeEnvParams[3], p.pallikPresetFolder, p.corvelPresetFolder,
                                                      transposerDisplay, midiMapState, juce::ValueTree (p.midiBcTree),
                                                      &midiRecData);
    addAndMakeVisible (*mainPanel);

    mainPanel->presetBar.bindPresetName (p.presetName);

    addAndMakeVisible (infoLabel);
    infoLabel.setLookAndFeel (&infoLookAndFeel.get());
    infoLabel.setColour (juce::Label::backgroundColourId, palette->getColour (1));
    infoLabel.setEditable (false, false);

    addAndMakeVisible (tooltipBar);
    tooltipBar.setLookAndFeel (&tooltipLookAndFeel.get());
    tooltipBar.setJustificationType (juce::Justification::centredLeft);
    tooltipBar.setColour (juce::Label::backgroundColourId, palette->getColour (1));
    tooltipBar.setColour (juce::Label::textColourId, juce::Colour (0xffbcbcbc));

    startTimer (scaleNamesTimer, scaleNamesIntervalMs);
    forceScaleRefresh = true;

    applyWindowSize();

    startTimer (midiThruTimer, midiThruDelayMs);
}

Noxdrav2AudioProcessorEditor::~Noxdrav2AudioProcessorEditor()
{
    for (int id : { scaleNamesTimer, envelopeReloadTimer, storeSizeTimer, midiThruTimer })
        stopTimer (id);
    // The corner and the window refer to the constrainer, a member that goes
    // before the framework's part of the editor.
    setResizable (false, false);
    setConstrainer (nullptr);

    saveChooser.reset();
    messageWindow.reset();

    // The labels go before the look-and-feels they point at.
    infoLabel.setLookAndFeel (nullptr);
    tooltipBar.setLookAndFeel (nullptr);
}

//==============================================================================
void Noxdrav2AudioProcessorEditor::applyWindowSize()
{
    const bool wideMode = pluginProcessor->resizeWidthMode;
    const float wide = wideMode ? wideModeFactor : 1.0f;
    const float zoom = pluginProcessor->windowScaleFactor;

    sizeConstrainer.setSizeLimits ((int) ((float) baseWidth * minimumSizeFactor * wide), (int) ((float) baseHeight * minimumSizeFactor),
                                   (int) ((float) baseWidth * maximumSizeFactor * wide), (int) ((float) baseHeight * maximumSizeFactor));
    aspectRatio = (float) baseWidth * wide / (float) baseHeight;
    sizeConstrainer.setFixedAspectRatio ((double) aspectRatio);
    setConstrainer (&sizeConstrainer);

    // The corner is attached whether or not the size is stored on resizing.
    if (resizableCorner == nullptr)
        setResizable (true, true);

    const auto size = openingSize (zoom, wideMode, pluginProcessor->windowWidth, pluginProcessor->windowHeight);
    setOwnSize (size.x, size.y);
}

juce::Point<int> Noxdrav2AudioProcessorEditor::openingSize (float zoom, bool wide, int storedWidth, int storedHeight)
{
    const float w = wide ? wideModeFactor : 1.0f;
    const juce::Point<int> fromZoom ((int) ((float) baseWidthPx * zoom * w), (int) ((float) baseHeightPx * zoom));

    // The zoom is stored as height / 605, whose product with the base size
    // can fall a hair short of the stored pixels; the stored size is the
    // user's when its height is the zoom's and its width follows from the
    // height by the aspect ratio, as the corner makes it.
    const double aspect = (double) baseWidthPx * (double) w / (double) baseHeightPx;
    const auto inside = [w] (int width, int height) {
        return width >= (int) ((float) baseWidthPx * minimumSizeFactor * w) && height >= (int) ((float) baseHeightPx * minimumSizeFactor)
            && width <= (int) ((float) baseWidthPx * maximumSizeFactor * w) && height <= (int) ((float) baseHeightPx * maximumSizeFactor);
    };
    if (std::isfinite (zoom) && storedHeight == juce::roundToInt ((double) baseHeightPx * (double) zoom)
        && std::abs ((double) storedWidth - (double) storedHeight * aspect) <= 1.0 && inside (storedWidth, storedHeight))
        return { storedWidth, storedHeight };
    return fromZoom;
}

void Noxdrav2AudioProcessorEditor::setOwnSize (int width, int height)
{
    const juce::ScopedValueSetter<bool> own (settingOwnSize, true);
    setSize (width, height);
}

void Noxdrav2AudioProcessorEditor::resetWindowSize()
{
    const float wide = pluginProcessor->resizeWidthMode ? wideModeFactor : 1.0f;
    setOwnSize ((int) ((float) baseWidth * wide), baseHeight);
}

juce::Point<int> Noxdrav2AudioProcessorEditor::getShownSize()
{
    // A host may hand the editor a size past its limits (a view attached
    // before it is sized, a collapsed or docked window); the editor is then
    // laid out at the nearest size it allows.
    const auto* c = getConstrainer();
    if (c == nullptr)
        return { getWidth(), getHeight() };
    return { juce::jlimit (c->getMinimumWidth(), juce::jmax (c->getMinimumWidth(), c->getMaximumWidth()), getWidth()),
             juce::jlimit (c->getMinimumHeight(), juce::jmax (c->getMinimumHeight(), c->getMaximumHeight()), getHeight()) };
}

bool Noxdrav2AudioProcessorEditor::isOutsideTheLimits (int width, int height)
{
    const auto* c = getConstrainer();
    if (c == nullptr)
        return false;
    return width < c->getMinimumWidth() || height < c->getMinimumHeight() || width > c->getMaximumWidth()
        || height > c->getMaximumHeight();
}

bool Noxdrav2AudioProcessorEditor::isSizeFromAClamp (int width, int height)
{
    // A size at or past a limit is what a clamp produces: the host's size
    // check turns any size below the minimum into the minimum (give or take
    // its rounding), and a host may pass on a size past the limits as it is.
    // Such a size tells nothing about the size the user wants, so it is shown
    // but never stored. The zoom choices and the reset lie well inside.
    const auto* c = getConstrainer();
    if (c == nullptr)
        return false;
    constexpr int rounding = 1;
    return width <= c->getMinimumWidth() + rounding || height <= c->getMinimumHeight() + rounding
        || width >= c->getMaximumWidth() - rounding || height >= c->getMaximumHeight() - rounding;
}

void Noxdrav2AudioProcessorEditor::layoutChildren()
{
    const auto shown = getShownSize();
    layout = computeLayout (shown.x, shown.y);
}

void Noxdrav2AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (palette->getColour (1));
}

void Noxdrav2AudioProcessorEditor::resized()
{
    layoutChildren();
    if (mainPanel != nullptr)
        mainPanel->setBounds (layout.mainArea);
    infoLabel.setBounds (layout.infoIcon);
    tooltipBar.setBounds (layout.tooltipBar);

    // The size is stored once resizing has paused.
    lastSizeIsOwn = settingOwnSize || sizeConstrainer.isDragging();
    startTimer (storeSizeTimer, storeSizeDelayMs);
}

//==============================================================================
void Noxdrav2AudioProcessorEditor::timerCallback (int timerId)
{
    auto& p = *pluginProcessor;

    switch (timerId)
    {
        case scaleNamesTimer:
        {
            // A state applied while the editor is open (host restore, paste,
            // preset file, drop): the envelope editors show what it holds.
            if (const int applied = p.stateApplyCount.load(); applied != seenStateApplyCount)
            {
                seenStateApplyCount = applied;
                startTimer (envelopeReloadTimer, envelopeReloadDelayMs);
            }
            if (scaleHandler->namesChanged.load() || forceScaleRefresh)
            {
                forceScaleRefresh = false;
                juce::StringArray names;
                scaleHandler->getScaleNoteNames (names);
                if (names.size() == 12 && mainPanel != nullptr)
                    pushScaleNoteNames (names);
            }
            break;
        }

        case envelopeReloadTimer:
            stopTimer (envelopeReloadTimer);
            if (mainPanel != nullptr)
                reloadEnvelopePoints();
            break;

        case storeSizeTimer:
        {
            stopTimer (storeSizeTimer);
            // The user's own sizes are stored at the limits too; a host's size
            // at a limit may be the clamp of a request beyond it.
            if (! p.resizeRightCorner
                || (lastSizeIsOwn ? isOutsideTheLimits (getWidth(), getHeight()) : isSizeFromAClamp (getWidth(), getHeight())))
                break;

            if (getWidth() != p.windowWidth)
                p.setWindowSize (getWidth(), getHeight());

            const float scale = (float) getHeight() / (float) baseHeight;
            if (scale != p.windowScaleFactor)
                p.setWindowScaleFactor (scale);
            p.saveSettings();
            break;
        }

        case midiThruTimer:
            stopTimer (midiThruTimer);
            if (mainPanel != nullptr)
                mainPanel->presetBar.midiThruButton.setToggleState (p.midiThru.load(), juce::dontSendNotification);
            break;

        default:
            break;
    }
}

void Noxdrav2AudioProcessorEditor::pushScaleNoteNames (const juce::StringArray& names)
{
    auto& page = mainPanel->seqPage;
    for (auto* block : page.blockRow.blockPanels)
    {
        if (block == nullptr)
            continue;
        if (auto* pitchRow = block->getPitchRow())
            pitchRow->setNoteNames (names);
    }
    page.getScalePanel().setScaleNoteNames (names);
}

void Noxdrav2AudioProcessorEditor::reloadEnvelopePoints()
{
    for (auto& tabPage : mainPanel->modPage.tabPages)
    {
        if (tabPage == nullptr)
            continue;
        for (int i = 0; i < juce::jmin (2, tabPage->unitPanels.size()); ++i)
            if (auto* unit = tabPage->unitPanels[i])
                unit->reloadEnvelopeEditor();
    }
}

// File drops, menu commands and presets: PluginEditor_Commands.cpp.

//==============================================================================
void Noxdrav2AudioProcessorEditor::showMessage (const juce::String& text)
{
    messageWindow = std::make_unique<NoxMessageWindow> (text, palette->getColour (15), palette->getColour (16),
                                                        juce::Colour (0xff000000), juce::Colour (0xff000000),
                                                        juce::Colour (0xff000000), juce::Colour (0xff000000));
    addAndMakeVisible (*messageWindow);
    messageWindow->toFront (false);
    messageWindow->setBounds (layout.whole);
}

void Noxdrav2AudioProcessorEditor::showPresetFolderNotFoundMessage()
{
    showMessage ("Preset folder not found.");
}

void Noxdrav2AudioProcessorEditor::hideMessageWindow()
{
    if (messageWindow == nullptr)
        return;
    messageWindow->setVisible (false);
    messageWindow->toBack();
}

void Noxdrav2AudioProcessorEditor::showMidiMapWindow()
{
    const auto& r = layout.whole;
    const int insetX = (int) ((float) r.getHeight() * 0.05f);
    const int insetY = (int) ((float) r.getHeight() * 0.21f);
    midiMapWindow.setBounds (r.getX() + insetX, r.getY() + insetY, juce::jmax (0, r.getWidth() - 2 * insetX),
                             juce::jmax (0, r.getHeight() - 2 * insetY));
    addAndMakeVisible (midiMapWindow);
    midiMapWindow.toFront (false);
}

void Noxdrav2AudioProcessorEditor::hideMidiMapWindow()
{
    removeChildComponent (&midiMapWindow);
}

Noxdrav2AudioProcessorEditor* Noxdrav2AudioProcessorEditor::findEditorOf (const juce::Component& panel)
{
    return panel.findParentComponentOfClass<Noxdrav2AudioProcessorEditor>();
}
