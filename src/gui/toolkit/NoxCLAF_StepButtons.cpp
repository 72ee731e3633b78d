/*
 * Paints the small toggle buttons of a step: on/off, tie and lock, in two styles. JUCE calls
 * drawButtonBackground first and drawButtonText second, so a caption or icon made in the second
 * call lies on top of the fill and the hover frame. Both read the toggle state and the colours
 * from the button itself and ignore the background colour JUCE passes in. Where the background
 * already shows the whole state, the text method is empty.
 */
#include "gui/toolkit/NoxCLAF_StepButtons.h"

using namespace NoxButtonRules;
using Icon = NoxIcons::Icon;
using juce::TextButton;

namespace
{
void frameFullArea (juce::Graphics& g, juce::Button& b, juce::Colour c)
{
    // This leaves the frame colour set on g, so a caller that draws more has to set its own colour
    // again.
    g.setColour (c);
    g.drawRect (fullArea (b).toFloat(), 1.0f);
}
} // namespace

//==============================================================================
void NoxCLAF_StepOnOffButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                    bool highlighted, bool)
{
    g.fillAll (b.findColour (TextButton::buttonColourId));
    // The on colour is laid over the off colour, so a translucent one blends with it. The hover
    // frame comes last, or this fill would cover it.
    if (b.getToggleState())
        g.fillAll (b.findColour (TextButton::buttonOnColourId));
    if (highlighted)
        frameFullArea (g, b, b.findColour (TextButton::buttonOnColourId).brighter (0.5f));
}

// The empty body keeps JUCE from drawing the button's text over the fill.
void NoxCLAF_StepOnOffButton::drawButtonText (juce::Graphics&, TextButton&, bool, bool) {}

//==============================================================================
void NoxCLAF_StepTieButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                  bool highlighted, bool)
{
    g.fillAll (b.findColour (TextButton::buttonColourId));
    const auto on = b.findColour (TextButton::buttonOnColourId);
    // The frame carries the state here: the plain on colour when on, a much darker one when off.
    // The hover frame is drawn along the same edge and so replaces it.
    frameFullArea (g, b, b.getToggleState() ? on : on.darker (0.7f));
    if (highlighted)
        frameFullArea (g, b, on.brighter (0.5f));
}

Content NoxCLAF_StepTieButton::contentFor (TextButton& b)
{
    // The caption nearly fills the button: a height of 25 gives a font height of 24.
    return Content::makeText (b.findColour (b.getToggleState() ? TextButton::textColourOnId : TextButton::textColourOffId),
                              b.getButtonText(), fontOfHeight ("SemiBold", 0.96f * (float) b.getHeight()), fullArea (b),
                              0.5f);
}

void NoxCLAF_StepTieButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    draw (g, contentFor (b));
}

//==============================================================================
void NoxCLAF_StepLockButton::drawLockBackground (juce::Graphics& g, juce::Button& b, bool highlighted)
{
    // The toggle state is left out on purpose of the fill; the icon from contentFor shows it by
    // its shape and its colour.
    g.fillAll (b.findColour (TextButton::buttonColourId));
    if (highlighted)
        frameFullArea (g, b, b.findColour (TextButton::buttonOnColourId).brighter (0.5f));
}

void NoxCLAF_StepLockButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                   bool highlighted, bool)
{
    drawLockBackground (g, b, highlighted);
}

Content NoxCLAF_StepLockButton::contentFor (TextButton& b)
{
    const bool on = b.getToggleState();
    return Content::makeIcon (b.findColour (on ? TextButton::textColourOnId : TextButton::textColourOffId),
                              on ? Icon::lockClosed : Icon::lockOpen, fullArea (b).toFloat());
}

void NoxCLAF_StepLockButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    draw (g, contentFor (b));
}

//==============================================================================
void NoxMod2_CLAF_StepOnOffButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                         bool highlighted, bool)
{
    g.fillAll (b.findColour (TextButton::buttonColourId));
    const auto on = b.findColour (TextButton::buttonOnColourId);
    // withAlpha replaces the colour's own alpha, so an off button still shows a faint shape at
    // 0.15. The square fill before it shows at the rounded corners.
    g.setColour (on.withAlpha (b.getToggleState() ? 1.0f : 0.15f));
    g.fillRoundedRectangle (fullArea (b).toFloat(), 3.0f);
    if (highlighted)
    {
        g.setColour (on.withAlpha (0.8f));
        g.drawRoundedRectangle (fullArea (b).toFloat(), 3.0f, 1.0f);
    }
}

void NoxMod2_CLAF_StepOnOffButton::drawButtonText (juce::Graphics&, TextButton&, bool, bool) {}

//==============================================================================
void NoxMod2_CLAF_StepLockButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                        bool highlighted, bool)
{
    g.fillAll (b.findColour (TextButton::buttonColourId));
    const auto on = b.findColour (TextButton::buttonOnColourId);
    const bool isOn = b.getToggleState();
    g.setColour (on.withAlpha (isOn ? 1.0f : 0.2f));
    // The lock is painted as part of the background, in the colour set just above: full strength
    // when closed, 0.2 when open. That is why drawButtonText has nothing left to do.
    fillFittedIcon (g, isOn ? Icon::keyholeLockClosed : Icon::keyholeLockOpen,
                    clampedArea (0.0f, 0.0f, (float) b.getWidth(), (float) b.getHeight()));
    if (highlighted)
    {
        g.setColour (on.withAlpha (0.8f));
        g.drawRoundedRectangle (fullArea (b).toFloat(), 3.0f, 1.0f);
    }
}

void NoxMod2_CLAF_StepLockButton::drawButtonText (juce::Graphics&, TextButton&, bool, bool) {}
