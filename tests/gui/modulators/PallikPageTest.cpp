/*
 * Tests the step-LFO page from its layout up to pictures of it in the running editor. The layout
 * and row tests build a page without a window and set its bounds, controls or trees directly,
 * while the input and screen tests open an editor and send pointer events to it. Checks mostly go
 * through the processor's parameters, because the rows, the control strip and saved trees all meet
 * there. Many effects arrive by message or timer, so a test waits for the last expected change
 * before it compares the rest. Controls and bars are indexed from 0, but parameter and property
 * names count steps from 1.
 */
#include "support/ModTestSupport.h"
#include "support/UndoTestSupport.h"
#include "support/FakePlayHead.h"

#include "gui/modulators/NoxMod2_PallikPanel.h"
#include "gui/modulators/noxModulator_PopupWaveSelector.h"

#include <gtest/gtest.h>

using namespace nox::test;

namespace
{
using R = juce::Rectangle<int>;

// The step-LFO page of unit `u` shown in the editor on the desktop.
struct PallikWindow
{
    // Choosing tab 2 brings up the step-LFO page. Its bars have no usable positions until it is
    // showing and laid out, so the constructor waits for a step row with a width before a test may
    // ask for points.
    explicit PallikWindow (Noxdrav2AudioProcessor& p, int u = 0) : w (p), unit (u)
    {
        w.unit (u).tabs.setCurrentTabIndex (2);
        pumpUntil ([this] { return page().isShowing() && page().stepRow.getWidth() > 0; }, 10000);
        pumpMessages (50);
    }
    NoxMod2_PallikPanel& page() const { return w.unit (unit).pallikPanel; }
    PeerMouse mouse() const { return w.mouse(); }
    // Gives the middle of a bar in the step row's coordinates, at a height counted from the top,
    // so small proportions mean high levels. For a bar at (72, 0) of 59 x 239, proportion 0.25
    // gives (101, 59).
    juce::Point<int> barPoint (int step, float proportionFromTop) const
    {
        const auto& bar = page().stepRow.valueSliders[(size_t) step];
        return { bar.getX() + bar.getWidth() / 2, bar.getY() + (int) (proportionFromTop * (float) bar.getHeight()) };
    }
    // Sends a single pointer event with the given buttons and keys. A click therefore takes two
    // calls: one with the button held and one without it.
    void send (juce::Point<int> rowPoint, juce::ModifierKeys mods) const
    {
        mouse().send (mouse().toPeer (page().stepRow, rowPoint), mods);
        pumpMessages (5);
    }
    ModPageWindow w;
    int unit;
};

// Components keep their alpha in eight bits.
constexpr float alphaStep = 1.0f / 255.0f;

const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

// The class that the popup's call-out box holds, if one is open.
noxModulator_PopupWaveSelector* openPopup()
{
    // The first pass looks exactly two levels below the top-level components, starting at the
    // highest index. The second pass below searches whole trees and catches a popup that is nested
    // differently.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* c = juce::Desktop::getInstance().getComponent (i))
            for (auto* child : c->getChildren())
                for (auto* grand : child->getChildren())
                    if (auto* p = dynamic_cast<noxModulator_PopupWaveSelector*> (grand))
                        return p;
    // The function type is spelled out so that the lambda can call itself through its captured
    // name.
    std::function<noxModulator_PopupWaveSelector* (juce::Component&)> find = [&] (juce::Component& c) -> noxModulator_PopupWaveSelector* {
        if (auto* p = dynamic_cast<noxModulator_PopupWaveSelector*> (&c))
            return p;
        for (auto* child : c.getChildren())
            if (auto* p = find (*child))
                return p;
        return nullptr;
    };
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* c = juce::Desktop::getInstance().getComponent (i))
            if (auto* p = find (*c))
                return p;
    return nullptr;
}
} // namespace

//==============================================================================
TEST (PallikLayout, PageAt1000x600)
{
    // No processor or window is needed here: setting the bounds runs the layout, and the
    // children's rectangles can be read straight afterwards.
    NoxMod2_PallikPanel page (0);
    page.setBounds (0, 0, 1000, 600);
    EXPECT_EQ (page.waveSelector.getBounds(), R (3, 30, 994, 60));
    EXPECT_EQ (page.stepRow.getBounds(), R (2, 114, 996, 239));
    EXPECT_EQ (page.lockRow.getBounds(), R (2, 369, 996, 28));
    EXPECT_EQ (page.onOffRow.getBounds(), R (2, 412, 996, 30));
    EXPECT_EQ (page.rateRow.getBounds(), R (2, 456, 996, 49));
    EXPECT_EQ (page.controlStrip.getBounds(), R (5, 532, 984, 56));

    // The step row at 996 x 239: bars of 61, two pixels apart, centred.
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ (page.stepRow.valueSliders[(size_t) j].getBounds(), R (11 + 61 * j, 0, 59, 239)) << j;
    // The step row also works out the size of the wave popup; the popup's own layout is tested at
    // this same size further down.
    EXPECT_EQ (page.stepRow.popupSize, juce::Point<int> (298, 114));
    // The lower rows take the step row's columns.
    for (int j = 0; j < 16; ++j)
    {
        EXPECT_EQ (page.lockRow.lockButtons[(size_t) j].getBounds(), R (11 + 61 * j, 0, 59, 28)) << j;
        // A step's menu and knob get the same rectangle, because the rate mode shows only one of
        // them at a time.
        EXPECT_EQ (page.rateRow.rateMenus[(size_t) j].getBounds(), R (11 + 61 * j, 0, 59, 49)) << j;
        EXPECT_EQ (page.rateRow.rateKnobs[(size_t) j].getBounds(), R (11 + 61 * j, 0, 59, 49)) << j;
    }
    // The wave selector: 14 buttons of 71 from x 0.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (page.waveSelector.buttons[i]->getBounds(), R (71 * i, 0, 71, 60)) << i;

    // A page so low that the step row would start below 0.59 of its height
    // gives it and the lock row height 0.
    page.setBounds (0, 0, 1000, 3);
    EXPECT_EQ (page.stepRow.getHeight(), 0);
    EXPECT_EQ (page.lockRow.getHeight(), 0);
    EXPECT_EQ (page.lockRow.getY(), page.stepRow.getBottom());

    NoxPallik_StepPanel row;
    // A row without any width must still be laid out, leaving its bars with empty bounds.
    row.setBounds (0, 0, 0, 100);
    for (auto& bar : row.valueSliders)
        EXPECT_TRUE (bar.getBounds().isEmpty());
}

