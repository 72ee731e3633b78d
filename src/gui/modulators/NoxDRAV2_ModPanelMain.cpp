/*
 * Builds and runs the modulator page: the matrix panel on the right, and on the left two tabs that
 * each stack two unit panels. A tab change arrives in currentTabChanged, which hands the index to
 * the processor and then has the page's showCurrentTab switch visibility, enablement and display
 * values. The constructor binds the four envelope records to their unit panels and picks the
 * opening tab from the saved state. Both layout methods only compute rectangles, and resized
 * applies them.
 */
#include "gui/modulators/NoxDRAV2_ModPanelMain.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "processor/PluginProcessor.h"

#include <cmath>

ModTabContentPanel::ModTabContentPanel (juce::AudioProcessorValueTreeState& state, juce::ValueTree& upper,
                                        juce::ValueTree& lower, int pairIndex, juce::String pallikPresetFolder,
                                        juce::String envelopePresetFolder)
{
    backgroundColour = palette->getColour (0);
    // Unit indexes count from 0, so pair 1 gets units 2 and 3. The OwnedArray owns the panels, and
    // their order, upper then lower, is what resized and the record binding rely on.
    auto* a = unitPanels.add (new NoxMod2_UnitPanelMain (state, upper, 2 * pairIndex, pallikPresetFolder,
                                                         envelopePresetFolder));
    addAndMakeVisible (a);
    auto* b = unitPanels.add (new NoxMod2_UnitPanelMain (state, lower, 2 * pairIndex + 1, pallikPresetFolder,
                                                         envelopePresetFolder));
    addAndMakeVisible (b);
}

ModTabContentPanel::~ModTabContentPanel() = default;

void ModTabContentPanel::attachDisplayValues()
{
    if (unitPanels.size() != 2)
        return;
    unitPanels[0]->attachDisplayValues();
    unitPanels[1]->attachDisplayValues();
}

void ModTabContentPanel::reloadEnvelopeEditors()
{
    for (auto* u : unitPanels)
        u->reloadEnvelopeEditor();
}

void ModTabContentPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void ModTabContentPanel::layout()
{
    const int W = getWidth(), H = getHeight();
    const int dx = (int) (0.02f * (float) W);
    const int h = juce::jmax (0, (int) (0.475f * (float) H));
    const int g = (int) (0.03f * (float) h);
    // The space left over is split evenly above and below. For 1010 x 610, h is 289 and the gap g
    // is 8, so y0 is (610 - 578 - 8) / 2 = 12; the upper unit covers 12 to 301 and the lower one
    // 309 to 598.
    const int y0 = (H - 2 * h - g) / 2;
    upperArea = { dx, y0, juce::jmax (0, W - 2 * dx), h };
    lowerArea = { dx, y0 + h + g, juce::jmax (0, W - 2 * dx), h };
}

void ModTabContentPanel::resized()
{
    layout();
    if (unitPanels.size() > 0)
        unitPanels[0]->setBounds (upperArea);
    if (unitPanels.size() > 1)
        unitPanels[1]->setBounds (lowerArea);
}

//==============================================================================
void NoxModCustomTabbedComp::currentTabChanged (int newIndex, const juce::String&)
{
    // Tabs being cleared (the page closing) select no tab; that is no choice to keep.
    if (newIndex < 0)
        return;
    // The choice is stored only when a processor can be reached from here; the page is switched in
    // either case.
    if (auto* p = NoxEditorAccess::processorOf (*this))
        p->setModTab (newIndex);
    if (auto* page = findParentComponentOfClass<NoxDRAV2_ModPanelMain>())
        page->showCurrentTab();
}

