#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxCLAF_ButtonRules.h"

// The per-step toggle rows. The look reads the toggle state and the highlight;
// a pressed step looks exactly like a highlighted one.

// Step on/off of a sequence block: a fill that switches to the on colour.
class NoxCLAF_StepOnOffButton : public NoxCLAF_Base
{
public:
    NoxCLAF_StepOnOffButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_StepOnOffButton)
};

// Step tie of a sequence block: a frame that dims when off, and the text.
class NoxCLAF_StepTieButton : public NoxCLAF_Base
{
public:
    NoxCLAF_StepTieButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;
    static NoxButtonRules::Content contentFor (juce::TextButton&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_StepTieButton)
};

// Step lock of a sequence block (and the settings locks): a closed padlock
// when on, an open one when off.
class NoxCLAF_StepLockButton : public NoxCLAF_Base
{
public:
    NoxCLAF_StepLockButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;
    static NoxButtonRules::Content contentFor (juce::TextButton&);

    // The drawing shared with the settings panels' lock buttons.
    static void drawLockBackground (juce::Graphics&, juce::Button&, bool highlighted);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_StepLockButton)
};

// Step on/off of a step-LFO unit: a rounded block, faint when off.
class NoxMod2_CLAF_StepOnOffButton : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_StepOnOffButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_StepOnOffButton)
};

// Step lock of a step-LFO unit: a padlock with a keyhole in the on colour,
// faint and open when off.
class NoxMod2_CLAF_StepLockButton : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_StepLockButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_StepLockButton)
};
