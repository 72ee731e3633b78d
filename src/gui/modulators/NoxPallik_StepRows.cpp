/*
 * Lays out and drives the per-step controls below the step row, sixteen to a row, and ties them to
 * plugin parameters and to a saved tree of settings. Layout is borrowed: each row copies its
 * columns from the page's stepRow, so stepRow has to be laid out first. Mouse input for the
 * toggles is handled by the row itself, which finds the button under the pointer and changes it
 * with a notification, so that parameter attachments and click callbacks follow. Settings move
 * between controls and rowTree only when writeRowTree or loadRowTree is called. Steps count from 1
 * in parameter ids and property names but from 0 in the arrays.
 */
#include "gui/modulators/NoxPallik_StepRows.h"

#include "gui/modulators/NoxMod2_PallikPanel.h"

NoxPallik_RowBase::NoxPallik_RowBase()
{
    backgroundColour = colourSet->getColour (0);
}

void NoxPallik_RowBase::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

// The page is looked up through the parent chain, so this does nothing until the row sits inside a
// NoxMod2_PallikPanel.
void NoxPallik_RowBase::takeCellsFromStepRow()
{
    auto* page = findParentComponentOfClass<NoxMod2_PallikPanel>();
    if (page == nullptr)
        return;
    cells.clear();
    for (const auto& cell : page->stepRow.stepCells)
    {
        // Position and width stay those of the step's column and only the height changes. In a row
        // of height 0 every cell is empty, so the list ends up empty.
        const auto c = cell.withHeight (juce::jmax (0, getHeight()));
        // Cells are added without merging because neighbouring columns of equal height could
        // otherwise join into one rectangle, and callers use the index of a cell as the step
        // number. That match holds as long as no earlier cell was skipped as empty.
        if (! c.isEmpty())
            cells.addWithoutMerging (c);
    }
}

//==============================================================================
NoxPallik_ToggleRow::NoxPallik_ToggleRow() = default;

NoxPallik_ToggleRow::~NoxPallik_ToggleRow()
{
    // The attachments refer to the toggles and listen to the parameters, so they are released
    // before the buttons are touched.
    attachments.clear();
    for (auto& b : toggles)
        b.setLookAndFeel (nullptr);
}

void NoxPallik_ToggleRow::setUpToggles (juce::LookAndFeel* look)
{
    for (auto& b : toggles)
    {
        addAndMakeVisible (b);
        b.setLookAndFeel (look);
        // The buttons let mouse events through to the row. Otherwise the pressed button would
        // capture the drag and a stroke could not pass on to its neighbours.
        b.setInterceptsMouseClicks (false, false);
        b.setClickingTogglesState (true);
    }
}

// Parameter ids are the stem plus 1 to 16, so stem + "1" drives toggles[0]. Old attachments go
// first, so that a second call does not leave a toggle bound twice. A row that never comes through
// here keeps a null parameterState.
void NoxPallik_ToggleRow::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& stem)
{
    parameterState = &state;
    attachments.clear();
    for (int k = 1; k <= numSteps; ++k)
        attachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (state, stem + juce::String (k),
                                                                                   toggles[(size_t) k - 1]));
}

// The point is in the row's own coordinates, the same ones the button bounds use. A point in a gap
// between buttons gives nullptr.
juce::TextButton* NoxPallik_ToggleRow::findButtonAt (juce::Point<int> p)
{
    for (auto& b : toggles)
        if (b.getBounds().contains (p))
            return &b;
    return nullptr;
}

void NoxPallik_ToggleRow::resized()
{
    // The columns are fetched anew on each resize. If there are fewer cells than steps, the
    // remaining toggles keep their old bounds.
    takeCellsFromStepRow();
    for (int j = 0; j < numSteps && j < cells.getNumRectangles(); ++j)
        toggles[(size_t) j].setBounds (cells.getRectangle (j));
}

// Dims the steps outside the loop and changes nothing else, so dimmed steps can still be edited.
// The size counts the steps after the first: 0 lights one step and 15 lights all sixteen. The
// window wraps at the end, so start 14 with size 3 lights indices 14, 15, 0 and 1.
void NoxPallik_ToggleRow::setLoopWindow (int start, int size)
{
    for (auto& b : toggles)
        b.setAlpha (0.25f);
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jlimit (0, numSteps - 1, size);
    for (int j = 0; j <= size; ++j)
        toggles[(size_t) ((start + j) % numSteps)].setAlpha (1.0f);
}

