/*
 * Shows which keys carry three MIDI functions and lets the user choose them. The constructor fills
 * three selectors and selects the keys found in the tree; a later choice goes through
 * onKeyComboChanged into the tree, and the repaint draws the marks from the tree, not from the
 * selectors. Index 0 is transpose, 1 pattern and 2 trigger in the labels, selectors, key lists and
 * tree keys alike, so their orders must change together. layout sets the keyboard's bounds and key
 * width, which paint needs to place its marks.
 */
#include "gui/editor/NoxDRAV2_MidiMapPanel.h"

#include "gui/editor/PluginEditor.h"

// The last argument keeps the window off the desktop, so it can be a child of the editor.
MyDocumentWindow::MyDocumentWindow (const juce::String& title, juce::Colour background)
    : juce::DocumentWindow (title, background, juce::DocumentWindow::closeButton, false)
{
}

void MyDocumentWindow::closeButtonPressed()
{
    // The window does not close itself: the editor above it does the hiding, and with no editor
    // above it the click has no effect.
    if (auto* editor = findParentComponentOfClass<Noxdrav2AudioProcessorEditor>())
        editor->hideMidiMapWindow();
}

//==============================================================================
NoxDRAV2_MidiMapPanel::NoxDRAV2_MidiMapPanel (juce::ValueTree midiMapState, juce::PluginHostType::HostType host)
    : mapTree (midiMapState)
{
    backgroundColour = panelColour;

    keyboard.setScrollButtonsVisible (false);
    keyboard.setAvailableRange (0, 127);
    // Black keys reach as far down as white ones, so a mark hung below the keyboard meets either
    // kind.
    keyboard.setBlackNoteLengthProportion (1.0f);
    // The keyboard is only a picture: neither it nor its children take mouse clicks.
    keyboard.setInterceptsMouseClicks (false, false);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xffdddddd));
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xff040404));
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colour (0xff040404));
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0x00dddddd));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (0xffe4dd43));
    // Fully transparent, which hides the component's own note labels; paint draws the octave names
    // itself.
    keyboard.setColour (juce::MidiKeyboardComponent::textLabelColourId, juce::Colour (0x00000000));
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colour (0x00dddddd));
    keyboard.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, juce::Colour (0x00dddddd));
    keyboard.setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, juce::Colour (0x00dddddd));
    addAndMakeVisible (keyboard);

    const char* labelTexts[] = { "Midi Transpose (Uses 25 keys)", "Midi BC Pattern Change (Uses 8 keys)",
                                 "Midi Trigger(Uses 1 key)" };
    for (size_t i = 0; i < labels.size(); ++i)
    {
        auto& l = labels[i];
        addAndMakeVisible (l);
        l.setText (labelTexts[i], juce::dontSendNotification);
        l.setEditable (false);
        l.setJustificationType (juce::Justification::centred);
        l.setColour (juce::Label::backgroundColourId, juce::Colour (0xff232e38));
        l.setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));
    }

    const char* names[] = { "Midi Transp", "Midi BC", "Midi Trig" };
    for (size_t i = 0; i < selectors.size(); ++i)
    {
        auto& s = selectors[i];
        s.setName (names[i]);
        addAndMakeVisible (s);
        s.setEditableText (false);
        s.setJustificationType (juce::Justification::centred);
        s.setScrollWheelEnabled (true);
        s.addListener (this);
        s.setTextWhenNothingSelected ("----");
        s.setColour (juce::ComboBox::textColourId, juce::Colour (0xffeeeeee));
        s.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff5e6973));
        s.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff232e38));
        // Tells onKeyComboChanged which tree key belongs to this selector.
        s.getProperties().set ("index", (int) i);
        // Capturing s by reference works because the selectors are array members and stay in place
        // as long as the panel lives.
        s.onChange = [this, &s] { onKeyComboChanged (&s); };
    }

    // Ids are key + 1 because a combo box uses id 0 for "nothing selected". The list ends at 120
    // because the function takes 8 keys, and 120 to 127 are the last eight.
    for (int key = 0; key <= 120; ++key)
    {
        selectors[1].addItem (noxNoteName (key, NoteNameTable::midiMap, host), key + 1);
        keyLists[1].add (key);
    }
    for (int key = 0; key <= 127; ++key)
    {
        selectors[2].addItem (noxNoteName (key, NoteNameTable::midiMap, host), key + 1);
        keyLists[2].add (key);
    }
    // Transpose starts on a C and spans 25 keys: from 96 it ends at 120, while from 108 it would
    // end at 132, past the last key.
    for (int key = 0; key <= 96; key += 12)
    {
        // Item index equals key number in selectors[1], since its items were added from key 0
        // without gaps. So that list must be filled first.
        selectors[0].addItem (selectors[1].getItemText (key), key + 1);
        keyLists[0].add (key);
    }
    // Added last to keep index and key number equal. Its id 129 lies just above 128, the id of key
    // 127.
    for (auto& s : selectors)
        s.addItem ("----", noKeyId);

    // Used while the tree has no value yet; paint repeats the same numbers and must agree with
    // them.
    const int defaults[] = { 60, 36, 48 };
    for (size_t i = 0; i < selectors.size(); ++i)
    {
        auto& s = selectors[i];
        int id = (int) mapTree.getProperty (keys[i], defaults[i]) + 1;
        bool enabled = false;
        // A stored key counts only if the selector offers it: a transpose key of 61 gives id 62,
        // which is not in the list, so "----" is selected.
        for (int n = 0; n < s.getNumItems(); ++n)
            if (s.getItemId (n) == id && s.isItemEnabled (id))
                enabled = true;
        if (! enabled)
            id = noKeyId;
        // Asynchronous, so the value is written back once after construction.
        s.setSelectedId (id, juce::sendNotificationAsync);
    }
}

