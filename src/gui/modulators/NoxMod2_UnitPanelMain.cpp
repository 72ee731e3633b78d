/*
 * Hosts the five engine pages of one modulator unit and keeps the shown tab and the unit's
 * active-engine parameter in step. A tab change goes through showEnginePanel into
 * activeEngineSlider, whose attachment writes the parameter. A parameter change comes back through
 * the same slider into selectTabFromActiveEngine. The circle ends because showEnginePanel writes
 * nothing when the slider already holds the index. The pages are members that the tabs merely
 * show, and the tab order, getEnginePage and the parameter's values share one numbering.
 */
#include "gui/modulators/NoxMod2_UnitPanelMain.h"

// Called by the tab bar for clicks and for changes made in code, including the first addTab in the
// constructor. Without a unit panel among its parents it does nothing.
void NoxMod2_UnitPanelMain::CustomTabbedComp::currentTabChanged (int newIndex, const juce::String&)
{
    if (auto* unit = findParentComponentOfClass<NoxMod2_UnitPanelMain>())
        unit->showEnginePanel (newIndex);
}

// The order of the body matters: tabs first, then the engine attachment, then the callback, then
// the stored tab. envelopeEditor refers into mpePanel, so mpePanel has to be declared, and thereby
// built, before it.
NoxMod2_UnitPanelMain::NoxMod2_UnitPanelMain (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree,
                                              int unit, juce::String pallikPresetFolder,
                                              juce::String envelopePresetFolder)
    : lfoPanel (unit),
      probLfoPanel (unit),
      pallikPanel (unit),
      mpePanel (unit, tree),
      sahPanel (unit),
      envelopeTree (tree),
      envelopeEditor (mpePanel.envelopeEditor)
{
    unitIndex = unit;
    addAndMakeVisible (framePath);
    framePath.toBack();
    framePath.setInterceptsMouseClicks (false, false);
    unitColour = colourSet->getUnitColour (unit);

    addAndMakeVisible (tabs);
    if (tabLook != nullptr)
    {
        tabs.setLookAndFeel (tabLook);
        // These colours are set on the shared look itself, so they hold for every tab component
        // that uses it.
        tabLook->setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xffdddddd));
        tabLook->setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xff5c5c5c));
    }
    tabs.setOutline (0);
    tabs.setColour (juce::TabbedComponent::outlineColourId, juce::Colour (0x00000000));

    const juce::Colour tabColour (0xff202020);
    // The false leaves ownership with this panel, as the pages are members. Adding the first tab
    // also selects it, which calls showEnginePanel (0) while the slider still stands at its start
    // value 0, so nothing is written.
    tabs.addTab ("LFO", tabColour, &lfoPanel, false);
    lfoPanel.attachToParameters (state, unit);
    tabs.addTab ("P-LFO", tabColour, &probLfoPanel, false);
    probLfoPanel.attachToParameters (state, unit);
    tabs.addTab ("S-LFO", tabColour, &pallikPanel, false);
    pallikPanel.attachToParameters (state, unit);
    pallikPanel.presetFolder = pallikPresetFolder;
    tabs.addTab ("CORVEL", tabColour, &mpePanel, false);
    mpePanel.attachToParameters (state, unit);
    mpePanel.presetFolder = envelopePresetFolder;
    tabs.addTab ("S&H", tabColour, &sahPanel, false);
    sahPanel.attachToParameters (state, unit);

    const juce::String stem = "mod" + juce::String (unit + 1);
    // Has to follow the addTab calls. With a stored engine of 3 already in the slider, the
    // automatic choice of tab 0 would write 0 over it.
    attachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, stem + "_activeeng",
                                                                               activeEngineSlider));
    // Set after the attachment, so the attachment's first update does not call it; the stored tab
    // is chosen at the end instead.
    activeEngineSlider.onValueChange = [this] { selectTabFromActiveEngine(); };

    unitLabel.setText ("MOD" + juce::String (unit + 1), juce::dontSendNotification);
    addAndMakeVisible (unitLabel);
    if (labelLook != nullptr)
        unitLabel.setLookAndFeel (labelLook);
    unitLabel.setEditable (false, false, false);
    unitLabel.setJustificationType (juce::Justification::centredRight);
    unitLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
    unitLabel.setColour (juce::Label::textColourId, unitColour.darker (0.2f));

    addAndMakeVisible (smoothKnob);
    if (knobLook != nullptr)
        smoothKnob.setLookAndFeel (knobLook);
    smoothKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    smoothKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // Runs from 234 to 486 degrees, a travel of 252 degrees centred on the top at 360; the true
    // stops the knob at its ends.
    smoothKnob.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
    smoothKnob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    smoothKnob.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff000000));
    smoothKnob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xffaaaaaa));
    smoothKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffc7c7c7));
    smoothKnob.setTooltip ("Smooth  :  sets the smoothness of the modulation signal");
    attachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, stem + "_smth", smoothKnob));

    // Brings the tabs to the stored engine. The limit keeps an index outside the pages away from
    // the tab bar, so a 7 would become 4.
    const int stored = juce::jlimit (0, numEngines - 1, (int) activeEngineSlider.getValue());
    if (stored != tabs.getCurrentTabIndex())
        tabs.setCurrentTabIndex (stored);
}

