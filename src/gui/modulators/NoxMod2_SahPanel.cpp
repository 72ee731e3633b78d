/*
 * Builds, binds and lays out the sample-and-hold page of a modulator unit. The constructor sets up
 * the widgets with their looks and texts, attachToParameters then ties them to the unit's
 * parameters, and resized places them from the rectangles that layout computes. Captions, controls
 * and cells are matched purely by index, so the caption texts, the control list in resized and the
 * row table in layout have to stay in the same order. The sync buttons decide how the rate knobs
 * show their values, through updateSyncDisplay.
 */
#include "gui/modulators/NoxMod2_SahPanel.h"

// Leaves the page complete but unbound: the widgets show their start values until
// attachToParameters is called.
NoxMod2_SahPanel::NoxMod2_SahPanel (int unit)
{
    unitIndex = unit;
    backgroundColour = colourSet->getColour (0);
    unitColour = colourSet->getUnitColour (unit);
    const auto bg = colourSet->getColour (0);
    const auto text = colourSet->getColour (5);

    for (auto* k : { &sourcePhaseKnob, &sourceRateKnob, &samplingRateKnob })
        NoxMod2_PanelSetup::knob (*this, *k, knobLook, unitColour, bg);
    sourcePhaseKnob.setName ("Percent");
    sourceRateKnob.setName ("LFO Rate");
    samplingRateKnob.setName ("LFO Rate");

    const juce::String syncTip ("Sync  :  toggles the bpm sync state");
    NoxMod2_PanelSetup::toggle (*this, sourceSyncButton, switchLook, unitColour, "Sync", syncTip);
    NoxMod2_PanelSetup::toggle (*this, samplingSyncButton, switchLook, unitColour, "Sync", syncTip);
    // The suffix of a rate knob depends on its sync button, so a click has to refresh it; the knob
    // itself gets no notice of the button.
    sourceSyncButton.onClick = [this] { updateSyncDisplay (0); };
    samplingSyncButton.onClick = [this] { updateSyncDisplay (1); };

    addAndMakeVisible (waveSelector);
    if (menuLook != nullptr)
        waveSelector.setLookAndFeel (menuLook);
    waveSelector.setEditableText (false);
    waveSelector.setJustificationType (juce::Justification::centredLeft);
    waveSelector.setScrollWheelEnabled (true);
    waveSelector.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
    waveSelector.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    waveSelector.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff505050));
    // Item ids start at 1 because a ComboBox uses id 0 for no selection. The list has to be filled
    // before the attachment is made, since that spreads the parameter over the number of items.
    waveSelector.addItemList ({ "Sin", "Tri", "Up", "Down", "Curv1", "Curv2", "UpDown", "Noise" }, 1);

    // Adds the labels in the order of captionTexts, which is the index that resized uses for them.
    for (auto& t : captionTexts)
        NoxMod2_PanelSetup::caption (*this, *captions.add (new juce::Label()), captionLook, t, bg, text,
                                     juce::Justification::left);
    NoxMod2_PanelSetup::caption (*this, titleLabel, captionLook, "Sample & Hold", bg, text, juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xff474747));
    for (auto* s : { &sourceSection, &samplingSection })
    {
        NoxMod2_PanelSetup::caption (*this, *s, captionLook, s == &sourceSection ? "Source Signal" : "Sample & Hold", bg,
                                     text, juce::Justification::centred);
        // Comes after the caption set-up, so the section look is the one that stays on these two
        // labels.
        if (sectionLook != nullptr)
            s->setLookAndFeel (sectionLook);
    }

    addAndMakeVisible (display);
    display.setUnitColour (unitColour.brighter (0.1f));

    updateSyncDisplay (0);
    updateSyncDisplay (1);
}

// Drops the attachments first, so no parameter change reaches a widget that is being taken down.
// The looks are shared and may be deleted with their last holder, so each widget lets go of its
// look here.
NoxMod2_SahPanel::~NoxMod2_SahPanel()
{
    comboAttachments.clear();
    buttonAttachments.clear();
    sliderAttachments.clear();
    for (auto* k : { &sourcePhaseKnob, &sourceRateKnob, &samplingRateKnob })
        k->setLookAndFeel (nullptr);
    sourceSyncButton.setLookAndFeel (nullptr);
    samplingSyncButton.setLookAndFeel (nullptr);
    waveSelector.setLookAndFeel (nullptr);
    for (auto* c : captions)
        c->setLookAndFeel (nullptr);
    for (auto* l : { &titleLabel, &sourceSection, &samplingSection })
        l->setLookAndFeel (nullptr);
}

// Unit indices count from 0 but the parameter names from 1: unit 0 binds "mod1_sah_srcrate". Call
// it once, because the arrays are added to and not cleared, and a second call would bind every
// widget twice.
void NoxMod2_SahPanel::attachToParameters (juce::AudioProcessorValueTreeState& state, int unit)
{
    const juce::String stem = "mod" + juce::String (unit + 1);
    comboAttachments.add (new juce::AudioProcessorValueTreeState::ComboBoxAttachment (state, stem + "_sah_srcwave",
                                                                                      waveSelector));
    using SA = juce::AudioProcessorValueTreeState::SliderAttachment;
    sliderAttachments.add (new SA (state, stem + "_sah_srcph", sourcePhaseKnob));
    sliderAttachments.add (new SA (state, stem + "_sah_srcrate", sourceRateKnob));
    sliderAttachments.add (new SA (state, stem + "_sah_dstrate", samplingRateKnob));
    using BA = juce::AudioProcessorValueTreeState::ButtonAttachment;
    buttonAttachments.add (new BA (state, stem + "_sah_srcsync", sourceSyncButton));
    buttonAttachments.add (new BA (state, stem + "_sah_dstsync", samplingSyncButton));
    // The attachments have just put the stored sync states into the buttons, so the suffixes
    // chosen in the constructor may be out of date.
    updateSyncDisplay (0);
    updateSyncDisplay (1);
}

