/*
 * Builds and lays out a bar of two arrows around a name button. The name button opens the menu
 * through the nearest enclosing handler, while the arrows carry component IDs that the page
 * listens for. The page also points nameValue at its preset name, and valueChanged then copies new
 * names to the button.
 */
#include "gui/modulators/NoxMPE_PresetPanel.h"

#include "gui/modulators/NoxMPE_PresetMenuHandler.h"

NoxMPE_PresetPanel::NoxMPE_PresetPanel()
{
    struct Spec
    {
        const char* text;
        const char* id;
        int edges;
        const char* tooltip;
    };
    const Spec specs[] {
        { "<", "<", juce::Button::ConnectedOnRight, "Arrow  :  loads the previous preset file" },
        { ">", ">", juce::Button::ConnectedOnLeft, "Arrow  :  loads the next preset file" },
        { "Preset", "preset", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
          "Menu  :  opens the preset menu" },
    };

    // The specs are matched to the buttons by index, so both need the same length and order;
    // onClick and layout rely on index 2 being the name button.
    for (size_t i = 0; i < presetButtons.size(); ++i)
    {
        auto& b = presetButtons[i];
        addAndMakeVisible (b);
        b.setName ("Preset Buttons");
        b.setLookAndFeel (&buttonLook.get());
        b.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff080808));
        b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffdddddd));
        b.setButtonText (specs[i].text);
        b.setComponentID (specs[i].id);
        b.setConnectedEdges (specs[i].edges);
        b.setTooltip (specs[i].tooltip);
    }

    // The handler is looked up at click time because the bar has no parent yet during
    // construction. Without such a parent the click does nothing.
    presetButtons[2].onClick = [this] {
        if (auto* handler = findParentComponentOfClass<NoxMPE_PresetMenuHandler>())
            handler->showPresetMenu (*this);
    };

    nameValue.addListener (this);
}

NoxMPE_PresetPanel::~NoxMPE_PresetPanel()
{
    nameValue.removeListener (this);
    for (auto& b : presetButtons)
        b.setLookAndFeel (nullptr);
}

void NoxMPE_PresetPanel::layout()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // At 210 by 45, f is 4, gx 6 and aw 25, so the arrows cover 6 to 31 and 179 to 204 and the
    // name gets the 148 pixels between. The minimum of 1 keeps a margin in tiny bars.
    const auto f = std::max ((int) (0.1 * h), 1);
    const auto bh = std::max (h - 2 * f, 0);
    const auto gx = std::max ((int) (0.03 * w), 1);
    const auto aw = std::max ((int) (0.12 * w), 0);

    buttonAreas[0] = { gx, f, aw, bh };
    buttonAreas[1] = { w - gx - aw, f, aw, bh };
    const auto left = buttonAreas[0].getRight();
    const auto right = buttonAreas[1].getX();
    buttonAreas[2] = { std::min (right, left), f, std::max (right - left, 0), bh };
}

void NoxMPE_PresetPanel::resized()
{
    layout();
    for (size_t i = 0; i < presetButtons.size(); ++i)
        presetButtons[i].setBounds (buttonAreas[i]);
}

void NoxMPE_PresetPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxMPE_PresetPanel::valueChanged (juce::Value&)
{
    const auto name = nameValue.toString();
    // An empty name leaves the last text standing, at first "Preset", so the button does not go
    // blank.
    if (name.isNotEmpty())
        presetButtons[2].setButtonText (name);
}
