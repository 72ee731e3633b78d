// The main panel, the sequencer page frame, the control strip and its octave,
// randomise and scale sections: layouts at the example sizes, the tab and
// scroll memory in "uistate", the play-step highlight, and the controls acting
// on the real processor.
#include "support/GuiTestSupport.h"

#include "gui/editor/NoxDRAV2_MainPanel.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

using nox::test::openEditor;
using nox::test::pumpUntil;
using Rect = juce::Rectangle<int>;

namespace
{
// Upper limit for each wait in this file, not a delay: a wait ends as soon as its condition holds.
// The waits sit in ASSERT_TRUE, so running out of time ends the test there instead of letting
// later checks run on a half-updated panel.
constexpr int deadlineMs = 10000;

// A ValueTree is a handle to shared data, so setting a property on the returned copy changes the
// processor's own state. If the child does not exist the handle is invalid and reads give a void
// var.
juce::ValueTree uiStateOf (Noxdrav2AudioProcessor& p)
{
    return p.getValueTreeState()->state.getChildWithName ("uistate");
}

// A processor with default window settings and, if given, "uistate" values set
// before the editor opens.
struct Rig
{
    // Runs before any editor exists, so the panels find these values while they are being built.
    // Each pair is written as given, with the var type the caller chose: a test can store a number
    // as text or as a double to check how the reader converts it.
    explicit Rig (std::initializer_list<std::pair<const char*, juce::var>> uiValues = {}, bool wide = false)
    {
        // Defaults go in first, so the width mode and the "uistate" values asked for by the test
        // are applied on top of them.
        nox::test::useDefaultWindowSettings (p);
        p.resizeWidthMode = wide;
        for (const auto& [key, value] : uiValues)
            uiStateOf (p).setProperty (key, value, nullptr);
    }

    // Separate from the constructor so that a test can change parameters or properties first, and
    // can open a second editor on the same processor after editor.reset(). The accessors below
    // dereference the editor, so they need an open one, and references taken from them dangle once
    // it is reset.
    void open() { editor = openEditor (p); }
    NoxDRAV2_MainPanel& panel() { return *editor->getMainPanel(); }
    NoxDRAV2_SeqPanelMain& page() { return panel().seqPage; }
    NoxDRAV2_SeqCtrlPanel& strip() { return page().getControlStrip(); }
    // A missing property gives a void var, which casts to 0 or 0.0.
    juce::var ui (const char* key) { return uiStateOf (p).getProperty (key); }

    // Returns the value in the parameter's own units, not the host's 0 to 1 scale, so "global_oct"
    // reads 4.0 for its fifth choice. The lookup gives null for an unknown id and is not checked,
    // so the id must exist.
    float parameter (const char* id)
    {
        auto* param = p.getValueTreeState()->getParameter (id);
        return param->convertFrom0to1 (param->getValue());
    }
    // Takes the value in the parameter's own units and sends it down the path a host change takes,
    // with listeners told. Controls may follow later, once messages run, so callers that look at a
    // control after this wait for it.
    void setHostParameter (const char* id, float value)
    {
        auto* param = p.getValueTreeState()->getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    // Declared before the editor because members are destroyed in reverse order: the editor must
    // go first, while the processor it refers to is still alive.
    Noxdrav2AudioProcessor p;
    std::unique_ptr<Noxdrav2AudioProcessorEditor> editor;
};

// Counts property writes on a tree, so a test can tell "unchanged" from "written again".
struct PropertyWriteCounter : juce::ValueTree::Listener
{
    // Listeners belong to the ValueTree object they were added to, not to the shared data, so the
    // counter keeps its own handle as a member. A temporary such as the result of uiStateOf can
    // therefore be passed in.
    PropertyWriteCounter (juce::ValueTree t, const juce::String& watched) : tree (t), key (watched)
    {
        tree.addListener (this);
    }
    ~PropertyWriteCounter() override { tree.removeListener (this); }
    // A ValueTree reports a property when its value or type changes, so setting an identical value
    // again does not raise the count. Changes in child trees arrive here too, and since the tree
    // argument is ignored, a child's property with the watched name would also count.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override
    {
        if (id.toString() == key)
            ++writes;
    }
    juce::ValueTree tree;
    juce::String key;
    int writes = 0;
};

// If the label has no colour of its own, findColour falls back to its parents' settings or the
// look-and-feel, so a label without highlight still gives a comparable colour.
juce::Colour backgroundOf (const juce::Label& l)
{
    return l.findColour (juce::Label::backgroundColourId);
}

// Gives the index of the one label in the playing colour, -1 if there is none and -2 if there are
// several. With labels 3 and 5 lit, found goes from -1 to 3 and then to -2, where it stays. The
// result must also equal the row's getPlayingStep(). As the tests poll through this function, that
// check runs on every poll, so labels and stored step have to change together.
int highlightedStep (NoxDRAV2_SeqBlockUnitPanel& block)
{
    auto& row = block.positionRow;
    int found = -1;
    for (size_t i = 0; i < row.labels.size(); ++i)
        if (backgroundOf (row.labels[i]) == juce::Colour (StepPosPanel::playingColour))
            found = found == -1 ? (int) i : -2;
    EXPECT_EQ (found == -1 ? -1 : (int) found, row.getPlayingStep());
    return found;
}

// (block, step) of every highlighted step label in the row.
std::vector<std::pair<int, int>> highlights (SeqBlockViewPanel& row)
{
    // Pairs come in panel order and use each panel's own blockIndex. An empty list means that no
    // block has a single lit step, which is how the tests check that the highlight is gone.
    std::vector<std::pair<int, int>> out;
    for (auto* b : row.blockPanels)
        if (const int s = highlightedStep (*b); s >= 0)
            out.emplace_back (b->blockIndex, s);
    return out;
}

// Calls the component's handlers directly, so no window or real mouse is needed. A press wins over
// a drag, and neither flag means a release, which is sent with no button held. The position is in
// the component's own coordinates.
void sendMouse (juce::Component& c, juce::Point<float> pos, bool down, bool drag)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto mods = down || drag ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    // The press point is fixed at (5, 20) for every event, since a drag is measured from where the
    // button went down. A drag to (5, -20) is therefore 40 pixels upwards, and a press should be
    // sent at (5, 20) to match.
    const juce::MouseEvent e (source, pos, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(),
                              { 5.0f, 20.0f }, juce::Time::getCurrentTime(), 1, drag);
    if (down)
        c.mouseDown (e);
    else if (drag)
        c.mouseDrag (e);
    else
        c.mouseUp (e);
}
} // namespace

