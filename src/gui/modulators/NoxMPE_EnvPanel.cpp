/*
 * Places the point editor with a half-transparent bar above it and two help texts below, and keeps
 * the bar as long as the envelope's playing position. layout only computes rectangles from the
 * panel's size, and resized then hands them to the field and labels. The bar's rectangle is kept
 * for valueChanged, which builds the bar's path from it whenever the bound position value reports
 * a change. That binding is made by attachDisplayValues, which needs the panel to sit inside its
 * page and editor.
 */
#include "gui/modulators/NoxMPE_EnvPanel.h"

#include "gui/modulators/NoxMod2_MpePanel.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "processor/PluginProcessor.h"

NoxMPE_EnvPanel::NoxMPE_EnvPanel()
{
    positionBar.setFill (unitColour.withAlpha ((juce::uint8) 0x80));
    addAndMakeVisible (positionBar);
    addAndMakeVisible (field);

    for (size_t i = 0; i < helpLabels.size(); ++i)
    {
        auto& label = helpLabels[i];
        addAndMakeVisible (label);
        label.setText (helpTexts[i], juce::dontSendNotification);
        label.setEditable (false, false, false);
        label.setJustificationType (juce::Justification::centred);
        label.setLookAndFeel (&labelLook.get());
        label.setColour (juce::Label::backgroundColourId, backgroundColour);
        label.setColour (juce::Label::textColourId, labelTextColour());
    }

    // Listening from the start; binding to the unit's value keeps the listener.
    positionValue.addListener (this);

    // The processor and the page are found through the parent components, which do not exist yet
    // during construction, so the binding waits one second. The weak reference turns the call into
    // nothing if the panel is gone by then.
    juce::WeakReference<NoxMPE_EnvPanel> self (this);
    attachCall.callAfter (1000, [self] {
        if (auto* panel = self.get())
            panel->attachDisplayValues();
    });
}

NoxMPE_EnvPanel::~NoxMPE_EnvPanel()
{
    positionValue.removeListener (this);
    for (auto& label : helpLabels)
        label.setLookAndFeel (nullptr);
}

void NoxMPE_EnvPanel::layout()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    auto area = getLocalBounds().toFloat().reduced (0.051f * h);
    area.removeFromTop (std::min (std::max (0.025f * h, 1.0f), area.getHeight()));
    area.removeFromBottom (std::min (0.08f * h, area.getHeight()));
    fieldArea = { juce::roundToInt (area.getX()), juce::roundToInt (area.getY()), juce::roundToInt (area.getWidth()),
                  juce::roundToInt (area.getHeight()) };

    // Example for a panel of 600 x 400: the field is at (20, 30), 559 x 317, so its bottom is 347
    // and the labels run from 348 to 399. The first label is 190 wide and the second starts at 211
    // and ends at 558.
    const auto t = fieldArea.getBottom() + 1;
    const auto b = getHeight() - 1;
    const auto labelY = std::min (t, b);
    const auto labelH = std::max (b - t, 0);
    labelAreas[0] = { fieldArea.getX(), labelY, std::max ((int) (0.34f * (float) fieldArea.getWidth()), 0), labelH };
    const auto l = labelAreas[0].getRight() + 1;
    const auto r = (int) (0.93f * w);
    labelAreas[1] = { std::min (r, l), labelY, std::max (r - l, 0), labelH };

    // With the same 400 pixels of height the gap is 8, the band above the field is 14 high, and a
    // quarter (3) comes off its top and bottom, leaving a bar 8 high.
    const auto g = std::max ((int) (0.022f * h), 1);
    juce::Rectangle<int> band (fieldArea.getX(), g, fieldArea.getWidth(), std::max (fieldArea.getY() - g - g, 0));
    const auto q = band.getHeight() / 4;
    barArea = band.withTrimmedTop (q).withHeight (std::max (band.getHeight() - 2 * q, 0));
}

void NoxMPE_EnvPanel::resized()
{
    layout();
    field.setBounds (fieldArea);
    for (size_t i = 0; i < helpLabels.size(); ++i)
        helpLabels[i].setBounds (labelAreas[i]);
}

void NoxMPE_EnvPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxMPE_EnvPanel::setUnitColour (juce::Colour colour)
{
    unitColour = colour;
    applyUnitColour();
}

void NoxMPE_EnvPanel::applyUnitColour()
{
    field.setUnitColour (unitColour);
    for (auto& label : helpLabels)
        label.setColour (juce::Label::textColourId, labelTextColour());
    const juce::FillType fill (unitColour.withAlpha ((juce::uint8) 0x80));
    if (positionBar.getFill() != fill)
        positionBar.setFill (fill);
    positionBar.repaint();
}

void NoxMPE_EnvPanel::attachDisplayValues()
{
    auto* processor = NoxEditorAccess::processorOf (*this);
    auto* unit = findParentComponentOfClass<NoxMod2_MpePanel>();
    if (processor == nullptr || unit == nullptr)
        return;

    auto& values = processor->modDisplayValues;
    auto& unitValues = values[(size_t) juce::jlimit (0, (int) values.size() - 1, unit->unitIndex)];
    // referTo calls the listeners when the source changes, so the bar takes the unit's current
    // position at once.
    positionValue.referTo (unitValues.position.value);
    viewer.watch (&unitValues);
}

void NoxMPE_EnvPanel::valueChanged (juce::Value&)
{
    if (! isEnabled())
        return;
    // The position is a fraction of the bar's full width: 0.25 of 559 gives 139 pixels. Negative
    // values give an empty bar.
    const auto p = positionValue.toString().getDoubleValue();
    barPath.clear();
    barPath.addRectangle ((float) barArea.getX(), (float) barArea.getY(),
                          (float) std::max ((int) ((double) barArea.getWidth() * p), 0), (float) barArea.getHeight());
    positionBar.setPath (barPath);
    positionBar.repaint();
}
