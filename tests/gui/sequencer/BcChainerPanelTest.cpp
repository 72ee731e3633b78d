/*
 * Drives the chainer editor as a user and a host would, and checks what reaches the processor's
 * parameters, its saved state and the screen. Mouse input goes through the window's peer, so JUCE
 * routes it before the grid sees it; host changes are made with setParameterByIndex. Many effects
 * arrive later through the message loop, so the tests pump it until a condition holds and only
 * then compare. The layout, key text and highlight tests build their component without a window.
 * The others declare the processor first, because the window fixture only refers to it.
 */
#include "support/GuiTestSupport.h"
#include "support/MenuCapture.h"
#include "support/UndoTestSupport.h"

#include "gui/sequencer/NoxDRAV2_BcMainPanel.h"
#include "gui/editor/NoxDRAV2_MainPanel.h"

#include <gtest/gtest.h>

using nox::test::pumpMessages;
using nox::test::pumpUntil;

namespace
{
// Both helpers take the step number as shown to the user, 1 to 64, and give a parameter index:
// step 1 is the base itself, step 64 is base + 63. The grid's arrays count from 0, so cell k
// belongs to blkIndex (k + 1).
constexpr int blkIndex (int k) { return ParameterTable::chainerStepBlockBase + k - 1; }
constexpr int snapIndex (int k) { return ParameterTable::chainerStepSnapshotBase + k - 1; }

// An editor on the desktop with a chainer editor inside it, attached to the
// processor's parameters.
struct ChainerOnWindow
{
    // With attach false the panel is built and shown but not connected to the parameters, so a
    // test can choose the moment when its delayed work starts. The peer exists only once the
    // editor is on the desktop, which is why it is fetched after addToDesktop.
    explicit ChainerOnWindow (Noxdrav2AudioProcessor& proc, int w = 400, int h = 320, bool attach = true)
        : p (proc)
    {
        nox::test::useDefaultWindowSettings (p);
        editor = nox::test::openEditor (p);
        // The editor's own chainer editor would store its scroll place too when
        // the editor closes; out of the editor it finds no processor and stays quiet.
        auto& own = editor->getMainPanel()->seqPage.stripContainer.chainerEditor;
        if (auto* parent = own.getParentComponent())
            parent->removeChildComponent (&own);
        panel = std::make_unique<NoxDRAV2_BcMainPanel> (p.midiMapTree, p.midiBcTree);
        editor->getMainPanel()->addAndMakeVisible (*panel);
        panel->setBounds (0, 0, w, h);
        if (attach)
            panel->attachToParameters (*p.getValueTreeState());
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        peer = editor->getPeer();
        pumpMessages (150);
    }

    ~ChainerOnWindow()
    {
        // The panel goes first, while it still sits inside the editor. On closing it stores its
        // scroll place through the processor it finds there; taken down after the editor, it would
        // have nothing to find.
        panel.reset();
        editor.reset();
    }

    // The peer belongs to the editor, so mouse positions must be in the editor's coordinates,
    // whichever nested component the local point came from. The conversion includes the current
    // scroll offset, so a point has to be computed again after the view moves.
    juce::Point<float> editorPointOf (juce::Component& c, juce::Point<int> local) const
    {
        return editor->getLocalPoint (&c, local).toFloat();
    }

    // Only the position and the buttons held are passed on. JUCE compares them with the previous
    // event and works out from that whether this is a move, press, drag or release, and uses the
    // times to recognise double clicks.
    void send (juce::Point<float> pos, juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }
    void move (juce::Point<float> pos) { send (pos, {}); }
    // A press and a drag are the same event here: the first one with the button held becomes the
    // press, the later ones drags. In the same way up() is a move without a button, and it ends a
    // press only if one is under way.
    void down (juce::Point<float> pos) { send (pos, juce::ModifierKeys::leftButtonModifier); }
    void drag (juce::Point<float> pos) { send (pos, juce::ModifierKeys::leftButtonModifier); }
    void up (juce::Point<float> pos) { send (pos, {}); }
    void click (juce::Point<float> pos)
    {
        // The move comes first so that the pointer is already over the target when the button goes
        // down.
        move (pos);
        down (pos);
        up (pos);
    }

    // A point in cell k (0..63) on row (0 bottom .. 9 top), in editor coordinates.
    juce::Point<float> cellPoint (int k, int row)
    {
        // Rows count upwards but y grows downwards, hence 9 - row. With rows 14 high, row 9 gives
        // a point 7 below the column's top and row 0 one 9 * 14 + 7 = 133 below it, each in the
        // middle of its row.
        auto& area = panel->grid->cellArea;
        const auto col = area.columns[(size_t) k];
        const int y = col.getY() + (9 - row) * area.rowHeight + area.rowHeight / 2;
        return editorPointOf (area, { col.getCentreX(), y });
    }

    // Scrolls the view so that cell k is inside it.
    void showCell (int k)
    {
        // Leaves 20 pixels to the left of the cell. Cell 15 starts at 5 + 15 * 22 = 335, so the
        // view goes to 315; for cell 0 the result would be -15 and is held at 0. A cell outside
        // the view cannot be hit by the mouse, so this has to come before cellPoint.
        auto& area = panel->grid->cellArea;
        panel->viewport.setViewPosition (juce::jmax (0, area.columns[(size_t) k].getX() - 20), 0);
    }

    // Values are in the parameter's own units, such as row 9 or length 16 stored as 15, not scaled
    // to 0..1.
    float param (int index) const { return p.getParameterByIndex (index); }

    // Not owned: the processor must outlive this object, because the destructor still closes a
    // panel and an editor that use it.
    Noxdrav2AudioProcessor& p;
    std::unique_ptr<Noxdrav2AudioProcessorEditor> editor;
    std::unique_ptr<NoxDRAV2_BcMainPanel> panel;
    // Belongs to the editor's window and is valid only while the editor stays on the desktop.
    // Tests that send mouse events check it for null first.
    juce::ComponentPeer* peer = nullptr;
};

// Waits until every message posted so far, and what those post in turn, has
// been delivered.
bool drainMessages()
{
    // Each nested call is posted only when the one around it runs, so it queues behind whatever
    // was posted up to then. Three levels therefore cover a message, its follow-up and the
    // follow-up's own. The flag is shared because a call may still be waiting in the queue if the
    // wait below times out.
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done] {
        juce::MessageManager::callAsync ([done] {
            juce::MessageManager::callAsync ([done] { *done = true; });
        });
    });
    return pumpUntil ([done] { return *done; }, 10000);
}

// Takes the 0-based label index and returns plain ARGB, so that it can be compared directly with
// the grid's colour constants.
juce::uint32 labelColour (const NoxDRAV2_BcGridSeqPanel& grid, int k)
{
    return grid.stepLabels[(size_t) k].findColour (juce::Label::backgroundColourId).getARGB();
}
} // namespace

