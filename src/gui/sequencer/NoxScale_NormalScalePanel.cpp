/*
 * Shows the selected scale on a one-octave keyboard, with menus for root and scale and a shift
 * toggle below it. The controls are tied to parameters by attachments, but the keyboard is display
 * only and does not follow the menus by itself: its lit keys come from noteNames. Whoever supplies
 * new names triggers an async update, and handleAsyncUpdate turns each name into a key number
 * through noteIndex.
 */
#include "gui/sequencer/NoxScale_NormalScalePanel.h"

#include "gui/sequencer/SeqStepCells.h"

namespace
{
// Position is the key number, 0 for C to 11 for B. The same list fills the root menu and
// noteIndex, so reordering it would change both. Only sharps are listed, so a name such as "Db"
// finds no key.
const juce::StringArray rootNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

void setUpSelector (juce::ComboBox& box, const juce::String& name, const juce::String& tip,
                    const juce::StringArray& items, juce::Colour background)
{
    box.setName (name);
    box.setTooltip (tip);
    // Item ids start at 1 because a ComboBox uses 0 for no selection.
    box.addItemList (items, 1);
    box.setEditableText (false);
    box.setJustificationType (juce::Justification::centredLeft);
    box.setScrollWheelEnabled (true);
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff505050));
    box.setColour (juce::ComboBox::backgroundColourId, background);
}
} // namespace

const juce::StringArray& NoxScale_NormalScalePanel::scaleNames()
{
    // The order and the number of names matter: the attachment maps an item's index across the
    // whole list to the parameter's normalised range. With 26 names, "Harmonic Minor" at index 5
    // stands at 5 / 25 = 0.2, so an added or moved name changes what a given value shows.
    static const juce::StringArray names { "Chromatic", "Major", "Double Major", "Double Minor", "Natural Minor",
                                           "Harmonic Minor", "Melodic Minor", "Dorian", "Phrygian", "Lydian",
                                           "Mixolydian", "Major Pentatonic", "Minor Pentatonic", "Overtone", "Tritone",
                                           "Wholetone", "Altered", "Blues", "Flamenco", "Gipsy", "Insen", "Iwato",
                                           "Ryukyu", "Ichikosucho", "Octatonic w-h", "Octatonic h-w" };
    return names;
}

NoxScale_NormalScalePanel::NoxScale_NormalScalePanel()
{
    backgroundColour = palette->getColour (9);

    // The range matches the values in noteIndex, so each known name has a visible key.
    keyboard.setAvailableRange (0, 11);
    keyboard.setScrollButtonsVisible (false);
    keyboard.setBlackNoteLengthProportion (0.65f);
    // Clicks pass through, so the user cannot light keys that are not in the scale.
    keyboard.setInterceptsMouseClicks (false, false);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xffdddddd));
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xff040404));
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colour (0xff040404));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (0xffe4dd43));
    // These colours have zero alpha, which hides the hover tint, labels, shadow and scroll arrows.
    for (int id : { (int) juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, (int) juce::MidiKeyboardComponent::textLabelColourId,
                     (int) juce::MidiKeyboardComponent::shadowColourId, (int) juce::MidiKeyboardComponent::upDownButtonBackgroundColourId,
                     (int) juce::MidiKeyboardComponent::upDownButtonArrowColourId })
        keyboard.setColour (id, juce::Colour (0x00dddddd));
    keyboardState.addListener (this);
    addAndMakeVisible (keyboard);

    rootSelector.setLookAndFeel (&*menuLook);
    scaleSelector.setLookAndFeel (&*menuLook);
    setUpSelector (rootSelector, "Root", "Root  :  sets the root note", rootNames, palette->getColour (9));
    // The menus must hold their items before attachToParameters runs, since an attachment selects
    // an item as soon as it is made.
    setUpSelector (scaleSelector, "Scale", "Scale  :  sets the scale mode", scaleNames(), palette->getColour (9));
    addAndMakeVisible (rootSelector);
    addAndMakeVisible (scaleSelector);

    shiftButton.setLookAndFeel (&*buttonLook);
    shiftButton.setButtonText ("S");
    shiftButton.setClickingTogglesState (true);
    shiftButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    shiftButton.setTooltip ("Root Shift On/Off  :  ");
    shiftButton.setColour (juce::TextButton::buttonOnColourId, palette->getColour (10));
    shiftButton.setColour (juce::TextButton::buttonColourId, palette->getColour (9));
    shiftButton.setColour (juce::TextButton::textColourOnId, palette->getColour (11));
    shiftButton.setColour (juce::TextButton::textColourOffId, palette->getColour (10));
    addAndMakeVisible (shiftButton);

    for (int i = 0; i < rootNames.size(); ++i)
        noteIndex[rootNames[i]] = i;
}