//==============================================================================
TEST (MainPanel, LayoutInNormalAndWideMode)
{
    struct Case
    {
        bool wide;
        int width, depth;
        Rect logo1, presetBar, toggle, logo2;
    };
    // Rectangles are in panel coordinates, and the header items all end inside the tab row. The
    // first logo, for example, ends at 1 + 24 = 25 of 26 pixels in normal mode and at 1 + 27 = 28
    // of 29 in wide mode.
    const Case cases[] = {
        { false, 960, 26, { 125, 1, 76, 24 }, { 212, 5, 491, 16 }, { 717, 7, 144, 12 }, { 876, 3, 73, 20 } },
        { true, 1440, 29, { 129, 1, 115, 27 }, { 277, 6, 759, 17 }, { 1057, 8, 216, 13 }, { 1327, 3, 103, 23 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        Rig rig ({}, c.wide);
        rig.open();
        auto& panel = rig.panel();
        ASSERT_EQ (panel.getBounds(), Rect (0, 0, c.width, 587));
        EXPECT_EQ (panel.tabs.getTabBarDepth(), c.depth);
        EXPECT_EQ (panel.tabs.getBounds(), Rect (0, 0, c.width, 587));
        EXPECT_EQ (panel.logoLabel1.getBounds(), c.logo1);
        EXPECT_EQ (panel.presetBar.getBounds(), c.presetBar);
        EXPECT_EQ (panel.wheelToggle.getBounds(), c.toggle);
        EXPECT_EQ (panel.logoLabel2.getBounds(), c.logo2);
        EXPECT_EQ (panel.logoLabel1.getText(), juce::String ("NOX-DRAV2"));
        EXPECT_EQ (panel.logoLabel2.getText(), juce::String ("Noxwerk"));
        EXPECT_EQ (panel.logoLabel2.findColour (juce::Label::textColourId), juce::Colour (0xff585858));
        EXPECT_EQ (panel.wheelToggle.getButtonText(), juce::String ("Mouse Wheel > Slider Control"));

        // Child order, bottom to top.
        ASSERT_EQ (panel.getNumChildComponents(), 5);
        // The tabs cover the whole panel, including the row that holds the logos, the preset bar
        // and the toggle. They must be the bottom child, or they would cover those controls and
        // take their clicks.
        EXPECT_EQ (panel.getChildComponent (0), &panel.tabs);
        EXPECT_EQ (panel.getChildComponent (1), &panel.presetBar);
        EXPECT_EQ (panel.getChildComponent (2), &panel.wheelToggle);
        EXPECT_EQ (panel.getChildComponent (4), &panel.logoLabel2);
    }
}

TEST (MainPanel, StoredTabOpensModOnlyForOneAndEveryPageChangeIsStored)
{
    // Pairs of stored value and tab shown. 1 opens "MOD"; out-of-range numbers such as 7 and -3
    // and the text "x" fall back to tab 0 and are not clamped to the nearest tab.
    const std::vector<std::pair<juce::var, int>> stored { { juce::var (1), 1 },  { juce::var (0), 0 },
                                                          { juce::var (7), 0 },  { juce::var (-3), 0 },
                                                          { juce::var ("x"), 0 }, { juce::var(), 0 } };
    for (const auto& [value, shown] : stored)
    {
        SCOPED_TRACE (value.toString());
        Rig rig;
        // The void entry stands for a property the test does not touch, so that case runs on
        // whatever the processor itself starts with.
        if (! value.isVoid())
            uiStateOf (rig.p).setProperty ("maintab", value, nullptr);
        rig.open();
        auto& panel = rig.panel();
        EXPECT_EQ (panel.tabs.getCurrentTabIndex(), shown);
        EXPECT_EQ (panel.seqPage.isEnabled(), shown == 0);
        EXPECT_EQ (panel.modPage.isEnabled(), shown == 1);
        // The tabbed component keeps just the current page as a child, so the page not shown has
        // no parent. Code that looks for its editor through the parents finds nothing from such a
        // page.
        EXPECT_EQ (panel.seqPage.getParentComponent() != nullptr, shown == 0);
    }

    Rig rig;
    rig.open();
    auto& panel = rig.panel();
    panel.tabs.setCurrentTabIndex (1);
    EXPECT_EQ ((int) rig.ui ("maintab"), 1);
    EXPECT_FALSE (panel.seqPage.isEnabled());
    EXPECT_TRUE (panel.modPage.isEnabled());
    // Enabling "MOD" has to reach the pair inside it as well; here that is the first pair, as this
    // rig stored no "modtab".
    EXPECT_TRUE (panel.modPage.tabPages[0]->isEnabled());
    panel.tabs.setCurrentTabIndex (0);
    EXPECT_EQ ((int) rig.ui ("maintab"), 0);
    EXPECT_TRUE (panel.seqPage.isEnabled());
    EXPECT_FALSE (panel.modPage.isEnabled());
    // The page starts below the tab row and fills the rest: 26 + 561 = 587, the panel's height.
    EXPECT_EQ (panel.seqPage.getBounds(), Rect (0, 26, 960, 561));
}

TEST (MainPanel, ModPageOpensOnTheStoredPairWithItsUnitsLiveAndSeqBindsTheChainerGrid)
{
    Rig rig ({ { "maintab", 1 }, { "modtab", 1 } });
    // Set before opening so that the unit panels come up on these engines: 4.0 selects tab 4 of
    // unit 3 and 1.0 selects tab 1 of unit 4, which is checked below. The test body does not pump
    // messages, so its checks see what opening or a tab change did directly.
    rig.setHostParameter ("mod3_activeeng", 4.0f);
    rig.setHostParameter ("mod4_activeeng", 1.0f);
    rig.open();
    auto& panel = rig.panel();
    auto& mod = panel.modPage;
    ASSERT_EQ (panel.tabs.getCurrentTabIndex(), 1);
    ASSERT_EQ (mod.tabs.getCurrentTabIndex(), 1);

    // Units 3 and 4 are usable from the start; units 1 and 2 are hidden and off.
    auto pairState = [&] (int pair, bool live) {
        // Passing live = false asks for a pair that is hidden and disabled in all its parts. That
        // is stricter than a failed check for live = true, which a single disabled unit would be
        // enough to cause.
        auto& content = *mod.tabPages[(size_t) pair];
        if (content.isVisible() != live || content.isEnabled() != live)
            return false;
        for (auto* unit : content.unitPanels)
            if (unit->isEnabled() != live)
                return false;
        return true;
    };
    EXPECT_TRUE (pairState (1, true));
    EXPECT_TRUE (pairState (0, false));
    EXPECT_EQ (mod.tabPages[1]->unitPanels[0]->tabs.getCurrentTabIndex(), 4);
    EXPECT_EQ (mod.tabPages[1]->unitPanels[1]->tabs.getCurrentTabIndex(), 1);

    // The chainer grid has not bound itself yet (no message has been handled);
    // showing "SEQ" binds it to the processor's playing step at once.
    auto* grid = panel.seqPage.stripContainer.chainerEditor.grid;
    ASSERT_NE (grid, nullptr);
    EXPECT_FALSE (grid->isPlayStepBound());
    panel.tabs.setCurrentTabIndex (0);
    EXPECT_TRUE (grid->isPlayStepBound());
    EXPECT_TRUE (grid->playPosition.refersToSameSourceAs (rig.p.chainerPosition.value));

    // A grid following something else is bound to the processor again by the next
    // return to "SEQ".
    juce::Value elsewhere;
    // A default-constructed Value has a source of its own, so after this call the grid no longer
    // shares the processor's source and the check below can pass only through a new binding.
    grid->bindPlayStepTo (elsewhere);
    // Selecting the tab that is already current does nothing, so the test has to leave "SEQ"
    // before returning to it can trigger the binding.
    panel.tabs.setCurrentTabIndex (1);
    EXPECT_TRUE (pairState (1, true));
    EXPECT_TRUE (pairState (0, false));
    panel.tabs.setCurrentTabIndex (0);
    EXPECT_TRUE (grid->playPosition.refersToSameSourceAs (rig.p.chainerPosition.value));

    // Back on "MOD" the shown units' engine pages are bound to their units' trace
    // values straight away. The pair tabs hold only the shown pair inside the editor,
    // so the hidden pair's displays are bound the moment that pair is picked, before
    // anything of it is drawn.
    for (auto& content : mod.tabPages)
        for (auto* unit : content->unitPanels)
        {
            // Every display of all four units is pointed away first, so a display found on the
            // processor's value afterwards must have been bound by the tab change that follows.
            unit->lfoPanel.display.bindDisplayValue (elsewhere);
            unit->sahPanel.display.bindDisplayValue (elsewhere);
            unit->probLfoPanel.display.bindDisplayValue (elsewhere);
        }
    panel.tabs.setCurrentTabIndex (1);
    auto& unit3 = *mod.tabPages[1]->unitPanels[0];
    auto& unit4 = *mod.tabPages[1]->unitPanels[1];
    auto& unit1 = *mod.tabPages[0]->unitPanels[0];
    auto& unit2 = *mod.tabPages[0]->unitPanels[1];
    // The trace values count from 0, so unit 3 reads entry 2 and unit 4 entry 3. The sah page is
    // the one unit 3 shows and the probLfo page the one unit 4 shows, as a result of the engines
    // chosen at the start.
    EXPECT_TRUE (unit3.sahPanel.display.displayValue.refersToSameSourceAs (rig.p.modDisplayValues[2].level.value));
    EXPECT_TRUE (unit4.probLfoPanel.display.displayValue.refersToSameSourceAs (rig.p.modDisplayValues[3].level.value));
    // Binding covers the shown engine page alone: unit 3's lfo page is hidden, so it still follows
    // the other source.
    EXPECT_FALSE (unit3.lfoPanel.display.displayValue.refersToSameSourceAs (rig.p.modDisplayValues[2].level.value));
    EXPECT_EQ (unit1.findParentComponentOfClass<Noxdrav2AudioProcessorEditor>(), nullptr);

    // Picking "1&2" afterwards enables exactly that pair and binds its shown pages.
    mod.tabs.setCurrentTabIndex (0);
    EXPECT_TRUE (pairState (0, true));
    EXPECT_TRUE (pairState (1, false));
    // The engines of units 1 and 2 were not changed by the test, so both show their lfo page and
    // that is the display to be bound.
    EXPECT_TRUE (unit1.lfoPanel.display.displayValue.refersToSameSourceAs (rig.p.modDisplayValues[0].level.value));
    EXPECT_TRUE (unit2.lfoPanel.display.displayValue.refersToSameSourceAs (rig.p.modDisplayValues[1].level.value));
    EXPECT_EQ ((int) rig.ui ("modtab"), 0);
}

TEST (MainPanel, HighlightFollowsTheSequencePositionOnlyWhileSeqIsShown)
{
    Rig rig;
    rig.open();
    auto& row = rig.page().blockRow;
    auto& position = rig.p.sequencePosition.value;
    // The row gets its binding after opening, once messages run. The test waits for it so that the
    // highlights below come from the position and not from the row's starting state.
    ASSERT_TRUE (pumpUntil ([&] { return row.positionValue.refersToSameSourceAs (position); }, deadlineMs));

    using Hits = std::vector<std::pair<int, int>>;
    auto& seq = rig.p.sequencePosition;
    // One number carries both block and step. As the expected pairs show, the tens digit is the
    // block counted from 1 and the units digit is the step: 45 is block 4 - 1 = 3, step 5, and 12
    // is block 0, step 2.
    seq.publish (45);
    ASSERT_TRUE (pumpUntil ([&] { return highlights (row) == Hits { { 3, 5 } }; }, deadlineMs));
    seq.publish (12);
    ASSERT_TRUE (pumpUntil ([&] { return highlights (row) == Hits { { 0, 2 } }; }, deadlineMs));
    // A negative position means nothing is playing. By the same arithmetic -10 gives block -1 - 1
    // = -2, which is the value the row keeps in currentBlock, and no label is lit.
    seq.publish (-10);
    ASSERT_TRUE (pumpUntil ([&] { return highlights (row).empty(); }, deadlineMs));
    EXPECT_EQ (row.currentBlock, -2);

    // While "MOD" is shown the disabled row ignores the position; back on
    // "SEQ" the row is bound again and follows it.
    rig.panel().tabs.setCurrentTabIndex (1);
    // The highlight was cleared by -10 before the switch, so any lit step seen while "MOD" is open
    // would have come from this position.
    seq.publish (23);
    ASSERT_TRUE (pumpUntil ([&] { return (int) position.getValue() == 23; }, deadlineMs));
    // That nothing happens cannot be polled for. The wait above proves that the new position has
    // arrived, and this pause then gives the row time to react to it if it were still following.
    nox::test::pumpMessages (50);
    EXPECT_TRUE (highlights (row).empty());
    rig.panel().tabs.setCurrentTabIndex (0);
    seq.publish (34);
    ASSERT_TRUE (pumpUntil ([&] { return highlights (row) == Hits { { 2, 4 } }; }, deadlineMs));
}

TEST (MainPanel, WheelOptionIsRestoredAndStoredWithTheRowsFollowing)
{
    Rig rig ({ { "mwtoslider", 1.0 } });
    rig.open();
    auto& panel = rig.panel();
    auto allRows = [&] (bool on) {
        for (auto* b : panel.seqPage.blockRow.blockPanels)
            for (auto* r : b->sliderRows)
                if (r->getWheelToSlider() != on)
                    return false;
        return true;
    };
    EXPECT_TRUE (panel.wheelToggle.getToggleState());
    EXPECT_TRUE (allRows (true));

    // triggerClick posts a message instead of clicking at once, so the state changes only when
    // messages are pumped. The toggle state and the click handler are dealt with in the same
    // message, so the stored value and the rows can be checked right after the wait.
    panel.wheelToggle.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.wheelToggle.getToggleState(); }, deadlineMs));
    EXPECT_EQ ((double) rig.ui ("mwtoslider"), 0.0);
    EXPECT_TRUE (allRows (false));
}