TEST (BcChainerPanel, LayoutAt400x320)
{
    NoxDRAV2_BcMainPanel panel (juce::ValueTree ("MidiMapState"), juce::ValueTree ("MidiBc"));
    panel.setBounds (0, 0, 400, 320);

    EXPECT_EQ (panel.onOffButton.getBounds(), juce::Rectangle<int> (16, 11, 20, 20));
    EXPECT_EQ (panel.titleLabel.getBounds(), juce::Rectangle<int> (46, 11, 149, 20));
    EXPECT_EQ (panel.autoScrollSwitch.getBounds(), juce::Rectangle<int> (16, 35, 179, 18));
    EXPECT_EQ (panel.midiSnapSwitch.getBounds(), juce::Rectangle<int> (196, 11, 199, 20));
    EXPECT_EQ (panel.snapKeyLabel.getBounds(), juce::Rectangle<int> (196, 36, 199, 16));
    EXPECT_EQ (panel.labelColumnWidth, 23);
    EXPECT_EQ (panel.viewport.getBounds(), juce::Rectangle<int> (24, 55, 368, 197));
    EXPECT_EQ (panel.scrollBarThickness, 9);
    // The grid is four views wide, 4 * 368, so the view can scroll by 1472 - 368 = 1104. Its
    // height is the viewport's 197 less the scroll bar's 9.
    EXPECT_EQ (panel.grid->getWidth(), 1472);
    EXPECT_EQ (panel.grid->getHeight(), 188);
    EXPECT_EQ (panel.seqCtrl.getBounds(), juce::Rectangle<int> (8, 261, 384, 24));
    EXPECT_EQ (panel.snapButtons.getBounds(), juce::Rectangle<int> (8, 293, 304, 20));
    EXPECT_EQ (panel.arrowButtons.getBounds(), juce::Rectangle<int> (313, 293, 79, 20));
    // The row labels stand outside the scrolling grid and must line up with its rows by
    // arithmetic: viewport top 55, step labels 18, gap above the first row 4, then 14 per row.
    // Label 0 is at y 77 beside the top row, which is row 9 in the grid's count; label 9 is at y
    // 203 beside row 0.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (panel.rowLabels[(size_t) i].getBounds(), juce::Rectangle<int> (2, 55 + 18 + 4 + 14 * i, 22, 14)) << i;
    EXPECT_EQ (panel.rowLabels[0].getText(), "X");
    EXPECT_EQ (panel.rowLabels[9].getText(), "1");
}

TEST (BcChainerPanel, GridLayoutAt1472x188)
{
    NoxDRAV2_BcGridSeqPanel grid;
    grid.setBounds (0, 0, 1472, 188);
    const auto& area = grid.cellArea;

    // The area starts under the 18 high step labels and ends at 18 + 149 = 167, where the snapshot
    // selectors begin.
    EXPECT_EQ (area.getBounds(), juce::Rectangle<int> (0, 18, 1472, 149));
    EXPECT_EQ (area.rowHeight, 14);
    EXPECT_EQ (area.firstRowY, 4);
    // A cell is one column of ten rows, 10 * 14 = 140 high. The columns touch: column 63 starts at
    // 5 + 63 * 22 = 1391.
    EXPECT_EQ (area.cells[0].getBounds(), juce::Rectangle<int> (5, 4, 22, 140));
    EXPECT_EQ (area.cells[63].getBounds(), juce::Rectangle<int> (1391, 4, 22, 140));
    for (int k : { 0, 1, 31, 63 })
    {
        EXPECT_EQ (grid.stepLabels[(size_t) k].getBounds(), juce::Rectangle<int> (5 + 22 * k, 0, 22, 18)) << k;
        EXPECT_EQ (grid.snapSelectors[(size_t) k].getBounds(), juce::Rectangle<int> (5 + 22 * k, 167, 22, 19)) << k;
        EXPECT_EQ (grid.stepLabels[(size_t) k].getText(), juce::String (k + 1));
    }
    // Rows: 9 at the top, 0 at the bottom, the pointer's row, clamped.
    EXPECT_EQ (area.rowAt (4), 9);
    EXPECT_EQ (area.rowAt (-30), 9);
    EXPECT_EQ (area.rowAt (4 + 14 * 9), 0);
    // Row 0 covers y 130 to 143, so this is its last pixel; anything below still counts as row 0,
    // which lets a drag leave the grid at the bottom without losing its row.
    EXPECT_EQ (area.rowAt (143), 0);
    EXPECT_EQ (area.rowAt (400), 0);
    // The two sides differ: left of the first column gives cell 0, but the first pixel right of
    // the last column, 1413, gives -1. Code that uses the result as an index has to handle that.
    EXPECT_EQ (area.findCellIndexAt (-10), 0);
    EXPECT_EQ (area.findCellIndexAt (1391 + 21), 63);
    EXPECT_EQ (area.findCellIndexAt (1391 + 22), -1);
}

