#pragma once

#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The custom scale editor: twelve note switches laid out like one octave of a
// keyboard, the five black notes above the seven white ones.
class NoxScale_CustomScalePanel : public NoxDRAV2_GuiBase
{
public:
    NoxScale_CustomScalePanel();
    ~NoxScale_CustomScalePanel() override;

    // Key rectangles: white C, D, E, F, G, A, B, then black C#, D#, F#, G#, A#.
    static std::array<juce::Rectangle<int>, 12> computeLayout (int width, int height);

    void attachToParameters (juce::AudioProcessorValueTreeState& state);
    // The switch of note K = 1..12 in chromatic order (1 C, 2 C#, ... 12 B).
    juce::TextButton& switchForNote (int k);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    juce::SharedResourcePointer<NoxCLAF_CustomScaleButton> buttonLook;
    std::array<juce::TextButton, 7> whiteKeys;
    std::array<juce::TextButton, 5> blackKeys;
    juce::StringArray parameterIds;

private:
    std::array<juce::Rectangle<int>, 12> cells {};
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxScale_CustomScalePanel)
};
