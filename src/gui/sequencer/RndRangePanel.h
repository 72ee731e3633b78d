#pragma once

#include "gui/toolkit/NoxCLAF_NumberBoxes.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

class Noxdrav2AudioProcessor;

// A range knob of the randomise section; it behaves exactly like the
// framework's slider.
class PopupSlider : public juce::Slider
{
public:
    PopupSlider() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupSlider)
};

// What a randomise/clear click asks of the processor: randomise (mode 0) or
// clear (mode 1) one row of one block. Tests replace it to watch the calls.
using RandomiseCall = std::function<void (Noxdrav2AudioProcessor&, int block, int row, int mode)>;

// The "R" and "C" pair of one step row, acting on that row in all eight blocks.
class RCButton2 : public NoxDRAV2_GuiBase
{
public:
    explicit RCButton2 (int panelRowId);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    juce::SharedResourcePointer<NoxCLAF_RcButton> buttonLook;
    const int rowId;
    std::array<juce::TextButton, 2> buttons;
    std::array<juce::Rectangle<int>, 2> buttonRects;
    RandomiseCall randomise;

private:
    void click (int mode);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RCButton2)
};

// The "R" and "C" pair that acts on every row of every block.
class RCButton3 : public NoxDRAV2_GuiBase
{
public:
    RCButton3();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    juce::SharedResourcePointer<NoxCLAF_RcButton> buttonLook;
    std::array<juce::TextButton, 2> buttons;
    std::array<juce::Rectangle<int>, 2> buttonRects;
    RandomiseCall randomise;

private:
    void click (int mode);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RCButton3)
};

// The randomise section of the control strip: a randomise/clear pair per step
// row, one for all rows, and the six random ranges ("rndrange1".."rndrange6").
class RndRangePanel : public NoxDRAV2_GuiBase
{
public:
    RndRangePanel();

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    // Replaces the processor call of every randomise/clear pair.
    void setRandomiseCall (const RandomiseCall& call);

    juce::SharedResourcePointer<NoxCLAF_NumbBoxSlider> numberBoxLook;
    juce::Array<juce::Rectangle<int>> columnRects, rowButtonRects;
    juce::Rectangle<int> allRowsRect;
    std::array<PopupSlider, 6> rangeKnobs;
    juce::OwnedArray<RCButton2> rowButtons;
    RCButton3 allRowsButtons;

private:
    void storeRange (int k);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RndRangePanel)
};