TEST (BcChainerPanel, DragPaintsTheCellsUnderThePointerInOneUndoStep)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    // The length parameter holds the length minus one, so 63 makes all 64 steps active.
    p.setParameterByIndex (ParameterTable::chainerSizeIndex, 63.0f);
    // copyState writes the pending parameter values into the tree, and the new transaction then
    // closes them off. Without these two calls the length set above could be undone together with
    // the sweep.
    p.getValueTreeState()->copyState();
    p.beginNewTransaction();
    ChainerOnWindow w (p);
    ASSERT_NE (w.peer, nullptr);
    // The new length reaches the grid through the message loop, and cells past the length ignore
    // the mouse, so the sweep must not start before the last cell is enabled.
    ASSERT_TRUE (pumpUntil ([&] { return w.panel->grid->cellArea.cells[63].isEnabled(); }, 10000));

    // Steps 1..8 on rows 9, 0, 3, 5, 8, 1, 7, 2 in one sweep.
    const int rows[8] = { 9, 0, 3, 5, 8, 1, 7, 2 };
    w.move (w.cellPoint (0, rows[0]));
    w.down (w.cellPoint (0, rows[0]));
    for (int k = 0; k < 8; ++k)
    {
        w.drag (w.cellPoint (k, rows[k]));
        // A second event in the same 22 wide column. It must neither alter the row nor move on to
        // the next step.
        w.drag (w.cellPoint (k, rows[k]) + juce::Point<float> (3.0f, 0.0f));
    }
    w.up (w.cellPoint (7, rows[7]));
    pumpMessages (50);

    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (w.param (blkIndex (k + 1)), (float) rows[k]) << "step " << k + 1;
    // The steps after the sweep keep their defaults, (k - 1) mod 4, which for steps 9 to 12 is 0,
    // 1, 2, 3.
    for (int k = 9; k <= 12; ++k)
        EXPECT_EQ (w.param (blkIndex (k)), (float) ((k - 1) % 4)) << "step " << k;

    // One undo takes the whole sweep back.
    p.undo();
    // Both steps are needed as proof: the sweep left 9 and 0 in them, and the defaults are 0 and
    // 1, so neither condition holds before the undo has arrived.
    ASSERT_TRUE (pumpUntil ([&] { return w.param (blkIndex (1)) == 0.0f && w.param (blkIndex (2)) == 1.0f; }, 10000));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ (w.param (blkIndex (k)), (float) ((k - 1) % 4)) << "step " << k;

    // A stored 10 shows as the top row.
    p.setParameterByIndex (blkIndex (5), 10.0f);
    ASSERT_TRUE (pumpUntil ([&] { return w.panel->grid->cellArea.cells[4].getValue() == 9.0; }, 10000));
    // getShownRow counts from the bottom, so the top row is 9, while selectedRowFor returns 0 for
    // the same value. Mixing the two would turn the chain upside down.
    EXPECT_EQ (w.panel->grid->cellArea.cells[4].getShownRow(), 9);
    EXPECT_EQ (NoxCLAF_GridSlider::selectedRowFor (w.panel->grid->cellArea.cells[4].getValue()), 0);
    EXPECT_EQ (w.panel->grid->cellArea.cells[0].getShownRow(), 0);
    // Showing the value in the top row must not write it back: the parameter keeps its 10 until
    // the user edits the cell.
    EXPECT_EQ (w.param (blkIndex (5)), 10.0f);
    // Editing that cell's top row stores the rest row, never 10.
    w.click (w.cellPoint (4, 9));
    // The cell already stood at 9 before the click, so the write cannot depend on the cell's own
    // value having changed; it has to look at the parameter, which held 10.
    EXPECT_EQ (w.param (blkIndex (5)), 9.0f);
}

// What the host hears of the chainer's block cells: gesture begins, values and
// gesture ends, in order.
struct ChainerCellGestures : juce::AudioProcessorListener
{
    // Listens from construction to destruction, so it must be declared after the processor. What
    // happened before it was built is not in the log.
    explicit ChainerCellGestures (juce::AudioProcessor& proc) : processor (proc) { processor.addListener (this); }
    ~ChainerCellGestures() override { processor.removeListener (this); }

    static bool isCell (int index)
    {
        return index >= ParameterTable::chainerStepBlockBase && index < ParameterTable::chainerStepBlockBase + 64;
    }
    // Writes the kind and the 1-based step, so a gesture on the first cell reads "b1", "v1", "e1".
    // Parameters outside the 64 block cells, such as the length, are left out to keep the expected
    // lists exact.
    void log (char kind, int index)
    {
        if (isCell (index))
            events.push_back (juce::String::charToString (kind) + juce::String (index - ParameterTable::chainerStepBlockBase + 1));
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { log ('v', index); }
    // Must be overridden because the listener class leaves it abstract; nothing in it concerns the
    // cells.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { log ('b', index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { log ('e', index); }

    juce::AudioProcessor& processor;
    std::vector<juce::String> events;
};

TEST (BcChainerPanel, EveryGridEditReachesTheHostAsBeginValueEnd)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    ChainerOnWindow w (p);
    ASSERT_NE (w.peer, nullptr);
    // Created after the window so that nothing from opening the editor gets into the log.
    ChainerCellGestures host (p);

    // A sweep over steps 1..4 on the rest row, two events in each cell; then a
    // click on step 2's row, which changes nothing and sends nothing.
    w.move (w.cellPoint (0, 9));
    w.down (w.cellPoint (0, 9));
    for (int k = 0; k < 4; ++k)
    {
        w.drag (w.cellPoint (k, 9));
        w.drag (w.cellPoint (k, 9) + juce::Point<float> (2.0f, 0.0f));
    }
    w.up (w.cellPoint (3, 9));
    pumpMessages (20);
    w.click (w.cellPoint (1, 9));
    pumpMessages (20);
    // Each step has its end before the next step's begin, so only one gesture is open at a time
    // although the mouse button stays down for the whole sweep. The second event in each cell and
    // the later click on step 2 add nothing.
    const std::vector<juce::String> sweep { "b1", "v1", "e1", "b2", "v2", "e2", "b3", "v3", "e3", "b4", "v4", "e4" };
    EXPECT_EQ (host.events, sweep);

    // A host value above the rest row, stored as the row by a click on it;
    // then a click and a double click on step 6 (its reset to the default 1).
    p.setParameterByIndex (blkIndex (5), 10.0f);
    ASSERT_TRUE (pumpUntil ([&] { return w.panel->grid->cellArea.cells[4].getValue() == 9.0; }, 10000));
    // Drops anything the host's own change of step 5 put into the log, leaving only what the
    // clicks cause.
    host.events.clear();
    w.click (w.cellPoint (4, 9));
    pumpMessages (700); // no double click from the click above
    // The first click stores 7. The second makes it a double click, which stores the default (6 -
    // 1) mod 4 = 1. That gives two full triples for step 6 and no third one for pressing again on
    // a row that is already set.
    w.click (w.cellPoint (5, 7));
    w.click (w.cellPoint (5, 7));
    ASSERT_TRUE (pumpUntil ([&] { return w.param (blkIndex (6)) == 1.0f; }, 10000));
    const std::vector<juce::String> clicks { "b5", "v5", "e5", "b6", "v6", "e6", "b6", "v6", "e6" };
    EXPECT_EQ (host.events, clicks);
    EXPECT_EQ (w.param (blkIndex (5)), 9.0f);
}

// The state's timer writes what changed during a paint many times over; one
// Undo still takes the whole paint back, and no further.
TEST (BcChainerPanel, OneUndoTakesBackAPaintWithTheStateTimerRunning)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    ChainerOnWindow w (p);
    ASSERT_NE (w.peer, nullptr);
    auto& state = *p.getValueTreeState();
    // Gives the paint a fresh undo history to start from, so that the canUndo check at the end
    // speaks about the paint alone.
    nox::test::startUndoHistory (state);

    const int rows[6] = { 9, 0, 3, 5, 8, 1 };
    w.move (w.cellPoint (0, rows[0]));
    w.down (w.cellPoint (0, rows[0]));
    // The timer is fired by hand after each mouse event, so the tree is written in the middle of
    // the paint at known points instead of whenever the real timer happens to run.
    nox::test::fireStateTimer (state);
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i)
        {
            // Offsets of 0, 1 and 2 pixels stay within one column: three events for each of six
            // steps, 18 timer writes during the drag. If a write opened its own transaction, a
            // single undo would take back only the last part.
            w.drag (w.cellPoint (k, rows[k]) + juce::Point<float> ((float) i, 0.0f));
            nox::test::fireStateTimer (state);
        }
    w.up (w.cellPoint (5, rows[5]));
    nox::test::fireStateTimer (state);
    pumpMessages (20);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (w.param (blkIndex (k + 1)), (float) rows[k]) << "step " << k + 1;

    p.undo();
    ASSERT_TRUE (pumpUntil ([&] { return w.param (blkIndex (1)) == 0.0f; }, 10000));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ (w.param (blkIndex (k)), (float) ((k - 1) % 4)) << "step " << k;
    // The values alone would not show a spare empty or older step behind the paint; an exhausted
    // history does.
    EXPECT_FALSE (state.undoManager->canUndo()) << "the paint was one step";
}