TEST (PallikLayout, StripAt984x56AndPairs)
{
    NoxPallik_ControlPanel strip;
    strip.setBounds (0, 0, 984, 56);
    EXPECT_EQ (strip.menuButton.getBounds(), R (2, 8, 56, 39));
    EXPECT_EQ (strip.speedLabel.getBounds(), R (67, 8, 42, 39));
    EXPECT_EQ (strip.speedMenu.getBounds(), R (118, 8, 78, 39));
    EXPECT_EQ (strip.startSlider.getBounds(), R (209, 8, 88, 39));
    EXPECT_EQ (strip.sizeSlider.getBounds(), R (307, 8, 88, 39));
    EXPECT_EQ (strip.swingSlider.getBounds(), R (404, 8, 114, 39));
    EXPECT_EQ (strip.modeLabel.getBounds(), R (530, 8, 108, 39));
    EXPECT_EQ (strip.modeSwitch.getBounds(), R (647, 8, 68, 39));
    // The three groups are 68 pixels apart, 60 for the group and 8 between. In each, the label
    // ends at y 22 and the button pair starts at 26.
    const int xs[] = { 730, 798, 866 };
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (strip.targetLabels[(size_t) k].getBounds(), R (xs[k], 0, 60, 22)) << k;
        EXPECT_EQ (strip.randomPairs[(size_t) k].getBounds(), R (xs[k], 26, 60, 29)) << k;
    }
    EXPECT_EQ (strip.leftArrow.getBounds(), R (935, 1, 21, 54));
    EXPECT_EQ (strip.rightArrow.getBounds(), R (959, 1, 21, 54));
    EXPECT_EQ (strip.randomPairs[0].randomButton.getBounds(), R (0, 0, 28, 29));
    EXPECT_EQ (strip.randomPairs[0].clearButton.getBounds(), R (31, 0, 29, 29));
    // Item positions count from 0. The step rate menus hold the same text at position 8, as the
    // rate mode test shows, so an index from one list can't be used in the other.
    EXPECT_EQ (strip.speedMenu.getItemText (4), "1/8T");
    EXPECT_EQ (strip.speedMenu.getNumItems(), 25);

    NoxMod_RndRstButton pair;
    pair.setBounds (0, 0, 200, 40);
    // The first button starts one pixel outside the pair and ends at 95. After a gap of 10 the
    // second runs from 105 to the right edge at 200. In the strip's 60-pixel pairs the gap is only
    // 3.
    EXPECT_EQ (pair.randomButton.getBounds(), R (-1, 0, 96, 40));
    EXPECT_EQ (pair.clearButton.getBounds(), R (105, 0, 95, 40));

    // Too narrow for its controls: the arrows get no width.
    strip.setBounds (0, 0, 300, 56);
    EXPECT_EQ (strip.leftArrow.getWidth(), 0);
    EXPECT_EQ (strip.rightArrow.getWidth(), 0);
}

TEST (PallikLayout, PopupAt298x114AndSelection)
{
    noxModulator_PopupWaveSelector popup;
    popup.setBounds (0, 0, 298, 114);
    // Twelve waves stand in two rows of six. Six columns of 42 from x 1 end at 253, where the
    // thirteenth button begins; it spans both rows, 2 x 56 = 112.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (popup.buttons[i]->getBounds(), R (1 + 42 * i, 1, 42, 56)) << i;
        EXPECT_EQ (popup.buttons[6 + i]->getBounds(), R (1 + 42 * i, 57, 42, 56)) << i;
    }
    EXPECT_EQ (popup.buttons[12]->getBounds(), R (253, 1, 42, 112));
    EXPECT_EQ (popup.buttons[12]->getButtonText(), "Bias");
    // Numbers outside the thirteen waves are held at the nearest end, 0 or 12, so one of the
    // buttons can be matched to whatever a step contains.
    popup.setSelectedWave (99);
    EXPECT_EQ (popup.selectedWave, 12);
    popup.setSelectedWave (-3);
    EXPECT_EQ (popup.selectedWave, 0);
}

