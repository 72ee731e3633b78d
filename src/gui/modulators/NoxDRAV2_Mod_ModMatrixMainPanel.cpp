/*
 * Builds and lays out the modulation matrix: rows of source, target, depth, minimum and range
 * controls inside a scrolling viewport. Constructors create, style and fill the controls;
 * attachToParameters then passes the parameter state from main panel to view panel to rows, where
 * the attachments are made. Sizes travel the same way: resized calls layout, which works out
 * rectangles from the current bounds, then hands them to the children. The layouts remember the
 * size they last measured and keep their rectangles while it stays the same. A row's frame,
 * captions and dashed line are drawables lying behind its controls.
 */
#include "gui/modulators/NoxDRAV2_Mod_ModMatrixMainPanel.h"

// The slider passes values from user gestures through here, while setValue bypasses it, so
// parameter changes are not snapped. Both limits are exclusive: 0.495 becomes 0.5, but 0.49 and
// 0.51 stay as they are.
double NoxDRAV_ModMatrix_AssignUnit::SnapSlider_Center::snapValue (double attemptedValue, juce::Slider::DragMode)
{
    if (attemptedValue > (double) 0.49f && attemptedValue < (double) 0.51f)
        return 0.5;
    return attemptedValue;
}

juce::String NoxDRAV_ModMatrix_AssignUnit::targetGroupName (int group)
{
    return group == 0 ? juce::String ("All") : juce::String (group);
}

// The ids run from 1 to 233 without a gap, in the order the items are added. The combo box
// attachment works from an item's position and the item count, so inserting, removing or
// reordering a target changes what existing parameter values select.
void NoxDRAV_ModMatrix_AssignUnit::addTargetItems (juce::ComboBox& box)
{
    static const char* const kinds[] = { "  Pitch", "  OnOff", "  Slur", "  Oct", "  Velo", "  Gate",
                                         "  Prob", "  -----", "  Dir", "  Swing", "  Step Pos" };
    // Items go straight into the box's own root menu because ComboBox::addItem cannot build
    // submenus.
    auto* root = box.getRootMenu();
    root->addItem (1, "----");

    juce::PopupMenu blocks;
    for (int g = 0; g <= 8; ++g)
    {
        juce::PopupMenu group;
        const auto name = targetGroupName (g);
        for (int k = 1; k <= 11; ++k)
        {
            // Eleven ids per group, starting at 2: group 3 with k 4 gives 2 + 33 + 3 = 38, "Block3
            // Oct". The last one, group 8 with k 11, gets 100, just below the first global id.
            group.addItem (2 + 11 * g + (k - 1), "Block" + name + kinds[k - 1]);
            // The separator follows the eighth kind and takes no id, unlike the "  -----" entry
            // before it, which is a real item and fills a slot.
            if (k == 8)
                group.addSeparator();
        }
        blocks.addSubMenu ("Block " + name, group);
    }
    root->addSubMenu ("SEQ Block", blocks);

    juce::PopupMenu global;
    global.addItem (101, "Global Oct");
    global.addItem (102, "Transpose");
    root->addSubMenu ("SEQ Global", global);

    juce::PopupMenu midi;
    midi.addItem (103, "PitchBend");
    midi.addItem (104, "ModWheel");
    root->addSubMenu ("Midi", midi);

    juce::PopupMenu cc;
    // CC0 gets 105 and CC127 gets 232, which leaves 233 for the closing "----" item.
    for (int n = 0; n < 128; ++n)
        cc.addItem (105 + n, "CC" + juce::String (n));
    cc.addItem (233, "----");
    root->addSubMenu ("CC", cc);
}

