/*
 * Gives modulator panels their unit colour, slider setup and the lookup from a normalised value to
 * a rate name.
 */
#include "gui/modulators/NoxMod2_GuiBase.h"

#include <cmath>

NoxMod2_GuiBase::NoxMod2_GuiBase()
    : syncRateNames { { "16/1", "8/1",  "4/1",  "2/1D", "4/1T", "2/1",  "1/1D",  "2/1T", "1/1",
                        "1/2D", "1/1T", "1/2",  "1/4D", "1/2T", "1/4",  "1/8D",  "1/4T", "1/8",
                        "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64" } }
{
}

NoxMod2_GuiBase::~NoxMod2_GuiBase() = default;

void NoxMod2_GuiBase::setUnitColour (const juce::Colour& colour)
{
    // Stored before the hook runs, so an override can read the new colour.
    unitColour = colour;
    applyUnitColour();
}

void NoxMod2_GuiBase::setupChild (juce::Slider& slider, juce::LookAndFeel* look, juce::String name,
                                  juce::String tooltip)
{
    setupRotaryChild (*this, slider, look, name, tooltip);
}

int NoxMod2_GuiBase::syncRateIndex (double normalisedValue) noexcept
{
    if (! std::isfinite (normalisedValue))
        return 0;
    // The factor just below 27 keeps 1.0 on index 26, and 0.5 gives 13, "1/2T". The limit catches
    // values outside 0..1.
    return juce::jlimit (0, numSyncRates - 1, (int) (normalisedValue * 26.9999));
}

const juce::String& NoxMod2_GuiBase::getSyncRateName (double normalisedValue) const noexcept
{
    return syncRateNames[(size_t) syncRateIndex (normalisedValue)];
}
