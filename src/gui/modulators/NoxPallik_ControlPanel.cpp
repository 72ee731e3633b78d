/*
 * Builds and lays out the control strip of a step sequencer page: knobs, speed menu, rate mode
 * switch, shift arrows, preset menu button and a random/clear pair for each target. Knobs, menu
 * and switch reach the processor through parameter attachments, while the step buttons look up the
 * enclosing page and the processor at the time of the click and do nothing if either is absent. A
 * separate settings tree carries the same control values for presets. The attachments should be
 * made before that tree is read, as they give the sliders their ranges.
 */
#include "gui/modulators/NoxPallik_ControlPanel.h"

#include "gui/modulators/NoxMod2_PallikPanel.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "processor/PluginProcessor.h"

#include <cmath>

NoxMod_RndRstButton::NoxMod_RndRstButton()
{
    for (auto* b : { &randomButton, &clearButton })
    {
        addAndMakeVisible (b);
        b->setLookAndFeel (&buttonLookHolder.get());
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffdddddd));
        b->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff080808));
        b->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffdddddd));
        b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
    randomButton.setTooltip ("Randomize  :   randomize target param velues");
    clearButton.setTooltip ("Clear  :   initialize target param velues");
}

// A JUCE look must not be destroyed while a component still uses it, so both buttons let go of it
// before the members are torn down.
NoxMod_RndRstButton::~NoxMod_RndRstButton()
{
    randomButton.setLookAndFeel (nullptr);
    clearButton.setLookAndFeel (nullptr);
}

void NoxMod_RndRstButton::paint (juce::Graphics& g)
{
    g.fillAll (colourSet->getColour (0));
}

// Both buttons get 48% of the width with a gap of at least one pixel, and the clear button takes
// what rounding leaves over. At w = 110: b = 52, g = 5, m = 0, so the random button covers 0 to 52
// and the clear button starts at 57 with a width of 53.
void NoxMod_RndRstButton::layout()
{
    const int w = getWidth(), h = getHeight();
    const int b = (int) (0.48f * (float) w);
    const int g = juce::jmax (1, (int) (0.05f * (float) w));
    const int m = (int) ((float) (w - 2 * b - g) / 2.0f);
    randomArea = { m, 0, b, h };
    const int cx = m + b + g;
    clearArea = { cx, 0, juce::jmax (0, w - cx), h };
}

void NoxMod_RndRstButton::resized()
{
    layout();
    randomButton.setBounds (randomArea);
    clearButton.setBounds (clearArea);
}

//==============================================================================
const juce::StringArray& NoxPallik_ControlPanel::speedNames()
{
    // The position in this list is what the settings tree stores as "spd", so reordering or
    // inserting entries would change the speed of saved presets. Index 9 is "1/4", the default.
    static const juce::StringArray names { "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8",  "1/4T", "1/8D",
                                           "1/4",  "1/2T",  "1/4D",  "1/2",  "1/1T", "1/2D",  "1/1",  "2/1T", "1/1D",
                                           "2/1",  "4/1T",  "2/1D",  "4/1",  "8/1",  "16/1",  "32/1" };
    return names;
}