// Reads the button's present state, so it can be called at any time; a value of which other than 0
// or 1 changes nothing.
void NoxMod2_SahPanel::updateSyncDisplay (int which)
{
    if (which == 0)
        NoxMod2_PanelSetup::setRateSuffix (sourceRateKnob, sourceSyncButton.getToggleState());
    else if (which == 1)
        NoxMod2_PanelSetup::setRateSuffix (samplingRateKnob, samplingSyncButton.getToggleState());
}

void NoxMod2_SahPanel::paint (juce::Graphics& g)
{
    g.fillAll (colourSet->getColour (0));
}

// Passes the request on to the trace, which looks up its unit and binds again. The unit panel
// calls this when the page is shown.
void NoxMod2_SahPanel::attachDisplayValues()
{
    display.attachDisplayValues();
}

// Computes rectangles and moves no widget. At 610 by 410, m is 9 and the title row is x 10, y 21,
// 355 wide and 60 high, so it ends at 81. With k = 8 the display starts at x 18, y 81 + 32 = 113
// and is 339 wide and 382 - 113 = 269 high.
void NoxMod2_SahPanel::layout()
{
    const int W = getWidth(), H = getHeight();
    const float w = (float) W, h = (float) H;
    layoutArea = getLocalBounds();
    layoutAreaF = layoutArea.toFloat();

    const int m = juce::jmax (1, (int) (0.015f * w));
    const juce::Rectangle<int> row (m + 1, 1 + (int) (0.05f * h), juce::jmax (0, W - m - (int) (0.4f * w) - 2),
                                    juce::jmax (0, H - 2 - (int) (0.05f * h) - (int) (0.8f * h)));
    titleArea = row.reduced ((int) (0.05f * (float) row.getWidth()), (int) (0.05f * (float) row.getHeight()));

    const int k = juce::jmax (1, (int) (0.02f * h));
    const int top = row.getBottom() + juce::jmax (1, (int) (0.08f * h));
    // On a very small page top can lie below the lower limit, so the sizes are held at zero
    // instead of turning negative.
    displayArea = { row.getX() + k, top, juce::jmax (0, row.getWidth() - 2 * k), juce::jmax (0, (int) (0.933f * h) - top) };

    const auto g = NoxMod2_PanelSetup::controlGrid (W, H, displayArea.getRight());
    const int x0 = g.x0, y0 = g.y0, cw = g.columnWidth, cg = g.columnGap, rh = g.rowHeight, rg = g.rowGap;

    // The rows hang on one another from top to bottom, so a change of one height moves all that
    // follows. With y0 = 100, rh = 22 and rg = 6, the first heading takes 100 to 112, the rows
    // start at 116 and 144, the second heading takes 177 to 189 and the last row starts at 193.
    const int sectionH = (int) (0.56f * (float) rh);
    sourceSectionArea = { x0, y0, 2 * cw + cg, sectionH };
    const int row0 = sourceSectionArea.getBottom() + juce::jmax (1, (int) (0.2f * (float) rh));
    const int row1 = row0 + rh + juce::jmax (1, rg);
    samplingSectionArea = { x0, row1 + rh + juce::jmax (1, (int) (0.53f * (float) rh)), 2 * cw + cg, sectionH };
    const int row2 = samplingSectionArea.getBottom() + juce::jmax (1, (int) (0.2f * (float) rh));
    // One entry per cell, two cells to a row: cell 3 is in the right column at row1, the sync
    // switch of the source rate.
    const int rowY[] = { row0, row0, row1, row1, row2, row2 };
    for (int i = 0; i < 6; ++i)
    {
        const juce::Rectangle<int> cell (x0 + (i % 2) * (cw + cg), rowY[i], cw, rh);
        NoxMod2_PanelSetup::splitCell (cell, captionAreas[(size_t) i], controlAreas[(size_t) i]);
    }
    NoxMod2_PanelSetup::narrowSwitchCaption (captionAreas[1]);
}

void NoxMod2_SahPanel::resized()
{
    layout();
    titleLabel.setBounds (titleArea);
    display.setBounds (displayArea);
    sourceSection.setBounds (sourceSectionArea);
    samplingSection.setBounds (samplingSectionArea);
    // Same order as captionTexts, since caption i is placed in the cell of control i. A new
    // control needs a text, a rowY entry and larger area arrays too.
    juce::Component* controls[] = { &waveSelector, &sourcePhaseKnob, &sourceRateKnob,
                                    &sourceSyncButton, &samplingRateKnob, &samplingSyncButton };
    for (int i = 0; i < 6; ++i)
    {
        controls[i]->setBounds (controlAreas[(size_t) i]);
        captions[i]->setBounds (captionAreas[(size_t) i]);
    }
}
