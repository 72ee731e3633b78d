/*
 * Builds the block chainer's page: a header of switches and labels, a scrolling step grid beside
 * fixed row labels, and rows of controls for direction, size, speed, snapshot and step edits.
 * Attachments carry values between the controls and the plugin state; the direction and snapshot
 * rows also use a hidden slider whose changes reach the buttons through an async update. Controls
 * that act on the processor directly look it up through the component tree and do nothing when
 * there is none. The size box reaches the grid through the parent panel. Delayed calls restore the
 * scroll position, and a timer keeps the MIDI snapshot switch matched to the processor's tree.
 */
#include "gui/sequencer/NoxDRAV2_BcMainPanel.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/NoxLayoutMath.h"
#include "gui/toolkit/NoxNoteNames.h"
#include "processor/PluginProcessor.h"

namespace
{
using NoxLayout::truncMul;

// Negative sizes become 0, so the layouts can subtract margins freely: a panel of height 0 asks
// for a height of -2 and gets an empty rectangle.
juce::Rectangle<int> rect (int x, int y, int w, int h)
{
    return { x, y, juce::jmax (0, w), juce::jmax (0, h) };
}

void setupSelectorButton (juce::TextButton& b, juce::LookAndFeel& look, const juce::String& text, const juce::String& tip,
                          juce::Colour on, juce::Colour off, juce::Colour textOff, juce::Colour textOn)
{
    b.setButtonText (text);
    b.setLookAndFeel (&look);
    // JUCE applies a radio group only among buttons with the same parent, so separate button rows
    // can share this id without switching each other off.
    b.setRadioGroupId (1000);
    b.setTooltip (tip);
    b.setColour (juce::TextButton::buttonOnColourId, on);
    b.setColour (juce::TextButton::buttonColourId, off);
    b.setColour (juce::TextButton::textColourOffId, textOff);
    b.setColour (juce::TextButton::textColourOnId, textOn);
}
} // namespace

//==============================================================================
void BcSnapButtonBase::mouseDown (const juce::MouseEvent& e)
{
    // A popup-menu press is handled here and kept from the base class, so it does not start an
    // ordinary button press. The menu is reached through the enclosing panel's callback, and
    // nothing opens when the button has no such parent or the callback is empty.
    if (e.mods.isPopupMenu())
    {
        if (auto* main = findParentComponentOfClass<NoxDRAV2_BcMainPanel>())
            if (main->showSnapshotCopyMenu)
                main->showSnapshotCopyMenu (snapshotIndex, *this);
        return;
    }
    juce::TextButton::mouseDown (e);
}

//==============================================================================
BcSeqDirButton::BcSeqDirButton()
{
    backgroundColour = palette->getColour (9);
    const NoxSteppedRadio::Colours colours { palette->getColour (10), palette->getColour (9), palette->getColour (13),
                                             palette->getColour (12) };
    for (int i = 0; i < 6; ++i)
    {
        auto& b = buttons[(size_t) i];
        NoxSteppedRadio::setUpButton (b, &*buttonLook, texts[i],
                                      "Running Directions  :  sets the step seq running direction of the block chainer",
                                      colours);
        b.setConnectedEdges (NoxSteppedRadio::rowEdges (i, 6));
        b.addListener (this);
        addAndMakeVisible (b);
        radio.addButton (b);
    }
    NoxSteppedRadio::setUpSlider (hiddenSlider, "Dir");
    hiddenSlider.addListener (this);
}

BcSeqDirButton::~BcSeqDirButton()
{
    // The queued update goes first, because handleAsyncUpdate uses the radio that is detached
    // next. The looks are cleared last, so no button still points at the shared look when it is
    // released.
    cancelPendingUpdate();
    radio.detach();
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}

void BcSeqDirButton::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void BcSeqDirButton::resized()
{
    layout();
}

void BcSeqDirButton::layout()
{
    // Only the size matters here, since local bounds start at 0, 0: moving the component costs
    // nothing, and a repeated call at the same size returns at once.
    if (lastLayoutSize == getLocalBounds())
        return;
    lastLayoutSize = getLocalBounds();
    const int W = getWidth();
    const int b = truncMul (0.163f, W);
    // Centres the row by halving what six equal buttons leave over. At width 1000 each button is
    // about 163 wide, 22 pixels remain, and the row starts near x = 11.
    const int x0 = truncMul (0.5f, W - 6 * b);
    for (int i = 0; i < 6; ++i)
        buttons[(size_t) i].setBounds (rect (x0 + i * b, 0, b, getHeight()));
}

