// The sequence-block editors and the scale editors without a window: layouts
// at their example sizes, value texts, step counts, colours and bindings.
#include "support/GuiTestSupport.h"

#include "gui/sequencer/NoxDRAV2_SeqBlockUnitPanel.h"
#include "gui/sequencer/NoxDRAV2_SeqCtrlBcPanel.h"
#include "gui/sequencer/NoxScale_CustomScalePanel.h"
#include "gui/sequencer/NoxScale_NormalScalePanel.h"

#include <gtest/gtest.h>

using R = juce::Rectangle<int>;

namespace
{
// Twelve sharp-only names, where the index is the semitone above C, so entry 3 is "D#". The pitch
// row holds this same list until it is given another one.
juce::StringArray chromaticNames()
{
    return { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
}

// Reads MIDI channel 1, notes 0 to 11, and returns the held ones in ascending order, so a result
// can be compared directly with a literal vector. A note held on another channel or above 11 does
// not show up here.
std::vector<int> litKeys (const juce::MidiKeyboardState& state)
{
    std::vector<int> keys;
    for (int n = 0; n < 12; ++n)
        if (state.isNoteOn (1, n))
            keys.push_back (n);
    return keys;
}
} // namespace

TEST (SeqBlockLayout, UnitPanelAtItsExampleSizes)
{
    // The rows are stacked from top to bottom with 3 free pixels between neighbours: control ends
    // at 7 + 75 = 82 and position starts at 85. The lock row is the exception, starting 4 pixels
    // after the last slider row (575 to 579). Row 1 is the octave row and is lower than the other
    // slider rows, 52 instead of 75.
    const auto a = NoxDRAV2_SeqBlockUnitPanel::computeLayout (200, 600);
    EXPECT_EQ (a.control, R (2, 7, 196, 75));
    EXPECT_EQ (a.position, R (2, 85, 196, 12));
    EXPECT_EQ (a.sliderRows[0], R (5, 100, 190, 75));
    EXPECT_EQ (a.toggles, R (5, 178, 190, 30));
    EXPECT_EQ (a.sliderRows[1], R (5, 211, 190, 52));
    EXPECT_EQ (a.sliderRows[2], R (5, 266, 190, 75));
    EXPECT_EQ (a.sliderRows[3], R (5, 344, 190, 75));
    EXPECT_EQ (a.sliderRows[4], R (5, 422, 190, 75));
    EXPECT_EQ (a.sliderRows[5], R (5, 500, 190, 75));
    EXPECT_EQ (a.lock, R (2, 579, 196, 14));

    // At half the height the lock row has shrunk from 14 to 6 pixels and ends at 286, still inside
    // the 300.
    EXPECT_EQ (NoxDRAV2_SeqBlockUnitPanel::computeLayout (200, 300).lock, R (2, 280, 196, 6));

    // Shorter than its rows: the lock row shrinks and stays inside.
    for (int h : { 250, 200, 120, 40, 3 })
    {
        // For h = 3 the bottom edge may be at most 2. The height is checked as well because a
        // juce::Rectangle can carry a negative height, and such a rectangle could pass the bottom
        // test alone.
        const auto l = NoxDRAV2_SeqBlockUnitPanel::computeLayout (200, h).lock;
        EXPECT_LE (l.getBottom(), h - 1) << h;
        EXPECT_GE (l.getHeight(), 0) << h;
    }
}

TEST (SeqBlockLayout, PositionAndLockCells)
{
    StepPosPanel pos;
    StepLockPanel lock;
    pos.setBounds (0, 0, 196, 12);
    lock.setBounds (0, 0, 196, 12);

    // setLastStep takes a zero-based index, so 0 means one step and its single cell fills nearly
    // the whole row.
    pos.setLastStep (0);
    EXPECT_EQ (pos.labels[0].getBounds(), R (6, 1, 184, 10));
    pos.setLastStep (3);
    lock.setLastStep (3);
    for (int k = 0; k < 4; ++k)
    {
        // Four cells have a pitch of 46, which is 45 pixels of cell and 1 of gap. The last one
        // ends at 6 + 138 + 45 = 189, leaving 6 pixels on the left and 7 on the right of the 196.
        // The lock row must give the same numbers so that its buttons line up under the position
        // labels.
        EXPECT_EQ (pos.labels[(size_t) k].getBounds(), R (6 + 46 * k, 1, 45, 10));
        EXPECT_EQ (lock.buttons[(size_t) k].getBounds(), R (6 + 46 * k, 1, 45, 10));
    }
    // Going from four to eight steps on the same object must lay the cells out again without a new
    // setBounds call: the pitch falls to 23, and the last cell still ends at 6 + 161 + 22 = 189.
    pos.setLastStep (7);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (pos.labels[(size_t) k].getBounds(), R (6 + 23 * k, 1, 22, 10));
}

TEST (SeqBlockLayout, ControlPanelAndItsGroups)
{
    // Three lines share the 75 pixels, at y 1, 24 and 44. In the top line the four items have 5
    // pixels between them, as from 17 to 22 and from 106 to 111.
    const auto l = NoxDRAV2_BlockControlPanel::computeLayout (196, 75);
    EXPECT_EQ (l.numberLabel, R (0, 1, 17, 18));
    EXPECT_EQ (l.direction, R (22, 1, 84, 18));
    EXPECT_EQ (l.clockBox, R (111, 1, 29, 18));
    EXPECT_EQ (l.sizeBox, R (145, 1, 49, 18));
    EXPECT_EQ (l.snapshots, R (0, 24, 153, 15));
    EXPECT_EQ (l.arrows, R (157, 24, 39, 15));
    EXPECT_EQ (l.rcColumn, R (0, 44, 196, 29));

    // The groups compute cells relative to their own top left corner, so the sizes passed in are
    // those of the rectangles above and x starts again from 0. Four direction buttons share 84
    // pixels at 21 each, with no gap.
    const auto dir = SeqDirButton::computeCells (84, 18);
    EXPECT_EQ (dir[0], R (0, 0, 21, 18));
    EXPECT_EQ (dir[3], R (63, 0, 21, 18));
    const auto snaps = SnapButton::computeCells (153, 15);
    // Only the width and the gap are pinned here, not where the first snapshot button starts.
    EXPECT_EQ (snaps[0].getWidth(), 16);
    EXPECT_EQ (snaps[1].getX() - snaps[0].getRight(), 2);
    const auto rc = RCPanel::computeCells (196, 29);
    EXPECT_EQ (rc[0], R (5, 1, 23, 27));
    EXPECT_EQ (rc[6].getRight(), 190);
}

TEST (SeqBlockLayout, ToggleRowsAtTheirExampleSizes)
{
    // The two rows split the 30 pixels into y 1 to 14 and 15 to 28, with one pixel between them.
    const auto rows = NoxDRAV2_StepOnOffDivTiePanel::computeRows (190, 30);
    EXPECT_EQ (rows.first, R (0, 1, 190, 13));
    EXPECT_EQ (rows.second, R (0, 15, 190, 13));
    NoxDRAV2_StepOnOffDivTiePanel pair;
    pair.setBounds (0, 0, 190, 30);
    // Each child row is inset by one more pixel at the top and bottom of its computed rectangle: y
    // 1 with height 13 becomes y 2 with height 11.
    EXPECT_EQ (pair.onOffRow.getBounds(), R (0, 2, 190, 11));
    EXPECT_EQ (pair.tieRow.getBounds(), R (0, 16, 190, 11));

    // The third argument is the zero-based last step, so 2 asks for three cells. The gap depends
    // on the count: three cells are 60 wide and 64 apart, while eight are 21 wide and 22 apart, a
    // gap of 4 against 1.
    const auto three = StepToggleRow::computeCells (190, 12, 2);
    EXPECT_EQ (three[0], R (1, 0, 60, 12));
    EXPECT_EQ (three[1], R (65, 0, 60, 12));
    EXPECT_EQ (three[2], R (129, 0, 60, 12));
    const auto eight = StepToggleRow::computeCells (190, 12, 7);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (eight[(size_t) k], R (7 + 22 * k, 0, 21, 12));
}

TEST (SeqBlockLayout, MultiSliderRowsAtTheirExampleSizes)
{
    // The first argument is the row number (2 is velocity, 1 octave, 3 gate) and the last is the
    // zero-based last step. Each value label sits one pixel inside the strip vertically: the strip
    // covers y 61 to 74, the label 62 to 73.
    const auto velo = NoxDRAV2_MSliderPanel::computeLayout (2, 190, 75, 3);
    EXPECT_EQ (velo.strip, R (1, 61, 188, 13));
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (velo.sliders[(size_t) k], R (7 + 44 * k, 4, 43, 53));
        EXPECT_EQ (velo.labels[(size_t) k], R (7 + 44 * k, 62, 43, 11));
    }
    EXPECT_EQ (velo.title, R (150, 6, 34, 13));