NoxDRAV_ModMatrix_AssignUnit::NoxDRAV_ModMatrix_AssignUnit (int r) : rowIndex (r)
{
    addAndMakeVisible (graphics);
    graphics.toBack();
    // The drawables span the whole row, so they ignore the mouse; being at the back, they are also
    // painted before the controls.
    graphics.setInterceptsMouseClicks (false, false);

    setupSelector (sourceBox);
    sourceBox.setTooltip ("Mod Source  :  selects the modulation source");
    // Ids start at 1 because a combo box reserves 0 for "nothing selected".
    sourceBox.addItemList ({ "----", "Mod1", "Mod2", "Mod3", "Mod4" }, 1);

    targetBox.setTooltip ("Assign Target > SEQ1");
    setupSelector (targetBox);
    addTargetItems (targetBox);

    setupKnob (minKnob, "Min ", "Min  :  sets the minimum value of the modulation signal for this assignment");
    setupKnob (rangeKnob, "Range ", "Range  :  sets the modulation signal range for this assignment");

    addAndMakeVisible (depthKnob);
    depthKnob.setName ("Mod Depth");
    if (depthLook != nullptr)
        depthKnob.setLookAndFeel (depthLook);
    depthKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    depthKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The arc runs from 189 to 531 degrees clockwise from the top. Its middle, 2 pi, points
    // straight up, so a knob at the midpoint of its travel stands upright.
    depthKnob.setRotaryParameters (juce::MathConstants<float>::pi * 1.05f, juce::MathConstants<float>::pi * 2.95f, true);
    depthKnob.setTooltip ("Mod Depth  :  modulation depth (-100 to +100%)");
    depthKnob.setColour (juce::Slider::backgroundColourId, palette->getColour (14));
    depthKnob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff505050));
    depthKnob.setColour (juce::Slider::trackColourId, juce::Colour (0xffe6e6e6));
    depthKnob.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xff909090));
}

// The attachments go before the looks are removed, as they listen to the controls and write to
// them.
NoxDRAV_ModMatrix_AssignUnit::~NoxDRAV_ModMatrix_AssignUnit()
{
    cancelPendingUpdate();
    // A DrawableComposite deletes its children when it is destroyed. The four drawables are
    // members of this row, so they must be unlinked here or they would be freed twice.
    graphics.removeAllChildren();
    comboAttachments.clear();
    sliderAttachments.clear();
    for (auto* c : std::initializer_list<juce::Component*> { &depthKnob, &minKnob, &rangeKnob, &sourceBox, &targetBox })
        c->setLookAndFeel (nullptr);
}

void NoxDRAV_ModMatrix_AssignUnit::setupSelector (juce::ComboBox& box)
{
    addAndMakeVisible (box);
    if (menuLook != nullptr)
        box.setLookAndFeel (menuLook);
    box.setEditableText (false);
    box.setJustificationType (juce::Justification::centredLeft);
    // With the wheel disabled, scrolling the rows with the pointer over a selector does not change
    // its choice.
    box.setScrollWheelEnabled (false);
    box.setColour (juce::ComboBox::backgroundColourId, palette->getColour (14).darker (0.07f));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff606060));
}

// Sets no value range: the slider attachment brings the parameter's own range, for these two knobs
// as for the depth knob.
void NoxDRAV_ModMatrix_AssignUnit::setupKnob (juce::Slider& knob, const juce::String& name, const juce::String& tooltip)
{
    addAndMakeVisible (knob);
    if (minRangeLook != nullptr)
        knob.setLookAndFeel (minRangeLook);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
    knob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    knob.setColour (juce::Slider::backgroundColourId, palette->getColour (14));
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xffaaaaaa));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd0d0d0));
    knob.setName (name);
    knob.setTooltip (tooltip);
}

// Call once per row, after construction: a second call would add a second set of attachments to
// the same controls. Row 0 uses "modmx1_src", "modmx1_trg" and so on. An attachment copies the
// current parameter value into its control as it is created.
void NoxDRAV_ModMatrix_AssignUnit::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    const juce::String stem = "modmx" + juce::String (rowIndex + 1);
    using CA = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using SA = juce::AudioProcessorValueTreeState::SliderAttachment;
    // The menus must be complete by now, since the attachment converts between value and item
    // using the number of items.
    comboAttachments.add (new CA (state, stem + "_src", sourceBox));
    // The component id repeats the parameter id, so the parameter can be told from the component
    // alone.
    sourceBox.setComponentID (stem + "_src");
    comboAttachments.add (new CA (state, stem + "_trg", targetBox));
    targetBox.setComponentID (stem + "_trg");
    sliderAttachments.add (new SA (state, stem + "_min", minKnob));
    minKnob.setComponentID (stem + "_min");
    sliderAttachments.add (new SA (state, stem + "_rng", rangeKnob));
    rangeKnob.setComponentID (stem + "_rng");
    sliderAttachments.add (new SA (state, stem + "_dep", depthKnob));
    depthKnob.setComponentID (stem + "_dep");
}