void BcSeqDirButton::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    radio.attach (state, id);
    // Brings the buttons in line right after attaching, rather than waiting for a slider change to
    // arrive through the async update.
    radio.showClampedValue();
}

void BcSeqDirButton::sliderValueChanged (juce::Slider*)
{
    // The buttons are not touched inside the slider callback. Several changes that arrive before
    // the message loop runs are merged into a single handleAsyncUpdate, which shows the value the
    // slider holds by then.
    triggerAsyncUpdate();
}

void BcSeqDirButton::handleAsyncUpdate()
{
    radio.showSliderValue();
}

void BcSeqDirButton::buttonClicked (juce::Button* b)
{
    radio.buttonClicked (b);
}

//==============================================================================
BcSnapButton::BcSnapButton()
{
    backgroundColour = palette->getColour (9);
    const NoxSteppedRadio::Colours colours { juce::Colour (0xffdddddd), palette->getColour (9), juce::Colour (0xffbbbbbb),
                                             juce::Colour (0xff121212) };
    for (int i = 0; i < 8; ++i)
    {
        auto& b = buttons[(size_t) i];
        NoxSteppedRadio::setUpButton (b, &*buttonLook, texts[i],
                                      "BC Snapshot  :  you can make 8 snapshots of block chainer state,  right-click = copy/paste",
                                      colours);
        // Zero-based, 0 to 7 from left to right; mouseDown hands this index to the copy menu to
        // say which snapshot was pressed.
        b.snapshotIndex = i;
        b.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        b.addListener (this);
        addAndMakeVisible (b);
        radio.addButton (b);
    }
    NoxSteppedRadio::setUpSlider (hiddenSlider, "Snap Index");
    hiddenSlider.addListener (this);
}

BcSnapButton::~BcSnapButton()
{
    // Same order as in BcSeqDirButton: first the pending update, then the radio it uses, then the
    // looks.
    cancelPendingUpdate();
    radio.detach();
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}

void BcSnapButton::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void BcSnapButton::resized()
{
    layout();
}

void BcSnapButton::layout()
{
    if (lastLayoutSize == getLocalBounds())
        return;
    lastLayoutSize = getLocalBounds();
    const int W = getWidth();
    const int b = truncMul (0.11f, W);
    // The gap is at least one pixel, so narrow rows still show separate buttons. At width 1000 the
    // buttons are about 110 wide with gaps of about 16, which takes 992 in all and starts the row
    // near x = 4.
    const int gap = juce::jmax (1, truncMul (0.15f, b));
    const int x0 = truncMul (0.5f, W - 7 * gap - 8 * b);
    for (int i = 0; i < 8; ++i)
        buttons[(size_t) i].setBounds (rect (x0 + i * (b + gap), 0, b, getHeight()));
}

void BcSnapButton::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    radio.attach (state, "bc_seqsnap");
    radio.showClampedValue();
}

void BcSnapButton::sliderValueChanged (juce::Slider*)
{
    // Deferred for the same reason as in the direction row: the buttons follow the latest value
    // once, on the message thread.
    triggerAsyncUpdate();
}

void BcSnapButton::handleAsyncUpdate()
{
    radio.showSliderValue();
}

void BcSnapButton::buttonClicked (juce::Button* b)
{
    radio.buttonClicked (b);
}

//==============================================================================
BcButtonPair::BcButtonPair (const juce::String& first, const juce::String& second, const juce::String& tooltip)
{
    backgroundColour = palette->getColour (9);
    for (int i = 0; i < 2; ++i)
    {
        auto& b = buttons[(size_t) i];
        setupSelectorButton (b, *buttonLook, i == 0 ? first : second, tooltip, palette->getColour (10), palette->getColour (9),
                             palette->getColour (13), palette->getColour (12));
        b.setConnectedEdges (i == 0 ? juce::Button::ConnectedOnRight : juce::Button::ConnectedOnLeft);
        // onPress is read at the moment of the click, not captured here, because the derived
        // constructors assign it only after this one has run. An empty onPress makes the click do
        // nothing.
        b.onClick = [this, i] {
            if (onPress)
                onPress (i);
        };
        addAndMakeVisible (b);
    }
}

