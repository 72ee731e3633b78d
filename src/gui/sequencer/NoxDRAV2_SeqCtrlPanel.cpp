/*
 * Builds the settings strip: a title row above five framed sections, the last of which is shared
 * by the randomise and the recorder panel. The "Rec Panel" toggle decides which of the two is
 * visible and stores the choice in the processor, from where a delayed call restores it after the
 * strip is built again. attachToParameters() binds the sections to the parameter state. layout()
 * computes the rectangles and the frame path, and resized() applies them.
 */
#include "gui/sequencer/NoxDRAV2_SeqCtrlPanel.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/NoxLayoutMath.h"
#include "processor/PluginProcessor.h"

namespace
{
using NoxLayout::truncMul;

void setUpTitleButton (juce::TextButton& b)
{
    b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffcccccc));
    b.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff303030));
    b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));
    b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa9a9a9));
}
} // namespace

NoxDRAV2_SeqCtrlPanel::NoxDRAV2_SeqCtrlPanel (juce::Value&, juce::ValueTree midiMapState, MidiRecData* recData)
    : transposer (midiMapState), trigPanel (midiMapState), recorderPanel (recData)
{
    backgroundColour = palette->getColour (9);
    addAndMakeVisible (sectionFrames);
    sectionFrames.toBack();

    addAndMakeVisible (titleCaption);
    titleCaption.setText ("SETTING", juce::dontSendNotification);
    titleCaption.setLookAndFeel (&sectionLabelLook.get());
    titleCaption.setEditable (false, false, false);
    titleCaption.setJustificationType (juce::Justification::centred);
    titleCaption.setColour (juce::Label::backgroundColourId, juce::Colour (0xff303030));
    titleCaption.setColour (juce::Label::textColourId, juce::Colour (0xffbbbbbb));

    addAndMakeVisible (mapButton);
    mapButton.setLookAndFeel (&mapButtonLook.get());
    setUpTitleButton (mapButton);
    mapButton.setButtonText ("Midi Input Map");
    mapButton.setTooltip ("Midi Input Map: Opens the midi input mapping panel");
    mapButton.onClick = [this] {
        if (auto* editor = NoxEditorAccess::of (*this))
            editor->showMidiMapWindow();
    };

    addAndMakeVisible (recorderToggle);
    recorderToggle.setLookAndFeel (&mapButtonLook.get());
    setUpTitleButton (recorderToggle);
    recorderToggle.setButtonText ("Rec Panel");
    recorderToggle.setClickingTogglesState (true);
    recorderToggle.onClick = [this] { switchLastSection(); };

    for (juce::Component* c : std::initializer_list<juce::Component*> { &scalePanel, &octSwingPanel, &transposer,
                                                                        &trigPanel, &rangePanel, &recorderPanel })
        addAndMakeVisible (c);
    // The recorder panel has the same bounds as rangePanel, so exactly one of them may be visible;
    // the strip starts with rangePanel.
    recorderPanel.setVisible (false);

    // The strip has no parent during construction, so the processor is looked up later. The
    // SafePointer becomes null if the strip is deleted before the call runs.
    restoreCall.callAfter (restoreDelayMs, [safe = juce::Component::SafePointer<NoxDRAV2_SeqCtrlPanel> (this)] {
        if (safe != nullptr)
            safe->restoreLastSection();
    });
}

NoxDRAV2_SeqCtrlPanel::~NoxDRAV2_SeqCtrlPanel()
{
    // The attachment refers to a knob inside recorderPanel and must go before that knob does.
    recordLengthAttachment.reset();
}

// The cast drops any fraction: 4.0 gives "4 Bar" and 0.5 gives "0 Bar", since only exactly 0 gives
// the dashes.
juce::String NoxDRAV2_SeqCtrlPanel::recordLengthText (double value)
{
    return value == 0.0 ? juce::String ("----") : juce::String ((int) value) + " Bar";
}

void NoxDRAV2_SeqCtrlPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    scalePanel.attachToParameters (state);
    octSwingPanel.attachToParameters (state);
    transposer.attachToParameters (state);
    trigPanel.attachToParameters (state);
    rangePanel.attachToParameters (state);

    if (state.getParameter ("record_leng") != nullptr)
    {
        // Released first because the assignment alone would build the new attachment while the old
        // one was still listening to the same knob.
        recordLengthAttachment.reset();
        recordLengthAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            state, "record_leng", recorderPanel.recordLengthKnob);
    }
    // Installed after the attachment, which sets a text function of its own.
    recorderPanel.recordLengthKnob.textFromValueFunction = [] (double v) { return recordLengthText (v); };
}