NoxPallik_ControlPanel::NoxPallik_ControlPanel()
{
    // Read once and reused for the labels and buttons below, so that they blend into the fill that
    // paint draws. NoxMod_RndRstButton asks the colour set at each paint instead.
    backgroundColour = colourSet->getColour (0);

    struct SliderSetUp
    {
        juce::Slider& slider;
        const char* name;
        const char* id;
        const char* tip;
    };
    for (const auto& s : { SliderSetUp { startSlider, "Start ", "stepstart", "Start  :  sets the start position" },
                           SliderSetUp { sizeSlider, "Size ", "stepsize", "Size  :  sets the step size" },
                           SliderSetUp { swingSlider, "Swing", "swing", "Swing  :  sets the swing depth (-100 to +100 %)" } })
    {
        addAndMakeVisible (s.slider);
        s.slider.setName (s.name);
        // These ids hold until attachToParameters replaces them with the parameter ids.
        s.slider.setComponentID (s.id);
        s.slider.setTooltip (s.tip);
        s.slider.setLookAndFeel (&sliderLookHolder.get());
        s.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s.slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // JUCE measures these angles clockwise from the top: 234 to 486 degrees is a sweep of 252
        // degrees, 126 to either side of twelve o'clock. The last argument makes a drag stop at
        // the ends instead of wrapping round.
        s.slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
        s.slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        s.slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
        s.slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xffaaaaaa));
        s.slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd0d0d0));
    }
    // Restarts the page's timer at 60 ms when the start or size value changes; swing has no such
    // handler. The page is looked up on each call because this panel has no parent yet while it is
    // being constructed.
    auto restartFade = [this] {
        if (auto* page = findParentComponentOfClass<NoxMod2_PallikPanel>())
            page->startTimer (60);
    };
    startSlider.onValueChange = restartFade;
    sizeSlider.onValueChange = restartFade;

    addAndMakeVisible (speedMenu);
    speedMenu.setName ("Loop Speed");
    speedMenu.setTooltip ("Speed  :  sets the running speed of the step sequencer");
    speedMenu.setLookAndFeel (&menuLookHolder.get());
    speedMenu.setEditableText (false);
    speedMenu.setJustificationType (juce::Justification::centredLeft);
    speedMenu.setScrollWheelEnabled (true);
    speedMenu.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
    speedMenu.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    speedMenu.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff505050));
    // Item ids start at 1 because JUCE reserves 0 for "nothing selected", so id = index + 1. The
    // items must be in place before the ComboBoxAttachment is made, since it picks an item by its
    // position among them.
    speedMenu.addItemList (speedNames(), 1);

    addAndMakeVisible (modeSwitch);
    modeSwitch.setComponentID ("stepratemode");
    modeSwitch.setTooltip ("Step Rate Mode  :  mode1 = sync to master bpm,  mode2 = relative to the step sequencer speed");
    modeSwitch.setLookAndFeel (&modeLookHolder.get());
    modeSwitch.setClickingTogglesState (true);
    modeSwitch.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    modeSwitch.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff505050));
    modeSwitch.setColour (juce::TextButton::textColourOnId, backgroundColour);
    modeSwitch.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff505050));
    // JUCE also runs onClick when setToggleState changes the state with a notification, so a mode
    // restored from the settings tree reaches the rate row in the same way as a click.
    modeSwitch.onClick = [this] {
        if (auto* page = findParentComponentOfClass<NoxMod2_PallikPanel>())
            page->rateRow.setRateMode (modeSwitch.getToggleState() ? 1 : 0);
    };

    for (auto* arrow : { &leftArrow, &rightArrow })
    {
        addAndMakeVisible (arrow);
        arrow->setName ("Arrow Button");
        arrow->setTooltip ("Shift Arrow  :  shift step values left / right");
        arrow->setLookAndFeel (&arrowLookHolder.get());
        arrow->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        arrow->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffdddddd));
        arrow->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff080808));
        arrow->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffdddddd));
    }
    // Direction 0 is left and 1 is right.
    leftArrow.onClick = [this] { shiftSteps (0); };
    rightArrow.onClick = [this] { shiftSteps (1); };

    addAndMakeVisible (menuButton);
    menuButton.setName ("Menu Button");
    menuButton.setComponentID ("preset");
    menuButton.setTooltip ("Menu Button  :  opens preset menu");
    menuButton.setLookAndFeel (&menuButtonLookHolder.get());
    menuButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    menuButton.setColour (juce::TextButton::buttonColourId, backgroundColour);
    menuButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    menuButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff606060));
    menuButton.onClick = [this] {
        if (auto* page = findParentComponentOfClass<NoxMod2_PallikPanel>())
            page->showPresetMenu();
        // Reset by hand, as a popup can take the mouse away before the button sees it leave.
        menuButton.setState (juce::Button::buttonNormal);
    };

    auto setUpLabel = [this] (juce::Label& label, const juce::String& text, juce::Justification j) {
        addAndMakeVisible (label);
        label.setText (text, juce::dontSendNotification);
        label.setLookAndFeel (&labelLookHolder.get());
        label.setEditable (false, false, false);
        label.setJustificationType (j);
        label.setColour (juce::Label::backgroundColourId, backgroundColour);
        label.setColour (juce::Label::textColourId, juce::Colour (0xff909090));
    };
    setUpLabel (speedLabel, "Spd", juce::Justification::centred);
    setUpLabel (modeLabel, "Step Rate Mode", juce::Justification::centred);
    for (int i = 0; i < numTargets; ++i)
    {
        setUpLabel (targetLabels[(size_t) i], targetNames[i], juce::Justification::centredTop);
        auto& pair = randomPairs[(size_t) i];
        addAndMakeVisible (pair);
        pair.targetIndex = i;
        // i is captured by value because the handlers run long after the loop has ended. Mode 0
        // randomises the target's steps and mode 1 clears them.
        pair.randomButton.onClick = [this, i] { randomiseTarget (i, 0); };
        pair.clearButton.onClick = [this, i] { randomiseTarget (i, 1); };
    }

    initSettingsTree();
}