//==============================================================================
TEST (SeqPage, LayoutInNormalAndWideMode)
{
    {
        Rig rig;
        rig.open();
        auto& page = rig.page();
        ASSERT_EQ (page.getBounds().getWidth(), 960);
        ASSERT_EQ (page.getHeight(), 561);
        EXPECT_EQ (page.stripContainer.getBounds(), Rect (0, 0, 220, 561));
        // The page buttons take the bottom 11 pixels: 550 + 11 = 561. The second one ends flush
        // with the viewport, as 882 + 73 = 221 + 734 = 955.
        EXPECT_EQ (page.viewport.getBounds(), Rect (221, 0, 734, 550));
        EXPECT_EQ (page.pageButton1.getBounds(), Rect (221, 550, 73, 11));
        EXPECT_EQ (page.pageButton2.getBounds(), Rect (882, 550, 73, 11));
        EXPECT_TRUE (page.pageButton1.isVisible());
        // The row is twice as wide as the viewport, 2 * 734 = 1468. The furthest scroll position
        // is thus 1468 - 734 = 734, the number the scroll tests below work with.
        EXPECT_EQ (page.rowRect, Rect (221, 0, 1468, 538));
        EXPECT_EQ (page.blockRow.getWidth(), 1468);
        EXPECT_EQ (page.viewport.getScrollBarThickness(), 10);
        // One scroll step equals the width of a block panel.
        EXPECT_EQ (page.viewport.getVerticalScrollBar().getSingleStepSize(), 183.0);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ (page.blockRow.blockPanels[k]->getBounds(), Rect (1 + 184 * k, 0, 183, 538)) << k;

        // Inside a 73 x 11 page button.
        EXPECT_EQ (page.pageButton1.buttons[0].getBounds(), Rect (1, 1, 34, 9));
        EXPECT_EQ (page.pageButton1.buttons[1].getBounds(), Rect (38, 1, 34, 9));
        EXPECT_EQ (page.pageButton1.buttons[0].getTooltip(), juce::String ("Quick forcus button"));
    }
    {
        Rig rig ({}, true);
        rig.open();
        auto& page = rig.page();
        ASSERT_EQ (page.getHeight(), 558);
        EXPECT_EQ (page.stripContainer.getBounds(), Rect (0, 0, 216, 558));
        EXPECT_EQ (page.viewport.getBounds(), Rect (217, 0, 1220, 558));
        // In wide mode the row is exactly as wide as the viewport, so there is nothing to scroll
        // and the page buttons are hidden. The viewport then uses the page's full height of 587 -
        // 29 = 558.
        EXPECT_EQ (page.rowRect, Rect (217, 0, 1220, 546));
        EXPECT_FALSE (page.pageButton1.isVisible());
        EXPECT_FALSE (page.pageButton2.isVisible());
        EXPECT_FALSE (page.viewport.canScrollHorizontally());
    }
}