// Runs after the button has flipped its own state, so the toggle state read here is already the
// new one.
void NoxDRAV2_SeqCtrlPanel::switchLastSection()
{
    const bool on = recorderToggle.getToggleState();
    recorderPanel.setVisible (on);
    rangePanel.setVisible (! on);
    if (auto* p = NoxEditorAccess::processorOf (*this))
        p->recorderPanelShown = on;
}

void NoxDRAV2_SeqCtrlPanel::restoreLastSection()
{
    auto* p = NoxEditorAccess::processorOf (*this);
    // Without a processor the strip keeps the state the constructor gave it, with the randomise
    // section showing.
    if (p == nullptr)
        return;
    const bool shown = p->recorderPanelShown;
    recorderToggle.setVisible (true);
    // The toggle is clicked on only when it is off: a user who turned it on
    // within the first second would otherwise see it switched off again.
    if (shown && ! recorderToggle.getToggleState())
        recorderToggle.triggerClick();
    // triggerClick() acts asynchronously, so the visibility is set here at once; the later click
    // runs switchLastSection() and arrives at the same result.
    recorderPanel.setVisible (shown);
    rangePanel.setVisible (! shown);
}

void NoxDRAV2_SeqCtrlPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxDRAV2_SeqCtrlPanel::resized()
{
    layout();
    titleCaption.setBounds (titleRect);
    mapButton.setBounds (mapButtonRect);
    recorderToggle.setBounds (recToggleRect);

    juce::Component* sections[] = { &scalePanel, &octSwingPanel, &transposer, &trigPanel, &rangePanel, &recorderPanel };
    for (int i = 0; i < 6; ++i)
    {
        // Sections 4 and 5, the randomise and recorder panels, both take rectangle 4. The
        // one-pixel inset keeps the frame line, which is drawn behind the sections, in view.
        const auto r = sectionRects[juce::jmin (i, 4)];
        sections[i]->setBounds (r.getX() + 1, r.getY() + 1, juce::jmax (0, r.getWidth() - 2),
                                juce::jmax (0, r.getHeight() - 2));
    }
}

void NoxDRAV2_SeqCtrlPanel::layout()
{
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    const int W = getWidth(), H = getHeight();

    titleRect = { truncMul (0.025f, W), truncMul (0.018f, H), juce::jmax (0, W - 2 * truncMul (0.36f, W)),
                  juce::jmax (0, truncMul (0.043f, H)) };
    const int b = juce::jmax (0, truncMul (0.34f, W));
    mapButtonRect = { W - truncMul (1.15f, b), titleRect.getY(), b, titleRect.getHeight() };
    recToggleRect = { titleRect.getRight() + 2, titleRect.getY(), juce::jmax (0, truncMul (0.8f, b)),
                      titleRect.getHeight() };

    // m is negative, so -m is the side margin: W = 600 gives m = -10, hence x = 10 and w = 580.
    const int m = truncMul (-0.018f, W);
    const int x = -m, w = juce::jmax (0, W + 2 * m);
    const int top = titleRect.getBottom() + juce::jmax (1, truncMul (0.5f, titleRect.getHeight()));
    const int bottom = H;
    // h1 is the height of the first section, a quarter of the space below the title row; the next
    // three heights and the gap are fractions of it. With top = 82 and h1 = 229 the gap is 13, the
    // heights are 229, 144, 222 and 91, and the fifth section starts at 820.
    const int h1 = juce::jmax (0, truncMul (0.25f, juce::jmax (0, bottom - top)));
    const int g = juce::jmax (1, truncMul (0.06f, h1));

    sectionRects.clearQuick();
    sectionRects.add ({ x, juce::jmin (top, bottom), w, h1 });
    for (float f : { 0.63f, 0.97f, 0.4f })
        sectionRects.add ({ x, sectionRects.getLast().getBottom() + g, w, juce::jmax (0, truncMul (f, h1)) });
    const int y5 = sectionRects.getLast().getBottom() + g;
    const int limit = bottom - 2 * g;
    // The fifth section takes what is left down to two gaps above the bottom. If the strip is too
    // short, its top is pulled up to the limit and its height becomes 0 rather than negative.
    sectionRects.add ({ x, juce::jmin (y5, limit), w, juce::jmax (0, limit - y5) });

    juce::Path frames;
    for (const auto& r : sectionRects)
        frames.addRectangle ((float) r.getX() + 0.5f, (float) r.getY() + 0.5f, (float) r.getWidth() - 1.0f,
                             (float) r.getHeight() - 1.0f);
    juce::Path outline;
    // The frames are turned into the outline of a one-pixel stroke because setFill() colours the
    // inside of a path. The half-pixel offsets above put that stroke exactly on the border pixels
    // of each rectangle.
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, frames, juce::AffineTransform());
    sectionFrames.setPath (outline);
    sectionFrames.setFill (juce::FillType (juce::Colour (0xff595959)));
}