TEST (BcChainerPanel, CellsPastTheLengthIgnoreClicksAndDoubleClickRestoresTheDefault)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    ChainerOnWindow w (p);
    ASSERT_NE (w.peer, nullptr);

    // Length 16 from the length selector.
    w.panel->seqCtrl.sizeBox.setSelectedId (16, juce::sendNotificationSync);
    // The selector's item ids are the lengths themselves, so 16 has to arrive in the parameter as
    // 15.
    ASSERT_TRUE (pumpUntil ([&] { return w.param (ParameterTable::chainerSizeIndex) == 15.0f; }, 10000));
    auto& area = w.panel->grid->cellArea;
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ (area.cells[(size_t) k].isEnabled(), k < 16) << k;

    // A click on step 17 and a sweep over 16..20 leave 17..20 alone.
    w.showCell (15);
    pumpMessages (30);
    w.click (w.cellPoint (16, 9));
    w.move (w.cellPoint (15, 9));
    w.down (w.cellPoint (15, 9));
    // The drag begins on step 16, the last active one, and runs on over steps 17 to 20. A press
    // that started on an enabled cell must not carry its paint into the disabled ones.
    for (int k = 15; k < 20; ++k)
        w.drag (w.cellPoint (k, 9));
    w.up (w.cellPoint (19, 9));
    pumpMessages (50);
    EXPECT_EQ (w.param (blkIndex (16)), 9.0f);
    for (int k = 17; k <= 20; ++k)
        EXPECT_EQ (w.param (blkIndex (k)), (float) ((k - 1) % 4)) << k;

    // Double click on step 6 brings back (6 - 1) mod 4.
    w.showCell (5);
    pumpMessages (30);
    w.click (w.cellPoint (5, 8));
    ASSERT_EQ (w.param (blkIndex (6)), 8.0f);
    pumpMessages (700); // no double click from the click above
    // Row 4 is chosen because the click itself stores 4, so the 1 waited for below can only come
    // from the double click's reset.
    const auto pos = w.cellPoint (5, 4);
    w.click (pos);
    w.click (pos);
    ASSERT_TRUE (pumpUntil ([&] { return w.param (blkIndex (6)) == 1.0f; }, 10000));
}

TEST (BcChainerPanel, RandomiseClearRotateAndLengthThroughTheProcessor)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    ChainerOnWindow w (p);
    // 3 lets the later checks tell an untouched snapshot from a cleared one, which is 0. The two
    // calls after the loop keep these values out of the undo steps that follow.
    for (int k = 1; k <= 64; ++k)
        p.setParameterByIndex (snapIndex (k), 3.0f);
    p.getValueTreeState()->copyState();
    p.beginNewTransaction();

    // One slot more than there are steps, so that the step number can be used as the index
    // directly.
    std::array<float, 65> before {};
    for (int k = 1; k <= 64; ++k)
        before[(size_t) k] = w.param (blkIndex (k));

    // R with size 7 changes only steps 1..8, within 0..9.
    auto& rc = w.panel->seqCtrl.rcButtons;
    bool changed = false;
    // A random row may equal the old one, so a press that changes nothing is no failure yet and is
    // repeated up to five times. The wait's result is ignored because the loop after it decides.
    for (int attempt = 0; attempt < 5 && ! changed; ++attempt)
    {
        // triggerClick only posts the click; the button acts once messages are pumped.
        rc.buttons[0].triggerClick();
        pumpUntil ([&] { for (int k = 1; k <= 8; ++k) if (w.param (blkIndex (k)) != before[(size_t) k]) return true; return false; }, 2000);
        for (int k = 1; k <= 8; ++k)
            changed = changed || w.param (blkIndex (k)) != before[(size_t) k];
    }
    ASSERT_TRUE (changed);
    for (int k = 1; k <= 8; ++k)
    {
        EXPECT_GE (w.param (blkIndex (k)), 0.0f);
        EXPECT_LE (w.param (blkIndex (k)), 9.0f);
        EXPECT_EQ (w.param (snapIndex (k)), 3.0f);
    }
    for (int k = 9; k <= 64; ++k)
        EXPECT_EQ (w.param (blkIndex (k)), before[(size_t) k]) << k;

    // C zeroes blocks and snapshots of 1..8 only.
    rc.buttons[1].triggerClick();
    // Waits on a snapshot because it is known to be 3 before the clear. Block 1 may already be 0
    // after the random fill and would end the wait too early.
    ASSERT_TRUE (pumpUntil ([&] { return w.param (snapIndex (1)) == 0.0f; }, 10000));
    for (int k = 1; k <= 8; ++k)
    {
        EXPECT_EQ (w.param (blkIndex (k)), 0.0f);
        EXPECT_EQ (w.param (snapIndex (k)), 0.0f);
    }
    EXPECT_EQ (w.param (snapIndex (9)), 3.0f);
    // Step 10 is checked rather than step 9 because its default is 9 mod 4 = 1; step 9 has 0 by
    // default, so a clear that went too far would not show there.
    EXPECT_EQ (w.param (blkIndex (10)), before[10]);
    // One undo step takes the clear back.
    p.undo();
    ASSERT_TRUE (pumpUntil ([&] { return w.param (snapIndex (1)) == 3.0f; }, 10000));
    EXPECT_EQ (w.param (snapIndex (8)), 3.0f);

    // Rotate with length 4 and blocks 1, 2, 3, 4.
    p.setParameterByIndex (ParameterTable::chainerSizeIndex, 3.0f);
    // The parameters count from 0, so the blocks are stored as 0, 1, 2, 3. The first arrow shifts
    // left within the length: 1, 2, 3, 0, with the first value wrapping to step 4 and not to step
    // 64.
    for (int k = 1; k <= 4; ++k)
        p.setParameterByIndex (blkIndex (k), (float) (k - 1));
    w.panel->arrowButtons.buttons[0].triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w.param (blkIndex (1)) == 1.0f; }, 10000));
    EXPECT_EQ (w.param (blkIndex (2)), 2.0f);
    EXPECT_EQ (w.param (blkIndex (3)), 3.0f);
    EXPECT_EQ (w.param (blkIndex (4)), 0.0f);
    // Two clicks to the right: 1, 2, 3, 0 becomes 0, 1, 2, 3 and then 3, 0, 1, 2. A 3 in step 1
    // appears only after the second click, so the wait covers both.
    w.panel->arrowButtons.buttons[1].triggerClick();
    w.panel->arrowButtons.buttons[1].triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w.param (blkIndex (1)) == 3.0f; }, 10000));
    EXPECT_EQ (w.param (blkIndex (2)), 0.0f);
    EXPECT_EQ (w.param (blkIndex (3)), 1.0f);
    EXPECT_EQ (w.param (blkIndex (4)), 2.0f);

    // The length parameter enables exactly that many cells.
    p.setParameterByIndex (ParameterTable::chainerSizeIndex, 15.0f);
    auto& area = w.panel->grid->cellArea;
    // Looks at both sides of the border, since cell 16 is also disabled under the old length of 4
    // and would prove nothing on its own.
    ASSERT_TRUE (pumpUntil ([&] { return area.cells[15].isEnabled() && ! area.cells[16].isEnabled(); }, 10000));
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ (area.cells[(size_t) k].isEnabled(), k < 16) << k;
}