TEST (SeqPage, PageButtonsStoreTheScrollPositionAtOnce)
{
    Rig rig;
    rig.open();
    auto& page = rig.page();
    // Saving is still off just after opening, yet the page buttons below do store their position:
    // a deliberate click does not wait for that flag.
    EXPECT_FALSE (page.savingEnabled);

    PropertyWriteCounter writes (uiStateOf (rig.p), "mainscrollpos");
    page.pageButton2.buttons[1].triggerClick();
    // The position is stored as a fraction of the scrollable distance, so x = 734 of 734 becomes
    // 1.0 and x = 0 becomes 0.0. Waiting on the write count shows that the click itself caused the
    // write.
    ASSERT_TRUE (pumpUntil ([&] { return writes.writes == 1; }, deadlineMs));
    EXPECT_EQ (page.viewport.getViewPositionX(), 734);
    EXPECT_DOUBLE_EQ ((double) rig.ui ("mainscrollpos"), 1.0);

    page.pageButton1.buttons[0].triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return writes.writes == 2; }, deadlineMs));
    EXPECT_EQ (page.viewport.getViewPositionX(), 0);
    EXPECT_DOUBLE_EQ ((double) rig.ui ("mainscrollpos"), 0.0);
}

TEST (SeqPage, StoredScrollPositionIsRestoredAfterOpening)
{
    struct Case
    {
        juce::var stored;
        int x;
    };
    // The stored fraction is multiplied by the scrollable distance of 734 pixels: 0.5 gives 367. A
    // fraction above 1, such as 4.0, ends at the right edge.
    for (const auto& c : { Case { 1.0, 734 }, Case { 0.5, 367 }, Case { 4.0, 734 } })
    {
        SCOPED_TRACE (c.stored.toString());
        Rig rig ({ { "mainscrollpos", c.stored } });
        rig.open();
        auto& vp = rig.page().viewport;
        // Laid out at the left end first; the delayed restore moves it.
        EXPECT_EQ (vp.getViewPositionX(), 0);
        ASSERT_TRUE (pumpUntil ([&] { return vp.getViewPositionX() == c.x; }, deadlineMs));
    }
}

TEST (SeqPage, ClosingStoresTheScrollPositionOnlyOnceSavingIsAllowed)
{
    Rig rig ({ { "mainscrollpos", 0.25 } });
    {
        rig.open();
        auto& page = rig.page();
        // Moves the view well away from the stored quarter, so that a save on closing would be
        // visible as 1.0. The early close must leave 0.25 alone, or opening and quickly closing
        // the editor would lose the stored position before it had been restored.
        page.viewport.setViewPosition (734, 0);
        ASSERT_FALSE (page.savingEnabled);
        rig.editor.reset();
    }
    EXPECT_DOUBLE_EQ ((double) rig.ui ("mainscrollpos"), 0.25);

    rig.open();
    auto& page = rig.page();
    // Once saving is allowed, closing the editor is enough to store the position: 367 / 734 = 0.5.
    // The page reference must not be used after the reset, so the check reads the processor's
    // state.
    ASSERT_TRUE (pumpUntil ([&] { return page.savingEnabled; }, deadlineMs));
    page.viewport.setViewPosition (367, 0);
    rig.editor.reset();
    EXPECT_DOUBLE_EQ ((double) rig.ui ("mainscrollpos"), 0.5);
}

//==============================================================================
TEST (ComboBox, PopupShapeFollowsTheEditorHeightAndTheItemCount)
{
    struct Case
    {
        int items, height, columns, width, itemHeight;
    };
    // The counts 7 and 8, and 15 and 16, lie on either side of the points where the popup goes to
    // two and then four columns. The widths match a tenth of the editor height, 605 giving 60 and
    // 1210 giving 121, but not less than 50, as a height of 242 shows.
    const Case cases[] = {
        { 7, 605, 1, 60, 20 },   { 8, 605, 2, 60, 20 },    { 15, 605, 2, 60, 20 }, { 16, 605, 4, 60, 20 },
        { 128, 1210, 4, 121, 39 }, { 0, 242, 1, 50, 20 },
    };
    for (const auto& c : cases)
    {
        const auto s = NoxComboBox::popupShapeFor (c.items, c.height);
        EXPECT_EQ (s.minimumColumns, c.columns) << c.items;
        EXPECT_EQ (s.maximumColumns, 16);
        EXPECT_EQ (s.minimumWidth, c.width) << c.height;
        EXPECT_EQ (s.itemHeight, c.itemHeight) << c.height;
    }
}

TEST (ComboBox, OptionsInsideTheEditorAndTicksOnTheSelectedItem)
{
    // The expected sizes are those of the shape test above for heights of 605 and 1210: doubling
    // the zoom doubles the editor height, and the popup has to grow with it.
    for (const auto& [zoom, width, itemHeight] : { std::tuple { 1.0f, 60, 20 }, std::tuple { 2.0f, 121, 39 } })
    {
        Rig rig;
        rig.p.windowScaleFactor = zoom;
        rig.open();
        auto& combo = rig.strip().octSwingPanel.channelCombo;
        // The selection is made without notification, so listeners are not told and the test sees
        // just what the box does with its selected id.
        combo.setSelectedId (10, juce::dontSendNotification);
        const auto options = combo.createPopupOptions();
        ASSERT_TRUE (options.has_value());
        EXPECT_EQ (options->getMinimumWidth(), width);
        EXPECT_EQ (options->getStandardItemHeight(), itemHeight);
        EXPECT_EQ (options->getMinimumNumColumns(), 4);
        EXPECT_EQ (options->getMaximumNumColumns(), 16);
        EXPECT_EQ (options->getItemThatMustBeVisible(), 10);
        EXPECT_EQ (options->getTargetComponent(), &combo);

        // The ticks are brought up to date here, so this has to run before the menu is read.
        combo.prepareItemList();
        int ticked = 0;
        for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu(), true); it.next();)
            if (it.getItem().isTicked)
                ticked = it.getItem().itemID;
        EXPECT_EQ (ticked, 10);
    }
}

TEST (ComboBox, EmptyBoxOutsideTheEditorGetsTheDashItemAndShowsNothing)
{
    // With no editor around it the box has no options to open a popup with. showPopup still fills
    // the empty list, but must leave the box marked as closed.
    NoxComboBox box;
    EXPECT_FALSE (box.createPopupOptions().has_value());
    box.showPopup();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE (box.isPopupActive());
    ASSERT_EQ (box.getNumItems(), 1);
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getItemText (0), juce::String ("----"));
    // Takes an item id, while getItemId and getItemText above take an index: the placeholder has
    // index 0 and id 1. It is disabled so that it cannot be chosen.
    EXPECT_FALSE (box.isItemEnabled (1));

    // A second opening adds nothing more.
    box.showPopup();
    EXPECT_EQ (box.getNumItems(), 1);
}