//==============================================================================
TEST (PallikRows, RowTreesRoundTripAndWaveTextIsClamped)
{
    Noxdrav2AudioProcessor p;
    // Unit index 1 belongs to the parameters that start with "mod2".
    NoxMod2_PallikPanel page (1);
    page.attachToParameters (*p.getValueTreeState(), 1);
    page.setBounds (0, 0, 1000, 600);

    // A fresh unit.
    page.onOffRow.writeRowTree();
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ ((int) page.onOffRow.rowTree.getProperty ("onoff_step" + juce::String (k)), 1) << k;

    juce::ValueTree wave ("stepwave"), lock ("steplock"), rate ("steprate"), onoff ("steponoff");
    // The saved forms differ from the parameters: waves are texts, locks are booleans, and the
    // first rate mode stores the menu id, one more than the parameter's value. Waves repeat after
    // thirteen, so steps 14 to 16 get 0, 1 and 2.
    for (int k = 1; k <= 16; ++k)
    {
        const auto s = juce::String (k);
        wave.setProperty ("wf_step" + s, 0.05 * k, nullptr);
        wave.setProperty ("wf_wave" + s, juce::String ((k - 1) % 13), nullptr);
        lock.setProperty ("lock_step" + s, k % 3 == 0, nullptr);
        rate.setProperty ("rate_mode1_step" + s, k + 1, nullptr);
        rate.setProperty ("rate_mode2_step" + s, 0.03 * k, nullptr);
        onoff.setProperty ("onoff_step" + s, k % 2, nullptr);
    }
    // Two damaged entries: a wave number beyond the last wave, which must become 12, and a missing
    // level, which must become 0.
    wave.setProperty ("wf_wave2", "99", nullptr);
    wave.removeProperty ("wf_step7", nullptr);
    page.stepRow.loadRowTree (wave);
    page.lockRow.loadRowTree (lock);
    page.rateRow.loadRowTree (rate);
    page.onOffRow.loadRowTree (onoff);
    // Step 16 expects wave (16 - 1) % 13 = 2, which differs from an untouched step's 0, so its
    // arrival shows that the loaded waves have come through.
    pumpUntil ([&] { return plainValue (p, "mod2_slfo_w16") == 2.0f; }, 10000);

    for (int k = 1; k <= 16; ++k)
    {
        const auto s = juce::String (k);
        const float level = k == 7 ? 0.0f : (float) (0.05 * k);
        EXPECT_NEAR (plainValue (p, "mod2_slfo_vl" + s), level, 1.0e-6) << k;
        EXPECT_EQ (plainValue (p, "mod2_slfo_w" + s), k == 2 ? 12.0f : (float) ((k - 1) % 13)) << k;
        EXPECT_EQ (plainValue (p, "mod2_slfo_lk" + s), k % 3 == 0 ? 1.0f : 0.0f) << k;
        // The tree held k + 1 as the menu id, so the parameter must be k.
        EXPECT_EQ (plainValue (p, "mod2_slfo_m1_r" + s), (float) k) << k;
        EXPECT_NEAR (plainValue (p, "mod2_slfo_m2_r" + s), 0.03 * k, 1.0e-6) << k;
        EXPECT_EQ (plainValue (p, "mod2_slfo_on" + s), (float) (k % 2)) << k;
    }
    // "99" shows and saves back as the wave the step plays.
    EXPECT_EQ (page.stepRow.valueSliders[1].getTextValueSuffix(), "12");

    page.stepRow.writeRowTree();
    page.lockRow.writeRowTree();
    page.rateRow.writeRowTree();
    page.onOffRow.writeRowTree();
    EXPECT_EQ (page.stepRow.rowTree.getProperty ("wf_wave2").toString(), "12");
    // The level is saved after passing through a float, and 0.15 has no exact float. The expected
    // value takes the same route so that the two can be compared exactly.
    EXPECT_EQ ((double) page.stepRow.rowTree.getProperty ("wf_step3"), (double) (float) page.stepRow.valueSliders[2].getValue());
    // The entry that was missing on loading is written back as an explicit 0.
    EXPECT_EQ ((double) page.stepRow.rowTree.getProperty ("wf_step7"), 0.0);
    for (int k = 1; k <= 16; ++k)
    {
        const auto s = juce::String (k);
        EXPECT_EQ ((bool) page.lockRow.rowTree.getProperty ("lock_step" + s), k % 3 == 0) << k;
        // The menu id comes back unchanged, which shows that the offset of one is taken off on
        // loading and added again on saving.
        EXPECT_EQ ((int) page.rateRow.rowTree.getProperty ("rate_mode1_step" + s), k + 1) << k;
        EXPECT_EQ ((int) page.onOffRow.rowTree.getProperty ("onoff_step" + s), k % 2) << k;
    }
    // The step row learns the locks 100 ms after the change.
    ASSERT_TRUE (pumpUntil ([&] { return page.stepRow.stepLocked[2]; }, 10000));
    EXPECT_FALSE (page.stepRow.stepLocked[0]);

    // Host changes reach the rows: a lock, a step's wave, the selected wave.
    setPlain (p, "mod2_slfo_lk8", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return page.stepRow.stepLocked[7]; }, 10000));
    setPlain (p, "mod2_slfo_w5", 9.0f);
    // A bar keeps its step's wave number as the slider's text suffix. It is read here without a
    // further wait, unlike the locks and the selected wave.
    EXPECT_EQ (page.stepRow.valueSliders[4].getTextValueSuffix(), "9");
    setPlain (p, "mod2_slfo_wave", 4.0f);
    ASSERT_TRUE (pumpUntil ([&] { return page.waveSelector.buttons[4]->getToggleState(); }, 10000));
    // The selector's choice is also passed on to the step row, which uses it as the wave for the
    // next stroke.
    EXPECT_EQ (page.stepRow.paintWave, 4);
    EXPECT_FALSE (page.waveSelector.buttons[13]->getToggleState());
}

// The first rate mode shows a menu per step, the second a knob. Both keep their own parameters, so
// a swap changes only which control is visible and doesn't convert one rate into the other.
TEST (PallikRows, RateModeSwapsControlsAndMenuIdsAreValuesPlusOne)
{
    Noxdrav2AudioProcessor p;
    NoxMod2_PallikPanel page (0);
    page.attachToParameters (*p.getValueTreeState(), 0);
    page.setBounds (0, 0, 1000, 600);
    auto& rate = page.rateRow;
    EXPECT_TRUE (rate.rateMenus[0].isVisible());
    EXPECT_FALSE (rate.rateKnobs[0].isVisible());
    EXPECT_EQ (rate.rateMenus[4].getComponentID(), "mod1_slfo_m1_r5");

    // Combo box ids start at 1, as 0 stands for no selection, so the id is the list position plus
    // one. "1/8T" is at position 8: the id and the saved number are 9, the parameter is 8.
    rate.rateMenus[4].setSelectedId (NoxPallik_StepRatePanel::rateNames().indexOf ("1/8T") + 1, juce::sendNotificationSync);
    EXPECT_EQ (plainValue (p, "mod1_slfo_m1_r5"), 8.0f);
    rate.writeRowTree();
    EXPECT_EQ ((int) rate.rowTree.getProperty ("rate_mode1_step5"), 9);

    // The strip's switch and a preset's setting both swap the controls.
    page.controlStrip.modeSwitch.triggerClick();
    // A triggered click is delivered by a later message, so the mode has to be waited for.
    pumpUntil ([&] { return rate.rateMode == 1; }, 10000);
    for (int j = 0; j < 16; ++j)
    {
        EXPECT_FALSE (rate.rateMenus[(size_t) j].isVisible());
        EXPECT_TRUE (rate.rateKnobs[(size_t) j].isVisible());
    }
    EXPECT_EQ (plainValue (p, "mod1_slfo_stepratemode"), 1.0f);
    juce::ValueTree settings ("numbsliders");
    settings.setProperty ("stepratemode", false, nullptr);
    // The tree contains nothing but the rate mode. Reading it swaps the controls before the call
    // returns and fills in the other settings by itself.
    page.controlStrip.readSettingsTree (settings);
    EXPECT_EQ (rate.rateMode, 0);
    EXPECT_TRUE (rate.rateMenus[3].isVisible());
    // Missing settings take the parameters' own defaults.
    EXPECT_EQ (plainValue (p, "mod1_slfo_spd"), 9.0f);
    EXPECT_EQ (plainValue (p, "mod1_slfo_swg"), 0.5f);
    EXPECT_EQ (plainValue (p, "mod1_slfo_size"), 15.0f);
}