BcButtonPair::~BcButtonPair()
{
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}

void BcButtonPair::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void BcButtonPair::resized()
{
    layout();
}

void BcButtonPair::layout()
{
    if (lastLayoutSize == getLocalBounds())
        return;
    lastLayoutSize = getLocalBounds();
    // One pixel is kept free on each side. At width 102 both buttons are 50 wide and start at x =
    // 1 and x = 51.
    const int bw = truncMul (0.5f, getWidth() - 2);
    for (int i = 0; i < 2; ++i)
        buttons[(size_t) i].setBounds (rect (1 + i * bw, 1, bw, getHeight() - 2));
}

BcArrowButton::BcArrowButton()
    : BcButtonPair ("<", ">", "Step Rotate :  '<' = rotates step values left,  '>' = rotates step values right ")
{
    // The button index is passed on as the direction: 0 for '<' and 1 for '>'. The processor is
    // looked up on each click, so the button holds no pointer that could go stale.
    onPress = [this] (int direction) {
        if (auto* p = NoxEditorAccess::processorOf (*this))
            p->shiftChainerSteps (direction);
    };
}

BcRcButton::BcRcButton()
    : BcButtonPair ("R", "C", "Randomize/Clear Button :  'R' = rndomize step values, 'C' = clear step values ")
{
    // The button index is passed on as the mode: 0 for 'R' and 1 for 'C'. Reordering the two texts
    // in the base constructor call would swap the actions.
    onPress = [this] (int mode) {
        if (auto* p = NoxEditorAccess::processorOf (*this))
            p->randomiseChainerSteps (mode);
    };
}

//==============================================================================
BcSeqCtrlPanel::BcSeqCtrlPanel()
{
    backgroundColour = palette->getColour (9);
    addAndMakeVisible (dirButtons);

    // Shared set-up for both boxes. Items are added afterwards by the caller, and must be there
    // before attachToParameters, since a combo box attachment selects by item index.
    auto setupBox = [this] (juce::ComboBox& box, const juce::String& name, const juce::String& tip) {
        addAndMakeVisible (box);
        box.setLookAndFeel (&menuLook.get());
        box.setTooltip (tip);
        box.setName (name);
        box.setEditableText (false);
        box.setJustificationType (juce::Justification::centredLeft);
        box.setScrollWheelEnabled (true);
        box.addListener (this);
        box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
        box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff505050));
        box.setColour (juce::ComboBox::backgroundColourId, palette->getColour (9));
    };
    setupBox (sizeBox, "Size", "Step Size  :  sets the step size of the block chainer step sequencer");
    // Ids start at 1 because a ComboBox reserves id 0 for "nothing selected". "Size 16" therefore
    // has id 16 but index 15, which is why sizeChanged adds 1 to the index.
    for (int i = 1; i <= 64; ++i)
        sizeBox.addItem ("Size " + juce::String (i), i);
    setupBox (speedBox, "Speed", "SEQ Speed  :  sets the seq speed of the block chainer step sequencer");
    const juce::StringArray speeds { "1/4", "1/2", "1/1", "2/1", "4/1", "8/1", "16/1" };
    for (int i = 0; i < speeds.size(); ++i)
        speedBox.addItem (speeds[i], i + 1);
    sizeBox.onChange = [this] { sizeChanged(); };

    addAndMakeVisible (rcButtons);
}

BcSeqCtrlPanel::~BcSeqCtrlPanel()
{
    // The attachments hold references to the boxes and listen to them, so they are released before
    // the boxes are taken apart.
    sizeAttachment.reset();
    speedAttachment.reset();
    sizeBox.setLookAndFeel (nullptr);
    speedBox.setLookAndFeel (nullptr);
}

void BcSeqCtrlPanel::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void BcSeqCtrlPanel::resized()
{
    layout();
}