NoxDRAV2_MidiMapPanel::~NoxDRAV2_MidiMapPanel()
{
    // The callbacks hold a pointer to this panel, so they are dropped while the selectors still
    // exist.
    for (auto& s : selectors)
    {
        s.onChange = nullptr;
        s.removeListener (this);
    }
}

void NoxDRAV2_MidiMapPanel::onKeyComboChanged (juce::ComboBox* selector)
{
    if (selector == nullptr)
        return;
    // A missing index falls back to 0, and the limit keeps k inside the three tree keys.
    const int k = juce::jlimit (0, 2, (int) selector->getProperties().getWithDefault ("index", 0));
    // With nothing selected the id is 0 and -1 is stored; paint draws no mark for it, as for 128.
    mapTree.setProperty (keys[(size_t) k], selector->getSelectedId() - 1, nullptr);
    // The marks are read from the tree during painting, so the new key shows only after a repaint.
    repaint();
}

void NoxDRAV2_MidiMapPanel::resized()
{
    layout();
}

void NoxDRAV2_MidiMapPanel::layout()
{
    const int W = getWidth(), H = getHeight();
    // The upper 65 percent holds the keyboard and its marks, the rest the labels and selectors.
    const int t = juce::jmin (H, (int) ((float) H * 0.65f));
    keyboardArea = { 0, 0, W, t };
    lowerArea = { 0, t, W, H - t };

    const auto ka = keyboardArea.toFloat();
    const float x = ka.getX() + ka.getWidth() * 0.01f;
    const float y = ka.getY() + ka.getHeight() * 0.15f;
    const float w = juce::jmax (0.0f, ka.getWidth() * 0.98f);
    const float h = juce::jmax (0.0f, ka.getHeight() * 0.7f);
    juce::ignoreUnused (x);
    // Keys 0 to 127 include 75 white ones, and 75 * 0.013 is 0.975, so they fit into w. The lower
    // limit of 1 keeps the width usable in a tiny panel.
    const float kw = juce::jmax (1.0f, w * 0.013f);
    // keyWidth starts at 0 and kw is at least 1, so the first layout always sets it.
    if (kw != keyWidth)
    {
        keyWidth = kw;
        keyboard.setKeyWidth (kw);
    }
    // Centred: at W = 1000, w is 980, kw 12.74 and the keyboard about 956.5 wide, so it starts
    // near 22. Its height is only 0.45 of h, which leaves room below for the marks.
    keyboard.setBounds (juce::roundToInt ((float) W * 0.5f - (75.0f * kw + 1.0f) * 0.5f), juce::roundToInt (y),
                        juce::roundToInt (75.0f * kw + 1.0f), juce::roundToInt (0.45f * h));

    auto L = lowerArea;
    // Both values are zero or negative, so the subtraction moves the corner inward and the doubled
    // sum shrinks the size.
    const int dx = (int) ((float) W * -0.01f), dy = (int) ((float) L.getHeight() * -0.2f);
    L = { L.getX() - dx, L.getY() - dy, juce::jmax (0, W + 2 * dx), juce::jmax (0, L.getHeight() + 2 * dy) };
    const int gap = (int) ((float) L.getWidth() * 0.04f);
    const int c = (int) ((float) L.getWidth() * 0.3f);
    // Centres three columns and two gaps. At W = 1000, c is 294 and gap 39, so the columns start
    // at 20, 353 and 686 and the last ends at 980.
    const int x0 = L.getX() + (int) ((float) (L.getWidth() - 3 * c - 2 * gap) * 0.5f);
    const int lh = juce::jmin (L.getHeight(), (int) ((float) L.getHeight() * 0.4f));
    const int sh = juce::jmax (0, juce::jmin (L.getHeight() - lh, (int) ((float) (L.getHeight() - lh) * 0.65f)));
    // Cuts 27 percent from both sides of a column: 294 becomes 294 - 2 * 79 = 136.
    const int sw = juce::jmax (0, c + 2 * (int) ((float) c * -0.27f));
    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<int> label (x0 + i * (c + gap), L.getY(), c, lh);
        labels[(size_t) i].setBounds (label);
        // Centred under its label and set against the bottom of the row.
        selectors[(size_t) i].setBounds (label.getX() + label.getWidth() / 2 - sw / 2,
                                         L.getY() + lh + (L.getHeight() - lh - sh), sw, sh);
    }

    // Read after setBounds above, as the label row is placed from the keyboard's final position.
    const auto kb = keyboard.getBounds().toFloat();
    const float bottom = kb.getY() - 0.07f * kb.getHeight();
    // Limiting top to bottom keeps the row's height from going negative.
    const float top = juce::jmin ((float) (int) ((float) H * 0.02f), bottom);
    octaveLabelRow = { kb.getX(), top, kw, bottom - top };
}