TEST (PallikRows, FadeFollowsTheLoopWindowOnceAfterTheLastChange)
{
    Noxdrav2AudioProcessor p;
    NoxMod2_PallikPanel page (0);
    page.attachToParameters (*p.getValueTreeState(), 0);
    page.setBounds (0, 0, 1000, 600);
    auto& strip = page.controlStrip;

    // Several changes within 60 ms apply the fade once, for the last values.
    strip.startSlider.setValue (3, juce::sendNotificationSync);
    // These changes notify at once, so the page sees all four and has to merge them itself.
    strip.sizeSlider.setValue (2, juce::sendNotificationSync);
    strip.startSlider.setValue (12, juce::sendNotificationSync);
    strip.sizeSlider.setValue (7, juce::sendNotificationSync);
    // The timer is still pending and the bar at index 5, which lies outside the final window, is
    // still opaque: nothing has been faded yet. The stopped timer is then the sign that the fade
    // was applied.
    EXPECT_TRUE (page.isTimerRunning());
    EXPECT_EQ (page.stepRow.valueSliders[5].getAlpha(), 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return ! page.isTimerRunning(); }, 10000));

    for (int s = 0; s < 16; ++s)
    {
        // The size is one less than the number of steps in the window. Start 12 and size 7 give
        // eight steps, 12 to 15 and, after wrapping at 16, 0 to 3.
        const bool inside = s >= 12 || s <= 3;
        const auto& bar = page.stepRow.valueSliders[(size_t) s];
        EXPECT_NEAR (bar.getAlpha(), inside ? 1.0f : 0.2f, alphaStep) << s;
        // Bars outside the window are disabled as well as faded. The controls in the lower rows
        // fade to 0.25 instead of 0.2 and stay enabled, so they can still be edited there.
        EXPECT_EQ (bar.isEnabled(), inside) << s;
        for (juce::Component* c : { (juce::Component*) &page.lockRow.lockButtons[(size_t) s],
                                    (juce::Component*) &page.onOffRow.onOffButtons[(size_t) s],
                                    (juce::Component*) &page.rateRow.rateMenus[(size_t) s],
                                    (juce::Component*) &page.rateRow.rateKnobs[(size_t) s] })
        {
            EXPECT_NEAR (c->getAlpha(), inside ? 1.0f : 0.25f, alphaStep) << s;
            EXPECT_TRUE (c->isEnabled()) << s;
        }
    }

    // The three cases are the full row, a single step (size 0 still means one) and a window that
    // wraps round the end.
    const struct { int start, size, opaque; } cases[] = { { 0, 15, 16 }, { 5, 0, 1 }, { 14, 3, 4 } };
    for (const auto& c : cases)
    {
        strip.startSlider.setValue (c.start, juce::sendNotificationSync);
        strip.sizeSlider.setValue (c.size, juce::sendNotificationSync);
        ASSERT_TRUE (pumpUntil ([&] { return ! page.isTimerRunning(); }, 10000));
        int opaque = 0;
        // Full opacity survives the eight-bit storage exactly, so counting with == is reliable;
        // the faded value isn't, and needs the tolerance.
        for (auto& b : page.onOffRow.onOffButtons)
            opaque += b.getAlpha() == 1.0f ? 1 : 0;
        EXPECT_EQ (opaque, c.opaque) << c.start << " " << c.size;
        EXPECT_EQ (page.onOffRow.onOffButtons[(size_t) c.start].getAlpha(), 1.0f);
    }
    EXPECT_EQ (page.onOffRow.onOffButtons[1].getAlpha(), 1.0f);   // 14, 3 wraps to steps 15, 16, 1, 2
    EXPECT_NEAR (page.onOffRow.onOffButtons[2].getAlpha(), 0.25f, alphaStep);
}

//==============================================================================
namespace
{
// A press at `from`, drags through `moves` points on the way to `to`, release there.
void stroke (const PeerMouse& mouse, juce::Component& c, juce::Point<int> from, juce::Point<int> to, int moves = 12)
{
    // The pointer is moved to the spot before the button goes down, and messages are handled after
    // each event so that the component gets the points one by one.
    mouse.move (c, from);
    pumpMessages (5);
    mouse.down (c, from);
    pumpMessages (5);
    for (int i = 1; i <= moves; ++i)
    {
        // Multiplying before dividing keeps whole-pixel rounding from adding up. Over 366 pixels
        // in 12 moves the first point is 30 away and the last exactly 366; dividing first would
        // stop at 360.
        mouse.drag (c, from + (to - from) * i / moves);
        pumpMessages (3);
    }
    mouse.up (c, to);
    pumpMessages (10);
}

juce::Point<int> centreOf (const juce::Component& c)
{
    return c.getBounds().getCentre();
}
} // namespace