void BcSeqCtrlPanel::layout()
{
    if (lastLayoutSize == getLocalBounds())
        return;
    lastLayoutSize = getLocalBounds();
    const int W = getWidth();
    const int H = getHeight();
    const int w1 = truncMul (0.5f, W - 2);
    // Each width is capped by what is left of the row, so rounding and small sizes cannot push a
    // control past the right edge. At width 1002 the direction row takes 500, the size section
    // about 220 with a margin p of about 19, and the speed section about 156; the 'R'/'C' pair
    // gets the last 104 or so.
    const int w2 = juce::jmin (W - 2 - w1, truncMul (0.22f, W));
    const int p = truncMul (0.09f, w2);
    const int w3 = juce::jmin (W - 2 - w1 - w2, truncMul (0.78f, w2 - p));
    const int speedX = 1 + w1 + w2;
    dirButtons.setBounds (rect (1, 1, w1, H - 2));
    sizeBox.setBounds (rect (1 + w1 + p, 1, w2 - p, H - 2));
    // The margin is taken from inside the speed section and is limited to its width, so the box
    // shrinks to nothing instead of getting a negative width.
    speedBox.setBounds (rect (speedX + juce::jmin (p, w3), 1, w3 - juce::jmin (p, w3), H - 2));
    const int rcX = speedX + w3 + 1 + p;
    rcButtons.setBounds (rect (rcX, 1, W - 1 - rcX, H - 2));
}

void BcSeqCtrlPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    sizeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, "bc_seqsize", sizeBox);
    speedAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, "bc_seqspd", speedBox);
    dirButtons.attachToParameters (state, "bc_seqdir");
    // Pushes the size to the grid once directly, so the enabled cells match the parameter even if
    // attaching caused no change callback.
    sizeChanged();
}

void BcSeqCtrlPanel::sizeChanged()
{
    // Does nothing until this panel sits in a main panel that has its grid, and nothing while no
    // item is selected (index -1). Otherwise the step count passed on is 1 to 64.
    if (auto* main = findParentComponentOfClass<NoxDRAV2_BcMainPanel>())
        if (main->grid != nullptr && sizeBox.getSelectedItemIndex() >= 0)
            main->grid->cellArea.setStepCount (sizeBox.getSelectedItemIndex() + 1);
}

//==============================================================================
juce::String NoxDRAV2_BcMainPanel::snapshotKeyText (const juce::var& key, juce::PluginHostType::HostType hostType)
{
    // A missing property becomes 129, which falls outside the accepted range and so shows the
    // dashes. The upper limit is 120 because the text names eight keys, k to k + 7, and 120 + 7 =
    // 127 is the highest MIDI note; 121 would need note 128.
    const int k = key.isVoid() ? 129 : (int) key;
    if (k < 0 || k > 120)
        return "--------";
    return noxNoteName (k, NoteNameTable::midiMap, hostType) + " to " + noxNoteName (k + 7, NoteNameTable::midiMap, hostType);
}

void NoxDRAV2_BcMainPanel::setupLabel (juce::Label& label, const juce::String& text, juce::uint32 textColour)
{
    addAndMakeVisible (label);
    label.setLookAndFeel (&labelLook.get());
    label.setText (text, juce::dontSendNotification);
    label.setEditable (false, false, false);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff303030));
    label.setColour (juce::Label::textColourId, juce::Colour (textColour));
}