// The attachments go first, because their destructors unregister from the controls and so need
// them alive. The value handlers are cleared next, so that no late change reaches the page, and
// then the looks are released. The random/clear pairs release theirs in their own destructor.
NoxPallik_ControlPanel::~NoxPallik_ControlPanel()
{
    sliderAttachments.clear();
    speedAttachment.reset();
    modeAttachment.reset();
    startSlider.onValueChange = nullptr;
    sizeSlider.onValueChange = nullptr;
    for (auto* s : { &startSlider, &sizeSlider, &swingSlider })
        s->setLookAndFeel (nullptr);
    speedMenu.setLookAndFeel (nullptr);
    for (auto* b : { &modeSwitch, &leftArrow, &rightArrow, &menuButton })
        b->setLookAndFeel (nullptr);
    speedLabel.setLookAndFeel (nullptr);
    modeLabel.setLookAndFeel (nullptr);
    for (auto& l : targetLabels)
        l.setLookAndFeel (nullptr);
}

// Ties the controls to one unit's parameters and may be called again to move them to another set.
// Each attachment also sets its control to the parameter's present value.
void NoxPallik_ControlPanel::attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& startId,
                                                 const juce::String& sizeId, const juce::String& speedId,
                                                 const juce::String& rateModeId, const juce::String& swingId)
{
    using APVTS = juce::AudioProcessorValueTreeState;
    // Drops the earlier slider attachments first, so that no slider stays tied to two parameters.
    sliderAttachments.clear();
    sliderAttachments.add (new APVTS::SliderAttachment (state, startId, startSlider));
    sliderAttachments.add (new APVTS::SliderAttachment (state, sizeId, sizeSlider));
    speedAttachment = std::make_unique<APVTS::ComboBoxAttachment> (state, speedId, speedMenu);
    modeAttachment = std::make_unique<APVTS::ButtonAttachment> (state, rateModeId, modeSwitch);
    sliderAttachments.add (new APVTS::SliderAttachment (state, swingId, swingSlider));
    // Replaces the ids from the constructor, so code that finds a control by its id has to use the
    // parameter id from here on.
    startSlider.setComponentID (startId);
    sizeSlider.setComponentID (sizeId);
    speedMenu.setComponentID (speedId);
    modeSwitch.setComponentID (rateModeId);
    swingSlider.setComponentID (swingId);
}

void NoxPallik_ControlPanel::initSettingsTree()
{
    // A preset without a setting gets the parameter's own default.
    settingsTree = juce::ValueTree ("numbsliders");
    // An index into speedNames, here "1/4", not an item id of the menu.
    settingsTree.setProperty ("spd", 9, nullptr);
    settingsTree.setProperty ("start", 0, nullptr);
    settingsTree.setProperty ("size", 15, nullptr);
    settingsTree.setProperty ("stepratemode", 0, nullptr);
    settingsTree.setProperty ("swing", 0.5, nullptr);
}