void NoxDRAV_ModMatrix_AssignUnit::paint (juce::Graphics& g)
{
    g.fillAll (palette->getColour (14));
}

// Splits the row into a top band (source, depth, target) and a bottom band (minimum, range) with a
// dashed line between. For a 210 x 110 row the insets are 6 and 6, the inner area is 198 x 98, the
// bottom band is 40 high and the top band 58.
void NoxDRAV_ModMatrix_AssignUnit::layout()
{
    if (laidOutSize != getLocalBounds())
    {
        laidOutSize = getLocalBounds();
        const int W = getWidth(), H = getHeight();
        const float w = (float) W, h = (float) H;
        rowArea = getLocalBounds();
        rowAreaF = rowArea.toFloat();

        const int dx = (int) (0.03f * w), dy = (int) (0.06f * h);
        const juce::Rectangle<int> inner (dx, dy, juce::jmax (0, W - 2 * dx), juce::jmax (0, H - 2 * dy));
        const int iw = inner.getWidth(), ih = inner.getHeight();
        const int bh = juce::jmin (ih, (int) (0.415f * (float) ih));
        const juce::Rectangle<int> top = inner.withHeight (ih - bh);

        const int wl = juce::jmin (iw, (int) (0.39f * (float) iw));
        leftColumn = top.withWidth (wl);
        // The right column may take no more than the left one leaves, so the two cannot overlap;
        // the middle gets the rest. In the 210 x 110 row that is 77, 44 and 77.
        const int wr = juce::jmin (iw - wl, wl);
        rightColumn = { top.getRight() - wr, top.getY(), wr, top.getHeight() };
        middleColumn = { leftColumn.getRight(), top.getY(), juce::jmax (0, rightColumn.getX() - leftColumn.getRight()),
                         top.getHeight() };

        const int ch = juce::jmin (leftColumn.getHeight(), (int) (0.355f * (float) leftColumn.getHeight()));
        auto left = leftColumn, right = rightColumn;
        sourceCaption = left.removeFromTop (ch);
        targetCaption = right.removeFromTop (juce::jmin (right.getHeight(), ch));
        for (auto* col : { &left, &right })
        {
            // Drops a gap of a third of the caption height, then one more pixel at the bottom.
            // With a column 58 high, the caption takes 20, the gap 6, and 31 remain for the
            // selector.
            col->removeFromTop (juce::jmin (col->getHeight(), (int) (0.33f * (float) ch)));
            col->setHeight (juce::jmax (0, col->getHeight() - 1));
        }
        sourceArea = left;
        targetArea = right;

        const int mw = middleColumn.getWidth();
        // reduced() shrinks both directions, but height and y are replaced below, so just the
        // width counts. A middle column of 44 gives a 24 x 24 square.
        auto depth = middleColumn.reduced ((int) (0.23f * (float) mw));
        depth.setHeight (depth.getWidth());
        depth.setY ((int) (0.1f * h));
        depthArea = depth;

        dashStrip = { inner.getX(), sourceArea.getBottom() + juce::jmax (1, (int) (0.35f * (float) sourceArea.getHeight())),
                      iw, juce::jmin (bh, (int) (0.1f * (float) bh)) };

        juce::Path line;
        const float ly = (float) (dashStrip.getY() + dashStrip.getHeight() / 2);
        line.startNewSubPath ((float) dashStrip.getX(), ly);
        line.lineTo ((float) dashStrip.getRight(), ly);
        // At least one pixel, so a very narrow row cannot produce zero-length dashes.
        const float d = juce::jmax (1.0f, 0.03f * (float) dashStrip.getWidth());
        const float dashes[] = { d, d };
        dashPath.clear();
        dashStroke.createDashedStroke (dashPath, line, dashes, 2);

        const int kw = (int) (0.3333f * (float) iw), kg = (int) (0.2f * (float) iw);
        const int bottom = (int) (0.92f * h);
        // Clamped to the bottom limit, so the knob height falls to 0 in a tiny row rather than
        // going negative. In the 210 x 110 row the strip ends at 77 and the knobs run from 85 to
        // 101.
        const int ky = juce::jmin (bottom, dashStrip.getBottom()
                                               + juce::jmax (1, (int) (0.23f * (float) (bh - dashStrip.getHeight()))));
        // Centres the two knobs and their gap as one block: (198 - 130 - 39) / 2 = 14, so the
        // first knob starts at x 20 and the second at 124.
        const int kx = inner.getX() + (iw - 2 * kw - kg) / 2;
        minArea = { kx, ky, kw, juce::jmax (0, bottom - ky) };
        rangeArea = { kx + kw + kg, ky, kw, juce::jmax (0, bottom - ky) };
    }
    // Runs even when the size is unchanged, because the drawables are filled from the stored
    // rectangles at this point and nowhere else.
    rebuildGraphics();
}

