/*
 * Puts two pages in a tab component and lines up two labels, a preset bar and a toggle over the
 * tab row. A page change goes from the tab component's callback to the processor, then to
 * onMainTabChanged, which enables one page, disables the other and forces a fresh layout. On a
 * resize, layout first computes the rectangles from the panel's size, then the children are given
 * them. The constructor restores the page and the wheel setting from the "uistate" child of the
 * state tree.
 */
#include "gui/editor/NoxDRAV2_MainPanel.h"

#include "gui/editor/PluginEditor.h"
#include "gui/toolkit/NoxLayoutMath.h"
#include "processor/PluginProcessor.h"

namespace
{
using NoxLayout::truncMul;

// Shrinks a rectangle vertically by a factor of its height, top and bottom alike.
juce::Rectangle<int> shrinkVertically (juce::Rectangle<int> r, float factor)
{
    // For a positive factor t is zero or negative, so subtracting it moves the top down and adding
    // it twice cuts the height: with t = -10, a height of 100 becomes 80.
    const int t = truncMul (-factor, r.getHeight());
    return { r.getX(), r.getY() - t, r.getWidth(), juce::jmax (0, r.getHeight() + 2 * t) };
}

// The stretch from left to right with the row's y and height; if right lies before left, the width
// is 0 rather than negative.
juce::Rectangle<int> spanOnRow (int left, int right, juce::Rectangle<int> row)
{
    return { juce::jmin (left, right), row.getY(), juce::jmax (0, right - left), row.getHeight() };
}
} // namespace

void NoxCustomTabbedComp::currentTabChanged (int newIndex, const juce::String&)
{
    // The processor and the panel are looked up at the time of the change; if one is not found,
    // its step is left out.
    if (auto* p = NoxEditorAccess::processorOf (*this))
        p->setMainTab (newIndex);
    if (auto* panel = findParentComponentOfClass<NoxDRAV2_MainPanel>())
        panel->onMainTabChanged();
}

//==============================================================================
NoxDRAV2_MainPanel::NoxDRAV2_MainPanel (juce::AudioProcessorValueTreeState& state, MpeEnvParams& env1,
                                        MpeEnvParams& env2, MpeEnvParams& env3, MpeEnvParams& env4,
                                        juce::String stepLfoPresetFolder, juce::String envelopePresetFolder,
                                        juce::Value& transposerDisplay, juce::ValueTree midiMapState,
                                        juce::ValueTree midiBc, MidiRecData* recData)
    : seqPage (state, transposerDisplay, midiMapState, midiBc, recData),
      modPage (state, env1, env2, env3, env4, stepLfoPresetFolder, envelopePresetFolder)
{
    backgroundColour = palette->getColour (1);

    addAndMakeVisible (tabs);
    if (&tabs.getLookAndFeel() != &tabLook.get())
        tabs.setLookAndFeel (&tabLook.get());
    tabs.setOutline (0);
    // The look is a shared object, so these colours reach every component that uses it, not just
    // these tabs.
    tabLook->setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xffdddddd));
    tabLook->setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xff5c5c5c));
    tabLook->setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colour (0xff202020));

    seqPage.attachToParameters (state);

    // The panel owns both pages; the tab component only shows them.
    tabs.addTab ("SEQ", palette->getColour (0), &seqPage, false);
    tabs.addTab ("MOD", palette->getColour (0), &modPage, false);

    // Any stored page other than the modulator page shows the sequencer page,
    // so a damaged value never leaves the panel without a page.
    const auto ui = state.state.getChildWithName ("uistate");
    // A missing "uistate" or "maintab" reads as empty text and so as 0, which picks the first
    // page.
    auto uiTree = ui;
    const auto stored = uiTree.getPropertyAsValue ("maintab", nullptr);
    const int storedTab = stored.toString().getIntValue();
    // The first addTab has already selected page 0, so a stored 0 changes nothing here, while a
    // stored 1 runs currentTabChanged and with it onMainTabChanged.
    tabs.setCurrentTabIndex (storedTab == 1 ? 1 : 0, true);

    addAndMakeVisible (presetBar);

    addAndMakeVisible (wheelToggle);
    wheelToggle.setLookAndFeel (&toggleLook.get());
    wheelToggle.setButtonText ("Mouse Wheel > Slider Control");
    wheelToggle.setClickingTogglesState (true);
    wheelToggle.setColour (juce::TextButton::buttonOnColourId, palette->getColour (10));
    wheelToggle.setColour (juce::TextButton::buttonColourId, palette->getColour (1));
    wheelToggle.setColour (juce::TextButton::textColourOffId, palette->getColour (13));
    wheelToggle.setColour (juce::TextButton::textColourOnId, palette->getColour (1));
    wheelToggle.setTooltip ("Mouse Wheel for Step Sliders On/Off  :  if this is active, you can control step slider "
                            "value with mouse wheel");
    // The button has flipped itself by the time this runs, so getToggleState gives the new state.
    // Without a processor, neither the setting nor the step sliders change.
    wheelToggle.onClick = [this] {
        if (auto* p = NoxEditorAccess::processorOf (*this))
        {
            p->setWheelToSlider (wheelToggle.getToggleState());
            seqPage.blockRow.setWheelToSlider (wheelToggle.getToggleState());
        }
    };

    // A missing property gives 0.0 and so off. The toggle is set without a notification, which
    // keeps onClick from running, so the step sliders are told directly.
    const bool wheelOn = ui.getProperty ("mwtoslider").toString().getDoubleValue() > 0.0;
    wheelToggle.setToggleState (wheelOn, juce::dontSendNotification);
    seqPage.blockRow.setWheelToSlider (wheelOn);

    setupLogoLabel (logoLabel1, "NOX-DRAV2");
    setupLogoLabel (logoLabel2, "Noxwerk");
}

