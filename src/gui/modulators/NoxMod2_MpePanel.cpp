/*
 * Runs the envelope page of one modulator unit: the drawing, its edit buttons, the loop speed
 * controls and the preset bar. Each change to the drawing runs between beginDrawingEdit and
 * endDrawingEdit, which may nest; the outermost pair compares copies of the unit tree and records
 * one undo step. The unit tree is replaced as a whole under a lock, and seenUnitTree remembers
 * which one the page last loaded or stored, so an outdated drawing cannot overwrite a newer state.
 * Binding a record or restoring a drawing reloads the page from that tree.
 */
#include "gui/modulators/NoxMod2_MpePanel.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "modulation/MpeEnvParams.h"
#include "processor/PluginProcessor.h"

// Holds the base class's 27 rate names in reverse order with "32/1" added at the end, so an index
// from syncRateIndex does not fit here: 0 is "1/64" in this list and "16/1" in that one.
const std::array<const char*, NoxMod2_MpePanel::numSyncItems> NoxMod2_MpePanel::syncItemTexts {
    "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8",
    "1/4T", "1/8D",  "1/4",   "1/2T", "1/4D",  "1/2",   "1/1T", "1/2D", "1/1",   "2/1T",
    "1/1D", "2/1",   "4/1T",  "2/1D", "4/1",   "8/1",   "16/1", "32/1"
};

namespace
{
// A stored preset path reduced to its file name: states shared with others
// carry no local folders, whatever an older state wrote.
juce::String fileNameOnly (const juce::String& path)
{
    // Both separators are cut whatever the platform, since a state may come from another system. A
    // text without separators comes back whole.
    return path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
}
} // namespace

NoxMod2_MpePanel::NoxMod2_MpePanel (int unit, juce::ValueTree& tree)
    : NoxMPE_PresetMenuHandler (envPanel.field), unitTree (tree), envelopeEditor (envPanel.field)
{
    // Limited before use, because the colour below and other code rely on a unit from 0 to 3.
    unitIndex = juce::jlimit (0, 3, unit);
    backgroundColour = colourSet->getColour (0);
    unitColour = colourSet->getUnitColour (unitIndex);

    addAndMakeVisible (envPanel);
    envPanel.setUnitColour (unitColour);

    struct EditButtonKind
    {
        const char* text;
        int edges;
        bool repeats;
    };
    const EditButtonKind kinds[] { { "R", juce::Button::ConnectedOnRight, false },
                                   { "C", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, false },
                                   { "<", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, true },
                                   { ">", juce::Button::ConnectedOnLeft, true } };
    // Texts, IDs and buttons are matched by index. buttonStateChanged also expects the two
    // repeating arrows at indexes 2 and 3, so reordering the table means changing it there too.
    for (size_t i = 0; i < editButtons.size(); ++i)
    {
        auto& b = editButtons[i];
        addAndMakeVisible (b);
        b.setName ("RndRstArrow");
        b.setLookAndFeel (&presetButtonLook.get());
        b.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff080808));
        b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffdddddd));
        b.addListener (this);
        b.setComponentID (editButtonIds[i]);
        b.setButtonText (kinds[i].text);
        b.setConnectedEdges (kinds[i].edges);
        // A held arrow clicks again after 280 ms and then every 200 ms, so one hold can shift the
        // points many times; buttonStateChanged joins those shifts into one edit.
        if (kinds[i].repeats)
            b.setRepeatSpeed (280, 200);
    }

    addAndMakeVisible (syncRateBox);
    syncRateBox.setName ("Loop Speed");
    syncRateBox.setLookAndFeel (&menuLook.get());
    syncRateBox.setEditableText (false);
    syncRateBox.setJustificationType (juce::Justification::centredLeft);
    syncRateBox.setScrollWheelEnabled (true);
    syncRateBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
    syncRateBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    syncRateBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff707070));
    // IDs start at 1 because a combo box uses 0 for no selection.
    for (int i = 0; i < numSyncItems; ++i)
        syncRateBox.addItem (syncItemTexts[(size_t) i], i + 1);

    addAndMakeVisible (freeRateSlider);
    freeRateSlider.setLookAndFeel (&numberBoxLook.get());
    freeRateSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    freeRateSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    freeRateSlider.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f,
                                        true);
    freeRateSlider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    freeRateSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
    freeRateSlider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xffaaaaaa));
    freeRateSlider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd0d0d0));
    freeRateSlider.setName ("loopSpdHz");
    freeRateSlider.setTooltip ("Speed  :  set the loop speed");

    addAndMakeVisible (speedLabel);
    speedLabel.setText ("Loop Speed", juce::dontSendNotification);
    speedLabel.setLookAndFeel (&paramLabelLook.get());
    speedLabel.setEditable (false, false, false);
    speedLabel.setJustificationType (juce::Justification::left);
    speedLabel.setColour (juce::Label::backgroundColourId, backgroundColour);
    speedLabel.setColour (juce::Label::textColourId, juce::Colour (0xff595959));

    addAndMakeVisible (syncButton);
    syncButton.setName ("Sync Button");
    syncButton.setLookAndFeel (&flatButtonLook.get());
    syncButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    syncButton.setClickingTogglesState (true);
    syncButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    syncButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000));
    syncButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    syncButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff707070));
    syncButton.setButtonText ("Sync");
    syncButton.setComponentID ("sync");
    syncButton.setTooltip (
        "Sync  :  toggles the sync state,  when sync is active,  loop speed will be synced to the host tempo");
    syncButton.addListener (this);

    addAndMakeVisible (presetBar);
    // The page hears all three buttons of the bar, but buttonClicked has no branch for the ID
    // "preset", as the bar opens the menu itself.
    for (auto& b : presetBar.presetButtons)
        b.addListener (this);
    presetBar.nameValue.referTo (presetNameValue);

    // createFileXml calls these at save time, so a file gets the values the controls show at that
    // moment.
    getFreeRate = [this] { return freeRateSlider.getValue(); };
    getSyncRateId = [this] { return syncRateBox.getSelectedId(); };
    getSyncOn = [this] { return syncButton.getToggleState(); };

    updateRateBoxVisibility();
}