void NoxDRAV2_MidiMapPanel::paint (juce::Graphics& g)
{
    const auto bg = panelColour;
    g.fillAll (bg);
    g.setColour (bg.darker (0.8f));
    g.drawLine ((float) lowerArea.getX(), (float) lowerArea.getY(), (float) lowerArea.getRight(), (float) lowerArea.getY());

    const auto kb = keyboard.getBounds().toFloat();
    const float kw = keyWidth;
    // Positions count from the keyboard's own left edge, so kb.getX() is added wherever a mark is
    // placed.
    auto start = [this] (int note) { return keyboard.getKeyStartPosition (note); };

    g.setFont (juce::Font ("Medium", 0.5f * octaveLabelRow.getHeight(), juce::Font::plain));
    g.setColour (bg.brighter (0.6f));
    for (int key = 0; key <= 120; key += 12)
    {
        const juce::Rectangle<float> r (kb.getX() + start (key), octaveLabelRow.getY(), kw, octaveLabelRow.getHeight());
        // selectors[2] lists every key from 0, so the key number is also the item index.
        g.drawFittedText (selectors[2].getItemText (key), r.toNearestInt(), juce::Justification::centred, 1, 0.5f);
    }

    auto drawFoot = [&g, bg] (const juce::Rectangle<float>& mark, bool toLeft, bool bracket) {
        juce::Path p;
        p.startNewSubPath (mark.getX(), mark.getY());
        p.lineTo (mark.getX(), mark.getBottom());
        // A bracket is open at the top and spans the mark; otherwise a stem at the left edge ends
        // in a foot to one side.
        if (bracket)
        {
            p.lineTo (mark.getRight(), mark.getBottom());
            p.lineTo (mark.getRight(), mark.getY());
        }
        else
        {
            p.lineTo (toLeft ? mark.getX() - mark.getWidth() : mark.getRight(), mark.getBottom());
        }
        g.setColour (bg.brighter (0.5f));
        g.strokePath (p, juce::PathStrokeType (1.2f));
        // Leaves the brighter colour set for the caption drawn right after each call.
        g.setColour (bg.brighter (0.9f));
    };
    auto keyOf = [this] (int i, int def) { return (int) mapTree.getProperty (keys[(size_t) i], def); };
    // Stays at the keyboard's lower edge when no trigger key is chosen.
    float triggerBottom = kb.getBottom();

    const int tp = keyOf (0, 60);
    if (tp >= 0 && tp <= 127)
    {
        // start (25) is the distance from key 0 to key 25 and serves as the width of 25 keys. It
        // suits a range that begins on a C, as the selector's choices do.
        juce::Rectangle<float> m (kb.getX() + start (tp), kb.getBottom() + 1.0f, start (25), 0.45f * kb.getHeight());
        transposeMark = { m.getX() + 2.0f, m.getY() + 2.0f, juce::jmax (0.0f, m.getWidth() - 4.0f),
                          juce::jmax (0.0f, m.getHeight() - 4.0f) };
        drawFoot (transposeMark, false, true);
        g.setFont (juce::Font (0.55f * transposeMark.getHeight()));
        g.drawFittedText ("Midi Transpose",
                          juce::Rectangle<float> (transposeMark.getX(), transposeMark.getY(), transposeMark.getWidth(),
                                                  juce::jmax (0.0f, 0.85f * transposeMark.getHeight()))
                              .toNearestInt(),
                          juce::Justification::centred, 1, 0.3f);
    }
    const int bc = keyOf (1, 36);
    if (bc >= 0 && bc <= 127)
    {
        // The width of 8 keys is measured from key 0, so it is only approximate for a range that
        // does not begin on a C.
        juce::Rectangle<float> m (kb.getX() + start (bc), kb.getBottom() + 1.0f, start (8), 0.45f * kb.getHeight());
        patternMark = { m.getX() + 1.0f, m.getY() + 2.0f, juce::jmax (0.0f, m.getWidth() - 2.0f),
                        juce::jmax (0.0f, m.getHeight() - 4.0f) };
        drawFoot (patternMark, false, true);
        g.setFont (juce::Font (0.43f * patternMark.getHeight()));
        g.drawFittedText ("BC Pattern",
                          juce::Rectangle<float> (patternMark.getX(), patternMark.getY(), patternMark.getWidth(),
                                                  juce::jmax (0.0f, 0.85f * patternMark.getHeight()))
                              .toNearestInt(),
                          juce::Justification::centred, 1, 0.3f);
    }
    const int trig = keyOf (2, 48);
    if (trig >= 0 && trig <= 127)
    {
        // The stem stands half a white key in from the key's start. At 1.1 keyboard heights
        // against 0.45 for the brackets, the foot and caption come to lie below them.
        juce::Rectangle<float> m (kb.getX() + start (trig) + kw * 0.5f, kb.getBottom() + 1.0f, start (18),
                                  1.1f * kb.getHeight());
        triggerMark = { m.getX(), m.getY() + 2.0f, m.getWidth(), juce::jmax (0.0f, m.getHeight() - 4.0f) };
        // From key 64 up the foot and caption turn left, as to the right of a high key they would
        // run off the keyboard.
        const bool left = trig >= 64;
        drawFoot (triggerMark, left, false);
        g.setFont (juce::Font (0.19f * triggerMark.getHeight()));
        g.drawFittedText ("Midi Trigger",
                          juce::Rectangle<float> (left ? triggerMark.getX() - triggerMark.getWidth() : triggerMark.getX(),
                                                  triggerMark.getY() + 0.6f * triggerMark.getHeight(),
                                                  triggerMark.getWidth(),
                                                  juce::jmax (0.0f, 0.4f * triggerMark.getHeight()))
                              .toNearestInt(),
                          juce::Justification::centred, 1, 0.3f);
        triggerBottom = triggerMark.getBottom();
    }
    else
    {
        triggerMark = {};
    }

    const float lowerTop = (float) lowerArea.getY();
    // The note begins below the trigger mark, but at least one pixel above the lower area, so foot
    // never gets a negative height. At H = 400 the mark ends near 210, top is about 222 and foot
    // is 37 high.
    const float top = juce::jmin (lowerTop - 1.0f, (float) (int) (0.5f * octaveLabelRow.getHeight() + triggerBottom));
    const juce::Rectangle<float> foot ((float) keyboardArea.getX(), top, (float) keyboardArea.getWidth(),
                                       lowerTop - 1.0f - top);
    g.setFont (juce::Font (0.59f * foot.getHeight()));
    g.drawFittedText ("*Please don't assign multiple functions to the keys.  It won't work.", foot.toNearestInt(),
                      juce::Justification::centred, 1, 0.3f);
}
