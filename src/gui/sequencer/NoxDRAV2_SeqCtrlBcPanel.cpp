/*
 * Splits its area into an upper control strip and a lower chainer editor and draws a dashed line
 * along the boundary. resized() runs layout() first, which stores the two rectangles and rebuilds
 * the dash path, and then places the children from them.
 */
#include "gui/sequencer/NoxDRAV2_SeqCtrlBcPanel.h"

#include "gui/sequencer/SeqStepCells.h"

NoxDRAV2_SeqCtrlBcPanel::NoxDRAV2_SeqCtrlBcPanel (juce::AudioProcessorValueTreeState&, juce::Value& transposerDisplay,
                                                  juce::ValueTree midiMapState, juce::ValueTree midiBc,
                                                  MidiRecData* recData)
    : controlStrip (transposerDisplay, midiMapState, recData), chainerEditor (midiMapState, midiBc)
{
    backgroundColour = palette->getColour (9);
    separator.setFill (juce::Colour (0xff707070));
    addAndMakeVisible (separator);
    addAndMakeVisible (controlStrip);
    addAndMakeVisible (chainerEditor);
    separator.toBack();
}

NoxDRAV2_SeqCtrlBcPanel::Layout NoxDRAV2_SeqCtrlBcPanel::computeLayout (int W, int H)
{
    // The lower part gets 43% of the height and the upper part the rest, so the two always meet:
    // for H = 1000 they are 430 and 570.
    const int f = juce::jmin (H, SeqStepCells::truncMul (0.43f, H));
    return { { 0, 0, W, SeqStepCells::nonNegative (H - f) }, { 0, H - f, W, SeqStepCells::nonNegative (f) } };
}

void NoxDRAV2_SeqCtrlBcPanel::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void NoxDRAV2_SeqCtrlBcPanel::resized()
{
    layout();
    const auto up = cells.upper;
    controlStrip.setBounds (up.withHeight (up.getHeight() - SeqStepCells::truncMul (0.01f, up.getHeight())));
    const auto low = cells.lower;
    // One pixel is left free at the top because the separator lies behind both panels and would
    // otherwise be covered.
    chainerEditor.setBounds (low.withTrimmedTop (juce::jmin (1, low.getHeight())));
}

void NoxDRAV2_SeqCtrlBcPanel::layout()
{
    cells = computeLayout (getWidth(), getHeight());
    const auto low = cells.lower.toFloat();
    separatorSource.clear();
    separatorSource.startNewSubPath (low.getX(), low.getY());
    separatorSource.lineTo (low.getRight(), low.getY());
    // The one-pixel minimum keeps the dash length above zero while the panel has no width.
    const float dash = juce::jmax (1.0f, 0.04f * (float) getWidth());
    const float lengths[] = { dash, dash };
    separatorDashes.clear();
    juce::PathStrokeType (1.0f).createDashedStroke (separatorDashes, separatorSource, lengths, 2);
    separator.setPath (separatorDashes);
    layoutBounds = getLocalBounds();
}