NoxMod2_MpePanel::~NoxMod2_MpePanel()
{
    // Stores the drawing while the editor, the record and the lock are still there. The listener
    // is removed next, so the record keeps no pointer to a deleted page.
    storeUnitTree();
    if (unitRecord != nullptr)
        unitRecord->removeDrawingListener (this);

    // Attachments refer to the controls and must go before them.
    sliderAttachments.clear();
    comboAttachments.clear();
    buttonAttachments.clear();

    for (auto& b : presetBar.presetButtons)
        b.removeListener (this);
    syncButton.removeListener (this);
    for (auto& b : editButtons)
    {
        b.removeListener (this);
        b.setLookAndFeel (nullptr);
    }
    syncRateBox.setLookAndFeel (nullptr);
    freeRateSlider.setLookAndFeel (nullptr);
    speedLabel.setLookAndFeel (nullptr);
    syncButton.setLookAndFeel (nullptr);
}

void NoxMod2_MpePanel::attachToParameters (juce::AudioProcessorValueTreeState& state, int unit)
{
    // Unit 0 gives the stem "mod1", so its free rate is "mod1_corvel_frate". A parameter that the
    // state lacks leaves its control working but unattached.
    const auto stem = "mod" + juce::String (juce::jlimit (0, 3, unit) + 1);
    valueTreeState = &state;
    // Old attachments go first, so that a second call does not leave a control tied to two
    // parameters.
    sliderAttachments.clear();
    comboAttachments.clear();
    buttonAttachments.clear();
    if (state.getParameter (stem + "_corvel_frate") != nullptr)
        sliderAttachments.add (
            new juce::AudioProcessorValueTreeState::SliderAttachment (state, stem + "_corvel_frate", freeRateSlider));
    if (state.getParameter (stem + "_corvel_srate") != nullptr)
        comboAttachments.add (
            new juce::AudioProcessorValueTreeState::ComboBoxAttachment (state, stem + "_corvel_srate", syncRateBox));
    if (state.getParameter (stem + "_corvel_sync") != nullptr)
        buttonAttachments.add (
            new juce::AudioProcessorValueTreeState::ButtonAttachment (state, stem + "_corvel_sync", syncButton));
    // Attaching may have changed the sync toggle, so the visible rate control is chosen again.
    updateRateBoxVisibility();
}

void NoxMod2_MpePanel::bindUnitRecord (MpeEnvParams& record)
{
    // Moves the listener from the old record to the new one. The record is set before the reload
    // because from then on its tableLock guards the unit tree in place of treeLock.
    if (unitRecord != nullptr)
        unitRecord->removeDrawingListener (this);
    unitRecord = &record;
    unitRecord->addDrawingListener (this);
    reloadFromUnitTree();
}