void NoxPallik_ControlPanel::writeSettingsTree()
{
    // The tree is invalid after readSettingsTree was given an invalid one; a fresh one is then
    // made to hold the values.
    if (! settingsTree.isValid())
        initSettingsTree();
    if (! settingsTree.isValid())
        return;
    settingsTree.setProperty ("spd", speedMenu.getSelectedItemIndex(), nullptr);
    settingsTree.setProperty ("start", startSlider.getValue(), nullptr);
    settingsTree.setProperty ("size", sizeSlider.getValue(), nullptr);
    // Stored as a bool, while the initial tree holds the integer 0; the reader casts to bool and
    // takes both.
    settingsTree.setProperty ("stepratemode", modeSwitch.getToggleState(), nullptr);
    settingsTree.setProperty ("swing", swingSlider.getValue(), nullptr);
}

// Applies a preset's settings to the controls. An invalid tree leaves the controls as they are,
// and a missing property falls back to its default.
void NoxPallik_ControlPanel::readSettingsTree (const juce::ValueTree& tree)
{
    // A ValueTree is a handle to shared data, so this panel and the caller now hold the same tree,
    // and a later writeSettingsTree changes it for both. Pass a copy if the original has to stay
    // as it is.
    settingsTree = tree;
    if (! settingsTree.isValid())
        return;
    // Replaces NaN and infinity by the fallback, because converting them to int, as done for the
    // speed, is undefined.
    auto number = [&] (const char* key, double fallback) {
        const auto v = (double) settingsTree.getProperty (key, fallback);
        return std::isfinite (v) ? v : fallback;
    };
    // Keeps the index inside the 25 names: 30 becomes 24 and -1 becomes 0.
    const auto speed = juce::jlimit (0, speedNames().size() - 1, (int) number ("spd", 9.0));
    // The notifications here carry the values on to the attached parameters. JUCE delivers those
    // of the menu and the sliders asynchronously, so the parameters may follow only after this
    // method has returned.
    speedMenu.setSelectedItemIndex (speed, juce::sendNotification);
    startSlider.setValue (number ("start", 0.0), juce::sendNotification);
    // JUCE sliders start with a range of 0 to 10, which would cut a size of 15 down to 10 if the
    // panel were not attached yet.
    sizeSlider.setValue (number ("size", 15.0), juce::sendNotification);
    swingSlider.setValue (number ("swing", 0.5), juce::sendNotification);
    modeSwitch.setToggleState ((bool) settingsTree.getProperty ("stepratemode", false), juce::sendNotification);
}

void NoxPallik_ControlPanel::shiftSteps (int direction)
{
    auto* page = findParentComponentOfClass<NoxMod2_PallikPanel>();
    auto* processor = NoxEditorAccess::processorOf (*this);
    if (page == nullptr || processor == nullptr)
        return;
    // The steps are changed in the processor, for the unit the page shows; nothing is altered in
    // this panel.
    processor->shiftPallikSteps (page->unitIndex, direction);
}

void NoxPallik_ControlPanel::randomiseTarget (int target, int mode)
{
    auto* page = findParentComponentOfClass<NoxMod2_PallikPanel>();
    auto* processor = NoxEditorAccess::processorOf (*this);
    if (page == nullptr || processor == nullptr)
        return;
    processor->randomisePallikSteps (page->unitIndex, target, mode);
    // Both randomising and clearing the first target also call selectLock; the other targets leave
    // the wave selector alone.
    if (target == 0)
        page->waveSelector.selectLock();
}

void NoxPallik_ControlPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

