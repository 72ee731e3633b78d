/*
 * Offers thirteen waves as one radio group and writes the index of the picked one to two sliders
 * it does not own. The index is the position of the button's text in waveNames, so the order of
 * that list is the wave numbering. selectedWave is the shared state: setSelectedWave stores it
 * before clicking the button, and buttonClicked ignores a click on the stored wave, so
 * preselecting lights a button without writing to the targets.
 */
#include "gui/modulators/noxModulator_PopupWaveSelector.h"

#include "gui/modulators/NoxPallik_StepPanel.h"

noxModulator_PopupWaveSelector::noxModulator_PopupWaveSelector()
{
    for (int i = 0; i < numWaves; ++i)
    {
        auto* b = buttons.add (new juce::TextButton());
        addAndMakeVisible (b);
        b->setRadioGroupId (1000);
        b->setLookAndFeel (buttonLook);
        b->setClickingTogglesState (true);
        b->setButtonText (waveNames[i]);
        b->addListener (this);
        // The grid is two rows of six with the last button beside both, so 0 and 6 start a row and
        // join each other vertically, while 12 has only a left neighbour.
        if (i == 0)
            b->setConnectedEdges (juce::Button::ConnectedOnRight | juce::Button::ConnectedOnBottom);
        else if (i == 6)
            b->setConnectedEdges (juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop);
        else if (i == 12)
            b->setConnectedEdges (juce::Button::ConnectedOnLeft);
        else
            b->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }
    applyUnitColour();
}

noxModulator_PopupWaveSelector::~noxModulator_PopupWaveSelector()
{
    cancelPendingUpdate();
    for (auto* b : buttons)
    {
        b->removeListener (this);
        b->setLookAndFeel (nullptr);
    }
}

void noxModulator_PopupWaveSelector::applyUnitColour()
{
    for (auto* b : buttons)
    {
        b->setColour (juce::TextButton::buttonOnColourId, unitColour.brighter (0.15f));
        b->setColour (juce::TextButton::buttonColourId, colourSet->getColour (0));
        b->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
        b->setColour (juce::TextButton::textColourOffId, unitColour.brighter (0.3f).withAlpha ((juce::uint8) 0xbf));
    }
}

void noxModulator_PopupWaveSelector::setSelectedWave (int wave)
{
    selectedWave = juce::jlimit (0, numWaves - 1, wave);
    buttons[selectedWave]->triggerClick();
}

void noxModulator_PopupWaveSelector::setTargets (IndexSlider* valueBar, juce::Slider* waveHolder)
{
    // The targets are replaced as a pair; if either is null, the earlier pair stays.
    if (valueBar == nullptr || waveHolder == nullptr)
        return;
    targetStepSlider = valueBar;
    targetWaveSlider = waveHolder;
}

void noxModulator_PopupWaveSelector::buttonClicked (juce::Button* button)
{
    // Reports from a button that is off are dropped, such as the one the radio group has just
    // switched off.
    if (button == nullptr || ! button->getToggleState())
        return;
    const int i = waveNames.indexOf (button->getButtonText());
    if (i == selectedWave || i < 0)
        return;
    selectedWave = i;
    auto* bar = targetStepSlider.getComponent();
    auto* holder = targetWaveSlider.getComponent();
    if (bar == nullptr || holder == nullptr)
        return;
    bar->setTextValueSuffix (juce::String (i));
    bar->repaint();
    holder->setValue (i, juce::sendNotificationAsync);
}

void noxModulator_PopupWaveSelector::paint (juce::Graphics& g)
{
    g.fillAll (colourSet->getColour (0));
}

void noxModulator_PopupWaveSelector::layout()
{
    const int W = getWidth(), H = getHeight();
    innerArea = { 1, 1, juce::jmax (W - 2, 0), juce::jmax (H - 2, 0) };
    // The inner width is split into seven columns. A 142 x 42 component has an inner area of 140 x
    // 40, so c and r are both 20, and the last cell spans both rows at x 121 with height 40.
    const int c = juce::jmax ((int) ((float) innerArea.getWidth() * 0.142857149f), 0);
    const int r = juce::jmax ((int) ((float) innerArea.getHeight() * 0.5f), 0);
    for (int i = 0; i < 6; ++i)
    {
        cells[(size_t) i] = { 1 + i * c, 1, c, r };
        cells[(size_t) (6 + i)] = { 1 + i * c, 1 + r, c, r };
    }
    cells[12] = { 1 + 6 * c, 1, c, juce::jmax (0, innerArea.getBottom() - 1) };
}

void noxModulator_PopupWaveSelector::resized()
{
    layout();
    for (int i = 0; i < numWaves; ++i)
        buttons[i]->setBounds (cells[(size_t) i]);
}