void NoxDRAV_ModMatrix_AssignUnit::rebuildGraphics()
{
    // Unlinks the drawables without deleting them; they are added again below once their paths are
    // set.
    graphics.removeAllChildren();
    const float W = (float) getWidth(), H = (float) getHeight();

    juce::Path frame;
    // Half a pixel of inset keeps the one-pixel stroke inside the row. The stroke is turned into
    // an outline, so the frame is drawn as a plain fill.
    frame.addRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 2.0f);
    juce::Path frameOutline;
    juce::PathStrokeType (1.0f).createStrokedPath (frameOutline, frame);
    frameShape.setPath (frameOutline);
    frameShape.setFill (juce::Colour (0xff656565));

    auto textPath = [] (const juce::String& text, juce::Rectangle<int> area) {
        juce::GlyphArrangement glyphs;
        // One line of text at 80% of the caption height, squeezed to no less than half its width
        // when the area is narrow.
        glyphs.addFittedText (juce::Font ("Bold", 0.8f * (float) area.getHeight(), juce::Font::plain), text,
                              (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                              (float) area.getHeight(), juce::Justification::centred, 1, 0.5f);
        juce::Path p;
        glyphs.createPath (p);
        return p;
    };
    sourceText.setPath (textPath ("Source", sourceCaption));
    sourceText.setFill (juce::Colour (0xff909090));
    targetText.setPath (textPath ("Target", targetCaption));
    targetText.setFill (juce::Colour (0xff909090));
    if (! dashPath.isEmpty())
        dashShape.setPath (dashPath);
    dashShape.setFill (juce::Colour (0xff606060));

    for (auto* d : { &frameShape, &sourceText, &targetText, &dashShape })
        graphics.addAndMakeVisible (d);
    // Comes after the children are added, because the composite refits its own bounds when its
    // children change.
    graphics.setBounds (getLocalBounds());
}

// layout must run first, as the controls take their bounds from the rectangles it stores.
void NoxDRAV_ModMatrix_AssignUnit::resized()
{
    layout();
    sourceBox.setBounds (sourceArea);
    targetBox.setBounds (targetArea);
    minKnob.setBounds (minArea);
    rangeKnob.setBounds (rangeArea);
    depthKnob.setBounds (depthArea);
}

//==============================================================================
NoxDRAV2_ModMatrix_ViewPanel::NoxDRAV2_ModMatrix_ViewPanel()
{
    backgroundColour = palette->getColour (14);
    // The index given here decides which parameters a row binds to, so the order on screen is the
    // order of the parameter numbers.
    for (int r = 0; r < numRows; ++r)
        addAndMakeVisible (rows.add (new NoxDRAV_ModMatrix_AssignUnit (r)));
}