NoxDRAV2_ModPanelMain::NoxDRAV2_ModPanelMain (juce::AudioProcessorValueTreeState& state, MpeEnvParams& env1,
                                              MpeEnvParams& env2, MpeEnvParams& env3, MpeEnvParams& env4,
                                              juce::String stepLfoPresetFolder, juce::String envelopePresetFolder)
    : pallikPresetFolder (stepLfoPresetFolder), corvelPresetFolder (envelopePresetFolder)
{
    addAndMakeVisible (matrixPanel);
    matrixPanel.attachToParameters (state);

    addAndMakeVisible (tabs);
    if (tabLook != nullptr)
    {
        tabs.setLookAndFeel (tabLook);
        tabLook->setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xffdddddd));
        tabLook->setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xff5c5c5c));
        tabLook->setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colour (0xff202020));
    }
    tabs.setOutline (0);

    // The pages must exist before addTab below receives their pointers.
    tabPages[0] = std::make_unique<ModTabContentPanel> (state, env1.pointTree, env2.pointTree, 0, stepLfoPresetFolder,
                                                        envelopePresetFolder);
    tabPages[1] = std::make_unique<ModTabContentPanel> (state, env3.pointTree, env4.pointTree, 1, stepLfoPresetFolder,
                                                        envelopePresetFolder);
    // Each envelope page reads and writes its unit tree under its unit's lock.
    MpeEnvParams* records[] { &env1, &env2, &env3, &env4 };
    // u / 2 picks the page and u % 2 the panel on it: u = 2 gives the upper panel of the second
    // page, which gets env3.
    for (int u = 0; u < 4; ++u)
        if (auto* unitPanel = tabPages[(size_t) (u / 2)]->unitPanels[u % 2])
            unitPanel->mpePanel.bindUnitRecord (*records[u]);
    // The final false tells the strip not to delete the page, which stays owned by tabPages.
    tabs.addTab ("1&2", palette->getColour (0), tabPages[0].get(), false);
    tabs.addTab ("3&4", palette->getColour (0), tabPages[1].get(), false);

    // Read after both tabs were added, since an index can only be selected once its tab exists. A
    // missing property arrives as void and gives tab 0.
    const int stored = pairForStoredTab (state.state.getChildWithName ("uistate").getProperty ("modtab"));
    if (stored != tabs.getCurrentTabIndex())
        tabs.setCurrentTabIndex (stored);

    addAndMakeVisible (hintLabel);
    hintLabel.setText ("<<  you can change mod unit window (1&2 = mod unit 1 and 2,  3&4 = mod unit 3 and 4)",
                       juce::dontSendNotification);
    if (hintLook != nullptr)
        hintLabel.setLookAndFeel (hintLook);
    hintLabel.setJustificationType (juce::Justification::centredLeft);
    hintLabel.setEditable (false, false, false);
    hintLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xff181818));
    hintLabel.setColour (juce::Label::textColourId, juce::Colour (0xffaaaaaa));
}

NoxDRAV2_ModPanelMain::~NoxDRAV2_ModPanelMain()
{
    // JUCE components keep a plain pointer to their look-and-feel, so it is detached before the
    // members are destroyed.
    hintLabel.setLookAndFeel (nullptr);
    // The tab strip shows the content panels but does not own them.
    tabs.clearTabs();
    tabPages[1].reset();
    tabPages[0].reset();
    tabs.setLookAndFeel (nullptr);
}

int NoxDRAV2_ModPanelMain::pairForStoredTab (const juce::var& stored)
{
    if (stored.isVoid() || ! (stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool()
                              || stored.isString()))
        return 0;
    // Text is parsed as a number, and text that does not start with one counts as 0.
    const double v = stored.isString() ? stored.toString().getDoubleValue() : (double) stored;
    // This test comes before the cast because converting a NaN or a huge double to int is
    // undefined. The cast then drops fractions: 1 gives 1, 0.7 gives 0, and 2 is out of range and
    // gives 0.
    if (! std::isfinite (v) || v < 0.0 || v > 1.0)
        return 0;
    return (int) v;
}

void NoxDRAV2_ModPanelMain::showCurrentTab()
{
    // The index is -1 while no tab is selected; both pages are then hidden and nothing is
    // attached.
    const int a = tabs.getCurrentTabIndex();
    // The hidden pair is also disabled, so its live displays stop drawing.
    for (int i = 0; i < 2; ++i)
        if (tabPages[(size_t) i] != nullptr)
        {
            tabPages[(size_t) i]->setVisible (i == a);
            tabPages[(size_t) i]->setEnabled (i == a);
        }
    if (a >= 0 && a < 2 && tabPages[(size_t) a] != nullptr)
        tabPages[(size_t) a]->attachDisplayValues();
}

void NoxDRAV2_ModPanelMain::reloadEnvelopeEditors()
{
    // Covers the hidden page too, so its editors are already up to date when its tab is chosen.
    for (auto& page : tabPages)
        if (page != nullptr)
            page->reloadEnvelopeEditors();
}

void NoxDRAV2_ModPanelMain::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff131313));
}

void NoxDRAV2_ModPanelMain::layout()
{
    const int W = getWidth(), H = getHeight();
    const int T = (int) (0.05f * (float) H);
    // Changing the depth makes the tab component lay itself out again, so an unchanged value is
    // not set.
    if (T != tabs.getTabBarDepth())
        tabs.setTabBarDepth (T);
    const int m = juce::jmin (W, (int) (0.31f * (float) W));
    pageArea = getLocalBounds();
    matrixArea = { W - m, 0, m, H };
    // The hint ends one pixel short of the matrix. For 1010 x 610, m is 313, so the matrix starts
    // at 697, right is 696, x is 132, and the hint is 564 wide and 30 high.
    const int right = (W - m) - 1;
    const int x = juce::jmin ((int) (0.131f * (float) W), right);
    hintArea = { x, 0, juce::jmax (0, right - x), juce::jmax (0, T) };
}

void NoxDRAV2_ModPanelMain::resized()
{
    layout();
    // The tabs take the full height left of the matrix. The hint label has the height of the tab
    // bar and was added after the tabs, so it is drawn over the strip.
    tabs.setBounds (0, 0, pageArea.getWidth() - matrixArea.getWidth(), pageArea.getHeight());
    hintLabel.setBounds (hintArea);
    matrixPanel.setBounds (matrixArea);
}