NoxScale_NormalScalePanel::~NoxScale_NormalScalePanel()
{
    // The pending update goes first because it would write to keyboardState. The attachments are
    // released while the controls they refer to still exist.
    cancelPendingUpdate();
    keyboardState.removeListener (this);
    rootAttachment.reset();
    scaleAttachment.reset();
    shiftAttachment.reset();
}

void NoxScale_NormalScalePanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    // Only the root is looked up; a state that has it is taken to have the scale and shift
    // parameters as well. Without it all three controls stay unbound.
    if (state.getParameter ("scaler_n_root") == nullptr)
        return;
    rootAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, "scaler_n_root", rootSelector);
    rootSelector.setComponentID ("scaler_n_root");
    scaleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, "scaler_n_scale", scaleSelector);
    scaleSelector.setComponentID ("scaler_n_scale");
    shiftAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "scaler_n_shift", shiftButton);
    shiftButton.setComponentID ("scaler_n_shift");
}

void NoxScale_NormalScalePanel::setScaleNoteNames (const juce::StringArray& names)
{
    // A list of any other length is dropped and the keys already lit stay as they are.
    if (names.size() != 12)
        return;
    noteNames = names;
    triggerAsyncUpdate();
}

void NoxScale_NormalScalePanel::handleAsyncUpdate()
{
    // The old scale is cleared first, or its keys would stay lit beside the new ones. Both calls
    // use channel 1, so the clearing reaches the notes set here. The names "C", "E" and "G" light
    // keys 0, 4 and 7; a repeated name lights its key just once.
    keyboardState.allNotesOff (1);
    for (const auto& name : noteNames)
    {
        // A name that is no note lights nothing.
        const auto it = noteIndex.find (name);
        if (it != noteIndex.end())
            keyboardState.noteOn (1, it->second, 1.0f);
    }
}

NoxScale_NormalScalePanel::Layout NoxScale_NormalScalePanel::computeLayout (int W, int H)
{
    using SeqStepCells::nonNegative;
    using SeqStepCells::truncMul;
    Layout r;
    // With W = 300 a key is 40 wide (39.9 rounded), so seven keys and the extra pixel make 281,
    // and the keyboard starts at x = 9. The minimum of 1 matters because setKeyWidth needs a
    // positive width.
    r.keyWidth = juce::jmax (1, juce::roundToInt (0.133f * (float) W));
    const int kbw = 7 * r.keyWidth + 1;
    r.keyboard = { (int) (0.5f * (float) (W - kbw)), 1, kbw, nonNegative (truncMul (0.6f, H)) };

    const int rowBottom = juce::roundToInt (0.98f * (float) H);
    const int rowTop = r.keyboard.getBottom() + juce::jmax (2, juce::roundToInt (0.08f * (float) H));
    // In a very low panel rowTop can fall below rowBottom: the row is then placed at rowBottom,
    // and the negative height goes through nonNegative.
    const int y = juce::jmin (rowBottom, rowTop);
    const int h = nonNegative (rowBottom - rowTop);

    const int g = juce::jmax (1, juce::roundToInt (0.02f * (float) W));
    r.root = { r.keyboard.getX(), y, truncMul (0.26f, kbw), h };
    r.shift = { r.root.getRight() + g, y, truncMul (0.093f, kbw), h };
    // The scale menu takes what root, shift and the two gaps leave over, so rounding in their
    // widths ends up here and its right edge still lines up with the keyboard's, at 290 for W =
    // 300.
    const int sx = r.shift.getRight() + g;
    r.scale = { sx, y, nonNegative (r.keyboard.getRight() - sx), h };
    return r;
}

void NoxScale_NormalScalePanel::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void NoxScale_NormalScalePanel::resized()
{
    layout();
    // The key width is set only when it differs, and before the bounds, so the keyboard is placed
    // with keys that already fit its new width.
    if (! juce::approximatelyEqual (keyboard.getKeyWidth(), (float) cells.keyWidth))
        keyboard.setKeyWidth ((float) cells.keyWidth);
    keyboard.setBounds (cells.keyboard);
    rootSelector.setBounds (cells.root);
    shiftButton.setBounds (cells.shift);
    scaleSelector.setBounds (cells.scale);
}

void NoxScale_NormalScalePanel::layout()
{
    cells = computeLayout (getWidth(), getHeight());
    layoutBounds = getLocalBounds();
}