// A ValueTree is a handle to shared data, so both members refer to the caller's trees rather than
// to copies, and property changes made elsewhere are visible here.
NoxDRAV2_BcMainPanel::NoxDRAV2_BcMainPanel (juce::ValueTree midiMapState, juce::ValueTree midiBc)
    : midiMapTree (midiMapState), midiBcTree (midiBc)
{
    backgroundColour = palette->getColour (9);
    // Out of an editor there is nobody to copy for, and no menu opens.
    showSnapshotCopyMenu = [this] (int snapshot, juce::Component& target) {
        if (auto* editor = NoxEditorAccess::of (*this))
            editor->showChainerSnapshotCopyMenu (snapshot, &target);
    };

    setupLabel (titleLabel, "Block Chainer", 0xffbbbbbb);
    titleLabel.setJustificationType (juce::Justification::centredLeft);

    // Listed from top to bottom, as layout places them. The grid counts rows from the bottom, so
    // "1" stands beside row 0, "8" beside row 7, "R" beside row 8 and "X" beside row 9.
    const char* const rowTexts[] = { "X", "R", "8", "7", "6", "5", "4", "3", "2", "1" };
    for (int i = 0; i < 10; ++i)
        setupLabel (rowLabels[(size_t) i], rowTexts[i], 0xff707070);

    addAndMakeVisible (viewport);
    // Shows the horizontal bar only. Vertical scrolling is off even without a bar, while
    // horizontal scrolling stays allowed when the bar is not shown.
    viewport.setScrollBarsShown (false, true, false, true);
    viewport.setLookAndFeel (&viewportLook.get());
    auto& hbar = viewport.getHorizontalScrollBar();
    hbar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff909090));
    hbar.setColour (juce::ScrollBar::backgroundColourId, palette->getColour (0));
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff909090));
    hbar.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    // Lets this panel's mouseDrag and mouseWheelMove see events that happen on the scroll bar. The
    // destructor removes the listener again.
    hbar.addMouseListener (this, true);

    addAndMakeVisible (seqCtrl);
    addAndMakeVisible (snapButtons);

    for (auto* sw : { &autoScrollSwitch, &midiSnapSwitch })
    {
        addAndMakeVisible (*sw);
        sw->setLookAndFeel (&tickLook.get());
    }
    autoScrollSwitch.setTooltip ("Auto Scroll On/Off  :  if this is active, grid panel will be auto scrolled");
    autoScrollSwitch.setColour (juce::ToggleButton::textColourId, juce::Colour (0xff506fd2));
    autoScrollSwitch.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xff7890dc));
    autoScrollSwitch.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff506fd2));
    midiSnapSwitch.setTooltip ("You can change Block chainer snapshot by midi note input");
    midiSnapSwitch.setColour (juce::ToggleButton::textColourId, juce::Colour (0xfffff352));
    midiSnapSwitch.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xfffff579));
    midiSnapSwitch.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xfffff352));

    addAndMakeVisible (onOffButton);
    onOffButton.setName ("Block Chainer OnOff");
    onOffButton.setTooltip ("Block Chainer On/Off :  switches the block chainer on/off");
    onOffButton.setLookAndFeel (&powerLook.get());
    // Makes a click flip the toggle state, which is what the ButtonAttachment writes to the
    // parameter.
    onOffButton.setClickingTogglesState (true);
    onOffButton.setColour (juce::TextButton::buttonColourId, palette->getColour (9));
    onOffButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    onOffButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff505050));
    onOffButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));

    addAndMakeVisible (arrowButtons);
    setupLabel (snapKeyLabel, "C2 to G2", 0xb2fff352);

    // Keeps the key label current: a property change in this tree ends up in
    // updateSnapshotKeyText.
    midiMapTree.addListener (this);

    grid = new NoxDRAV2_BcGridSeqPanel();
    // Passing false leaves ownership with this panel; the viewport only shows the grid, and the
    // destructor deletes it.
    viewport.setViewedComponent (grid, false);

    // A missing property counts as off. The state is set without notification, as otherwise it
    // would run the click handler and write the value back.
    midiSnapSwitch.setToggleState (midiBcTree.hasProperty (midiBcId) && (int) midiBcTree[midiBcId] == 1, juce::dontSendNotification);
    updateSnapshotKeyText();

    autoScrollSwitch.onClick = [this] {
        if (auto* p = NoxEditorAccess::processorOf (*this))
            p->setChainerAutoScroll (autoScrollSwitch.getToggleState());
    };
    midiSnapSwitch.onClick = [this] { midiSnapClicked(); };

    juce::WeakReference<NoxDRAV2_BcMainPanel> weak (this);
    // Until this call has run, the destructor does not store the scroll position, so a panel
    // closed soon after opening leaves the stored one as it was. The weak reference turns the
    // callback into a no-op once the panel is gone.
    saveAllowedCall.callAfter (saveAllowedDelayMs, [weak] {
        if (auto* panel = weak.get())
            panel->saveAllowed = true;
    });
    startTimer (snapSwitchRefreshMs);
}