TEST (PallikInput, StrokesPaintLevelsAndTheSelectedWaveAroundLockedSteps)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    PallikWindow win (p, 0);
    auto& page = win.page();
    auto& row = page.stepRow;
    const auto mouse = win.mouse();

    // "Tri" from the wave selector, step 6 locked from the lock row.
    mouse.click (*page.waveSelector.buttons[2]);
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_wave") == 2.0f && row.paintWave == 2; }, 10000));
    mouse.click (page.lockRow, centreOf (page.lockRow.lockButtons[5]));
    // The step row learns of locks with a delay, so the stroke must not start before it knows this
    // one, or step 6 would be painted.
    ASSERT_TRUE (pumpUntil ([&] { return row.stepLocked[5]; }, 10000));
    EXPECT_EQ (plainValue (p, "mod1_slfo_lk6"), 1.0f);

    // One stroke from step 3 to step 9 a quarter below the top.
    stroke (mouse, row, win.barPoint (2, 0.25f), win.barPoint (8, 0.25f));
    // Step 9 is the last one the stroke reaches, so its wave marks the end of the painting.
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_w9") == 2.0f; }, 10000));
    const float level = plainValue (p, "mod1_slfo_vl3");
    // A quarter below the top should be near 0.75. The wide limits leave room for pixel rounding,
    // and the exact level is then taken from step 3 and required of the other painted steps.
    EXPECT_GT (level, 0.6f);
    EXPECT_LT (level, 0.9f);
    for (int k = 1; k <= 16; ++k)
    {
        const auto s = juce::String (k);
        const bool painted = k >= 3 && k <= 9 && k != 6;
        EXPECT_NEAR (plainValue (p, "mod1_slfo_vl" + s), painted ? level : 0.0f, 1.0e-6) << k;
        EXPECT_EQ (plainValue (p, "mod1_slfo_w" + s), painted ? 2.0f : 0.0f) << k;
        EXPECT_EQ (row.valueSliders[(size_t) k - 1].getTextValueSuffix(), painted ? "2" : "0") << k;
    }

    // "Lock" paints levels only. Past the right end the stroke stops at step
    // 16; past the left end it keeps painting step 1.
    mouse.click (*page.waveSelector.buttons[13]);
    ASSERT_TRUE (pumpUntil ([&] { return row.paintWave == 13; }, 10000));
    // The end points lie 40 pixels beyond the row's right and left ends, while the presses are on
    // steps 15 and 2.
    const auto rightOut = win.barPoint (15, 0.5f).withX (row.getWidth() + 40);
    stroke (mouse, row, win.barPoint (14, 0.5f), rightOut);
    const auto leftOut = win.barPoint (0, 0.75f).withX (-40);
    stroke (mouse, row, win.barPoint (1, 0.75f), leftOut);
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_vl1") > 0.0f; }, 10000));
    const float half = plainValue (p, "mod1_slfo_vl15");
    const float quarter = plainValue (p, "mod1_slfo_vl1");
    // Three strokes at three heights must give levels in the same order: a quarter, a half and
    // three quarters from the top, from highest to lowest.
    EXPECT_GT (half, quarter);
    EXPECT_GT (level, half);
    EXPECT_NEAR (plainValue (p, "mod1_slfo_vl16"), half, 1.0e-6);
    EXPECT_NEAR (plainValue (p, "mod1_slfo_vl2"), quarter, 1.0e-6);
    // Entry 13 of the selector isn't a wave for a step. These steps keep wave 0 although their
    // levels were painted.
    for (int k : { 1, 2, 15, 16 })
        EXPECT_EQ (plainValue (p, "mod1_slfo_w" + juce::String (k)), 0.0f) << k;

    // An alt-click resets a step to the parameter's default; a locked step
    // keeps its level under it.
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    // A direct parameter change gets past the lock. It gives step 6 a level other than the
    // default, so a wrongly applied reset would show.
    setPlain (p, "mod1_slfo_vl6", 0.4f);
    // The pointer events carry the buttons; the keys come from the keyboard state.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    // Indexes 3 and 5 are the unlocked step 4, painted by the first stroke, and the locked step 6.
    for (int step : { 3, 5 })
    {
        win.send (win.barPoint (step, 0.5f), alt);
        // The release carries only the alt key, since the button is up but the key is still held.
        win.send (win.barPoint (step, 0.5f), juce::ModifierKeys (juce::ModifierKeys::altModifier));
    }
    // The keyboard state is global, so it is cleared before other clicks could pick up the alt
    // key.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_vl4") == 0.0f; }, 10000));
    EXPECT_FLOAT_EQ (plainValue (p, "mod1_slfo_vl6"), 0.4f);
}

// Follows one popup from the right-click to the end of its life. It edits a step through links to
// that step's sliders, so it matters that these links are dropped when the editor goes away first.
TEST (PallikInput, WavePopupOpensOnTheStepsWaveSwitchesToLockAndSetsTheWave)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    // The window is held by pointer because the test destroys it halfway through, while the
    // processor lives on.
    auto win = std::make_unique<PallikWindow> (p, 0);
    auto& page = win->page();
    auto& row = page.stepRow;
    const auto mouse = win->mouse();

    setPlain (p, "mod1_slfo_w9", 8.0f); // "UpC2"
    ASSERT_TRUE (pumpUntil ([&] { return row.valueSliders[8].getTextValueSuffix() == "8"; }, 10000));
    // Another wave is chosen beforehand so that the switch to "Lock" caused by the popup can be
    // seen.
    mouse.click (*page.waveSelector.buttons[2]);
    ASSERT_TRUE (pumpUntil ([&] { return row.paintWave == 2; }, 10000));

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // A right press and its release on step 9; the empty modifiers mean that no button is held.
    win->send (win->barPoint (8, 0.5f), right);
    win->send (win->barPoint (8, 0.5f), {});
    noxModulator_PopupWaveSelector* popup = nullptr;
    // The pointer is set inside the condition, so after a successful wait it refers to the popup
    // that was found.
    ASSERT_TRUE (pumpUntil ([&] { return (popup = openPopup()) != nullptr && popup->isShowing(); }, 10000));
    ASSERT_TRUE (pumpUntil ([&] { return popup->buttons[8]->getToggleState(); }, 10000));
    EXPECT_EQ (popup->selectedWave, 8);
    EXPECT_EQ (popup->getWidth(), row.popupSize.x);
    EXPECT_EQ (popup->getHeight(), row.popupSize.y);
    // The wave selector went to "Lock".
    EXPECT_EQ (row.paintWave, 13);
    EXPECT_TRUE (page.waveSelector.buttons[13]->getToggleState());
    // The switch to "Lock" goes as far as the parameter and isn't just a change of the button's
    // look.
    EXPECT_EQ (plainValue (p, "mod1_slfo_wave"), 13.0f);
    // The step itself kept its level and wave.
    EXPECT_EQ (plainValue (p, "mod1_slfo_w9"), 8.0f);
    EXPECT_EQ (plainValue (p, "mod1_slfo_vl9"), 0.0f);

    // Two choices in the same popup.
    mouse.click (*popup->buttons[11]);
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_w9") == 11.0f; }, 10000));
    EXPECT_EQ (row.valueSliders[8].getTextValueSuffix(), "11");
    mouse.click (*popup->buttons[12]);
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_w9") == 12.0f; }, 10000));
    EXPECT_EQ (row.valueSliders[8].getTextValueSuffix(), "12");
    // A choice doesn't close the popup, which is why the second click could use the same one.
    EXPECT_TRUE (popup->isShowing());

    // The editor closes with the popup open: the popup no longer reaches the
    // deleted step row, whatever happens to it afterwards.
    juce::Component::SafePointer<noxModulator_PopupWaveSelector> held (popup);
    // From here on, page and row refer to destroyed components and must not be used.
    win.reset();
    pumpMessages (50);
    if (auto* still = held.getComponent())
    {
        EXPECT_EQ (still->targetStepSlider.getComponent(), nullptr);
        EXPECT_EQ (still->targetWaveSlider.getComponent(), nullptr);
        // A click on a popup without targets must have no effect and must not touch the deleted
        // sliders.
        still->buttons[3]->triggerClick();
        pumpMessages (20);
    }
    // Dismissing the popup may delete it only after further messages, so its end is waited for.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpUntil ([&] { return held.getComponent() == nullptr; }, 10000);
    EXPECT_EQ (held.getComponent(), nullptr);
}