//==============================================================================
void NoxMod2_MpePanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxMod2_MpePanel::layout()
{
    const int W = getWidth(), H = getHeight();
    // Small windows make some differences below negative; such sizes become 0 and the position is
    // kept.
    const auto nonNegative = [] (juce::Rectangle<int> r) {
        return r.withSize (juce::jmax (0, r.getWidth()), juce::jmax (0, r.getHeight()));
    };
    layoutArea = getLocalBounds();
    layoutAreaF = layoutArea.toFloat();

    // With H at 210, B is 179 and D is 206: the envelope takes the top 179 pixels and the controls
    // share the strip from 179 to 206.
    const int B = H - (int) (0.15 * H);
    const int D = (int) (0.983 * H);
    envelopeArea = nonNegative ({ 0, 0, W, B });

    // For the same height m is 6, boxY is 186 and boxH is 14, leaving an even margin above and
    // below the boxes.
    const int m = juce::jmax ((int) (0.03 * H), 1);
    const int boxY = juce::jmin (B + 1, D) + m;
    const int boxH = (D - B - 1) - 2 * m;
    // The boxes are chained from left to right, each starting at the right edge of the one before,
    // so a change to the label width moves speed and sync as well.
    labelBox = nonNegative ({ (int) (0.02 * W), boxY, W - 2 * (int) (0.02 * W) - (int) (0.86 * W), boxH });
    speedBox = nonNegative ({ labelBox.getRight() + juce::jmax ((int) (0.016 * W), 1), boxY, (int) (0.12 * W), boxH });
    syncBox = nonNegative (
        { speedBox.getRight() + juce::jmax ((int) (0.015 * W), 1), boxY, (int) (0.6 * speedBox.getWidth()), boxH });

    editButtonBox = nonNegative ({ (int) (0.75 * W), juce::jmin (B, D) + (int) (0.02 * H), (int) (0.23 * W),
                                   (D - B) - 2 * (int) (0.02 * H) });
    // Four widths of 24.8 percent fit with a little to spare, and the rest is split between both
    // sides. A box 186 wide gives 46 per button and an offset of 1.
    const int bw = (int) (0.248 * editButtonBox.getWidth());
    int x = editButtonBox.getX() + (editButtonBox.getWidth() - 4 * bw) / 2;
    for (auto& box : editButtonBoxes)
    {
        box = { x, editButtonBox.getY(), bw, editButtonBox.getHeight() };
        x = box.getRight();
    }

    // The preset bar takes the room between the sync button and the edit buttons with a gap on
    // each side. If they come too close, its width becomes 0.
    const double g = juce::jmax (0.016 * W, 1.0);
    const double x1 = syncBox.getRight() + g, x2 = editButtonBoxes[0].getX() - g;
    const double y1 = juce::jmin (B, D), y2 = D;
    auto bar = nonNegative ({ juce::roundToInt (x1), juce::roundToInt (y1), juce::roundToInt (x2 - x1),
                              juce::roundToInt (y2 - y1) });
    // The inset is at least 1 pixel, so the bar does not touch its neighbours.
    const int dx = juce::jmax ((int) (0.018 * bar.getWidth()), 1);
    const int dy = juce::jmax ((int) (0.12 * bar.getHeight()), 1);
    presetBarArea = nonNegative ({ bar.getX() + dx, bar.getY() + dy, bar.getWidth() - 2 * dx, bar.getHeight() - 2 * dy });
}

void NoxMod2_MpePanel::resized()
{
    // Must run first, as each line below reads boxes that it computes.
    layout();
    envPanel.setBounds (envelopeArea);
    for (size_t i = 0; i < editButtons.size(); ++i)
        editButtons[i].setBounds (editButtonBoxes[i]);
    // Both rate controls get the same box; updateRateBoxVisibility shows one of them at a time.
    syncRateBox.setBounds (speedBox);
    freeRateSlider.setBounds (speedBox);
    const int trim = (int) (0.1 * labelBox.getHeight());
    speedLabel.setBounds (labelBox.reduced (0, trim));
    syncButton.setBounds (syncBox);
    presetBar.setBounds (presetBarArea);
}

void NoxMod2_MpePanel::attachDisplayValues()
{
    envPanel.attachDisplayValues();
}

void NoxMod2_MpePanel::updateRateBoxVisibility()
{
    // Sync on shows the list of note lengths, sync off the free speed slider.
    const bool on = syncButton.getToggleState();
    syncRateBox.setVisible (on);
    freeRateSlider.setVisible (! on);
}