//==============================================================================
TEST (ControlStrip, LayoutOfTheStandaloneStrip)
{
    juce::Value display;
    // Built without a processor or editor around it, so the test covers just layout and painting
    // at a fixed size.
    NoxDRAV2_SeqCtrlPanel strip (display, juce::ValueTree ("MidiMapState"), nullptr);
    strip.setSize (220, 561);
    EXPECT_EQ (strip.titleCaption.getBounds(), Rect (5, 10, 62, 24));
    EXPECT_EQ (strip.mapButton.getBounds(), Rect (135, 10, 74, 24));
    EXPECT_EQ (strip.recorderToggle.getBounds(), Rect (69, 10, 59, 24));
    // Outer frames of the five sections, top to bottom. Each panel is inset by one pixel so that
    // its frame stays visible: the first section, 214 x 128, leaves 212 x 126. The section tests
    // below give their panels these inner sizes.
    const Rect sections[] = { { 3, 46, 214, 128 }, { 3, 181, 214, 80 }, { 3, 268, 214, 124 }, { 3, 399, 214, 51 },
                              { 3, 457, 214, 90 } };
    ASSERT_EQ (strip.sectionRects.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (strip.sectionRects[i], sections[i]) << i;
    EXPECT_EQ (strip.scalePanel.getBounds(), sections[0].reduced (1));
    EXPECT_EQ (strip.octSwingPanel.getBounds(), sections[1].reduced (1));
    EXPECT_EQ (strip.transposer.getBounds(), sections[2].reduced (1));
    EXPECT_EQ (strip.trigPanel.getBounds(), sections[3].reduced (1));
    EXPECT_EQ (strip.rangePanel.getBounds(), sections[4].reduced (1));
    // The randomise and recorder panels share the last section's area, so exactly one of them may
    // be visible.
    EXPECT_EQ (strip.recorderPanel.getBounds(), sections[4].reduced (1));
    EXPECT_TRUE (strip.rangePanel.isVisible());
    EXPECT_FALSE (strip.recorderPanel.isVisible());

    // The frames are one pixel wide around each section.
    juce::Image image (juce::Image::ARGB, 220, 561, true);
    {
        juce::Graphics g (image);
        strip.paintEntireComponent (g, false);
    }
    EXPECT_TRUE (nox::test::savePng (image, "control-strip-220x561.png"));
    // The three points lie on a left, a right and a top frame line. The right edge of the second
    // section, for example, is at x = 3 + 214 - 1 = 216.
    EXPECT_EQ (nox::test::argbAt (image, 3, 100), 0xff595959u);
    EXPECT_EQ (nox::test::argbAt (image, 216, 200), 0xff595959u);
    EXPECT_EQ (nox::test::argbAt (image, 100, 457), 0xff595959u);

    EXPECT_EQ (NoxDRAV2_SeqCtrlPanel::recordLengthText (0.0), juce::String ("----"));
    EXPECT_EQ (NoxDRAV2_SeqCtrlPanel::recordLengthText (4.0), juce::String ("4 Bar"));
}

TEST (ControlStrip, RecPanelToggleSwapsTheLastSectionAndIsRememberedByTheProcessor)
{
    Rig rig;
    rig.open();
    auto& strip = rig.strip();
    EXPECT_FALSE (rig.p.recorderPanelShown);
    strip.recorderToggle.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return rig.p.recorderPanelShown; }, deadlineMs));
    EXPECT_TRUE (strip.recorderPanel.isVisible());
    EXPECT_FALSE (strip.rangePanel.isVisible());

    // Reopened, the strip starts on the randomise section and then follows the flag.
    rig.editor.reset();
    rig.open();
    // The first strip was destroyed with its editor, so it has to be fetched again. The two checks
    // that follow run before any pumping and see the starting state; the flag on the processor
    // takes effect after that.
    auto& again = rig.strip();
    EXPECT_TRUE (again.rangePanel.isVisible());
    EXPECT_FALSE (again.recorderToggle.getToggleState());
    ASSERT_TRUE (pumpUntil ([&] { return again.recorderToggle.getToggleState(); }, deadlineMs));
    EXPECT_TRUE (again.recorderPanel.isVisible());
    EXPECT_FALSE (again.rangePanel.isVisible());
    EXPECT_TRUE (rig.p.recorderPanelShown);
}

TEST (ControlStrip, MidiInputMapButtonShowsTheEditorsOneWindow)
{
    Rig rig;
    rig.open();
    auto& window = rig.editor->getMidiMapWindow();
    // The second click comes while the window is already in place and must show the same window at
    // the same bounds, without creating another.
    for (int i = 0; i < 2; ++i)
    {
        rig.strip().mapButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return window.getParentComponent() == rig.editor.get(); }, deadlineMs));
        EXPECT_EQ (window.getBounds(), Rect (30, 127, 900, 351));
    }
    int windows = 0;
    for (auto* child : rig.editor->getChildren())
        windows += child == &window ? 1 : 0;
    EXPECT_EQ (windows, 1);
}

//==============================================================================
TEST (OctSwingPanel, LayoutAndButtonGroups)
{
    NoxDRAV2_OctSwingPanel panel;
    panel.setSize (212, 78);
    EXPECT_EQ (panel.lockToggles[0].getBounds(), Rect (23, 4, 14, 24));
    EXPECT_EQ (panel.captions[0].getBounds(), Rect (18, 4, 77, 24));
    EXPECT_EQ (panel.octaveSelector.getBounds(), Rect (4, 34, 91, 32));
    EXPECT_EQ (panel.lockToggles[1].getBounds(), Rect (101, 4, 14, 26));
    EXPECT_EQ (panel.captions[1].getBounds(), Rect (118, 4, 28, 26));
    EXPECT_EQ (panel.swingKnob.getBounds(), Rect (101, 36, 45, 30));
    EXPECT_EQ (panel.captions[2].getBounds(), Rect (159, 4, 46, 26));
    EXPECT_EQ (panel.channelCombo.getBounds(), Rect (159, 36, 44, 30));
    // Button positions are relative to the selector, not to the panel: the last one starts at 3 +
    // 17 * 4 = 71 and ends at 88 of the 91 pixels.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (panel.octaveSelector.buttons[i]->getBounds(), Rect (3 + 17 * i, 0, 17, 32)) << i;

    TrigModeButton trig;
    trig.setSize (100, 27);
    EXPECT_EQ (trig.buttons[0]->getBounds(), Rect (1, 0, 49, 27));
    EXPECT_EQ (trig.buttons[1]->getBounds(), Rect (50, 0, 49, 27));
    EXPECT_EQ (trig.buttons[0]->getButtonText(), juce::String ("1"));
    EXPECT_EQ (trig.hiddenSlider.getName(), juce::String ("Midi Trig Mode"));
}