// The first button pressed decides the state for the whole stroke; later steps are set to it and
// not toggled one by one. The two rows differ in one point: an on/off stroke goes on when the
// pointer leaves the row vertically, a lock stroke doesn't.
TEST (PallikInput, OnOffAndLockStrokesGiveEveryCrossedStepTheFirstStepsNewState)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    PallikWindow win (p, 0);
    auto& page = win.page();
    const auto mouse = win.mouse();

    // On/off: press on step 2 (on, so it turns off), then the stroke runs
    // above the row and still switches steps 3 to 6 off.
    auto& onOff = page.onOffRow;
    // The column of a step, 12 pixels above the row's top edge.
    const auto above = [&] (int step) { return juce::Point<int> (centreOf (onOff.onOffButtons[(size_t) step]).x, -12); };
    mouse.move (onOff, centreOf (onOff.onOffButtons[1]));
    pumpMessages (5);
    mouse.down (onOff, centreOf (onOff.onOffButtons[1]));
    pumpMessages (5);
    // Indexes 2 to 5 are steps 3 to 6, with one drag event over each.
    for (int step = 2; step <= 5; ++step)
    {
        mouse.drag (onOff, above (step));
        pumpMessages (5);
    }
    mouse.up (onOff, above (5));
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_on6") == 0.0f; }, 10000));
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ (plainValue (p, "mod1_slfo_on" + juce::String (k)), k >= 2 && k <= 6 ? 0.0f : 1.0f) << k;

    // Back over them from step 6: it turns on, and so does every crossed step.
    stroke (mouse, onOff, centreOf (onOff.onOffButtons[5]), centreOf (onOff.onOffButtons[2]), 6);
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_on3") == 1.0f; }, 10000));
    // The stroke back ends on step 3, so step 2 stays off from the first stroke.
    EXPECT_EQ (plainValue (p, "mod1_slfo_on2"), 0.0f);
    for (int k = 3; k <= 6; ++k)
        EXPECT_EQ (plainValue (p, "mod1_slfo_on" + juce::String (k)), 1.0f) << k;

    // Lock: a stroke over steps 10 to 12 locks them, and the step row learns it.
    auto& lock = page.lockRow;
    stroke (mouse, lock, centreOf (lock.lockButtons[9]), centreOf (lock.lockButtons[11]), 6);
    // Step 12 is the last one crossed. The row's copy of the locks follows the parameters with a
    // delay, so it is waited for before both are compared.
    ASSERT_TRUE (pumpUntil ([&] { return page.stepRow.stepLocked[11]; }, 10000));
    for (int k = 1; k <= 16; ++k)
    {
        const bool locked = k >= 10 && k <= 12;
        EXPECT_EQ (plainValue (p, "mod1_slfo_lk" + juce::String (k)), locked ? 1.0f : 0.0f) << k;
        EXPECT_EQ (page.stepRow.stepLocked[(size_t) k - 1], locked) << k;
    }
    // A lock stroke leaving the buttons paints nothing there.
    stroke (mouse, lock, centreOf (lock.lockButtons[0]), juce::Point<int> (centreOf (lock.lockButtons[3]).x, -12), 6);
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_lk1") == 1.0f; }, 10000));
    // An absence can't be waited for, so some more messages are handled before the steps are
    // checked. The path slants upwards and may still be inside the row at step 2, which is why
    // only steps 3 and 4 are looked at.
    pumpMessages (20);
    EXPECT_EQ (plainValue (p, "mod1_slfo_lk3"), 0.0f);
    EXPECT_EQ (plainValue (p, "mod1_slfo_lk4"), 0.0f);

    // Rate knobs (relative mode) follow a vertical drag.
    mouse.click (page.controlStrip.modeSwitch);
    ASSERT_TRUE (pumpUntil ([&] { return page.rateRow.rateKnobs[4].isShowing(); }, 10000));
    auto& knob = page.rateRow.rateKnobs[4];
    const auto c = knob.getLocalBounds().getCentre();
    // The points are in the knob's own coordinates. Dragging 40 pixels upwards has to lift the
    // rate above its default of 0.5, while the neighbouring step stays at it.
    stroke (mouse, knob, c, c.translated (0, -40), 8);
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_m2_r5") > 0.5f; }, 10000));
    EXPECT_EQ (plainValue (p, "mod1_slfo_m2_r4"), 0.5f);
}

// A stroke over the step bars (levels and the selected wave) and one over the
// on/off row, with the state's timer firing between the pointer events: one
// Undo takes each whole stroke back, and no further.
TEST (PallikInput, OneUndoTakesBackAWholeStrokeWithTheStateTimerRunning)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    PallikWindow win (p, 0);
    auto& page = win.page();
    auto& state = *p.getValueTreeState();
    const auto mouse = win.mouse();
    mouse.click (*page.waveSelector.buttons[2]);
    ASSERT_TRUE (pumpUntil ([&] { return page.stepRow.paintWave == 2; }, 10000));

    // Like the plain stroke, but the state's timer fires after the press, after each of the 20
    // drags and after the release. Each firing within the stroke is a chance for the undo history
    // to split it into several steps.
    const auto timedStroke = [&] (juce::Component& c, juce::Point<int> from, juce::Point<int> to) {
        mouse.move (c, from);
        pumpMessages (5);
        mouse.down (c, from);
        pumpMessages (5);
        nox::test::fireStateTimer (state);
        for (int i = 1; i <= 20; ++i)
        {
            mouse.drag (c, from + (to - from) * i / 20);
            pumpMessages (3);
            nox::test::fireStateTimer (state);
        }
        mouse.up (c, to);
        pumpMessages (20);
        nox::test::fireStateTimer (state);
    };
    // Collects one kind of parameter for all sixteen steps, so that whole rows can be compared
    // before and after an undo.
    const auto values = [&] (const char* stem) {
        std::vector<float> v;
        for (int k = 1; k <= 16; ++k)
            v.push_back (plainValue (p, "mod1_slfo_" + juce::String (stem) + juce::String (k)));
        return v;
    };

    // The later check needs a fresh history here: after one undo nothing may be left to undo,
    // which holds only if the stroke was a single entry.
    nox::test::startUndoHistory (state);
    const auto levels = values ("vl"), waves = values ("w");
    timedStroke (page.stepRow, win.barPoint (1, 0.2f), win.barPoint (6, 0.7f));
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_w7") == 2.0f; }, 10000));
    // Makes sure that the stroke did change the levels; otherwise the undo check would pass
    // without proving anything.
    EXPECT_NE (values ("vl"), levels);
    p.undo();
    // The stroke wrote both a level and a wave for the steps it crossed, and the single undo must
    // restore the two together.
    ASSERT_TRUE (pumpUntil ([&] { return values ("vl") == levels && values ("w") == waves; }, 10000));
    EXPECT_FALSE (state.undoManager->canUndo()) << "the stroke was one step";

    auto& onOff = page.onOffRow;
    nox::test::startUndoHistory (state);
    const auto onOffBefore = values ("on");
    timedStroke (onOff, centreOf (onOff.onOffButtons[2]), centreOf (onOff.onOffButtons[8]));
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_slfo_on9") == 0.0f; }, 10000));
    p.undo();
    ASSERT_TRUE (pumpUntil ([&] { return values ("on") == onOffBefore; }, 10000));
    EXPECT_FALSE (state.undoManager->canUndo()) << "the stroke was one step";
}