TEST (BcChainerPanel, SnapshotKeyTextByHostAndKey)
{
    using T = juce::PluginHostType;
    // Key 36 in each host's octave naming.
    struct HostRow
    {
        T::HostType host;
        const char* text;
    };
    const HostRow hosts[] = {
        { T::AvidProTools, "C2 to G2" },   { T::Reaper, "C2 to G2" },         { T::CakewalkSonar8, "C3 to G3" },
        { T::CakewalkSonarGeneric, "C3 to G3" }, { T::CakewalkByBandlab, "C3 to G3" }, { T::FruityLoops, "C3 to G3" },
        { T::UnknownHost, "C1 to G1" },    { T::SteinbergCubase10, "C1 to G1" }, { T::AbletonLive11, "C1 to G1" },
    };
    // The text names the key and the one seven semitones above it. Hosts differ only in the octave
    // number they give the same key, here 1, 2 or 3 for key 36.
    for (const auto& h : hosts)
        EXPECT_EQ (NoxDRAV2_BcMainPanel::snapshotKeyText (36, h.host), juce::String (h.text)) << (int) h.host;

    struct Row
    {
        // A var rather than an int, so that the case of a missing property can be tested too; the
        // empty value gives dashes.
        juce::var key;
        T::HostType host;
        const char* text;
    };
    const Row rows[] = {
        { 36, T::UnknownHost, "C1 to G1" },   { 0, T::UnknownHost, "-C2 to -G2" }, { 12, T::UnknownHost, "-C1 to -G1" },
        { 120, T::UnknownHost, "C8 to G8" },  { 121, T::UnknownHost, "--------" }, { 129, T::UnknownHost, "--------" },
        { -1, T::UnknownHost, "--------" },   { {}, T::UnknownHost, "--------" },  { 36, T::Reaper, "C2 to G2" },
        { 0, T::Reaper, "-C1 to -G1" },       { 36, T::FruityLoops, "C3 to G3" },  { 61, T::UnknownHost, "C#3 to G#3" },
    };
    // Key 120 is the last that fits, because 120 + 7 = 127 is the highest MIDI note; 121 would end
    // at 128 and gives dashes. Key 0 is three octaves below key 36, so C1 becomes -C2, with the
    // minus in front of the note name. Key 61 shows that both ends take the sharp.
    for (const auto& r : rows)
        EXPECT_EQ (NoxDRAV2_BcMainPanel::snapshotKeyText (r.key, r.host), juce::String (r.text)) << r.key.toString();

    // A change of the map updates the label at once.
    juce::ValueTree map ("MidiMapState");
    NoxDRAV2_BcMainPanel panel (map, juce::ValueTree ("MidiBc"));
    // Set by hand so that the text does not depend on the program running the tests, and set
    // before the map changes because the label is worked out at that moment.
    panel.host = T::UnknownHost;
    // Copies of a ValueTree share their data, so the panel sees this change. It is told within the
    // call itself, which is why no messages are pumped before the label is read.
    map.setProperty ("midimap_bc", 36, nullptr);
    EXPECT_EQ (panel.snapKeyLabel.getText(), "C1 to G1");
    map.setProperty ("midimap_bc", 129, nullptr);
    EXPECT_EQ (panel.snapKeyLabel.getText(), "--------");
}

TEST (BcChainerPanel, MidiSnapChangeFollowsTheLoadedTree)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    ChainerOnWindow w (p);
    EXPECT_FALSE (w.panel->midiSnapSwitch.getToggleState());

    // Load a state whose tree has the switch on.
    auto xml = p.createStateXml();
    ASSERT_NE (xml, nullptr);
    auto* bc = xml->getChildByName ("MidiBc");
    ASSERT_NE (bc, nullptr);
    bc->setAttribute ("midibc", 1);
    ASSERT_TRUE (p.loadStateFromXml (*xml));
    // The panel was given its tree when it was built, before this load. The switch must show the
    // property of the tree the processor holds after it.
    ASSERT_TRUE (pumpUntil ([&] { return w.panel->midiSnapSwitch.getToggleState(); }, 10000));

    // A click writes the loaded tree and the engine flag.
    w.panel->midiSnapSwitch.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! w.panel->midiSnapSwitch.getToggleState(); }, 10000));
    // Tree and flag are checked separately: the tree is what gets saved, the flag is what the MIDI
    // input settings hold, and one click has to bring both to the same state.
    EXPECT_EQ ((int) p.midiBcTree["midibc"], 0);
    EXPECT_FALSE (p.midiInputSettings.snapshotByMidi.load());

    // A loaded tree without the property gets it on the next click.
    bc->removeAttribute ("midibc");
    ASSERT_TRUE (p.loadStateFromXml (*xml));
    // Two refresh periods give the switch time to read the newly loaded tree, so that the click
    // below starts from off and turns it on.
    pumpMessages (2 * NoxDRAV2_BcMainPanel::snapSwitchRefreshMs);
    w.panel->midiSnapSwitch.triggerClick();
    // Waits for the property itself, since its absence is what this load was about; the value is
    // checked once it is there.
    ASSERT_TRUE (pumpUntil ([&] { return p.midiBcTree.hasProperty ("midibc"); }, 10000));
    EXPECT_EQ ((int) p.midiBcTree["midibc"], 1);
    EXPECT_TRUE (p.midiInputSettings.snapshotByMidi.load());
}