// The callback and the attachments go first, so taking the tabs down cannot change the parameter.
// The tabs are emptied while the pages still exist, because the pages are destroyed before the tab
// component. Clearing reports tab -1, which showEnginePanel turns away.
NoxMod2_UnitPanelMain::~NoxMod2_UnitPanelMain()
{
    activeEngineSlider.onValueChange = nullptr;
    attachments.clear();
    tabs.clearTabs();
    smoothKnob.setLookAndFeel (nullptr);
    unitLabel.setLookAndFeel (nullptr);
    tabs.setLookAndFeel (nullptr);
}

// Has to follow the order of the addTab calls; an index without a page gives null, which callers
// check or rule out beforehand.
juce::Component* NoxMod2_UnitPanelMain::getEnginePage (int index) noexcept
{
    switch (index)
    {
        case 0: return &lfoPanel;
        case 1: return &probLfoPanel;
        case 2: return &pallikPanel;
        case 3: return &mpePanel;
        case 4: return &sahPanel;
        default: return nullptr;
    }
}

// Shows one page, has its trace bind to the unit's values and stores the index. If tab 2 is
// clicked while the slider holds 0, the slider becomes 2; its later callback selects tab 2 again,
// which is no change.
void NoxMod2_UnitPanelMain::showEnginePanel (int index)
{
    // The tab bar reports -1 when no tab is selected, and that must neither hide the pages nor
    // reach the parameter.
    if (index < 0 || index >= numEngines)
        return;
    for (int i = 0; i < numEngines; ++i)
        getEnginePage (i)->setVisible (i == index);
    if (auto* page = dynamic_cast<NoxMod2_GuiBase*> (getEnginePage (index)))
        page->attachDisplayValues();
    // Without this test a change that came from the parameter would be written back to it. The
    // notice is asynchronous, so the tab change finishes before the listeners run.
    if (index != (int) activeEngineSlider.getValue())
        activeEngineSlider.setValue (index, juce::sendNotificationAsync);
}

void NoxMod2_UnitPanelMain::refreshEnginePanel()
{
    showEnginePanel (tabs.getCurrentTabIndex());
}

// With no tab selected the page is null, the cast gives null and nothing happens.
void NoxMod2_UnitPanelMain::attachDisplayValues()
{
    if (auto* page = dynamic_cast<NoxMod2_GuiBase*> (getEnginePage (tabs.getCurrentTabIndex())))
        page->attachDisplayValues();
}

void NoxMod2_UnitPanelMain::reloadEnvelopeEditor()
{
    mpePanel.reloadFromUnitTree();
}

void NoxMod2_UnitPanelMain::selectTabFromActiveEngine()
{
    const double v = activeEngineSlider.getValue();
    // Converting a value that is not finite to int is undefined, so it selects page 0. Others are
    // cut and limited: 3.6 gives 3 and 9 gives 4.
    const int index = std::isfinite (v) ? juce::jlimit (0, numEngines - 1, (int) v) : 0;
    tabs.setCurrentTabIndex (index);
}

void NoxMod2_UnitPanelMain::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff070707));
}

// At 610 by 310 the tab bar is 27 high. The label starts at x 564 and is 46 wide and 19 high; the
// knob is at x 450, y 6, 82 wide and 17 high, so both lie over the tab bar.
void NoxMod2_UnitPanelMain::layout()
{
    const int W = getWidth(), H = getHeight();
    const float w = (float) W;
    layoutArea = getLocalBounds();
    layoutAreaF = layoutArea.toFloat();

    const int T = (int) (0.09f * (float) H);
    if (T != tabs.getTabBarDepth())
        tabs.setTabBarDepth (T);
    const int lx = (int) (0.925f * w);
    labelArea = { lx, 0, juce::jmax (0, W - lx), juce::jmax (0, T - (int) (0.3f * (float) T)) };
    const int ky = (int) (0.2f * (float) T);
    knobArea = { (int) (0.739f * w), 1 + ky, juce::jmax (0, (int) (0.135f * w)), juce::jmax (0, T - 2 * ky) };
    // The inset of 2 pixels leaves the frame visible, as half of its 1.5 pixel stroke falls inside
    // the panel.
    tabArea = { 2, 2, juce::jmax (0, W - 4), juce::jmax (0, H - 4) };

    juce::Path rect;
    rect.addRectangle (0.0f, 0.0f, (float) W, (float) H);
    // The stroke is turned into a shape of its own, so the frame is drawn by the path's fill, at
    // about half opacity (128 of 255).
    juce::Path outline;
    juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (outline, rect);
    framePath.setPath (outline);
    framePath.setFill (unitColour.brighter (0.2f).withAlpha ((juce::uint8) 128));
}

void NoxMod2_UnitPanelMain::resized()
{
    layout();
    tabs.setBounds (tabArea);
    unitLabel.setBounds (labelArea);
    smoothKnob.setBounds (knobArea);
}