// Exercises the strip on a window of steps 1 to 8 with step 2 locked, so that the edits can be
// checked against a locked step inside the window and free steps outside it.
TEST (PallikInput, StripButtonsRunTheProcessorsEditsAroundLocks)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    PallikWindow win (p, 1);
    auto& page = win.page();
    auto& strip = page.controlStrip;
    const auto mouse = win.mouse();
    // Gives all steps a level and a wave that differ from the cleared 0, so both a clearing and an
    // untouched step can be recognised. It is called again before the random edit.
    const auto fill = [&] {
        for (int k = 1; k <= 16; ++k)
        {
            setPlain (p, "mod2_slfo_vl" + juce::String (k), 0.5f);
            setPlain (p, "mod2_slfo_w" + juce::String (k), 3.0f);
        }
    };
    fill();
    setPlain (p, "mod2_slfo_lk2", 1.0f);
    // A loop window of steps 1 to 8.
    setPlain (p, "mod2_slfo_size", 7.0f);
    // A wave other than "Lock" is selected first, so the return to "Lock" after the clearing is a
    // visible change.
    mouse.click (*page.waveSelector.buttons[2]);
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod2_slfo_wave") == 2.0f; }, 10000));

    // "C" of the wave pair: the unlocked steps of the window are cleared and
    // the selector is back on "Lock".
    mouse.click (strip.randomPairs[0].clearButton);
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod2_slfo_vl1") == 0.0f; }, 10000));
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod2_slfo_wave") == 13.0f; }, 10000));
    EXPECT_EQ (page.stepRow.paintWave, 13);
    for (int k = 1; k <= 16; ++k)
    {
        // Inside the window and not locked: steps 1 and 3 to 8.
        const bool cleared = k <= 8 && k != 2;
        EXPECT_EQ (plainValue (p, "mod2_slfo_vl" + juce::String (k)), cleared ? 0.0f : 0.5f) << k;
        EXPECT_EQ (plainValue (p, "mod2_slfo_w" + juce::String (k)), cleared ? 0.0f : 3.0f) << k;
    }

    // "R" of the wave pair leaves the locked step and the steps outside alone.
    fill();
    mouse.click (strip.randomPairs[0].randomButton);
    ASSERT_TRUE (pumpUntil (
        [&] {
            // A random level could happen to be 0.5 again, so one changed step among the seven is
            // enough.
            for (int k : { 1, 3, 4, 5, 6, 7, 8 })
                if (plainValue (p, "mod2_slfo_vl" + juce::String (k)) != 0.5f)
                    return true;
            return false;
        },
        10000));
    // A sample of what must stay: the locked step, and steps just outside, in the middle of and at
    // the end of the rest.
    for (int k : { 2, 9, 12, 16 })
    {
        EXPECT_EQ (plainValue (p, "mod2_slfo_vl" + juce::String (k)), 0.5f) << k;
        EXPECT_EQ (plainValue (p, "mod2_slfo_w" + juce::String (k)), 3.0f) << k;
    }

    // ">" moves the window's steps one to the right, its last to its first.
    for (int k = 1; k <= 16; ++k)
        setPlain (p, "mod2_slfo_vl" + juce::String (k), 0.05f * (float) k);
    // The levels are now 0.05 times the step number. Step 8's 0.40 must wrap to step 1, step 1's
    // 0.05 must go to step 2, and step 9 keeps 0.45 because it is outside the window. Step 2 was
    // locked above and still takes part in the move.
    mouse.click (strip.rightArrow);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (plainValue (p, "mod2_slfo_vl2") - 0.05f) < 1.0e-6f; }, 10000));
    EXPECT_NEAR (plainValue (p, "mod2_slfo_vl1"), 0.40f, 1.0e-6);
    EXPECT_NEAR (plainValue (p, "mod2_slfo_vl9"), 0.45f, 1.0e-6);
}