void NoxPallik_ToggleRow::mouseDown (const juce::MouseEvent& e)
{
    // The gesture opens before the toggle changes, so the first change belongs to it too. It opens
    // even when no button is hit, and mouseUp closes it in either case.
    gesture.begin (parameterState);
    auto* b = findButtonAt (e.getPosition());
    lastButton = b;
    if (b == nullptr)
        return;
    // The notification is what makes an attachment write the parameter and what fires onClick; a
    // silent change would reach neither.
    b->setToggleState (! b->getToggleState(), juce::sendNotification);
    // Read after the flip, so the stroke spreads the new state: pressing a step that was off
    // switches the following ones on.
    paintState = b->getToggleState();
}

void NoxPallik_ToggleRow::mouseUp (const juce::MouseEvent&)
{
    lastButton = nullptr;
    gesture.end();
}

//==============================================================================
NoxPallik_LockButtonPanel::NoxPallik_LockButtonPanel()
{
    buildRowTree();
    setUpToggles (&lookHolder.get());
    for (auto& b : lockButtons)
    {
        // Each click restarts the 100 ms countdown, so a stroke over many steps leads to one copy
        // of the locks once the changes pause, not one for each button.
        b.onClick = [this] { startTimer (100); };
        // Until the page pushes the unit colour, the on/off row's colours.
        b.setColour (juce::TextButton::buttonOnColourId, unitColour.brighter (0.1f));
        b.setColour (juce::TextButton::buttonColourId, colourSet->getColour (0));
        b.setColour (juce::TextButton::textColourOnId, unitColour.brighter (0.5f));
        // The cast selects the 0 to 255 form of withAlpha, where 0x4c is about 30 percent. A plain
        // integer would be ambiguous between that form and the float one.
        b.setColour (juce::TextButton::textColourOffId, unitColour.withAlpha ((juce::uint8) 0x4c));
    }
    setTooltip ("Step Lock  :  sets the lock on/off of this step. if lock is active, it will ignore randomize/setall/dup");
}

NoxPallik_LockButtonPanel::~NoxPallik_LockButtonPanel()
{
    // The buttons belong to the base class and outlive this part of the object. Their callbacks
    // capture this, so they are dropped once the timer has stopped.
    stopTimer();
    for (auto& b : lockButtons)
        b.onClick = nullptr;
}

// The component ids run from "lock1" to "lock16" and are set even when the listener is null.
// Calling this again with the same listener leaves it registered once.
void NoxPallik_LockButtonPanel::connectLockButtons (juce::Button::Listener* listener)
{
    for (int k = 1; k <= numSteps; ++k)
    {
        auto& b = lockButtons[(size_t) k - 1];
        b.setComponentID ("lock" + juce::String (k));
        if (listener != nullptr)
        {
            b.removeListener (listener);
            b.addListener (listener);
        }
    }
}

void NoxPallik_LockButtonPanel::copyLocks (std::array<bool, numSteps>& target) const
{
    for (size_t i = 0; i < (size_t) numSteps; ++i)
        target[i] = lockButtons[i].getToggleState();
}

// The buttons keep their own copies of the colours, so this has to run again whenever unitColour
// changes.
void NoxPallik_LockButtonPanel::applyUnitColour()
{
    for (auto& b : lockButtons)
    {
        b.setColour (juce::TextButton::buttonOnColourId, unitColour.brighter (0.2f));
        b.setColour (juce::TextButton::buttonColourId, colourSet->getColour (0));
        b.setColour (juce::TextButton::textColourOnId, unitColour.brighter (0.5f));
        b.setColour (juce::TextButton::textColourOffId, unitColour.withAlpha ((juce::uint8) 0x40));
    }
}

void NoxPallik_LockButtonPanel::mouseDrag (const juce::MouseEvent& e)
{
    auto* b = findButtonAt (e.getPosition());
    if (b != nullptr && b != lastButton)
        b->setToggleState (paintState, juce::sendNotification);
    // Set to null over a gap or outside the row, so coming back to the same button paints it
    // again. While the pointer stays on one button, nothing is sent twice.
    lastButton = b;
}

void NoxPallik_LockButtonPanel::timerCallback()
{
    // Makes the timer fire once per burst of clicks. The copy then updates the stepLocked flags
    // that the step row keeps for itself, so they trail the buttons by about 100 ms.
    stopTimer();
    if (auto* page = findParentComponentOfClass<NoxMod2_PallikPanel>())
        page->lockRow.copyLocks (page->stepRow.stepLocked);
}