TEST (OctSwingPanel, OctaveButtonsFollowAndSetTheGlobalOctave)
{
    Rig rig;
    rig.open();
    auto& sel = rig.strip().octSwingPanel.octaveSelector;
    // Joins the texts of all lit buttons, so comparing with a single text also proves that no
    // other button is lit: two would read like "0,+2".
    auto lit = [&] {
        juce::StringArray on;
        for (auto* b : sel.buttons)
            if (b->getToggleState())
                on.add (b->getButtonText());
        return on.joinIntoString (",");
    };
    EXPECT_EQ (lit(), juce::String ("0"));
    for (auto* b : sel.buttons)
        EXPECT_EQ (b->getComponentID(), juce::String ("global_oct"));

    // The parameter holds the button's index, and index 2 stands for octave 0. Button 4 therefore
    // reads "+2", and the host value 1.0 further down lights "-1".
    sel.buttons[4]->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return rig.parameter ("global_oct") == 4.0f; }, deadlineMs));
    EXPECT_EQ (lit(), juce::String ("+2"));

    rig.setHostParameter ("global_oct", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return lit() == "-1"; }, deadlineMs));
    EXPECT_EQ (sel.currentIndex, 1);
}

TEST (OctSwingPanel, ChannelAndLocksComeFromTheUiStateOnce)
{
    {
        // The stored channel counts from 0, while the engine and the box count from 1: 9 becomes
        // channel 10. The stored value must still be 9 afterwards, since writing the shifted
        // number back would move the channel up by one on each opening.
        Rig rig ({ { "midich", 9 }, { "octlock", 1 } });
        rig.open();
        auto& panel = rig.strip().octSwingPanel;
        ASSERT_TRUE (pumpUntil ([&] { return rig.p.getEngine()->midiChannel.load() == 10; }, deadlineMs));
        EXPECT_EQ (panel.channelCombo.getText(), juce::String ("10"));
        EXPECT_EQ ((int) rig.ui ("midich"), 9);
        EXPECT_TRUE (panel.lockToggles[0].getToggleState());
        EXPECT_FALSE (panel.lockToggles[1].getToggleState());

        // Read once: a later change of the stored lock does not reach the toggle.
        uiStateOf (rig.p).setProperty ("octlock", 7, nullptr);
        nox::test::pumpMessages (50);
        EXPECT_TRUE (panel.lockToggles[0].getToggleState());

        // Written on click.
        panel.lockToggles[1].triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return (int) rig.ui ("swinglock") == 1; }, deadlineMs));
        panel.lockToggles[0].triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return (int) rig.ui ("octlock") == 0; }, deadlineMs));
        EXPECT_FALSE (panel.lockToggles[0].getToggleState());
    }
    {
        // 40 is past the last of the sixteen channels and ends up as channel 16.
        Rig rig ({ { "midich", 40 } });
        rig.open();
        ASSERT_TRUE (pumpUntil ([&] { return rig.strip().octSwingPanel.channelCombo.getText() == "16"; }, deadlineMs));
    }
    {
        Rig rig;
        // Removed explicitly, so that no stored channel is found. The box then has no selection,
        // which JUCE reports as id 0.
        uiStateOf (rig.p).removeProperty ("midich", nullptr);
        rig.open();
        nox::test::pumpMessages (50);
        EXPECT_EQ (rig.strip().octSwingPanel.channelCombo.getSelectedId(), 0);
    }
}

//==============================================================================
TEST (RndRangePanel, LayoutOfThePanelAndItsPairs)
{
    RndRangePanel panel;
    panel.setSize (212, 88);
    const int xs[] = { 5, 32, 59, 86, 113, 140, 167 };
    for (int c = 0; c < 7; ++c)
    {
        EXPECT_EQ (panel.columnRects[c], Rect (xs[c], 48, 23, 31)) << c;
        EXPECT_EQ (panel.rowButtons[c]->getBounds(), Rect (xs[c], 13, 23, 27)) << c;
    }
    // There are seven columns but six knobs, because column 1, step on/off, has no range to set.
    // Knob 0 sits in column 0, and from knob 1 on each knob sits one column further right than its
    // own index: knob 5 is in column 6.
    EXPECT_EQ (panel.rangeKnobs[0].getBounds(), panel.columnRects[0]);
    EXPECT_EQ (panel.rangeKnobs[1].getBounds(), panel.columnRects[2]);
    EXPECT_EQ (panel.rangeKnobs[5].getBounds(), panel.columnRects[6]);
    EXPECT_EQ (panel.allRowsButtons.getBounds(), Rect (194, 48, 14, 31));
    EXPECT_EQ (panel.rowButtons[0]->buttons[0].getBounds(), Rect (0, 0, 10, 27));
    EXPECT_EQ (panel.rowButtons[0]->buttons[1].getBounds(), Rect (13, 0, 10, 27));
    EXPECT_EQ (panel.allRowsButtons.buttons[0].getBounds(), Rect (0, 0, 14, 13));
    EXPECT_EQ (panel.allRowsButtons.buttons[1].getBounds(), Rect (0, 18, 14, 13));

    // Columns left to right: pitch, step on/off, octave, velocity, gate, probability, shift.
    const int ids[] = { 0, 6, 1, 2, 3, 4, 5 };
    const juce::uint32 colours[] = { 0xff2d90f5, 0xff6db3f8, 0xff50c9c6, 0xff4bc16b, 0xfff3d445, 0xfffb822c, 0xffdf6f72 };
    for (int c = 0; c < 7; ++c)
    {
        EXPECT_EQ (panel.rowButtons[c]->rowId, ids[c]);
        EXPECT_EQ (panel.rowButtons[c]->buttons[0].findColour (juce::TextButton::textColourOffId).getARGB(), colours[c]);
    }
    EXPECT_EQ (panel.rowButtons[1]->buttons[1].getTooltip(),
               juce::String ("Rnd/Clear Step On/Off  :  randomize/clear step on/off value of all seq blocks"));
}

TEST (RndRangePanel, ButtonsCallTheProcessorRowByRowInOrder)
{
    Rig rig;
    rig.open();
    auto& panel = rig.strip().rangePanel;
    std::vector<std::tuple<int, int, int>> calls;
    // Replaces the call into the processor with a recorder, so the test sees the exact order of
    // the calls and no parameter changes. The callback keeps a reference to the list, which must
    // therefore outlive the clicks.
    panel.setRandomiseCall ([&] (Noxdrav2AudioProcessor& p, int block, int row, int mode) {
        EXPECT_EQ (&p, &rig.p);
        calls.emplace_back (block, row, mode);
    });

    using Calls = std::vector<std::tuple<int, int, int>>;
    // Builds the expected order: all eight blocks for one row, then the next row. Mode 0 is
    // randomise and mode 1 is clear. The all-rows button makes 7 * 8 = 56 calls, beginning with
    // (0, 0, 0), (1, 0, 0).
    auto expected = [] (std::initializer_list<int> rows, int mode) {
        Calls out;
        for (int r : rows)
            for (int b = 0; b < 8; ++b)
                out.emplace_back (b, r, mode);
        return out;
    };

    panel.rowButtons[1]->buttons[1].triggerClick(); // "C" of step on/off
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() == 8; }, deadlineMs));
    EXPECT_EQ (calls, expected ({ 1 }, 1));

    calls.clear();
    panel.rowButtons[2]->buttons[0].triggerClick(); // "R" of octave
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() == 8; }, deadlineMs));
    EXPECT_EQ (calls, expected ({ 2 }, 0));

    calls.clear();
    panel.rowButtons[6]->buttons[0].triggerClick(); // "R" of shift
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() == 8; }, deadlineMs));
    EXPECT_EQ (calls, expected ({ 6 }, 0));

    calls.clear();
    panel.allRowsButtons.buttons[0].triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() == 56; }, deadlineMs));
    EXPECT_EQ (calls, expected ({ 0, 1, 2, 3, 4, 5, 6 }, 0));

    // Outside the editor nothing is called.
    calls.clear();
    // A button pair with no editor among its parents cannot find a processor to pass on, so its
    // click has to end without a call. The short pumping below gives the posted click time to
    // arrive.
    RCButton3 loose;
    loose.randomise = [&] (Noxdrav2AudioProcessor&, int b, int r, int m) { calls.emplace_back (b, r, m); };
    loose.buttons[1].triggerClick();
    nox::test::pumpMessages (50);
    EXPECT_TRUE (calls.empty());
}