//==============================================================================
TEST (PallikScreens, ChosenOnTheModPageWithIconsAFadedWindowAndThePlayingStep)
{
    NOX_REQUIRE_DISPLAY();
    PlayingProcessor run;
    auto& p = run.p;
    // Both units get levels rising from 0.25 to 1.0 and run through all the waves. Unit 1 also has
    // steps 5, 10 and 15 off, steps 1, 5, 9 and 13 locked and a mix of rates, so that one picture
    // shows these states together.
    for (int k = 1; k <= 16; ++k)
    {
        const auto s = juce::String (k);
        for (const char* unit : { "mod1", "mod2" })
        {
            setPlain (p, juce::String (unit) + "_slfo_vl" + s, 0.2f + 0.05f * (float) k);
            setPlain (p, juce::String (unit) + "_slfo_w" + s, (float) ((k - 1) % 13));
        }
        setPlain (p, "mod1_slfo_on" + s, k % 5 == 0 ? 0.0f : 1.0f);
        setPlain (p, "mod1_slfo_lk" + s, k % 4 == 1 ? 1.0f : 0.0f);
        setPlain (p, "mod1_slfo_m1_r" + s, (float) (k % 7));
    }
    setPlain (p, "mod1_slfo_start", 12.0f);
    setPlain (p, "mod1_slfo_size", 7.0f);
    // Only the second unit uses the relative rate mode, so menus and knobs can be seen side by
    // side.
    setPlain (p, "mod2_slfo_stepratemode", 1.0f);

    ModPageWindow w (p);
    // A user picks the step LFO on the unit's engine tabs.
    for (int u : { 0, 1 })
    {
        auto* tab = w.unit (u).tabs.getTabbedButtonBar().getTabButton (2);
        ASSERT_NE (tab, nullptr);
        EXPECT_EQ (tab->getButtonText(), "S-LFO");
        w.mouse().click (*tab);
    }
    auto& page = w.unit (0).pallikPanel;
    ASSERT_TRUE (pumpUntil ([&] { return page.isShowing() && w.unit (1).pallikPanel.isShowing(); }, 10000));
    // The click on the tab also sets the engine parameter; the step LFO has number 2 in both
    // places.
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_activeeng") == 2.0f && plainValue (p, "mod2_activeeng") == 2.0f; },
                            10000));

    // The loop window 13..16, 1..4 is opaque, the rest faded.
    ASSERT_TRUE (pumpUntil ([&] { return page.stepRow.valueSliders[6].getAlpha() < 0.5f; }, 10000));
    EXPECT_EQ (page.stepRow.valueSliders[12].getAlpha(), 1.0f);
    EXPECT_TRUE (w.unit (1).pallikPanel.rateRow.rateKnobs[0].isVisible());

    // Playing moves the highlight off step 1.
    ASSERT_TRUE (pumpUntil (
        [&] {
            run.playBlock();
            // Step positions count from 0, so 2 means that the third step is playing and the
            // highlight has had to move.
            return page.stepRow.playStep >= 2;
        },
        10000));
    pumpMessages (100);
    // The playing step is read after the last messages were handled, so the highlight and the bar
    // are compared for the same step.
    const auto& cell = page.stepRow.valueSliders[(size_t) page.stepRow.playStep].getBounds();
    EXPECT_EQ (page.stepRow.playStepHighlight.getBounds(), cell);

    EXPECT_TRUE (savePng (w.editor->createComponentSnapshot (w.editor->getLocalBounds()), "mod-slfo-editor-960x605.png"));
    EXPECT_TRUE (savePng (w.unit (0).createComponentSnapshot (w.unit (0).getLocalBounds()), "mod-slfo-unit-1.png"));
    EXPECT_TRUE (savePng (w.unit (1).createComponentSnapshot (w.unit (1).getLocalBounds()), "mod-slfo-unit-2-rate-knobs.png"));

    // The other pair of units, chosen the same way.
    auto* tab34 = w.page().tabs.getTabbedButtonBar().getTabButton (1);
    ASSERT_NE (tab34, nullptr);
    w.mouse().click (*tab34);
    for (int u : { 2, 3 })
    {
        // The units of the second pair can only be clicked once their page is showing.
        ASSERT_TRUE (pumpUntil ([&] { return w.unit (u).isShowing(); }, 10000));
        w.mouse().click (*w.unit (u).tabs.getTabbedButtonBar().getTabButton (2));
    }
    ASSERT_TRUE (pumpUntil ([&] { return w.unit (2).pallikPanel.isShowing() && w.unit (3).pallikPanel.isShowing(); }, 10000));
    EXPECT_EQ (plainValue (p, "mod4_activeeng"), 2.0f);
    pumpMessages (100);
    EXPECT_TRUE (savePng (w.editor->createComponentSnapshot (w.editor->getLocalBounds()), "mod-slfo-editor-units-3-4.png"));

    // The page alone at its example size.
    NoxMod2_PallikPanel alone (2);
    // The page is built for unit index 2 but attached to index 0, so it shows the steps, rates and
    // loop window set for "mod1" above.
    alone.attachToParameters (*p.getValueTreeState(), 0);
    alone.setBounds (0, 0, 1000, 600);
    // This page applies its fade with a delay of its own. Step 7 is outside the window, so its
    // fading shows that the page is ready for the picture.
    pumpUntil ([&] { return alone.stepRow.valueSliders[6].getAlpha() < 0.5f; }, 10000);
    pumpMessages (50);
    EXPECT_TRUE (savePng (alone.createComponentSnapshot (alone.getLocalBounds()), "mod-slfo-page-1000x600.png"));
}

// Opens the editor by hand instead of through the window helper, because the wide setting is made
// on the processor before the editor is created. The checks are that the editor gets its wider
// size and that the columns stay aligned.
TEST (PallikScreens, WideModeGivesThePageTheWiderUnitPanels)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    useDefaultWindowSettings (p);
    p.resizeWidthMode = true;
    setPlain (p, "mod1_activeeng", 2.0f);
    setPlain (p, "mod2_activeeng", 2.0f);
    for (int k = 1; k <= 16; ++k)
    {
        setPlain (p, "mod1_slfo_vl" + juce::String (k), (float) k / 16.0f);
        setPlain (p, "mod1_slfo_w" + juce::String (k), (float) ((k + 3) % 13));
    }
    // Start 4 and size 9 make ten steps, 5 to 14. Step 1 is outside, so the wait below can use its
    // fading as the sign that the page is ready.
    setPlain (p, "mod1_slfo_start", 4.0f);
    setPlain (p, "mod1_slfo_size", 9.0f);
    auto editor = openEditor (p);
    editor->setTopLeftPosition (0, 0);
    // The pointer events need a native window, which the editor gets here.
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpMessages (100);
    auto* modTab = findTab (*editor, "MOD");
    ASSERT_NE (modTab, nullptr);
    PeerMouse { *editor }.click (*modTab);
    auto& unit = *editor->getMainPanel()->modPage.tabPages[0]->unitPanels[0];
    auto& page = unit.pallikPanel;
    ASSERT_TRUE (pumpUntil ([&] { return page.isShowing() && page.stepRow.valueSliders[0].getAlpha() < 0.5f; }, 10000));
    EXPECT_EQ (editor->getWidth(), 1440);

    // The rows still share the step row's columns at the wider size.
    for (size_t j = 0; j < 16; ++j)
    {
        // The lower rows take over the step row's columns instead of dividing their own width, so
        // positions and widths must match exactly at this size too.
        EXPECT_EQ (page.lockRow.lockButtons[j].getX(), page.stepRow.valueSliders[j].getX()) << j;
        EXPECT_EQ (page.onOffRow.onOffButtons[j].getWidth(), page.stepRow.valueSliders[j].getWidth()) << j;
    }
    pumpMessages (100);
    EXPECT_TRUE (savePng (editor->createComponentSnapshot (editor->getLocalBounds()), "mod-slfo-editor-1440x605-wide.png"));
    // The native window is taken away before the editor and then the processor are destroyed at
    // the end of the test.
    editor->removeFromDesktop();
}