// The pages go before the tab component, which holds them by weak reference
// only, so it never reaches a page that is gone.
NoxDRAV2_MainPanel::~NoxDRAV2_MainPanel() = default;

void NoxDRAV2_MainPanel::setupLogoLabel (juce::Label& label, const juce::String& text)
{
    addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    label.setLookAndFeel (&logoLook.get());
    label.setEditable (false, false, false);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::backgroundColourId, palette->getColour (1));
    label.setColour (juce::Label::textColourId, juce::Colour (0xff585858));
}

void NoxDRAV2_MainPanel::onMainTabChanged()
{
    switch (tabs.getCurrentTabIndex())
    {
        case 0:
            seqPage.blockRow.bindPlayPosition();
            // The grid pointer can be null; then there is no play step to bind.
            if (auto* grid = seqPage.stripContainer.chainerEditor.grid)
                grid->bindPlayStep();
            seqPage.setEnabled (true);
            modPage.setEnabled (false);
            break;
        case 1:
            seqPage.setEnabled (false);
            modPage.setEnabled (true);
            // Every unit shows its engine page again, so its displays are bound
            // again; then only the pair the page's own tabs show is enabled.
            for (auto& content : modPage.tabPages)
                if (content != nullptr)
                    for (auto* unit : content->unitPanels)
                        unit->refreshEnginePanel();
            modPage.showCurrentTab();
            break;
        // With no current tab the index is -1: both pages keep their enabled state, but the layout
        // below still runs.
        default:
            break;
    }
    // Must be set before the call to resized, which reads and clears it.
    relayout = true;
    resized();
}

void NoxDRAV2_MainPanel::paint (juce::Graphics& g)
{
    if (! backgroundColour.isTransparent())
        g.fillAll (backgroundColour);
}

void NoxDRAV2_MainPanel::resized()
{
    layout();
    presetBar.setBounds (presetBarRect);
    wheelToggle.setBounds (wheelRect);
    if (relayout)
    {
        // Setting bounds of an unchanged size does not lay a component out again. Going through a
        // height one pixel less, such as 599 for 600, makes the setBounds below a real size
        // change, so the tab component places its page anew.
        relayout = false;
        tabs.setBounds (0, 0, getWidth(), juce::jmax (0, getHeight() - 1));
    }
    tabs.setBounds (layoutBounds);
    logoLabel1.setBounds (logo1Rect);
    logoLabel2.setBounds (logo2Rect);
}

void NoxDRAV2_MainPanel::layout()
{
    const int W = getWidth(), H = getHeight();
    layoutBounds = { 0, 0, W, H };
    layoutArea = layoutBounds.toFloat();

    auto* p = NoxEditorAccess::processorOf (*this);
    // Without a processor the narrow proportions apply.
    const bool wide = p != nullptr && p->resizeWidthMode;

    const int d = truncMul (wide ? 0.05f : 0.045f, H);
    if (d != tabs.getTabBarDepth())
        tabs.setTabBarDepth (d);
    tabs.setOutline (0);

    // The x here is provisional: a moves to the right of the preset bar once that is placed.
    juce::Rectangle<int> a (W - truncMul (0.15f, W) - 2, 0, juce::jmax (0, truncMul (0.15f, W)), juce::jmax (0, d));
    a = shrinkVertically (a, 0.28f);

    const juce::Rectangle<int> b (truncMul (wide ? 0.09f : 0.131f, W), 1, juce::jmax (0, truncMul (0.08f, W)),
                                  juce::jmax (0, d - 2));
    // Narrow example at W = 1000: b runs from about 131 to 211, the gap is about 11, and the
    // preset bar fills 222 to 733.
    const int dLeft = b.getRight() + juce::jmax (1, truncMul (wide ? 0.29f : 0.145f, b.getWidth()));
    const int dRight = truncMul (wide ? 0.72f : 0.733f, W);
    const auto dRect = shrinkVertically (spanOnRow (dLeft, dRight, b), 0.19f);

    // In the same example a is about 150 wide and its x becomes 733 + 15 = 748.
    a.setX (dRect.getRight() + juce::jmax (1, truncMul (0.1f, a.getWidth())));

    juce::Rectangle<int> c;
    if (! wide)
    {
        // Takes what is left between the toggle and the right margin, about 914 to 988 at W =
        // 1000.
        c = spanOnRow (a.getRight() + juce::jmax (2, truncMul (0.2f, b.getWidth())), W - truncMul (0.15f, b.getWidth()), b);
    }
    else
    {
        // Here the width is fixed at 0.9 of b's, and c is measured back from the right edge
        // instead.
        const int w = juce::jmax (0, truncMul (0.9f, b.getWidth()));
        c = { W - truncMul (0.1f, w) - w, b.getY(), w, b.getHeight() };
    }

    wheelRect = a;
    logo1Rect = b;
    presetBarRect = dRect;
    logo2Rect = shrinkVertically (c, 0.1f);
}