NoxDRAV2_BcMainPanel::~NoxDRAV2_BcMainPanel()
{
    // No timer tick may run during the teardown, because timerCallback uses the switch and the
    // trees.
    stopTimer();
    if (saveAllowed)
        if (auto* p = NoxEditorAccess::processorOf (*this))
        {
            // The grid is four viewports wide, so the view can move by three; dividing by the
            // viewport width and then by three gives 0..1. With a 300 wide viewport and a 1200
            // wide grid, x = 450 gives 1.5 and is stored as 0.5. The floor of 10 prevents a
            // division by zero when the panel never got a size. This runs while the viewport still
            // shows the grid.
            const double ratio = (double) viewport.getViewPositionX() / juce::jmax ((double) viewport.getWidth(), 10.0);
            p->setScrollPosition (1, ratio * 0.33333333);
        }

    // From here on, weak references to this panel yield null, so the delayed calls can no longer
    // touch a half-destroyed object.
    masterReference.clear();
    midiMapTree.removeListener (this);
    viewport.getHorizontalScrollBar().removeMouseListener (this);
    onOffAttachment.reset();
    // The viewport lets go of the grid before it is deleted. The pointer is then set to null,
    // since layout and the control panel's sizeChanged test it before use.
    viewport.setViewedComponent (nullptr, false);
    delete grid;
    grid = nullptr;
    viewport.setLookAndFeel (nullptr);
    autoScrollSwitch.setLookAndFeel (nullptr);
    midiSnapSwitch.setLookAndFeel (nullptr);
    onOffButton.setLookAndFeel (nullptr);
    titleLabel.setLookAndFeel (nullptr);
    snapKeyLabel.setLookAndFeel (nullptr);
    for (auto& label : rowLabels)
        label.setLookAndFeel (nullptr);
}

void NoxDRAV2_BcMainPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxDRAV2_BcMainPanel::resized()
{
    // layout computes the rectangles and also places the viewport, the grid and the row labels;
    // the remaining controls are placed here from the stored bounds, so it has to run first.
    layout();
    onOffButton.setBounds (onOffBounds);
    titleLabel.setBounds (titleBounds);
    autoScrollSwitch.setBounds (autoScrollBounds);
    midiSnapSwitch.setBounds (midiSnapBounds);
    snapKeyLabel.setBounds (snapKeyBounds);
    seqCtrl.setBounds (ctrlBounds);
    snapButtons.setBounds (snapRowBounds);
    arrowButtons.setBounds (arrowBounds);
}