TEST (RndRangePanel, ClearChangesExactlyTheRowItNamesThroughTheProcessor)
{
    Rig rig;
    rig.open();
    auto& p = rig.p;
    // Every step value away from its row's clear value, so a clear shows where it acted.
    for (int block = 0; block < 8; ++block)
    {
        p.setParameterByIndex (NoxParamBase::blockSizeParam (block), 7.0f);
        for (int i = NoxParamBase::blockFirstStepParam (block); i < NoxParamBase::blockLockRowParam (block); ++i)
        {
            // setParameterByIndex takes real units, so 0.37 is first mapped into each parameter's
            // own range. One fraction thus serves rows with very different ranges.
            auto* param = p.getParameterForIndex (i);
            p.setParameterByIndex (i, param->convertFrom0to1 (0.37f));
        }
    }
    std::vector<float> before;
    for (int i = 0; i < 1373; ++i)
        before.push_back (p.getParameterByIndex (i));

    // "C" of the velocity column: processor row 3, steps 8 * 3 + 8 .. + 7 of each block.
    auto& panel = rig.strip().rangePanel;
    panel.rowButtons[3]->buttons[1].triggerClick();
    std::set<int> expected;
    for (int block = 0; block < 8; ++block)
        for (int j = 0; j < 8; ++j)
            expected.insert (NoxParamBase::blockFirstStepParam (block) + 32 + j);

    // The last entry of the ordered set is the last step of the last block. Clearing goes through
    // the blocks in ascending order, so when this value has changed the earlier ones have too.
    ASSERT_TRUE (pumpUntil ([&] { return p.getParameterByIndex (*expected.rbegin()) != before[(size_t) *expected.rbegin()]; },
                            deadlineMs));
    std::set<int> changed;
    for (int i = 0; i < 1373; ++i)
        if (p.getParameterByIndex (i) != before[(size_t) i])
            changed.insert (i);
    // Comparing whole sets finds both a step that was missed and a parameter outside the row that
    // was touched.
    EXPECT_EQ (changed, expected);
    for (int i : expected)
        EXPECT_FLOAT_EQ (p.getParameterByIndex (i), NoxParamBase::rowClearValues[3]) << i;
}

TEST (RndRangePanel, RangesAreRestoredAndStoredOnlyAtTheEndOfADrag)
{
    // The property names count from 1 and the knobs from 0, so "rndrange6" belongs to knob 5. Its
    // value is stored as text to check that it is read as a number.
    Rig rig ({ { "rndrange1", 0.3 }, { "rndrange6", "0.8" } });
    // Attached before the editor opens, so that a write made while the knobs are being restored
    // would be counted as well.
    PropertyWriteCounter writes (uiStateOf (rig.p), "rndrange1");
    rig.open();
    auto& panel = rig.strip().rangePanel;
    ASSERT_TRUE (pumpUntil ([&] { return panel.rangeKnobs[0].getValue() == 0.3 && panel.rangeKnobs[5].getValue() == 0.8; },
                            deadlineMs));
    // The processor's own default range for the rows not set here.
    EXPECT_EQ (panel.rangeKnobs[2].getValue(), 1.0);
    nox::test::pumpMessages (50);
    EXPECT_EQ (writes.writes, 0);

    // A vertical drag moves the knob; only the release stores the range.
    auto& knob = panel.rangeKnobs[0];
    sendMouse (knob, { 5.0f, 20.0f }, true, false);
    sendMouse (knob, { 5.0f, 0.0f }, false, true);
    sendMouse (knob, { 5.0f, -20.0f }, false, true);
    EXPECT_GT (knob.getValue(), 0.3);
    EXPECT_EQ (writes.writes, 0);
    sendMouse (knob, { 5.0f, -20.0f }, false, false);
    EXPECT_EQ (writes.writes, 1);
    // The range is narrowed to float before it is stored, so the knob's double is narrowed in the
    // same way here. Otherwise a value with no exact float form would differ by more than this
    // comparison allows.
    EXPECT_DOUBLE_EQ ((double) rig.ui ("rndrange1"), (double) (float) knob.getValue());
}

//==============================================================================
TEST (ScalePanel, LayoutOfTheFrameAndTheModeSelector)
{
    NoxScalePanelMain frame;
    frame.setSize (212, 126);
    EXPECT_EQ (frame.editorArea, Rect (65, 12, 141, 102));
    EXPECT_EQ (frame.normalEditor->getBounds(), Rect (65, 12, 141, 102));
    // The custom editor is 10 pixels shorter than the normal one at the top and at the bottom: 12
    // + 10 = 22 and 102 - 20 = 82. Both lie in the same area, so just one is shown at a time.
    EXPECT_EQ (frame.customEditor->getBounds(), Rect (65, 22, 141, 82));
    EXPECT_EQ (frame.title.getBounds(), Rect (14, 7, 38, 21));
    EXPECT_EQ (frame.modeSelector.getBounds(), Rect (14, 38, 38, 49));
    EXPECT_EQ (frame.lockButton.getBounds(), Rect (14, 95, 38, 21));
    EXPECT_EQ (frame.modeSelector.buttons[0].getBounds(), Rect (1, 1, 36, 24));
    EXPECT_EQ (frame.modeSelector.buttons[1].getBounds(), Rect (1, 25, 36, 23));
    EXPECT_TRUE (frame.normalEditor->isVisible());
    EXPECT_FALSE (frame.customEditor->isVisible());
    EXPECT_EQ (frame.lockButton.getComponentID(), juce::String ("scalelock"));

    // Names reach the normal editor only as a list of twelve and not in custom mode.
    juce::StringArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve.add (juce::String (i));
    frame.setScaleNoteNames ({ "C", "D" });
    EXPECT_TRUE (frame.normalEditor->noteNames.isEmpty());
    frame.setScaleNoteNames (twelve);
    EXPECT_EQ (frame.normalEditor->noteNames, twelve);
}

TEST (ScalePanel, HostModeChangeSwitchesTheShownEditor)
{
    Rig rig;
    rig.open();
    auto& frame = rig.strip().scalePanel;
    ASSERT_TRUE (frame.normalEditor->isVisible());
    EXPECT_TRUE (frame.modeSelector.buttons[0].getToggleState());
    EXPECT_EQ (frame.modeSelector.buttons[1].getComponentID(), juce::String ("scaler_mode"));

    rig.setHostParameter ("scaler_mode", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return frame.customEditor->isVisible(); }, deadlineMs));
    EXPECT_FALSE (frame.normalEditor->isVisible());
    // The hidden editor is disabled as well as invisible, so a mode change has to update both
    // states.
    EXPECT_FALSE (frame.normalEditor->isEnabled());
    EXPECT_TRUE (frame.modeSelector.buttons[1].getToggleState());

    // A click on "Normal" sets the parameter; a click on the selected one changes nothing.
    frame.modeSelector.buttons[0].triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return rig.parameter ("scaler_mode") == 0.0f && frame.normalEditor->isVisible(); },
                            deadlineMs));
    frame.modeSelector.buttons[0].triggerClick();
    nox::test::pumpMessages (50);
    EXPECT_EQ (rig.parameter ("scaler_mode"), 0.0f);
    EXPECT_EQ (frame.modeSelector.selectedIndex, 0);
}