TEST (BcChainerPanel, PlayingStepHighlight)
{
    NoxDRAV2_BcGridSeqPanel grid;
    // -1 means that the chainer is not playing.
    juce::Value position (-1);
    grid.bindPlayStepTo (position);
    // Binding to the same value a second time must change nothing; the checks below run with the
    // double binding in place.
    grid.bindPlayStepTo (position);

    // One position to send, the label expected to differ from the rest afterwards, and its colour.
    // The rows build on each other: 63 has to put out label 0, 64 must leave 63 lit, and -1 turns
    // label 63 to the stopped colour.
    struct Step
    {
        int value;
        int lit;
        juce::uint32 colour;
    };
    const Step steps[] = {
        { 0, 0, NoxDRAV2_BcGridSeqPanel::playingColour },
        { 63, 63, NoxDRAV2_BcGridSeqPanel::playingColour },
        { 64, 63, NoxDRAV2_BcGridSeqPanel::playingColour }, // not a step: nothing changes
        { -1, 63, NoxDRAV2_BcGridSeqPanel::stoppedColour },
    };
    for (const auto& s : steps)
    {
        position = s.value;
        // A Value tells its listeners through the message loop, so the colours are old until the
        // messages are drained. Waiting for a change would not do here, because position 64 is
        // expected to cause none.
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (labelColour (grid, s.lit), s.colour) << s.value;
        for (int k = 0; k < 64; ++k)
        {
            if (k != s.lit)
            {
                EXPECT_EQ (labelColour (grid, k), NoxDRAV2_BcGridSeqPanel::labelColour) << s.value << " label " << k;
            }
        }
    }
    // The stop mark is only a colour on label 63; the grid itself no longer counts any step as
    // playing.
    EXPECT_EQ (grid.highlightedStep, -1);

    // Two changes between updates light only the last.
    position = 1;
    // The Value gathers changes made before its message is delivered, so the grid hears only of 2,
    // and step 1 must not leave a lit label behind.
    position = 2;
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (labelColour (grid, 2), NoxDRAV2_BcGridSeqPanel::playingColour);
    EXPECT_EQ (labelColour (grid, 1), NoxDRAV2_BcGridSeqPanel::labelColour);
    // The stop mark stays where the chainer stopped until that step plays.
    EXPECT_EQ (labelColour (grid, 63), NoxDRAV2_BcGridSeqPanel::stoppedColour);
    position = 63;
    ASSERT_TRUE (drainMessages());
    // Playing step 63 again replaces its stop mark, and label 2 goes back to the plain colour
    // because it was passed over, not stopped on.
    EXPECT_EQ (labelColour (grid, 63), NoxDRAV2_BcGridSeqPanel::playingColour);
    EXPECT_EQ (labelColour (grid, 2), NoxDRAV2_BcGridSeqPanel::labelColour);
}

TEST (BcChainerPanel, ScrollPositionIsRestoredAfterItsDelayAndSavedOnlyAfterThreeSeconds)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    auto ui = p.getValueTreeState()->state.getChildWithName ("uistate");
    ASSERT_TRUE (ui.isValid());
    // The scroll place is stored as a fraction of the range, not in pixels, so it does not depend
    // on the width of the view.
    ui.setProperty ("bcscrollpos", 0.5, nullptr);

    {
        ChainerOnWindow w (p);
        // Restored once after 100 ms: round((1472 - 368) * 0.5).
        ASSERT_TRUE (pumpUntil ([&] { return w.panel->viewport.getViewPositionX() == 552; }, 10000));
        // Closed before saving is allowed: nothing stored.
        ASSERT_FALSE (w.panel->saveAllowed);
        // A marker written after the restore. If closing did save, it would be replaced by the
        // fraction for position 100.
        ui.setProperty ("bcscrollpos", 0.25, nullptr);
        w.panel->viewport.setViewPosition (100, 0);
    }
    EXPECT_EQ ((double) ui["bcscrollpos"], 0.25);

    // Out of range clamps to the end.
    ui.setProperty ("bcscrollpos", 1.7, nullptr);
    {
        ChainerOnWindow w (p);
        ASSERT_TRUE (pumpUntil ([&] { return w.panel->viewport.getViewPositionX() == 1472 - 368; }, 10000));
        // Saving is allowed only after a delay. Until then a view that has not been restored yet
        // could overwrite the stored place with its starting position.
        ASSERT_TRUE (pumpUntil ([&] { return w.panel->saveAllowed; }, 10000));
        w.panel->viewport.setViewPosition (300, 0);
    }
    // The range is three view widths, so 300 / 368 is divided by three to give about 0.2717. The
    // factor is exactly 0.33333333: a true third would differ by about 2.7e-9, which is more than
    // the tolerance.
    EXPECT_NEAR ((double) ui["bcscrollpos"], 300.0 / 368.0 * 0.33333333, 1e-9);

    // The next editor shows the same place.
    {
        ChainerOnWindow w (p);
        // Repeats the restore's own rounding. 1104 times the stored value is just under 300 and
        // rounds to 300, so saving and restoring do not make the view creep.
        const int expected = juce::roundToInt ((1472 - 368) * (300.0 / 368.0 * 0.33333333));
        ASSERT_TRUE (pumpUntil ([&] { return w.panel->viewport.getViewPositionX() == expected; }, 10000));
    }
}

TEST (BcChainerPanel, AutoScrollDragNearEitherEdgeMovesTheView)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    p.setParameterByIndex (ParameterTable::chainerSizeIndex, 63.0f);
    ChainerOnWindow w (p);
    ASSERT_NE (w.peer, nullptr);
    // The switch is set without a notification, so only its state on screen changes, and that is
    // what the drag has to obey.
    w.panel->autoScrollSwitch.setToggleState (true, juce::dontSendNotification);
    auto& vp = w.panel->viewport;
    // The panel's own scroll restore runs on a delay; the view is placed for
    // the sweeps only once it has.
    ASSERT_TRUE (pumpUntil ([&] { return w.panel->saveAllowed; }, 10000));
    // A place with room on both sides within 0 to 1104, so that neither sweep is stopped by the
    // end of the range.
    vp.setViewPosition (500, 0);

    const auto vpOrigin = w.editorPointOf (vp, { 0, 0 });
    const float midY = vpOrigin.y + 60.0f;
    const float midX = vpOrigin.x + (float) vp.getWidth() / 2.0f;

    auto sweepTo = [&] (float edgeX) {
        w.move ({ midX, midY });
        w.down ({ midX, midY });
        // The pointer alternates by one pixel because JUCE does not report a drag to a position it
        // already has. The press is in the middle of the view, so only the drags are near an edge.
        for (int i = 0; i < 10; ++i)
            w.drag ({ edgeX + (float) (i % 2), midY });
        w.up ({ edgeX, midY });
    };

    sweepTo (vpOrigin.x + (float) vp.getWidth() - 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return vp.getViewPositionX() > 500; }, 10000));
    // The left sweep is compared with the place actually reached, since how far the first one
    // scrolled depends on timing.
    const int afterRight = vp.getViewPositionX();

    sweepTo (vpOrigin.x);
    ASSERT_TRUE (pumpUntil ([&] { return vp.getViewPositionX() < afterRight; }, 10000));

    // Off, the same drag leaves the view alone.
    w.panel->autoScrollSwitch.setToggleState (false, juce::dontSendNotification);
    const int before = vp.getViewPositionX();
    sweepTo (vpOrigin.x + (float) vp.getWidth() - 1.0f);
    // There is no condition to wait for when nothing should happen, so time is given for a scroll
    // that must not come.
    pumpMessages (100);
    EXPECT_EQ (vp.getViewPositionX(), before);
}