void NoxPallik_LockButtonPanel::buildRowTree()
{
    rowTree = juce::ValueTree ("steplock");
    for (int k = 1; k <= numSteps; ++k)
        rowTree.setProperty ("lock_step" + juce::String (k), false, nullptr);
}

// A ValueTree is a shared handle, so after loadRowTree this writes into the very tree that was
// passed in. The null undo manager keeps these writes out of the undo history.
void NoxPallik_LockButtonPanel::writeRowTree()
{
    if (! rowTree.isValid())
        buildRowTree();
    for (int k = 1; k <= numSteps; ++k)
        rowTree.setProperty ("lock_step" + juce::String (k), lockButtons[(size_t) k - 1].getToggleState(), nullptr);
}

// An invalid tree leaves the buttons as they are, and the next writeRowTree builds a new one. A
// missing property counts as unlocked. Buttons whose state changes send a click, which also starts
// the delayed copy to the step row.
void NoxPallik_LockButtonPanel::loadRowTree (const juce::ValueTree& tree)
{
    rowTree = tree;
    if (! rowTree.isValid())
        return;
    for (int k = 1; k <= numSteps; ++k)
        lockButtons[(size_t) k - 1].setToggleState ((bool) rowTree.getProperty ("lock_step" + juce::String (k), false),
                                                    juce::sendNotification);
}

//==============================================================================
NoxPallik_StepOnOffPanel::NoxPallik_StepOnOffPanel()
{
    buildRowTree();
    setUpToggles (&lookHolder.get());
    applyUnitColour();
    setTooltip ("Step On/Off  :  sets the on/off state of this step");
}

NoxPallik_StepOnOffPanel::~NoxPallik_StepOnOffPanel() = default;

void NoxPallik_StepOnOffPanel::applyUnitColour()
{
    for (auto& b : onOffButtons)
    {
        b.setColour (juce::TextButton::buttonOnColourId, unitColour.brighter (0.1f));
        b.setColour (juce::TextButton::buttonColourId, colourSet->getColour (0));
        b.setColour (juce::TextButton::textColourOnId, unitColour.brighter (0.5f));
        b.setColour (juce::TextButton::textColourOffId, unitColour.withAlpha ((juce::uint8) 0x4c));
    }
}

void NoxPallik_StepOnOffPanel::mouseDrag (const juce::MouseEvent& e)
{
    const auto& first = onOffButtons.front();
    const auto& last = onOffButtons.back();
    // The x position is held between the outer edges of the row. The inner jmax keeps the upper
    // limit from falling below the lower one, as jlimit requires.
    const int x = juce::jlimit (first.getX(), juce::jmax (first.getX(), last.getRight()), e.getPosition().x);
    // The pointer's own y is replaced by the middle of the first cell, for example 10 for a cell
    // at 0 that is 20 high, so a stroke continues above or below the row.
    const int y = cells.getNumRectangles() > 0 ? cells.getRectangle (0).getY() + cells.getRectangle (0).getHeight() / 2 : 0;
    auto* b = findButtonAt ({ x, y });
    // Unlike in the lock row, lastButton survives a gap between steps, so returning to the same
    // button does not paint it again.
    if (b != nullptr && b != lastButton)
    {
        b->setToggleState (paintState, juce::sendNotification);
        lastButton = b;
    }
}

void NoxPallik_StepOnOffPanel::mouseEnter (const juce::MouseEvent&)
{
    lastButton = nullptr;
}

void NoxPallik_StepOnOffPanel::mouseExit (const juce::MouseEvent&)
{
    if (lastButton != nullptr)
    {
        lastButton->setState (juce::Button::buttonNormal);
        lastButton = nullptr;
    }
}

// New trees start with every step on, stored as the numbers 1 and 0. Only the tree is filled here;
// the buttons are not touched.
void NoxPallik_StepOnOffPanel::buildRowTree()
{
    rowTree = juce::ValueTree ("steponoff");
    for (int k = 1; k <= numSteps; ++k)
        rowTree.setProperty ("onoff_step" + juce::String (k), 1, nullptr);
}

