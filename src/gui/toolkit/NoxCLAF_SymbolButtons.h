#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxCLAF_ButtonRules.h"

// Symbol and selector buttons of the sequencer page and the editor shell.

#define NOX_SYMBOL_BUTTON_LOOK(ClassName)                                                                    \
    class ClassName : public NoxCLAF_Base                                                                    \
    {                                                                                                        \
    public:                                                                                                  \
        ClassName() = default;                                                                               \
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,   \
                                   bool down) override;                                                      \
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;                       \
        static NoxButtonRules::Content contentFor (juce::TextButton&);                                       \
                                                                                                             \
    private:                                                                                                 \
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClassName)                                             \
    };

// Outlined rounded frame filled while on or pressed; a caption, or a bold
// arrow for "<" and ">".
NOX_SYMBOL_BUTTON_LOOK (NoxCLAF_SeqDirButton)
// Outlined rounded frame filled only while on; every text as a caption.
NOX_SYMBOL_BUTTON_LOOK (NoxCLAF_SeqDirButton2)
// Outlined rounded frame filled while on or pressed; a caption.
NOX_SYMBOL_BUTTON_LOOK (NoxCLAF_MidiMapButton)
// Outlined frame that inverts while pressed; a caption.
NOX_SYMBOL_BUTTON_LOOK (NoxCLAF_RcButton)
// Outlined frame that inverts while pressed; skip to start for the text "0",
// skip to end otherwise.
NOX_SYMBOL_BUTTON_LOOK (NoxCLAF_PageButton)
// The power symbol, with a thin frame under the mouse.
NOX_SYMBOL_BUTTON_LOOK (NoxCLAF_PowerButton)
// The modulator pages' power switch, drawn as NoxCLAF_PowerButton.
NOX_SYMBOL_BUTTON_LOOK (NoxMod2_CLAF_PowerButton)
// The settings locks, drawn as the step lock: closed padlock when on.
NOX_SYMBOL_BUTTON_LOOK (NoxCLAF_LockButton)
// The recorder's record dot in a thin rounded frame: a ring when off, a solid
// dot when on. No text.
NOX_SYMBOL_BUTTON_LOOK (NoxCLAF_RecButton)
// Custom-scale note keys: a dark rim of the on colour around an inner block
// that lights up when on. No text.
NOX_SYMBOL_BUTTON_LOOK (NoxCLAF_CustomScaleButton)

#undef NOX_SYMBOL_BUTTON_LOOK

namespace NoxSymbolButtons
{
// The record dot's circle for a button of size w x h.
juce::Rectangle<float> recordDotArea (int w, int h);
} // namespace NoxSymbolButtons