void NoxDRAV2_BcMainPanel::layout()
{
    const int W = getWidth();
    const int H = getHeight();

    // About 84 percent of the height goes to the grid and the controls beneath it. The header
    // takes the rest, less two pixels, and holds two rows of controls.
    const int g = juce::jmin (H, truncMul (0.84f, H));
    const int mx = truncMul (0.05f, W);
    const int h = juce::jmax (0, H - g - 2);
    const int m = juce::jmin (h, truncMul (0.2f, h));
    const int y1 = m + 1;
    const int h1 = juce::jmin (h - m, truncMul (0.5f, h - m));

    const int t = truncMul (0.041f, W);
    const int d = (W - 2 * mx) - 2 * truncMul (0.2f, W - 2 * mx);
    // The on/off button is a square as tall as the first header row, narrowed only when the
    // available width d is smaller. A gap of half its side follows, and the title gets about four
    // fifths of what remains.
    const int s = juce::jmax (0, juce::jmin (d, h1));
    const int q = juce::jmax (0, juce::jmin (d - s, truncMul (0.5f, s)));
    const int a = juce::jmax (0, d - s - q);
    const int titleW = a - truncMul (0.2f, a);
    onOffBounds = rect (t, y1, s, h1);
    titleBounds = rect (t + s + q, y1, titleW, h1);
    const int xr = t + s + q + titleW;

    const int e = juce::jmin (g, juce::jmax (1, truncMul (0.008f, g)));
    // The second row starts below the first with a gap of about a fifth of the first row's height,
    // and its height is whatever is left above the grid band, never less than 0.
    const int y2 = m + h1 + truncMul (0.21f, h1) + 1;
    const int h2 = juce::jmax (0, H - g + e - 1 - y2);
    autoScrollBounds = rect (t, y2, xr - t, h2);

    const int right = truncMul (0.989f, W);
    const int xs = juce::jmin (right, xr + 1);
    const int ws = juce::jmax (right - (xr + 1), 0);
    midiSnapBounds = rect (xs, y1, ws, h1);
    snapKeyBounds = rect (xs, y2 + truncMul (0.1f, h2), ws, h2 - 2 * truncMul (0.1f, h2));

    const int g2 = g - e;
    auto band = rect (1, H - g + e + 1, W - 2, juce::jmin (g2, truncMul (0.75f, g2)) - 2);
    const int bandX = band.getX(), bandY = band.getY(), bandH = band.getHeight();
    // The band is split from left to right into the row label column, the viewport and a thin
    // right margin. The labels lie outside the viewport, so they stay put while the grid scrolls.
    const int afterRight = band.getWidth() - juce::jmax (1, truncMul (0.02f, band.getWidth()));
    labelColumnWidth = juce::jmax (1, truncMul (0.06f, afterRight));
    viewportBounds = rect (bandX + labelColumnWidth, bandY, afterRight - labelColumnWidth, bandH);
    scrollBarThickness = juce::jmax (2, truncMul (0.05f, bandH));

    viewport.setBounds (viewportBounds);
    viewport.setScrollBarThickness (scrollBarThickness);
    // Four viewport widths for 64 steps means roughly 16 steps are in view at a time. The scroll
    // bar's thickness is taken off the height, so the bar does not cover the grid.
    gridBounds = rect (viewportBounds.getX(), viewportBounds.getY(), 4 * viewportBounds.getWidth(), bandH - scrollBarThickness);
    if (grid != nullptr)
    {
        // Sized before the row labels are placed, because the code below reads the cell area's
        // position and row height from the grid.
        grid->setSize (gridBounds.getWidth(), gridBounds.getHeight());
        viewport.setViewPosition (0, 0);
    }

    int yc = 0, yr = 1, r = 1;
    if (grid != nullptr && grid->cellArea.rowHeight > 0)
    {
        // yc is the cell area's offset inside the grid and yr the first row's offset inside that
        // area, so the two add up. With the viewport at y = 80, yc = 20, yr = 1 and r = 12, the
        // fourth label (i = 3) lands at 80 + 20 + 1 + 36 = 137. Without a usable grid the starting
        // values give one-pixel rows.
        yc = grid->cellAreaBounds.getY();
        yr = grid->cellArea.firstRowY;
        r = grid->cellArea.rowHeight;
    }
    for (int i = 0; i < 10; ++i)
    {
        rowLabelBounds[(size_t) i] = rect (2, viewportBounds.getY() + yc + yr + i * r, labelColumnWidth - 1, r);
        rowLabels[(size_t) i].setBounds (rowLabelBounds[(size_t) i]);
    }

    const int cx = truncMul (0.02f, W);
    const int cw = W - 2 * cx;
    const int bandBottom = bandY + bandH;
    ctrlBounds = rect (cx, bandBottom + juce::jmax (1, truncMul (0.05f, bandH)), cw, truncMul (0.075f, H));
    // The snapshot row and the arrow pair share the strip under the control row and end at about
    // 98 percent of the height. The arrows take about a fifth of the width, on the right.
    const int sy = ctrlBounds.getBottom() + juce::jmax (1, truncMul (0.35f, ctrlBounds.getHeight()));
    const int sh = truncMul (0.981f, H) - sy;
    const int w3 = truncMul (0.21f, cw);
    snapRowBounds = rect (cx, sy, cw - w3, sh);
    arrowBounds = rect (cx + cw - w3 + 1, sy, w3 - 1, sh);
}

void NoxDRAV2_BcMainPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    onOffAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "bc_onoff", onOffButton);
    if (grid != nullptr)
        grid->attachToParameters (state);

    // If the state has no such child, this is an invalid tree whose getProperty returns the given
    // default, so auto scroll is off and the scroll position is 0.
    const auto ui = state.state.getChildWithName ("uistate");
    autoScrollSwitch.setToggleState ((double) ui.getProperty ("bcpanel_autoscroll", 0.0) > 0.0, juce::dontSendNotification);

    seqCtrl.attachToParameters (state);
    snapButtons.attachToParameters (state);

    const double stored = (double) ui.getProperty ("bcscrollpos", 0.0);
    // The stored number may come from any saved state, so NaN or infinity becomes 0 and the rest
    // is limited to 0..1 before it scales a pixel position.
    scrollRatio = std::isfinite (stored) ? juce::jlimit (0.0, 1.0, stored) : 0.0;

    juce::WeakReference<NoxDRAV2_BcMainPanel> weak (this);
    // Delayed because the position depends on the grid and viewport widths, and because layout
    // sets the view back to the left edge, which would undo a restore made before it.
    scrollRestoreCall.callAfter (restoreDelayMs, [weak] {
        if (auto* panel = weak.get())
            panel->restoreScrollPosition();
    });
}