void NoxPallik_StepOnOffPanel::writeRowTree()
{
    if (! rowTree.isValid())
        buildRowTree();
    for (int k = 1; k <= numSteps; ++k)
        rowTree.setProperty ("onoff_step" + juce::String (k), onOffButtons[(size_t) k - 1].getToggleState() ? 1 : 0,
                             nullptr);
}

// A property missing from the tree switches its step on, matching the default in buildRowTree. The
// notification carries each changed state on to the bound parameter.
void NoxPallik_StepOnOffPanel::loadRowTree (const juce::ValueTree& tree)
{
    rowTree = tree;
    if (! rowTree.isValid())
        return;
    for (int k = 1; k <= numSteps; ++k)
        onOffButtons[(size_t) k - 1].setToggleState ((bool) rowTree.getProperty ("onoff_step" + juce::String (k), 1),
                                                     juce::sendNotification);
}

//==============================================================================
const juce::StringArray& NoxPallik_StepRatePanel::rateNames()
{
    // After "Slave" the names run from the shortest note to the longest. The position fixes the
    // menu id (index plus 1, so "Slave" is 1 and "4/1" is 26), and that id is saved in the row
    // tree. Reordering or inserting names would change what stored settings mean.
    static const juce::StringArray names { "Slave", "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T",
                                           "1/16D", "1/8",  "1/4T", "1/8D",  "1/4",  "1/2T", "1/4D",  "1/2",  "1/1T",
                                           "1/2D",  "1/1",  "2/1T", "1/1D",  "2/1",  "4/1T", "2/1D",  "4/1" };
    return names;
}

NoxPallik_StepRatePanel::NoxPallik_StepRatePanel()
{
    buildRowTree();
    const juce::String tip ("Step Rate  :  sets the lfo rate of this step");
    for (int i = 0; i < numSteps; ++i)
    {
        auto& menu = rateMenus[(size_t) i];
        addAndMakeVisible (menu);
        menu.setName ("Step Rate Menu");
        menu.setLookAndFeel (&menuLookHolder.get());
        menu.setEditableText (false);
        menu.setJustificationType (juce::Justification::centredLeft);
        menu.setScrollWheelEnabled (true);
        menu.setTooltip (tip);
        // Ids start at 1 because a combo box reserves 0 for no selection. The list must be filled
        // before attachToParameters, since the attachment maps the parameter's range onto the
        // number of items.
        menu.addItemList (rateNames(), 1);

        auto& knob = rateKnobs[(size_t) i];
        addAndMakeVisible (knob);
        knob.setName ("stepratemode2");
        knob.setLookAndFeel (&knobLookHolder.get());
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // The angles are clockwise from the top, giving a sweep of 1.4 pi, or 252 degrees. Half
        // way is 2 pi, so a knob in the middle of its travel points straight up.
        knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
        knob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        knob.setVelocityBasedMode (true);
        knob.setVelocityModeParameters (1.0, 1, 0.015, true);
        knob.setTooltip (tip);
    }
    applyUnitColour();
    // Called directly because setRateMode (0) would return early: rateMode is already 0, while
    // both sets of controls have just been made visible.
    updateRateVisibility();
    setTooltip (tip);
}

NoxPallik_StepRatePanel::~NoxPallik_StepRatePanel()
{
    // Attachments go before the controls they refer to, and the look pointers are cleared while
    // the shared look objects are still held by this panel.
    menuAttachments.clear();
    knobAttachments.clear();
    for (auto& m : rateMenus)
        m.setLookAndFeel (nullptr);
    for (auto& k : rateKnobs)
        k.setLookAndFeel (nullptr);
}

// Both controls of a step stay bound whatever the mode, so the hidden one keeps following its
// parameter. Each control also carries its parameter id as its component id.
void NoxPallik_StepRatePanel::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& menuStem,
                                                  const juce::String& knobStem)
{
    menuAttachments.clear();
    knobAttachments.clear();
    for (int k = 1; k <= numSteps; ++k)
    {
        const auto menuId = menuStem + juce::String (k), knobId = knobStem + juce::String (k);
        menuAttachments.add (new juce::AudioProcessorValueTreeState::ComboBoxAttachment (state, menuId,
                                                                                         rateMenus[(size_t) k - 1]));
        rateMenus[(size_t) k - 1].setComponentID (menuId);
        knobAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, knobId,
                                                                                       rateKnobs[(size_t) k - 1]));
        rateKnobs[(size_t) k - 1].setComponentID (knobId);
    }
}