    // The octave row has 52 pixels instead of 75, so its sliders drop from 53 to 32 pixels while
    // the labels keep a readable 12.
    const auto oct = NoxDRAV2_MSliderPanel::computeLayout (1, 190, 52, 3);
    EXPECT_EQ (oct.sliders[0].getY(), 2);
    EXPECT_EQ (oct.sliders[0].getHeight(), 32);
    EXPECT_EQ (oct.labels[0].getY(), 38);
    EXPECT_EQ (oct.labels[0].getHeight(), 12);
    EXPECT_EQ (oct.title, R (150, 4, 34, 15));

    // Two steps: each 48 % of the inner width, centred.
    const auto two = NoxDRAV2_MSliderPanel::computeLayout (3, 190, 75, 1);
    // The inner width is 190 - 2 = 188, and 48 % of it is 90.24, cut to 90. The left and right
    // margins may differ by one pixel because rounding to whole pixels can leave an odd one over.
    EXPECT_EQ (two.sliders[0].getWidth(), 90);
    EXPECT_NEAR (two.sliders[0].getX() - 1, 189 - two.sliders[1].getRight(), 1);
}

TEST (SeqBlockLayout, ContainerStacksTheStripAboveTheChainer)
{
    const auto l = NoxDRAV2_SeqCtrlBcPanel::computeLayout (400, 500);
    EXPECT_EQ (l.upper, R (0, 0, 400, 285));
    EXPECT_EQ (l.lower, R (0, 285, 400, 215));

    // The processor is declared before the panel because the panel is handed a pointer into it.
    // Locals are destroyed in reverse order, so the panel goes first.
    Noxdrav2AudioProcessor p;
    NoxDRAV2_SeqCtrlBcPanel panel (*p.valueTreeState, p.transposerDisplay, juce::ValueTree ("MidiMapState"), p.midiBcTree,
                                   &p.midiRecData);
    panel.setBounds (0, 0, 400, 500);
    // The children do not fill the computed halves: the strip stops 2 pixels short of 285 and the
    // chainer starts 1 pixel after it, which leaves a 3-pixel gap between them.
    EXPECT_EQ (panel.controlStrip.getBounds(), R (0, 0, 400, 283));
    EXPECT_EQ (panel.chainerEditor.getBounds(), R (0, 286, 400, 214));
}