TEST (BcChainerPanel, ScreenshotsOfAPaintedChainWithALitStep)
{
    NOX_REQUIRE_DISPLAY();
    struct Mode
    {
        bool wide;
        juce::Rectangle<int> bounds;
        const char* name;
    };
    const Mode modes[] = { { false, { 8, 262, 400, 320 }, "chainer-editor-960x605.png" },
                           { true, { 8, 262, 600, 320 }, "chainer-editor-wide.png" } };
    for (const auto& m : modes)
    {
        Noxdrav2AudioProcessor p;
        // 11 is a length of 12, matching the chain below, so cell 12 is the first disabled one and
        // both kinds of cell are in the picture.
        p.setParameterByIndex (ParameterTable::chainerSizeIndex, 11.0f);
        const int chain[12] = { 0, 0, 2, 2, 4, 5, 6, 7, 8, 9, 3, 1 };
        for (int k = 0; k < 12; ++k)
            p.setParameterByIndex (blkIndex (k + 1), (float) chain[k]);
        p.setParameterByIndex (snapIndex (3), 2.0f);
        ChainerOnWindow w (p, m.bounds.getWidth(), m.bounds.getHeight());
        if (m.wide)
        {
            // The flag on the processor has no effect on the open window until the editor applies
            // the size. It is done before the panel is placed, so that the resize cannot move it.
            p.resizeWidthMode = true;
            w.editor->applyWindowSize();
        }
        w.panel->setBounds (m.bounds);
        // Bound to a value of the test's own only after the grid's delayed
        // binding to the processor, which would otherwise replace it.
        ASSERT_TRUE (pumpUntil ([&] { return w.panel->grid->isPlayStepBound(); }, 10000));
        juce::Value position (-1);
        w.panel->grid->bindPlayStepTo (position);
        position = 2;
        ASSERT_TRUE (pumpUntil ([&] { return w.panel->grid->highlightedStep == 2; }, 10000));
        // The length travels separately from the step position, so both must have arrived before
        // the picture is taken.
        ASSERT_TRUE (pumpUntil ([&] { return ! w.panel->grid->cellArea.cells[12].isEnabled(); }, 10000));
        pumpMessages (50);

        auto shot = w.editor->createComponentSnapshot (w.editor->getLocalBounds());
        EXPECT_TRUE (nox::test::savePng (shot, m.name));
        EXPECT_EQ (shot.getWidth(), m.wide ? 1440 : 960);
        // The lit step label.
        const auto label = w.editor->getLocalArea (w.panel->grid, w.panel->grid->stepLabels[2].getBounds());
        // The snapshot is taken at scale 1, so editor coordinates are pixel coordinates in it. The
        // point is close to the label's corner, where its background is read.
        EXPECT_EQ (nox::test::argbAt (shot, label.getX() + 2, label.getY() + 1), NoxDRAV2_BcGridSeqPanel::playingColour);
    }
}

TEST (BcChainerPanel, RightClickOnASnapshotOpensItsCopyMenuAndLeftClickSelects)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    ChainerOnWindow w (p);
    ASSERT_NE (w.peer, nullptr);
    int menuFor = -1;
    juce::Component* menuTarget = nullptr;
    // Replaces the panel's way of opening the menu with a recorder, so no real menu appears and
    // the 0-based snapshot and the component it hangs from can be checked.
    w.panel->showSnapshotCopyMenu = [&] (int snapshot, juce::Component& target) {
        menuFor = snapshot;
        menuTarget = &target;
    };

    auto& button3 = w.panel->snapButtons.buttons[2];
    const auto pos = w.editorPointOf (button3, button3.getLocalBounds().getCentre());
    w.move (pos);
    w.send (pos, juce::ModifierKeys::rightButtonModifier);
    w.up (pos);
    pumpMessages (50);
    EXPECT_EQ (menuFor, 2);
    EXPECT_EQ (menuTarget, &button3);
    // A right click must not count as a selection as well: neither the parameter nor the button's
    // lit state may change.
    EXPECT_EQ (p.getParameterByIndex (ParameterTable::chainerSnapshotIndex), 0.0f);
    EXPECT_FALSE (button3.getToggleState());

    // Keeps the left click below from being joined with the right click at the same point into a
    // double click.
    pumpMessages (600);
    w.click (pos);
    ASSERT_TRUE (pumpUntil ([&] { return p.getParameterByIndex (ParameterTable::chainerSnapshotIndex) == 2.0f; }, 10000));
    EXPECT_TRUE (button3.getToggleState());
    EXPECT_FALSE (w.panel->snapButtons.buttons[0].getToggleState());

    // Host automation moves the lit button.
    p.setParameterByIndex (ParameterTable::chainerSnapshotIndex, 5.0f);
    // The buttons are 0-based like the parameter, so value 5 lights the sixth button. currentIndex
    // has to follow as well, not just the toggle.
    ASSERT_TRUE (pumpUntil ([&] { return w.panel->snapButtons.buttons[5].getToggleState(); }, 10000));
    EXPECT_EQ (w.panel->snapButtons.currentIndex, 5);
    p.setParameterByIndex (ParameterTable::chainerDirectionIndex, 3.0f);
    ASSERT_TRUE (pumpUntil ([&] { return w.panel->seqCtrl.dirButtons.buttons[3].getToggleState(); }, 10000));
}