void NoxPallik_StepRatePanel::setRateMode (int mode)
{
    if (mode == rateMode)
        return;
    rateMode = mode;
    updateRateVisibility();
}

// Mode 0 shows the menus and mode 1 the knobs; with another value both are hidden.
void NoxPallik_StepRatePanel::updateRateVisibility()
{
    for (auto& m : rateMenus)
        m.setVisible (rateMode == 0);
    for (auto& k : rateKnobs)
        k.setVisible (rateMode == 1);
}

void NoxPallik_StepRatePanel::applyUnitColour()
{
    const auto bg = colourSet->getColour (0);
    for (auto& m : rateMenus)
    {
        m.setColour (juce::ComboBox::backgroundColourId, bg);
        m.setColour (juce::ComboBox::textColourId, unitColour.brighter (0.5f));
        m.setColour (juce::ComboBox::outlineColourId, unitColour.withAlpha ((juce::uint8) 0x59));
    }
    for (auto& k : rateKnobs)
    {
        k.setColour (juce::Slider::backgroundColourId, bg);
        k.setColour (juce::Slider::textBoxOutlineColourId, unitColour.withAlpha ((juce::uint8) 0x59));
        k.setColour (juce::Slider::textBoxTextColourId, unitColour.brighter (0.5f));
    }
}

void NoxPallik_StepRatePanel::resized()
{
    takeCellsFromStepRow();
    for (int j = 0; j < numSteps && j < cells.getNumRectangles(); ++j)
    {
        // Menu and knob share one cell, which works because updateRateVisibility shows at most one
        // of them.
        rateMenus[(size_t) j].setBounds (cells.getRectangle (j));
        rateKnobs[(size_t) j].setBounds (cells.getRectangle (j));
    }
}

// Menus and knobs are dimmed together, so the window still shows correctly after a change of mode.
// As in the toggle rows, size is one less than the number of lit steps: start 10 with size 7
// lights 10 to 15, then 0 and 1.
void NoxPallik_StepRatePanel::setLoopWindow (int start, int size)
{
    for (int j = 0; j < numSteps; ++j)
    {
        rateMenus[(size_t) j].setAlpha (0.25f);
        rateKnobs[(size_t) j].setAlpha (0.25f);
    }
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jlimit (0, numSteps - 1, size);
    for (int j = 0; j <= size; ++j)
    {
        const auto s = (size_t) ((start + j) % numSteps);
        rateMenus[s].setAlpha (1.0f);
        rateKnobs[s].setAlpha (1.0f);
    }
}

void NoxPallik_StepRatePanel::buildRowTree()
{
    rowTree = juce::ValueTree ("steprate");
    for (int k = 1; k <= numSteps; ++k)
    {
        // The 1.0 is the menu id of "Slave", not a rate; loading casts it to an integer.
        rowTree.setProperty ("rate_mode1_step" + juce::String (k), 1.0, nullptr);
        rowTree.setProperty ("rate_mode2_step" + juce::String (k), 0.5, nullptr);
    }
}

// Both values are saved for every step whatever the mode, so the settings of the hidden controls
// are kept as well.
void NoxPallik_StepRatePanel::writeRowTree()
{
    if (! rowTree.isValid())
        buildRowTree();
    for (int k = 1; k <= numSteps; ++k)
    {
        rowTree.setProperty ("rate_mode1_step" + juce::String (k), rateMenus[(size_t) k - 1].getSelectedId(), nullptr);
        rowTree.setProperty ("rate_mode2_step" + juce::String (k), rateKnobs[(size_t) k - 1].getValue(), nullptr);
    }
}

void NoxPallik_StepRatePanel::loadRowTree (const juce::ValueTree& tree)
{
    rowTree = tree;
    if (! rowTree.isValid())
        return;
    for (int k = 1; k <= numSteps; ++k)
    {
        rateMenus[(size_t) k - 1].setSelectedId ((int) rowTree.getProperty ("rate_mode1_step" + juce::String (k), 1),
                                                 juce::sendNotification);
        const auto factor = (double) rowTree.getProperty ("rate_mode2_step" + juce::String (k), 0.5);
        // NaN has to be caught here because range limiting relies on comparisons, which are false
        // for NaN and would let it through. Infinities fall back to 0.5 too.
        rateKnobs[(size_t) k - 1].setValue (std::isfinite (factor) ? factor : 0.5, juce::sendNotification);
    }
}