// Only computes the rectangles, from left to right, each starting at the right edge of the one
// before. A changed width factor therefore moves everything after it.
void NoxPallik_ControlPanel::layout()
{
    const int W = getWidth(), H = getHeight();
    const auto w = (float) W, h = (float) H;
    // Keeps at least one pixel between neighbours however narrow the panel gets.
    auto gap = [w] (float f) { return juce::jmax (1, (int) (f * w)); };
    // Turns negative sizes into 0, so a very small panel gives empty areas instead of inverted
    // ones.
    auto row = [] (int left, int width, int top, int height) {
        return juce::Rectangle<int> (left, top, juce::jmax (0, width), juce::jmax (0, height));
    };

    // The controls sit in a band inset by e and v at the top and bottom. At H = 42: e = 2, v = 3,
    // inner = 37, so the band starts at 5 and is 31 high. When too little height is left, inner is
    // 0 and the height turns negative, which row makes 0.
    const int e = (int) juce::jmax (1.0f, 0.07f * h);
    const int v = juce::jmax (1, (int) (0.09f * h));
    const int inner = H - 2 * e < 2 ? 0 : H - 2 * e - 1;
    const int top = e + v;
    const int height = inner - 2 * v;

    // Takes its width from the panel's height, so the button does not stretch with the panel.
    menuButtonArea = row (gap (0.003f), H, top, height);
    speedLabelArea = row (menuButtonArea.getRight() + gap (0.01f), (int) (0.043f * w), top, height);
    speedMenuArea = row (speedLabelArea.getRight() + gap (0.01f), (int) (0.08f * w), top, height);
    const int s = (int) (0.09f * w);
    startArea = row (speedMenuArea.getRight() + gap (0.014f), s, top, height);
    sizeArea = row (startArea.getRight() + gap (0.011f), s, top, height);
    swingArea = row (sizeArea.getRight() + gap (0.01f), (int) (1.3f * (float) s), top, height);
    modeLabelArea = row (swingArea.getRight() + (int) (0.013f * w), (int) (0.11f * w), top, height);
    modeSwitchArea = row (modeLabelArea.getRight() + gap (0.01f), (int) (0.07f * w), top, height);

    const int B = modeSwitchArea.getRight() + gap (0.008f);
    const int P = (int) (0.2f * w);
    // Three columns of 31% each share the block P, and half of what they leave over goes in front
    // of the first. At w = 652: P = 130, R = 40 and columnGap = 5, so the columns start at B + 5,
    // B + 50 and B + 95.
    const int R = (int) (0.31f * (float) P);
    const int columnGap = gap (0.009f);
    // Divides the height between the target's label above and its buttons below. At H = 42: N =
    // 19, the label is 16 high, and the buttons start at 19 and are 22 high.
    const int N = H - (int) (0.55f * h);
    int x = B + (int) ((float) (P - 3 * R) / 2.0f);
    for (int k = 0; k < numTargets; ++k)
    {
        targetLabelAreas[(size_t) k] = row (x, R, 0, N - (int) (0.18f * (float) N));
        pairAreas[(size_t) k] = row (x, R, N, H - N - 1);
        x += R + columnGap;
    }

    // The arrows share what is left on the right, centred as a pair. With A = 110: aw = 47, ag = 6
    // and the slack of 10 is halved, so they start at A0 + 5 and A0 + 58. With no room left A is 0
    // and both get no width.
    const int A0 = B + P + gap (0.015f);
    const int A = juce::jmax (0, W - 1 - A0);
    const int aw = (int) (0.43f * (float) A);
    const int ag = juce::jmax (1, (int) (0.06f * (float) A));
    const int ax = A0 + (A - (2 * aw + ag)) / 2;
    leftArrowArea = row (ax, A > 0 ? aw : 0, 1, H - 2);
    rightArrowArea = row (ax + aw + ag, A > 0 ? aw : 0, 1, H - 2);
}

// Layout has to run first, as the bounds below are copied from the rectangles it computes.
void NoxPallik_ControlPanel::resized()
{
    layout();
    menuButton.setBounds (menuButtonArea);
    speedLabel.setBounds (speedLabelArea);
    speedMenu.setBounds (speedMenuArea);
    startSlider.setBounds (startArea);
    sizeSlider.setBounds (sizeArea);
    swingSlider.setBounds (swingArea);
    modeLabel.setBounds (modeLabelArea);
    modeSwitch.setBounds (modeSwitchArea);
    for (int k = 0; k < numTargets; ++k)
    {
        targetLabels[(size_t) k].setBounds (targetLabelAreas[(size_t) k]);
        randomPairs[(size_t) k].setBounds (pairAreas[(size_t) k]);
    }
    leftArrow.setBounds (leftArrowArea);
    rightArrow.setBounds (rightArrowArea);
}