NoxDRAV2_ModMatrix_ViewPanel::~NoxDRAV2_ModMatrix_ViewPanel()
{
    cancelPendingUpdate();
}

void NoxDRAV2_ModMatrix_ViewPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    for (auto* r : rows)
        r->attachToParameters (state);
}

void NoxDRAV2_ModMatrix_ViewPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

// Stacks eight rows with seven gaps, centred in the height. For H 1010 the margin is 15, a row 95
// and a gap 30, together 970 of the 980 available, so the first row starts at 20 and the last ends
// at 990.
void NoxDRAV2_ModMatrix_ViewPanel::layout()
{
    if (laidOutSize == getLocalBounds())
        return;
    laidOutSize = getLocalBounds();
    const int W = getWidth(), H = getHeight();
    const int mx = juce::jmax (2, juce::roundToInt (0.004f * (float) W));
    const int my = juce::jmax (2, juce::roundToInt (0.015f * (float) H));
    const int iw = juce::jmax (0, W - 2 * mx), ih = juce::jmax (0, H - 2 * my);
    const int indent = juce::jmax (1, (int) (0.026f * (float) W));
    const int rh = (int) (0.097f * (float) ih);
    const int g = (int) (0.03f * (float) H);
    int y = my + (ih - 7 * g - 8 * rh) / 2;
    for (auto& area : rowAreas)
    {
        // The indent moves the left edge alone; the right edge keeps the plain margin.
        area = { mx + indent, y, juce::jmax (0, iw - indent), rh };
        y += rh + g;
    }
}

void NoxDRAV2_ModMatrix_ViewPanel::resized()
{
    layout();
    for (int r = 0; r < rows.size(); ++r)
        rows[r]->setBounds (rowAreas[(size_t) r]);
}

//==============================================================================
NoxDRAV2_Mod_ModMatrixMainPanel::NoxDRAV2_Mod_ModMatrixMainPanel()
{
    backgroundColour = palette->getColour (14);
    addAndMakeVisible (viewPanel);
    addAndMakeVisible (viewport);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffdaa12e));
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xffdaa12e));
    // Moves viewPanel out of this panel and into the viewport. The false says the viewport must
    // not delete it, as it is a member here.
    viewport.setViewedComponent (&viewPanel, false);
}

NoxDRAV2_Mod_ModMatrixMainPanel::~NoxDRAV2_Mod_ModMatrixMainPanel()
{
    cancelPendingUpdate();
    // viewPanel is declared after viewport and so is destroyed first; it is unlinked while both
    // still exist.
    viewport.setViewedComponent (nullptr, false);
}

void NoxDRAV2_Mod_ModMatrixMainPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    viewPanel.attachToParameters (state);
}

void NoxDRAV2_Mod_ModMatrixMainPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxDRAV2_Mod_ModMatrixMainPanel::layout()
{
    if (laidOutSize == getLocalBounds())
        return;
    laidOutSize = getLocalBounds();
    const int W = getWidth(), H = getHeight();
    const int dx = (int) (0.03f * (float) W);
    // The view is 1.4 times as tall as the panel, which is what gives the viewport something to
    // scroll: H 501 makes a view of 701.
    viewArea = { dx, 0, juce::jmax (0, W - 2 * dx), (int) (1.4f * (float) H) };
}

void NoxDRAV2_Mod_ModMatrixMainPanel::resized()
{
    layout();
    // The framework's viewport holds its view at x 0 whatever x it is given, so
    // the view's left inset is made by the viewport starting there instead; the
    // scroll bar stays at the panel's right edge.
    viewport.setBounds (getLocalBounds().withTrimmedLeft (viewArea.getX()));
    // For W 310 the viewport is 301 wide and the bar 7. That leaves 294 for a view of 292, so no
    // horizontal scrolling is needed.
    viewport.setScrollBarThickness (juce::jmax (2, (int) (0.025f * (float) getWidth())));
    viewPanel.setBounds (viewArea.withX (0));
}