// One call on the block has to reach the slider, toggle, position and lock rows. All eight cells
// are checked for every n, so a cell that stays visible beyond the last step fails just as a
// missing one does. Hidden controls must be disabled too, not merely invisible.
TEST (SeqBlockLayout, SetLastStepShowsExactlyThatManyStepsInEveryRow)
{
    NoxDRAV2_SeqBlockUnitPanel block (0);
    block.setBounds (0, 0, 200, 600);
    for (int n = 0; n < 8; ++n)
    {
        SCOPED_TRACE (n);
        block.setLastStep (n);
        for (int k = 0; k < 8; ++k)
        {
            const bool shown = k <= n;
            for (auto* row : block.sliderRows)
            {
                EXPECT_EQ (row->sliders[(size_t) k].isVisible(), shown);
                EXPECT_EQ (row->sliders[(size_t) k].isEnabled(), shown);
                EXPECT_EQ (row->valueLabels[(size_t) k].isVisible(), shown);
            }
            // The casts give both entries of the braced list the same pointer type, which the loop
            // over it requires.
            for (auto* row : { (StepToggleRow*) &block.toggleRows.onOffRow, (StepToggleRow*) &block.toggleRows.tieRow })
            {
                EXPECT_EQ (row->buttons[(size_t) k].isVisible(), shown);
                EXPECT_EQ (row->buttons[(size_t) k].isEnabled(), shown);
            }
            EXPECT_EQ (block.positionRow.labels[(size_t) k].isVisible(), shown);
            EXPECT_EQ (block.lockRow.buttons[(size_t) k].isVisible(), shown);
            EXPECT_EQ (block.lockRow.buttons[(size_t) k].isEnabled(), shown);
        }
        // Shown cells are centred with the width of the table.
        const int w = (int) (SeqStepCells::widthTable[(size_t) n] * 194.0f);
        // 194 is the lock row's 196 pixels less one on each side. The cast cuts the fraction off
        // instead of rounding, and the layout has to do the same to match for all eight counts.
        EXPECT_EQ (block.lockRow.buttons[0].getWidth(), w);
    }
}