void NoxMod2_MpePanel::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // The choice goes by ID and not by text, because the edit arrows and the preset arrows both
    // read "<" and ">".
    const auto id = button->getComponentID();
    if (id == "rnd" || id == "rst" || id == "left" || id == "right")
    {
        // During a held arrow this pair sits inside the one opened by buttonStateChanged, so it
        // only moves the depth from 1 to 2 and back and records nothing itself.
        beginDrawingEdit();
        if (id == "rnd")
            envelopeEditor.randomisePoints();
        else if (id == "rst")
            envelopeEditor.initPoints();
        else
            envelopeEditor.shiftPoints (id == "left" ? -shiftStep : shiftStep);
        endDrawingEdit();
    }
    else if (id == "sync")
        updateRateBoxVisibility();
    else if (id == "<" || id == ">")
        stepPreset (id == ">");
}

void NoxMod2_MpePanel::buttonStateChanged (juce::Button* button)
{
    if (button == nullptr || (button != &editButtons[2] && button != &editButtons[3]))
        return;
    const bool down = button->getState() == juce::Button::buttonDown;
    // The first arrow pressed owns the hold. Further state changes while it is down, or a press of
    // the other arrow, do not open a second edit, and only the owner's release closes it.
    if (down && heldShiftButton == nullptr)
    {
        heldShiftButton = button;
        beginDrawingEdit();
    }
    else if (! down && heldShiftButton == button)
    {
        heldShiftButton = nullptr;
        // The button clicks once more after it has left its pressed state, and
        // that shift belongs to the hold too.
        juce::MessageManager::callAsync ([page = juce::Component::SafePointer<NoxMod2_MpePanel> (this)] {
            if (page != nullptr)
                page->endDrawingEdit();
        });
    }
}

//==============================================================================
MpeEnvDrawingStep::Drawing NoxMod2_MpePanel::currentDrawing() const
{
    MpeEnvDrawingStep::Drawing drawing;
    // The tree is a deep copy, so later edits do not reach into a drawing kept for undo. Without a
    // record just the tree is filled in.
    drawing.tree = copyUnitTree();
    if (unitRecord != nullptr)
        drawing.hasTable = unitRecord->copyTable (drawing.table);
    return drawing;
}

void NoxMod2_MpePanel::beginDrawingEdit()
{
    // Only the outermost call takes the copy; inner calls just raise the depth.
    if (drawingEditDepth++ > 0)
        return;
    // A render still waiting (after a reload) belongs to the drawing as it was.
    if (envelopeEditor.isRenderPending() && ! envelopeEditor.getLocalBounds().isEmpty())
        envelopeEditor.renderAndPush();
    // The gesture and the restore count are taken before any point changes. endDrawingEdit hands
    // this earlier count to the undo step, not the one current at the end.
    drawingGesture.begin (valueTreeState);
    if (unitRecord != nullptr)
        stateRestoresAtDrawingStart = unitRecord->stateRestores.load();
    drawingBefore = currentDrawing();
}

void NoxMod2_MpePanel::endDrawingEdit()
{
    // An end without a begin is ignored, and an inner end just lowers the depth. Begin, begin,
    // end, end runs 1, 2, 1, 0 and records on the last call.
    if (drawingEditDepth == 0 || --drawingEditDepth > 0)
        return;
    // Pushes the render the edit itself left waiting, so the copy taken next holds the finished
    // drawing.
    if (envelopeEditor.isRenderPending() && ! envelopeEditor.getLocalBounds().isEmpty())
        envelopeEditor.renderAndPush();

    auto after = currentDrawing();
    auto* undoManager = valueTreeState != nullptr ? valueTreeState->undoManager : nullptr;
    // A step needs a bound record, an undo manager and a tree whose content really changed;
    // isEquivalentTo compares content, so a click that changes nothing adds no step. Nothing is
    // recorded while an undo or redo is running, since that would add a new step in the middle of
    // it.
    if (unitRecord != nullptr && undoManager != nullptr && drawingBefore.tree.isValid()
        && ! after.tree.isEquivalentTo (drawingBefore.tree) && ! undoManager->isPerformingUndoRedo())
        undoManager->perform (
            new MpeEnvDrawingStep (*unitRecord, std::move (drawingBefore), std::move (after), stateRestoresAtDrawingStart));
    // Drops the copy in each case, including when no step took it over, and closes the gesture
    // that the outermost begin opened.
    drawingBefore = {};
    drawingGesture.end();
}