void NoxDRAV2_BcMainPanel::restoreScrollPosition()
{
    if (viewport.getViewedComponent() == nullptr)
        return;
    const auto* viewed = viewport.getViewedComponent();
    // Reverses the scaling used in the destructor: a 1200 wide grid in a 300 wide viewport has 900
    // pixels of travel, so a ratio of 0.5 gives x = 450. A grid narrower than the viewport gives a
    // negative x, which is raised to 0.
    const int x = juce::roundToInt ((double) (viewed->getWidth() - viewport.getWidth()) * scrollRatio);
    viewport.setViewPosition (juce::jmax (x, 0), 0);
}

void NoxDRAV2_BcMainPanel::updateSnapshotKeyText()
{
    snapKeyLabel.setText (snapshotKeyText (midiMapTree.getProperty ("midimap_bc"), host), juce::dontSendNotification);
}

// Does not look at which property changed; the label is rebuilt from the tree each time, which
// gives the same text when the key is unaffected.
void NoxDRAV2_BcMainPanel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    updateSnapshotKeyText();
}

void NoxDRAV2_BcMainPanel::midiSnapClicked()
{
    // The processor's current tree, so the switch and the saved state never
    // drift apart after a state load.
    const bool on = midiSnapSwitch.getToggleState();
    auto* p = NoxEditorAccess::processorOf (*this);
    if (p != nullptr && p->midiBcTree.isValid())
        midiBcTree = p->midiBcTree;
    // The null undo manager keeps this switch out of any undo history. An invalid tree is skipped,
    // as it cannot hold properties.
    if (midiBcTree.isValid())
        midiBcTree.setProperty (midiBcId, on ? 1 : 0, nullptr);
    // The processor's flag is set along with the tree property, so the running setting and the
    // stored one agree after a click.
    if (p != nullptr)
        p->midiInputSettings.snapshotByMidi.exchange (on);
}

void NoxDRAV2_BcMainPanel::timerCallback()
{
    // A state load replaces the processor's tree; show what it holds.
    if (auto* p = NoxEditorAccess::processorOf (*this))
    {
        const auto& tree = p->midiBcTree;
        const bool on = tree.hasProperty (midiBcId) && (int) tree[midiBcId] == 1;
        // Compared first, so an unchanged switch is left alone, and set without notification, so
        // that following the processor does not count as a click.
        if (midiSnapSwitch.getToggleState() != on)
            midiSnapSwitch.setToggleState (on, juce::dontSendNotification);
        // Assigning a ValueTree takes over the handle, so this member then refers to the same data
        // as the processor's tree.
        midiBcTree = tree;
    }
}

void NoxDRAV2_BcMainPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (! autoScrollSwitch.getToggleState())
        return;
    // The event may come from the scroll bar, so its position is converted to viewport
    // coordinates. autoScroll then moves the view only when the pointer is within 1 pixel of an
    // edge or beyond it, by at most 5 pixels per call.
    const auto pos = e.getEventRelativeTo (&viewport).getPosition();
    viewport.autoScroll (pos.x, pos.y, 1, 5);
}

void NoxDRAV2_BcMainPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaX == 0.0f && wheel.deltaY == 0.0f)
        return;
    auto& hbar = viewport.getHorizontalScrollBar();
    const auto pos = e.getEventRelativeTo (&hbar).getPosition();
    // Wheel moves are passed on only when the pointer is over the horizontal bar; elsewhere this
    // handler ignores them. The test uses the bar's coordinates, while the forwarded event is
    // converted to the viewport's.
    if (hbar.getLocalBounds().contains (pos))
        viewport.mouseWheelMove (e.getEventRelativeTo (&viewport), wheel);
}