TEST (SeqBlockLayout, ValueTextsOfEveryRow)
{
    using P = NoxDRAV2_MSliderPanel;
    const auto names = chromaticNames();
    struct Case
    {
        int row;
        float v;
        const char* text;
    };
    // Each row reads its raw value on its own scale. Pitch is an index into the names, and 12 is
    // past the end and gives an empty text. Octave is 0 to 4 with 2 as the centre. Velocity is a
    // fraction of 127, so 0.945 gives 120.015 and shows "120". Gate and probability are
    // percentages. Shift is (v - 0.5) * 200, so 0.75 shows "+50", and its centre shows a plain "0"
    // without a sign.
    const Case cases[] = {
        { 0, 0.0f, "C" },    { 0, 1.0f, "C#" },   { 0, 11.0f, "B" },    { 0, 12.0f, "" },    { 1, 0.0f, "-2" },
        { 1, 1.0f, "-1" },   { 1, 2.0f, "0" },    { 1, 3.0f, "+1" },    { 1, 4.0f, "+2" },   { 2, 1.0f, "127" },
        { 2, 0.945f, "120" }, { 2, 0.0f, "0" },   { 3, 0.5f, "50" },    { 3, 1.0f, "100" },  { 4, 1.0f, "100" },
        { 4, 0.0f, "0" },    { 5, 0.0f, "-100" }, { 5, 0.5f, "0" },     { 5, 1.0f, "+100" }, { 5, 0.75f, "+50" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (P::valueText (c.row, c.v, names), juce::String (c.text)) << c.row << " " << c.v;

    // Pitch names come from the scale the row was given.
    const juce::StringArray major { "C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B" };
    // In this list a note outside the scale carries the name of a neighbour that belongs to it, so
    // the text for one raw value changes with the scale.
    EXPECT_EQ (P::valueText (0, 1.0f, major), juce::String ("C"));
    EXPECT_EQ (P::valueText (0, 10.0f, major), juce::String ("A"));
    // NaN must be caught before the value becomes an integer index or number, since that
    // conversion is undefined in C++.
    EXPECT_TRUE (P::valueText (2, std::numeric_limits<float>::quiet_NaN(), names).isEmpty());
}

TEST (SeqBlockLayout, ShiftBarsSnapToTheMiddleAndOthersDoNot)
{
    NoxDRAV2_MSliderPanel shift (5), gate (3);
    auto& s = shift.sliders[0];
    // The snapping range is open at both ends: 0.4701 goes to 0.5, while exactly 0.47 and 0.53
    // come back unchanged. The middle is the value that shows as shift "0".
    EXPECT_EQ (s.snapValue (0.48, juce::Slider::absoluteDrag), 0.5);
    EXPECT_EQ (s.snapValue (0.4701, juce::Slider::absoluteDrag), 0.5);
    EXPECT_EQ (s.snapValue (0.53, juce::Slider::absoluteDrag), 0.53);
    EXPECT_EQ (s.snapValue (0.47, juce::Slider::absoluteDrag), 0.47);
    // The same 0.48 passes through the gate row untouched, so the snapping depends on the row
    // number.
    EXPECT_EQ (gate.sliders[0].snapValue (0.48, juce::Slider::absoluteDrag), 0.48);
}

TEST (SeqBlockLayout, PitchRowTakesOnlyTwelveNoteNames)
{
    NoxDRAV2_MSliderPanel pitch (0);
    EXPECT_EQ (pitch.noteNames, chromaticNames());
    // A list that is not twelve long is dropped whole. The counter staying at 0 shows that the
    // rejected call caused no refresh either.
    pitch.setNoteNames ({ "C", "D" });
    EXPECT_EQ (pitch.noteNames, chromaticNames());
    EXPECT_EQ (pitch.noteNameRefreshCount, 0);
    // Repeated names are allowed; the length is what decides. This accepted list replaces the
    // names and counts as the first refresh, so the default names set at construction were not
    // counted.
    const juce::StringArray minor { "C", "C", "D", "D#", "D#", "F", "F", "G", "G#", "G#", "A#", "A#" };
    pitch.setNoteNames (minor);
    EXPECT_EQ (pitch.noteNames, minor);
    EXPECT_EQ (pitch.noteNameRefreshCount, 1);
}

TEST (SeqBlockLayout, RowColoursAndTexts)
{
    StepOnOffPanel onOff;
    StepTiePanel tie;
    StepLockPanel lock;
    // Compares colours as 0xAARRGGBB numbers. findColour falls back to the look-and-feel when a
    // component has no colour of its own, so the expected values are the ones that would actually
    // be drawn.
    auto colour = [] (juce::Component& c, int id) { return c.findColour (id).getARGB(); };
    EXPECT_EQ (colour (onOff.buttons[0], juce::TextButton::buttonColourId), 0xff253d55u);
    EXPECT_EQ (colour (onOff.buttons[0], juce::TextButton::buttonOnColourId), 0xff8ec4f9u);
    EXPECT_EQ (colour (tie.buttons[0], juce::TextButton::buttonColourId), 0xff1d1d1du);
    EXPECT_EQ (colour (tie.buttons[0], juce::TextButton::buttonOnColourId), 0xff5389beu);
    EXPECT_EQ (colour (tie.buttons[0], juce::TextButton::textColourOffId), 0xff36597cu);
    EXPECT_EQ (colour (tie.buttons[0], juce::TextButton::textColourOnId), 0xff8ec4f9u);
    EXPECT_EQ (colour (lock.buttons[0], juce::TextButton::buttonOnColourId), 0xff5389beu);
    EXPECT_EQ (tie.buttons[3].getButtonText(), juce::String ("Slur"));
    EXPECT_EQ (onOff.getTooltip(), juce::String ("Step OnOff"));
    EXPECT_EQ (tie.getTooltip(), juce::String ("Step Slur(TIe)"));
    EXPECT_EQ (lock.buttons[0].getTooltip(),
               juce::String ("Step Lock  :  if lock is active,  that step will not be affected by randomize action"));
}

TEST (SeqBlockLayout, BindingsUseTheBlocksParameterIds)
{
    Noxdrav2AudioProcessor p;
    auto& state = *p.valueTreeState;
    // Block indices are zero-based and parameter ids one-based, so block 2 binds to "blk3_..." and
    // step k to "stp" plus k + 1.
    NoxDRAV2_SeqBlockUnitPanel block (2);
    block.attachToParameters (state);
    for (int k = 0; k < 8; ++k)
    {
        const auto step = juce::String (k + 1);
        EXPECT_EQ (block.lockRow.buttons[(size_t) k].getComponentID(), "blk3_lock_stp" + step);
        EXPECT_EQ (block.toggleRows.onOffRow.buttons[(size_t) k].getComponentID(), "blk3_onoff_stp" + step);
        EXPECT_EQ (block.toggleRows.tieRow.buttons[(size_t) k].getComponentID(), "blk3_tie_stp" + step);
        EXPECT_EQ (block.sliderRows[2]->sliders[(size_t) k].getComponentID(), "blk3_vel_stp" + step);
        EXPECT_EQ (block.sliderRows[5]->sliders[(size_t) k].getComponentID(), "blk3_shift_stp" + step);
    }
    // The stored size (default 3: four steps) reaches every row.
    EXPECT_EQ (block.lockRow.getLastStep(), 3);
    // Both boxes hold zero-based values and add one in the text: 3 reads "Size 4" and also "x4".
    EXPECT_EQ (block.controlPanel.sizeBox.getTextFromValue (3.0), juce::String ("Size 4"));
    EXPECT_EQ (block.controlPanel.clockBox.getTextFromValue (0.0), juce::String ("x1"));
    EXPECT_EQ (block.controlPanel.clockBox.getTextFromValue (3.0), juce::String ("x4"));
    // Value texts show once bound: default velocity 120, gate 50, shift 0, octave 0.
    EXPECT_EQ (block.sliderRows[2]->valueLabels[0].getText(), juce::String ("120"));
    // The shift and octave texts of "0" stand for the middle of their ranges, raw 0.5 and 2, not
    // for a raw zero.
    EXPECT_EQ (block.sliderRows[3]->valueLabels[0].getText(), juce::String ("50"));
    EXPECT_EQ (block.sliderRows[5]->valueLabels[0].getText(), juce::String ("0"));
    EXPECT_EQ (block.sliderRows[1]->valueLabels[0].getText(), juce::String ("0"));

    // A host change of blk3_lock_stp2 reaches its button.
    state.getParameter ("blk3_lock_stp2")->setValueNotifyingHost (1.0f);
    // The change may reach the button after the setter has returned, so the test waits for it. The
    // expectation that follows decides the outcome: if the wait ends without the change, the
    // failure shows up there.
    nox::test::pumpUntil ([&] { return block.lockRow.buttons[1].getToggleState(); }, 10000);
    EXPECT_TRUE (block.lockRow.buttons[1].getToggleState());
    // "Size 3" hides steps 4..8 in every row.
    state.getParameter ("blk3_seqsize")->setValueNotifyingHost (state.getParameter ("blk3_seqsize")->convertTo0to1 (2.0f));
    // The setter takes a normalised value, hence convertTo0to1, and the raw 2 is the zero-based
    // index for three steps. Only the lock row is waited for; the other rows are read straight
    // after, so a new size has to reach all rows in the same update.
    nox::test::pumpUntil ([&] { return block.lockRow.getLastStep() == 2; }, 10000);
    EXPECT_EQ (block.sliderRows[4]->getLastStep(), 2);
    EXPECT_FALSE (block.toggleRows.tieRow.buttons[3].isVisible());
    EXPECT_FALSE (block.positionRow.labels[3].isVisible());
}

TEST (SeqBlockLayout, PlayingStepLightsOneLabel)
{
    NoxDRAV2_SeqBlockUnitPanel block (0);
    auto& pos = block.positionRow;
    auto bg = [&] (int k) { return pos.labels[(size_t) k].findColour (juce::Label::backgroundColourId).getARGB(); };
    // Moving the highlight must also restore the label that had it, so that two steps are not lit
    // at once.
    pos.setPlayingStep (1);
    EXPECT_EQ (bg (1), 0xfff17965u);
    pos.setPlayingStep (2);
    EXPECT_EQ (bg (1), 0xff1d1d1du);
    EXPECT_EQ (bg (2), 0xfff17965u);
    // 8 is past the last label and is ignored, leaving step 2 lit. -1 is different: it is
    // accepted, means that no step is playing, and puts every label back to the idle colour.
    pos.setPlayingStep (8);
    EXPECT_EQ (pos.getPlayingStep(), 2);
    pos.setPlayingStep (-1);
    EXPECT_EQ (pos.getPlayingStep(), -1);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (bg (k), 0xff1d1d1du);
}

TEST (ScaleEditors, LayoutsAt200x60)
{
    const auto n = NoxScale_NormalScalePanel::computeLayout (200, 60);
    // Seven white keys at 27 pixels take 189 of the keyboard's 190.
    EXPECT_EQ (n.keyWidth, 27);
    EXPECT_EQ (n.keyboard, R (5, 1, 190, 36));
    // The bottom line has 4 pixels between its items: root ends at 54, shift runs from 58 to 75,
    // and scale starts at 79.
    EXPECT_EQ (n.root, R (5, 42, 49, 17));
    EXPECT_EQ (n.shift, R (58, 42, 17, 17));
    EXPECT_EQ (n.scale, R (79, 42, 116, 17));

    const auto c = NoxScale_CustomScalePanel::computeLayout (200, 60);
    // Entries 0 to 6 are the white keys and 7 to 11 the black ones. White keys are 28 pixels
    // apart, and a black key sits half of that further right, 5 + 14 = 19. The jump from 47 to 103
    // skips the place between E and F, which has no black key.
    EXPECT_EQ (c[0], R (5, 33, 22, 23));
    EXPECT_EQ (c[6], R (173, 33, 22, 23));
    const int blackX[] = { 19, 47, 103, 131, 159 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (c[(size_t) (7 + i)], R (blackX[i], 3, 22, 23));
}

TEST (ScaleEditors, KeyboardLightsTheScaleNotes)
{
    NoxScale_NormalScalePanel panel;
    EXPECT_TRUE (litKeys (panel.keyboardState).empty());

    panel.setScaleNoteNames (chromaticNames());
    // The new names reach the keyboard through an asynchronous update. This call runs the pending
    // update at once, so the test needs no message loop; without it the keys would still show the
    // earlier state.
    panel.handleUpdateNowIfNeeded();
    EXPECT_EQ (litKeys (panel.keyboardState).size(), 12u);

    Noxdrav2AudioProcessor p;
    auto& state = *p.valueTreeState;
    // Takes a plain value such as scale number 1 and converts it to the 0 to 1 range that the
    // parameter expects.
    auto set = [&] (const char* id, float v) {
        auto* param = state.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (v));
    };
    set ("scaler_n_scale", 1.0f);
    set ("scaler_n_root", 0.0f);
    juce::StringArray major;
    // The handler supplies names for the chosen scale and root. With root 0 and scale 1 they light
    // the C major keys, and repeated names fall on the same key, so seven keys are lit.
    p.scaleHandler.getScaleNoteNames (major);
    panel.setScaleNoteNames (major);
    panel.handleUpdateNowIfNeeded();
    EXPECT_EQ (litKeys (panel.keyboardState), (std::vector<int> { 0, 2, 4, 5, 7, 9, 11 }));

    // Other lengths are ignored; unknown names light nothing.
    panel.setScaleNoteNames ({ "C", "D" });
    panel.handleUpdateNowIfNeeded();
    // The seven keys of the previous scale stay lit, so a rejected list does not clear the
    // keyboard.
    EXPECT_EQ (litKeys (panel.keyboardState).size(), 7u);
    // "E" is placed at index 0 on purpose: key 4 must light, which shows that the key follows from
    // the name and not from its position in the list. The earlier major keys go out, so an
    // accepted list replaces the old one.
    juce::StringArray odd;
    for (int i = 0; i < 12; ++i)
        odd.add (i == 0 ? "E" : "H");
    panel.setScaleNoteNames (odd);
    panel.handleUpdateNowIfNeeded();
    EXPECT_EQ (litKeys (panel.keyboardState), (std::vector<int> { 4 }));
}

TEST (ScaleEditors, SelectorsAndSwitchesFollowTheirParameters)
{
    Noxdrav2AudioProcessor p;
    auto& state = *p.valueTreeState;
    NoxScale_NormalScalePanel normal;
    NoxScale_CustomScalePanel custom;
    // Both editors are bound to the same state without clashing, since one uses ids starting with
    // "scaler_n_" and the other "scaler_c_".
    normal.attachToParameters (state);
    custom.attachToParameters (state);

    EXPECT_EQ (normal.scaleSelector.getNumItems(), 26);
    EXPECT_EQ (normal.scaleSelector.getItemText (25), juce::String ("Octatonic h-w"));
    EXPECT_EQ (normal.rootSelector.getSelectedItemIndex(), 0);
    EXPECT_EQ (normal.rootSelector.getComponentID(), juce::String ("scaler_n_root"));
    EXPECT_EQ (normal.shiftButton.getComponentID(), juce::String ("scaler_n_shift"));

    const char* tips[] = { "'c'", "'c#'", "'d'", "'d#'", "'e'", "'f'", "'f#'", "'g'", "'g#'", "'a'", "'a#'", "'b'" };
    for (int k = 1; k <= 12; ++k)
    {
        // switchForNote counts from 1 to 12 like the parameter ids, while the tooltip array starts
        // at 0. All twelve switches are expected to be on with the default parameter values.
        auto& b = custom.switchForNote (k);
        EXPECT_EQ (b.getComponentID(), "scaler_c_b" + juce::String (k));
        EXPECT_EQ (b.getTooltip(), juce::String ("custom scale : note ") + tips[k - 1] + " on/off");
        EXPECT_TRUE (b.getToggleState());
    }
    // The C# switch is the first black key.
    EXPECT_EQ (&custom.switchForNote (2), &custom.blackKeys[0]);
    // Comparing addresses proves that the lookup returns the very same button. Note 12 is B, the
    // seventh white key.
    EXPECT_EQ (&custom.switchForNote (12), &custom.whiteKeys[6]);
}

TEST (SeqBlockLayout, ControlPanelTextsTooltipsAndColours)
{
    NoxDRAV2_BlockControlPanel panel (4);
    EXPECT_EQ (panel.numberLabel.getText(), juce::String ("5"));
    const char* dirTexts[] = { ">", "<", "R1", "R2" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (panel.directionGroup.buttons[i]->getButtonText(), juce::String (dirTexts[i]));
        // JUCE buttons under one parent with the same non-zero group id switch each other off,
        // which keeps a single direction selected.
        EXPECT_EQ (panel.directionGroup.buttons[i]->getRadioGroupId(), 1000);
    }
    EXPECT_EQ (panel.directionGroup.hiddenSlider.getName(), juce::String ("Seq Dir"));
    EXPECT_FALSE (panel.directionGroup.hiddenSlider.isVisible());
    EXPECT_EQ (panel.snapshotGroup.hiddenSlider.getName(), juce::String ("Snap Index"));
    for (int i = 0; i < 8; ++i)
    {
        auto* b = dynamic_cast<BlkSnapButton*> (panel.snapshotGroup.buttons[i]);
        // ASSERT rather than EXPECT, because the lines below dereference the pointer and the test
        // has to stop here if the cast fails.
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->blockIndex, 4);
        EXPECT_EQ (b->snapshotIndex, i);
        EXPECT_EQ (b->getButtonText(), juce::String (i + 1));
    }
    EXPECT_FALSE (panel.sizeFollower.isVisible());

    // The randomise/clear pairs, left to right: pitch, on/off, octave, velocity, gate, probability, shift.
    const int ids[] = { 0, 6, 1, 2, 3, 4, 5 };
    const juce::uint32 textColours[] = { 0xff2d90f5, 0xff6db3f8, 0xff50c9c6, 0xff4bc16b, 0xfff3d445, 0xfffb822c, 0xffdf6f72 };
    for (int i = 0; i < 7; ++i)
    {
        auto& pair = *panel.rcPanel.pairs[i];
        EXPECT_EQ (pair.rowId, ids[i]);
        EXPECT_EQ (pair.randomiseButton.findColour (juce::TextButton::textColourOffId).getARGB(), textColours[i]);
        // Both buttons of a pair share one tooltip, so checking the text on the clear button
        // covers the randomise button as well.
        EXPECT_EQ (pair.clearButton.getTooltip(), pair.randomiseButton.getTooltip());
    }
    EXPECT_EQ (panel.rcPanel.pairs[1]->clearButton.getTooltip(),
               juce::String ("Rnd/Clear Step On/Off  :  randomize/clear step on/off values"));
    EXPECT_EQ (panel.arrowButtons.leftButton.getTooltip(),
               juce::String ("Step Rotate :  '<' = rotates step value left, '>' = rotates step values right "));
    EXPECT_EQ (panel.clockBox.getTooltip(), juce::String ("Clock Multiplier  :  multiplies clock speed"));

    NoxDRAV2_MSliderPanel gate (3);
    EXPECT_EQ (gate.getTooltip(), juce::String ("Step Gate  :  sets the gate of each step (0~100%)"));
    EXPECT_EQ (gate.titleLabel.getText(), juce::String ("Gate"));
    // The gate bar has the same colour as the gate pair's text above, entry 4 of the list, which
    // ties the two together visually.
    EXPECT_EQ (gate.sliders[0].findColour (juce::Slider::trackColourId).getARGB(), 0xfff3d445u);
    EXPECT_TRUE (gate.valueLabels[0].getText().isEmpty()) << "empty until bound";
}