TEST (ScalePanel, ScaleLockIsRestoredAndStored)
{
    Rig rig ({ { "scalelock", 1 } });
    rig.open();
    auto& lock = rig.strip().scalePanel.lockButton;
    // Checked without pumping: the lock is already restored when opening returns. It was stored as
    // an integer here, while the clicks below are read back as 0.0 and 1.0.
    EXPECT_TRUE (lock.getToggleState());
    lock.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! lock.getToggleState(); }, deadlineMs));
    EXPECT_EQ ((double) rig.ui ("scalelock"), 0.0);
    lock.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return (double) rig.ui ("scalelock") == 1.0; }, deadlineMs));
}

//==============================================================================
TEST (SeqPage, ScreenshotsInNormalAndWideMode)
{
    NOX_REQUIRE_DISPLAY();
    for (const auto& [wide, file] : { std::pair { false, "seq-page-960x605.png" },
                                      std::pair { true, "seq-page-1440x605-wide.png" } })
    {
        SCOPED_TRACE (file);
        Rig rig ({}, wide);
        rig.open();
        rig.editor->addToDesktop (0);
        rig.editor->setVisible (true);
        auto& page = rig.page();
        ASSERT_TRUE (pumpUntil ([&] { return page.blockRow.positionValue.refersToSameSourceAs (rig.p.sequencePosition.value); },
                                deadlineMs));
        // Lights step 3 of block 1 so that the picture includes a highlight. The wait above makes
        // sure the row is bound to the position first.
        rig.p.sequencePosition.publish (23);
        ASSERT_TRUE (pumpUntil ([&] { return highlightedStep (*page.blockRow.blockPanels[1]) == 3; }, deadlineMs));

        const auto shot = rig.editor->createComponentSnapshot (rig.editor->getLocalBounds())
                              .convertedToFormat (juce::Image::ARGB);
        EXPECT_TRUE (nox::test::savePng (shot, file));
        EXPECT_EQ (shot.getWidth(), wide ? 1440 : 960);

        // The strip's grey on the left, a section frame, the main panel's black in the tab row.
        const auto pageTop = page.getScreenY() - rig.editor->getScreenY();
        EXPECT_EQ (nox::test::argbAt (shot, 2, pageTop + 300), 0xff303030u);
        // Both sample points are 40 pixels from the right edge: 1440 - 40 = 1400 and 960 - 40 =
        // 920.
        EXPECT_EQ (nox::test::argbAt (shot, wide ? 1400 : 920, 2), 0xff030303u);
    }
}

TEST (SeqPage, WheelOverTheHorizontalScrollBarScrollsTheRow)
{
    Rig rig;
    rig.open();
    auto& page = rig.page();
    auto& bar = page.viewport.getHorizontalScrollBar();
    ASSERT_TRUE (bar.isVisible());

    // The page listens to the bar, so it receives the bar's wheel events in the
    // bar's coordinates, as the framework's listener dispatch delivers them.
    auto wheelOn = [&page] (juce::Component& target, juce::Point<float> pos, float deltaY) {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        // The scroll bar is both the event's component and its original source, so the position
        // counts as a point on the bar even though the page's handler is called.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), pos, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &target, &target, juce::Time::getCurrentTime(), pos,
                                  juce::Time::getCurrentTime(), 0, false);
        page.mouseWheelMove (e, wheel);
    };

    // A wheel event with no movement does nothing; one over the bar scrolls.
    wheelOn (bar, { 20.0f, 5.0f }, 0.0f);
    EXPECT_EQ (page.viewport.getViewPositionX(), 0);
    // A negative vertical delta scrolls to the right. The row starts at its left end, where a
    // movement in the other direction could not be seen.
    wheelOn (bar, { 20.0f, 5.0f }, -0.2f);
    EXPECT_GT (page.viewport.getViewPositionX(), 0);
    EXPECT_EQ (bar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
}

TEST (MainPanel, ClicksThroughTheWindowChangeTheOctaveAndThePage)
{
    NOX_REQUIRE_DISPLAY();
    Rig rig;
    rig.open();
    auto& editor = *rig.editor;
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    nox::test::pumpMessages (100);

    // Sends the events through the window, so the framework itself finds the component under the
    // pointer, unlike sendMouse, which calls a chosen component. A covered or wrongly placed
    // button would make the test fail.
    auto click = [&] (juce::Component& target) {
        const auto centre = editor.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto now = juce::Time::currentTimeMillis();
        const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
        // A move without a button comes first, so the pointer is over the target before the press;
        // the release completes the click. The times are 10 ms apart to keep the events in order.
        for (auto [mods, t] : { std::pair { juce::ModifierKeys(), now }, std::pair { down, now + 10 },
                                std::pair { juce::ModifierKeys(), now + 20 } })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    t);
    };

    auto& sel = rig.strip().octSwingPanel.octaveSelector;
    click (*sel.buttons[3]);
    ASSERT_TRUE (pumpUntil ([&] { return rig.parameter ("global_oct") == 3.0f; }, deadlineMs));
    EXPECT_TRUE (sel.buttons[3]->getToggleState());

    // The "MOD" tab button of the tab row.
    click (*rig.panel().tabs.getTabbedButtonBar().getTabButton (1));
    ASSERT_TRUE (pumpUntil ([&] { return rig.panel().tabs.getCurrentTabIndex() == 1; }, deadlineMs));
    EXPECT_EQ ((int) rig.ui ("maintab"), 1);
    EXPECT_FALSE (rig.panel().seqPage.isEnabled());
}

TEST (ComboBox, PopupOpensInTheEditorAndAChoiceSelectsAsynchronously)
{
    NOX_REQUIRE_DISPLAY();
    Rig rig;
    rig.open();
    rig.editor->addToDesktop (0);
    rig.editor->setVisible (true);
    nox::test::pumpMessages (50);
    auto& combo = rig.strip().octSwingPanel.channelCombo;
    // The stored channel reaches the box after opening. Without this wait the selection could
    // still change while the popup is open and upset the final check.
    ASSERT_TRUE (pumpUntil ([&] { return combo.getSelectedId() == 1; }, deadlineMs));

    auto* modal = juce::ModalComponentManager::getInstance();
    combo.showPopup();
    ASSERT_TRUE (pumpUntil ([&] { return modal->getNumModalComponents() == 1; }, deadlineMs));
    // Sixteen items spread over columns: wider than its minimum, shorter than
    // one column of sixteen 20-pixel items.
    auto* menu = modal->getModalComponent (0);
    ASSERT_NE (menu, nullptr);
    // The lower bound is the popup's minimum width at this editor size; the upper bound is 16 * 20
    // = 320 pixels, the height of a single column.
    EXPECT_GT (menu->getWidth(), 60);
    EXPECT_LT (menu->getHeight(), 16 * 20);

    // Closing without a choice keeps the selection and lets the box open again.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([&] { return modal->getNumModalComponents() == 0; }, deadlineMs));
    // A separate wait, because the menu can have left the modal list before the box has been told
    // that it closed. Until then the box still counts its popup as active.
    ASSERT_TRUE (pumpUntil ([&] { return ! combo.isPopupActive(); }, deadlineMs));
    EXPECT_EQ (combo.getSelectedId(), 1);
}