TEST (BcChainerPanel, RightClickInTheEditorCopiesTheSnapshotItsMenuNames)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = nox::test::openEditor (p);
    // Catches the menus this editor opens and answers them through choose, so no menu window has
    // to be operated. It refers to the editor and is therefore declared after it.
    nox::test::MenuCapture menus (*editor);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    // The editor's own chainer is used here, not a panel added by the test, so that the way from
    // button to menu to processor is the real one.
    auto& chainer = editor->getMainPanel()->seqPage.stripContainer.chainerEditor;
    ASSERT_TRUE (pumpUntil ([&] { return chainer.isShowing() && chainer.grid->cellArea.cells[0].isEnabled(); }, 10000));

    // Snapshot 3 holds its own chain; snapshot 1 is the selected one.
    auto& source = p.blockChainerData.snapshots[2];
    source.sizeMinus1 = 5;
    // Six steps with 9, 8, 7, 6, 5, 4: all differ from the defaults 0, 1, 2, 3, so a copied chain
    // cannot be mistaken for an untouched one.
    for (int k = 0; k < 6; ++k)
        source.stepBlock[(size_t) k] = 9 - k;
    source.stepSnapshot[1] = 4;

    auto rightClick = [&] (int snapshot) {
        auto& button = chainer.snapButtons.buttons[(size_t) snapshot];
        const auto pos = editor->getLocalPoint (&button, button.getLocalBounds().getCentre()).toFloat();
        // The three events get times of their own, 10 ms apart, so that their order is clear even
        // when they are sent within the same millisecond.
        const auto t = juce::Time::currentTimeMillis();
        const auto send = [&] (juce::ModifierKeys mods, juce::int64 at) {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, at);
        };
        send ({}, t);
        send (juce::ModifierKeys::rightButtonModifier, t + 10);
        send ({}, t + 20);
        pumpMessages (20);
    };

    // To a snapshot that is not selected: only its record changes.
    rightClick (2);
    ASSERT_EQ (menus.shown, 1);
    EXPECT_EQ (nox::test::describeMenu (menus.menu)[0], ">Copy pattern 3 & paste it to");
    EXPECT_EQ (menus.options.getTargetComponent(), &chainer.snapButtons.buttons[2]);
    EXPECT_EQ (p.getParameterByIndex (ParameterTable::chainerSnapshotIndex), 0.0f);
    // Menu ids are the snapshot numbers counted from 1, so 6 writes record 5, and 0 stands for a
    // dismissed menu.
    menus.choose (6);
    EXPECT_EQ (p.blockChainerData.snapshots[5].sizeMinus1.load(), 5);
    EXPECT_EQ (p.blockChainerData.snapshots[5].stepBlock[0].load(), 9);
    EXPECT_EQ (p.blockChainerData.snapshots[5].stepSnapshot[1].load(), 4);
    // The parameters belong to the selected snapshot 1. They keep the default length of 8, stored
    // as 7, and block 0 in step 1, because the copy went to another record.
    EXPECT_EQ (p.getParameterByIndex (ParameterTable::chainerSizeIndex), 7.0f);
    EXPECT_EQ (p.getParameterByIndex (blkIndex (1)), 0.0f);

    // To the selected snapshot: the chain reaches the parameters and the grid.
    rightClick (2);
    ASSERT_EQ (menus.shown, 2);
    menus.choose (1);
    auto& area = chainer.grid->cellArea;
    // Cell 0 shows the new block and cell 6 the new length of 6, so both parts of the copy have
    // reached the grid before the loop compares them.
    ASSERT_TRUE (pumpUntil ([&] { return area.cells[0].getShownRow() == 9 && ! area.cells[6].isEnabled(); }, 10000));
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ (p.getParameterByIndex (blkIndex (k + 1)), (float) (9 - k)) << k;
        EXPECT_EQ (area.cells[(size_t) k].getShownRow(), 9 - k) << k;
    }
    EXPECT_EQ (p.getParameterByIndex (snapIndex (2)), 4.0f);
    EXPECT_EQ (p.getParameterByIndex (ParameterTable::chainerSizeIndex), 5.0f);
    EXPECT_EQ (chainer.seqCtrl.sizeBox.getText(), juce::String ("Size 6"));
    // The right clicks selected nothing.
    EXPECT_EQ (p.getParameterByIndex (ParameterTable::chainerSnapshotIndex), 0.0f);

    // Dismissed: nothing.
    source.sizeMinus1 = 20;
    // The source was given another length just before, so a copy made despite the dismissal would
    // show as 20 in snapshot 6 instead of the earlier 5.
    rightClick (2);
    menus.choose (0);
    EXPECT_EQ (p.blockChainerData.snapshots[5].sizeMinus1.load(), 5);
    editor->removeFromDesktop();
}

TEST (BcChainerPanel, AutoScrollSwitchFollowsAndWritesItsSetting)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    auto ui = p.getValueTreeState()->state.getChildWithName ("uistate");
    ui.setProperty ("bcpanel_autoscroll", 1.0, nullptr);
    {
        ChainerOnWindow w (p);
        EXPECT_TRUE (w.panel->autoScrollSwitch.getToggleState());
        w.panel->autoScrollSwitch.triggerClick();
        // The setting is stored as a number, 1.0 for on and 0.0 for off, and is written by the
        // click itself rather than on closing.
        ASSERT_TRUE (pumpUntil ([&] { return (double) ui["bcpanel_autoscroll"] == 0.0; }, 10000));
        EXPECT_FALSE (w.panel->autoScrollSwitch.getToggleState());
    }
    // Without the property the switch starts off, which is the case of a state that has never
    // stored it.
    ui.removeProperty ("bcpanel_autoscroll", nullptr);
    ChainerOnWindow w (p);
    EXPECT_FALSE (w.panel->autoScrollSwitch.getToggleState());
}

TEST (BcChainerPanel, DelayedStepsDoNothingOnceThePanelIsGone)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    auto ui = p.getValueTreeState()->state.getChildWithName ("uistate");
    ui.setProperty ("bcscrollpos", 0.75, nullptr);
    {
        // Attaching is left to the next line because the constructor pumps messages for 150 ms;
        // attached there, the panel would run its 100 ms restore before it is destroyed, and that
        // call would go untested.
        ChainerOnWindow w (p, 400, 320, false);
        w.panel->attachToParameters (*p.getValueTreeState());
        w.panel.reset();
    }
    // Every delayed call (100 ms restore, 300 ms binding, 3000 ms save flag)
    // has been delivered to a panel that no longer exists.
    auto done = std::make_shared<bool> (false);
    // Waits 200 ms beyond the longest delay, so the shorter ones have expired as well. The flag is
    // shared because the timer's call may outlive a failed test.
    juce::Timer::callAfterDelay (NoxDRAV2_BcMainPanel::saveAllowedDelayMs + 200, [done] { *done = true; });
    ASSERT_TRUE (pumpUntil ([done] { return *done; }, 20000));
    // Neither the closing panel nor a late call may have written the scroll place; the panel was
    // closed long before saving was allowed.
    EXPECT_EQ ((double) ui["bcscrollpos"], 0.75);
}