void NoxMod2_MpePanel::drawingRestored()
{
    reloadFromUnitTree();
}

//==============================================================================
juce::ValueTree NoxMod2_MpePanel::storeUnitTree()
{
    // Brings the editor's tree up to date with the points before it is copied.
    envelopeEditor.buildPointTree();

    // A copy, so the tree the state save reads changes only here, under the lock.
    auto tree = envelopeEditor.pointTree.createCopy();
    // With no path known, the file name loaded from the state is kept and written again.
    if (currentPresetPath.isNotEmpty())
        storedPresetFileName = fileNameOnly (currentPresetPath);
    {
        // The record's lock is used once one is bound and the page's own before that. The other
        // accessors of unitTree make the same choice, and they must agree for the lock to protect
        // anything.
        const juce::ScopedLock sl (unitRecord != nullptr ? unitRecord->tableLock : treeLock);
        // A state applied since the last reload owns the tree: the drawing shown
        // here is older and must not replace it (the reload follows).
        if (seenUnitTree.isValid() && unitTree != seenUnitTree)
            return unitTree;
        // Properties other parts keep on the unit tree stay.
        for (int i = 0; i < unitTree.getNumProperties(); ++i)
        {
            // The old properties are copied first and the two preset properties set after them, so
            // the current name and file win over the stored ones.
            const auto name = unitTree.getPropertyName (i);
            tree.setProperty (name, unitTree.getProperty (name), nullptr);
        }
        tree.setProperty ("presetname", presetNameValue.toString(), nullptr);
        tree.setProperty ("loadedpresetpath", storedPresetFileName, nullptr);
        // Assigning a ValueTree shares the node, so unitTree, seenUnitTree and the returned tree
        // are the same one. Changing the result would change the stored tree outside the lock.
        unitTree = tree;
        seenUnitTree = unitTree;
    }
    return tree;
}

bool NoxMod2_MpePanel::unitTreeIsCurrent() const
{
    const juce::ScopedLock sl (unitRecord != nullptr ? unitRecord->tableLock : treeLock);
    // The comparison asks whether both are the same node, not whether their content is equal.
    // Before the first load or store nothing has been seen and the answer is true.
    return ! seenUnitTree.isValid() || unitTree == seenUnitTree;
}

juce::ValueTree NoxMod2_MpePanel::copyUnitTree() const
{
    const juce::ScopedLock sl (unitRecord != nullptr ? unitRecord->tableLock : treeLock);
    // Deep copy under the lock, so the caller can read the result after the lock is released.
    return unitTree.createCopy();
}

void NoxMod2_MpePanel::reloadFromUnitTree()
{
    juce::ValueTree tree;
    {
        const juce::ScopedLock sl (unitRecord != nullptr ? unitRecord->tableLock : treeLock);
        tree = unitTree.createCopy();
        // Copy and mark are taken under one lock and so describe the same state. Marking it as
        // seen lets storeUnitTree write again. The slower work on the editor follows outside the
        // lock.
        seenUnitTree = unitTree;
    }

    // A state's preset name and file stay as loaded; an editor that opens or
    // reloads never blanks them.
    if (tree.hasProperty ("presetname"))
        presetNameValue = tree.getProperty ("presetname").toString();
    const auto storedFile = fileNameOnly (tree.getProperty ("loadedpresetpath").toString());
    // The tree holds just a file name, so the full path is kept only while its name matches:
    // "/p/a.noxmpe" stays for "a.noxmpe" and is cleared for "b.noxmpe".
    if (storedFile != fileNameOnly (currentPresetPath))
        currentPresetPath = {};
    storedPresetFileName = storedFile;

    envelopeEditor.loadPointTree (tree);
}

//==============================================================================
void NoxMod2_MpePanel::presetFolderChanged (juce::String folderPath)
{
    // The processor is found through the editor, so a page outside one leaves the settings alone.
    // The folder is saved at once and not when the editor closes.
    if (auto* p = NoxEditorAccess::processorOf (*this))
    {
        p->corvelPresetFolder = folderPath;
        p->saveSettings();
    }
}

void NoxMod2_MpePanel::showPresetRefused()
{
    // Without an editor around the page there is nowhere to show the message, and it is dropped.
    if (auto* editor = NoxEditorAccess::of (*this))
        editor->showMessage (loadFailedMessage);
}
