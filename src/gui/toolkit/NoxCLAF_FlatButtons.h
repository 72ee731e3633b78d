#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxCLAF_ButtonRules.h"

// The preset bar's buttons: an outlined rounded frame filled while on or
// pressed, with a caption or, for "<", ">", "Undo", "Redo" and "Menu", an icon.
class NoxCLAF_PresetButton : public NoxCLAF_Base
{
public:
    NoxCLAF_PresetButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    static NoxButtonRules::Content contentFor (juce::TextButton&);
    static constexpr juce::uint32 frameColour = 0xff454545;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_PresetButton)
};

// The overwrite call-out's buttons: a flat fill that darkens under the mouse
// and an inset caption.
class NoxCLAF_FlatButton : public NoxCLAF_Base
{
public:
    NoxCLAF_FlatButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    static NoxButtonRules::Content contentFor (juce::TextButton&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_FlatButton)
};

// Toggle buttons drawn as a tick box and a caption.
class NoxCLAF_TickButton : public NoxCLAF_Base
{
public:
    NoxCLAF_TickButton() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static NoxButtonRules::Content captionFor (juce::ToggleButton&);
    // Where the tick box of a button of height h goes.
    static juce::Rectangle<float> tickBoxArea (int h);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_TickButton)
};

// Switches of the modulator engine editors: a filled rounded frame with a
// black outline; a caption or, for "Sync", "Phi", "Exp" and "Sat", an icon.
class NoxMod2_CLAF_FlatButton : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_FlatButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    static NoxButtonRules::Content contentFor (juce::TextButton&);
    // The face colour of the button in its current state.
    static juce::Colour faceColour (juce::Button&, bool down);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_FlatButton)
};

// Momentary buttons: transparent with a thin frame, filled while pressed; a
// caption or a small arrow for "<" and ">".
class NoxMod2_CLAF_FlatPushButton : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_FlatPushButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    static NoxButtonRules::Content contentFor (juce::TextButton&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_FlatPushButton)
};

// The envelope preset bar: a faint rounded outline, filled while on or
// pressed; a caption or a small arrow for "<" and ">".
class NoxMod2_CLAF_PresetButton : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_PresetButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    static NoxButtonRules::Content contentFor (juce::TextButton&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_PresetButton)
};

// The step-LFO preset menu button: a plain fill and the menu icon, whatever
// the button's text.
class NoxMod2_CLAF_MenuButton : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_MenuButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    static NoxButtonRules::Content contentFor (juce::TextButton&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_MenuButton)
};
