#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxMod2_WaveIconSource.h"

#include <array>

// The editor's label looks. Each draws the whole label itself (no border, no
// edit state, the label's own font ignored) from the label's background and
// text colours; the typeface and size are decided here, in proportion to the
// label's height. Each class is shared once per process through
// juce::SharedResourcePointer.

#define NOX_DECLARE_TEXT_LABEL_LOOK(ClassName)                                                      \
    class ClassName : public NoxCLAF_Base                                                           \
    {                                                                                               \
    public:                                                                                         \
        ClassName() = default;                                                                      \
        void drawLabel (juce::Graphics&, juce::Label&) override;                                    \
                                                                                                    \
    private:                                                                                        \
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClassName)                                    \
    };

// Section captions: SemiBold at 0.99 of the height, the label's justification.
NOX_DECLARE_TEXT_LABEL_LOOK (NoxCLAF_SectionLabel)
// Step numbers of a block: SemiBold at 1.2 of the height, centred.
NOX_DECLARE_TEXT_LABEL_LOOK (NoxCLAF_StepPosLabel)
// The main panel's product and maker names: SemiBold at 0.75 of the height.
NOX_DECLARE_TEXT_LABEL_LOOK (NoxCLAF_LogoLabel)
// Captions whose typeface and size the label's "fontface" and "fontsize"
// properties choose (Medium at 0.8 of the height when absent).
NOX_DECLARE_TEXT_LABEL_LOOK (NoxCLAF_SecLabel4)
// The transposer's scale: "-12", "0" and "+12", whatever the label's text.
NOX_DECLARE_TEXT_LABEL_LOOK (NoxCLAF_TpDispLabel)
// Per-step value read-outs: SemiBold at 1.1 of the height, centred, clipped.
NOX_DECLARE_TEXT_LABEL_LOOK (NoxCLAF_ValDispLabel)
// The boxed block number: Bold inside a rounded outline.
NOX_DECLARE_TEXT_LABEL_LOOK (NoxCLAF_NumbLabel)
// Modulator section titles: SemiBold at 0.7 of the height inside a frame.
NOX_DECLARE_TEXT_LABEL_LOOK (NoxMod2_CLAF_SectionLabel)
// Modulator parameter captions: SemiBold at 1.05 of the height.
NOX_DECLARE_TEXT_LABEL_LOOK (NoxMod2_CLAF_ParamLabel)
// Modulator help texts: SemiBold at 0.55 of the height.
NOX_DECLARE_TEXT_LABEL_LOOK (NoxMod2_CLAF_DescriptLabel)
// A modulator unit's title: a tab in the text colour, bottom-left corner
// rounded, with the title in black Bold.
NOX_DECLARE_TEXT_LABEL_LOOK (NoxMod2_CLAF_UnitLabel)

#undef NOX_DECLARE_TEXT_LABEL_LOOK

// The titles of the step rows: one of six word outlines, chosen by the label's
// "index" property (clamped to 0..5), never the label's own text. The words are
// laid out once, so a paint is a copy, a transform and a fill.
class NoxCLAF_TargetParamLabel : public NoxCLAF_Base
{
public:
    NoxCLAF_TargetParamLabel();
    ~NoxCLAF_TargetParamLabel() override = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    static constexpr int numWords = 6;
    static const char* getWord (int index) noexcept;
    // The word a label shows: its "index" property read as an integer and
    // clamped to 0..5 (0 when absent).
    static int wordIndexFor (const juce::Label&);

    const std::array<juce::Path, numWords> wordOutlines;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_TargetParamLabel)
};

// The probability LFO's per-wave labels: the LFO waveform icon named by the
// label's text ("Sin" for any other text) in a dark frame.
class NoxMod2_CLAF_WaveformLabel : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_WaveformLabel();
    ~NoxMod2_CLAF_WaveformLabel() override = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    static const juce::StringArray& getWaveNames();
    // The LFO icon a text names: its position among the eight names, else 0.
    static int iconIndexFor (const juce::String& text);

    static constexpr juce::uint32 frameColour = 0xff3c3c3c;

    NoxMod2_WaveIconSource iconSet;
    float strokeWidth = 1.0f;
    const juce::StringArray waveNames;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_WaveformLabel)
};
