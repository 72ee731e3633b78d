#pragma once

#include "gui/toolkit/NoxCLAF_ButtonRules.h"
#include "support/GuiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Painting single widgets in a given state for pixel checks and the gallery.
namespace nox::test
{
enum class ButtonState
{
    off,
    on,
    over,
    down,
    onOver,
    onDown,
    disabled,
    disabledOn
};

inline const char* nameOf (ButtonState s)
{
    switch (s)
    {
        case ButtonState::off: return "off";
        case ButtonState::on: return "on";
        case ButtonState::over: return "over";
        case ButtonState::down: return "down";
        case ButtonState::onOver: return "on+over";
        case ButtonState::onDown: return "on+down";
        case ButtonState::disabled: return "disabled";
        case ButtonState::disabledOn: return "disabled+on";
    }
    return "";
}

inline constexpr ButtonState allButtonStates[] = { ButtonState::off,    ButtonState::on,     ButtonState::over,
                                                    ButtonState::down,   ButtonState::onOver, ButtonState::onDown,
                                                    ButtonState::disabled, ButtonState::disabledOn };

// Puts a button into a state: toggle, enablement and the mouse state the
// framework passes to its look as highlighted and down.
inline void setButtonState (juce::Button& b, ButtonState s)
{
    const bool on = s == ButtonState::on || s == ButtonState::onOver || s == ButtonState::onDown
                    || s == ButtonState::disabledOn;
    const bool enabled = s != ButtonState::disabled && s != ButtonState::disabledOn;
    b.setToggleState (on, juce::dontSendNotification);
    b.setEnabled (enabled);
    if (s == ButtonState::over || s == ButtonState::onOver)
        b.setState (juce::Button::buttonOver);
    else if (s == ButtonState::down || s == ButtonState::onDown)
        b.setState (juce::Button::buttonDown);
    else
        b.setState (juce::Button::buttonNormal);
}

inline juce::Image paintButton (juce::Button& b, ButtonState s)
{
    setButtonState (b, s);
    return b.createComponentSnapshot (b.getLocalBounds(), true, 1.0f);
}

inline juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

// The colour of c drawn over an opaque background.
inline juce::Colour over (juce::Colour background, juce::Colour c)
{
    return background.overlaidWith (c);
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Where a point of an icon, given as fractions of its own box, lands in the
// button once the icon is fitted into its area.
inline juce::Point<int> iconPoint (const NoxButtonRules::Content& c, float fx, float fy)
{
    const auto& path = c.kind == NoxButtonRules::Content::Kind::icon ? NoxIcons::get (c.icon) : c.path;
    const auto b = path.getBounds();
    auto p = juce::Point<float> (b.getX() + fx * b.getWidth(), b.getY() + fy * b.getHeight());
    p = p.transformedBy (NoxButtonRules::fittedIconTransform (path, c.iconArea));
    return { (int) std::floor (p.x), (int) std::floor (p.y) };
}
} // namespace nox::test
