/*
 * Tests the step-LFO page: the pixel layout of its panels, the saving and loading of its rows, the
 * swap between rate menus and rate knobs, and the dimming of steps outside the loop window. The
 * tests build panels directly, without a window, and where parameters matter attach the page to a
 * processor declared before it. They then change controls or load trees and compare the
 * parameters, the components and the written trees. Some effects arrive later through the message
 * loop, so those checks pump messages first. Component arrays count steps from 0, while parameter
 * ids and tree properties count them from 1.
 */
#include "ModTestSupport.h"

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
    explicit PallikWindow (Noxdrav2AudioProcessor& p, int u = 0) : w (p), unit (u)
    {
        w.unit (u).tabs.setCurrentTabIndex (2);
        // isShowing() needs the whole parent chain visible, and a width above 0 means the row has
        // been laid out; barPoint() depends on that layout.
        pumpUntil ([this] { return page().isShowing() && page().stepRow.getWidth() > 0; }, 10000);
        pumpMessages (50);
    }
    NoxMod2_PallikPanel& page() const { return w.unit (unit).pallikPanel; }
    PeerMouse mouse() const { return w.mouse(); }
    // Gives a point in the step row's coordinates, horizontally centred on a bar, with proportion
    // 0 at the top. With bar 0 at x 11, 59 wide and 239 high, a proportion of 0.25 gives (11 + 29,
    // 59), since fractions are cut off.
    juce::Point<int> barPoint (int step, float proportionFromTop) const
    {
        const auto& bar = page().stepRow.valueSliders[(size_t) step];
        return { bar.getX() + bar.getWidth() / 2, bar.getY() + (int) (proportionFromTop * (float) bar.getHeight()) };
    }
    // Takes step row coordinates, as barPoint() returns them, and converts them to the editor's
    // before sending. Pass `left` for a press or a drag and empty modifiers for a release.
    void send (juce::Point<int> rowPoint, juce::ModifierKeys mods) const
    {
        mouse().send (mouse().toPeer (page().stepRow, rowPoint), mods);
        pumpMessages (5);
    }
    ModPageWindow w;
    int unit;
};

const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

// The class that the popup's call-out box holds, if one is open.
noxModulator_PopupWaveSelector* openPopup()
{
    // Searches from the last desktop component, the front-most one, backwards. This first pass
    // looks just two levels below each window; the second pass searches to any depth and also
    // tests the window itself.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* c = juce::Desktop::getInstance().getComponent (i))
            for (auto* child : c->getChildren())
                for (auto* grand : child->getChildren())
                    if (auto* p = dynamic_cast<noxModulator_PopupWaveSelector*> (grand))
                        return p;
    // A std::function rather than a plain lambda, because the search calls itself by name through
    // the reference capture.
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
    // Layout needs neither a processor nor attached parameters, just a size.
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
    EXPECT_EQ (page.stepRow.popupSize, juce::Point<int> (298, 114));
    // The lower rows take the step row's columns.
    for (int j = 0; j < 16; ++j)
    {
        // Sixteen columns of 61 take 976 of the 996 pixels, leaving 10 on each side; one more
        // pixel for half the gap makes the first x 11. The rows share x 2 and width 996 in the
        // page, so equal local positions line up on screen.
        EXPECT_EQ (page.lockRow.lockButtons[(size_t) j].getBounds(), R (11 + 61 * j, 0, 59, 28)) << j;
        EXPECT_EQ (page.rateRow.rateMenus[(size_t) j].getBounds(), R (11 + 61 * j, 0, 59, 49)) << j;
        // Menu and knob occupy the same rectangle, because the rate mode shows one or the other.
        EXPECT_EQ (page.rateRow.rateKnobs[(size_t) j].getBounds(), R (11 + 61 * j, 0, 59, 49)) << j;
    }
    // The wave selector: 14 buttons of 71 from x 0.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (page.waveSelector.buttons[i]->getBounds(), R (71 * i, 0, 71, 60)) << i;

    // A page too low for the step row gives it and the lock row height 0.
    page.setBounds (0, 0, 1000, 20);
    // JUCE turns a negative size into 0 by itself, so the position is checked too: with no height
    // left, the lock row starts right at the step row's bottom edge, whereas at full size it
    // starts 16 pixels below it (353 against 369).
    EXPECT_EQ (page.stepRow.getHeight(), 0);
    EXPECT_EQ (page.lockRow.getHeight(), 0);
    EXPECT_EQ (page.lockRow.getY(), page.stepRow.getBottom());

    // A row without width must give empty bars, even though it still has height.
    NoxPallik_StepPanel row;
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
    // Each label and button pair is 60 wide with 8 pixels between neighbours, hence steps of 68.
    const int xs[] = { 730, 798, 866 };
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (strip.targetLabels[(size_t) k].getBounds(), R (xs[k], 0, 60, 22)) << k;
        EXPECT_EQ (strip.randomPairs[(size_t) k].getBounds(), R (xs[k], 26, 60, 29)) << k;
    }
    EXPECT_EQ (strip.leftArrow.getBounds(), R (935, 1, 21, 54));
    EXPECT_EQ (strip.rightArrow.getBounds(), R (959, 1, 21, 54));
    // The pair's 60 pixels split into 28, a gap of 3 and 29, so the two buttons differ by one
    // pixel.
    EXPECT_EQ (strip.randomPairs[0].randomButton.getBounds(), R (0, 0, 28, 29));
    EXPECT_EQ (strip.randomPairs[0].clearButton.getBounds(), R (31, 0, 29, 29));
    // getItemText() takes an index from 0, not an item id. This menu has its own order: "1/8T" is
    // at index 4 here but at 8 in the step rate menus.
    EXPECT_EQ (strip.speedMenu.getItemText (4), "1/8T");
    EXPECT_EQ (strip.speedMenu.getNumItems(), 25);

    NoxMod_RndRstButton pair;
    pair.setBounds (0, 0, 200, 40);
    // The left button starts one pixel outside the pair: -1 + 96 ends at 95, and the gap of 10
    // leads to 105.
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
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (popup.buttons[i]->getBounds(), R (1 + 42 * i, 1, 42, 56)) << i;
        EXPECT_EQ (popup.buttons[6 + i]->getBounds(), R (1 + 42 * i, 57, 42, 56)) << i;
    }
    // The thirteenth button stands after the six columns, at 1 + 6 * 42 = 253, and spans both
    // rows, 2 * 56 = 112.
    EXPECT_EQ (popup.buttons[12]->getBounds(), R (253, 1, 42, 112));
    EXPECT_EQ (popup.buttons[12]->getButtonText(), "Bias");
    // Out-of-range waves are clamped to the thirteen buttons, 0 to 12, not ignored or wrapped.
    popup.setSelectedWave (99);
    EXPECT_EQ (popup.selectedWave, 12);
    popup.setSelectedWave (-3);
    EXPECT_EQ (popup.selectedWave, 0);
}

//==============================================================================
TEST (PallikRows, RowTreesRoundTripAndWaveTextIsClamped)
{
    Noxdrav2AudioProcessor p;
    NoxMod2_PallikPanel page (1);
    // The unit index counts from 0 but the ids from 1, so unit 1 drives the "mod2_" parameters.
    page.attachToParameters (*p.getValueTreeState(), 1);
    page.setBounds (0, 0, 1000, 600);

    // A fresh unit.
    page.onOffRow.writeRowTree();
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ ((int) page.onOffRow.rowTree.getProperty ("onoff_step" + juce::String (k)), 1) << k;

    juce::ValueTree wave ("stepwave"), lock ("steplock"), rate ("steprate"), onoff ("steponoff");
    for (int k = 1; k <= 16; ++k)
    {
        const auto s = juce::String (k);
        wave.setProperty ("wf_step" + s, 0.05 * k, nullptr);
        // Waves are stored as text, and the remainder keeps them in 0 to 12: steps 14, 15 and 16
        // get 0, 1 and 2.
        wave.setProperty ("wf_wave" + s, juce::String ((k - 1) % 13), nullptr);
        lock.setProperty ("lock_step" + s, k % 3 == 0, nullptr);
        // Mode 1 rates are stored as menu ids, one above the parameter value: step 4 stores 5 and
        // its parameter must read 4.
        rate.setProperty ("rate_mode1_step" + s, k + 1, nullptr);
        rate.setProperty ("rate_mode2_step" + s, 0.03 * k, nullptr);
        onoff.setProperty ("onoff_step" + s, k % 2, nullptr);
    }
    // Two irregular entries: a wave beyond the last one, and a step whose level is missing.
    wave.setProperty ("wf_wave2", "99", nullptr);
    wave.removeProperty ("wf_step7", nullptr);
    page.stepRow.loadRowTree (wave);
    page.lockRow.loadRowTree (lock);
    page.rateRow.loadRowTree (rate);
    page.onOffRow.loadRowTree (onoff);
    // Step 16's wave, 15 % 13 = 2, is the sign that the load has reached the parameters. The
    // result isn't tested here, so a time-out shows up as failures below.
    pumpUntil ([&] { return plainValue (p, "mod2_slfo_w16") == 2.0f; }, 10000);

    for (int k = 1; k <= 16; ++k)
    {
        const auto s = juce::String (k);
        // The missing level of step 7 must load as 0.
        const float level = k == 7 ? 0.0f : (float) (0.05 * k);
        EXPECT_NEAR (plainValue (p, "mod2_slfo_vl" + s), level, 1.0e-6) << k;
        EXPECT_EQ (plainValue (p, "mod2_slfo_w" + s), k == 2 ? 12.0f : (float) ((k - 1) % 13)) << k;
        EXPECT_EQ (plainValue (p, "mod2_slfo_lk" + s), k % 3 == 0 ? 1.0f : 0.0f) << k;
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
    // The tree holds the slider value rounded to float. Comparing with the double 0.15 would fail,
    // because 0.15 as a float is a slightly different number.
    EXPECT_EQ ((double) page.stepRow.rowTree.getProperty ("wf_step3"), (double) (float) page.stepRow.valueSliders[2].getValue());
    EXPECT_EQ ((double) page.stepRow.rowTree.getProperty ("wf_step7"), 0.0);
    for (int k = 1; k <= 16; ++k)
    {
        const auto s = juce::String (k);
        EXPECT_EQ ((bool) page.lockRow.rowTree.getProperty ("lock_step" + s), k % 3 == 0) << k;
        // Rates are written back as menu ids, not as parameter values, so the tree matches the one
        // loaded.
        EXPECT_EQ ((int) page.rateRow.rowTree.getProperty ("rate_mode1_step" + s), k + 1) << k;
        EXPECT_EQ ((int) page.onOffRow.rowTree.getProperty ("onoff_step" + s), k % 2) << k;
    }
    // The step row learns the locks 100 ms after the change.
    ASSERT_TRUE (pumpUntil ([&] { return page.stepRow.stepLocked[2]; }, 10000));
    // Index 2 is step 3, the first locked one. Checking step 1 after that wait shows that it
    // really is unlocked, not merely not updated yet.
    EXPECT_FALSE (page.stepRow.stepLocked[0]);
}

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

    // The synchronous notification lets the parameter be read on the next line. "1/8T" is at index
    // 8, so the menu id is 9, the parameter 8 and the saved value 9 again.
    rate.rateMenus[4].setSelectedId (NoxPallik_StepRatePanel::rateNames().indexOf ("1/8T") + 1, juce::sendNotificationSync);
    EXPECT_EQ (plainValue (p, "mod1_slfo_m1_r5"), 8.0f);
    rate.writeRowTree();
    EXPECT_EQ ((int) rate.rowTree.getProperty ("rate_mode1_step5"), 9);

    // The strip's switch and a preset's setting both swap the controls.
    page.controlStrip.modeSwitch.triggerClick();
    // triggerClick() posts the click to the message loop, so nothing has changed until messages
    // are pumped.
    pumpUntil ([&] { return rate.rateMode == 1; }, 10000);
    for (int j = 0; j < 16; ++j)
    {
        EXPECT_FALSE (rate.rateMenus[(size_t) j].isVisible());
        EXPECT_TRUE (rate.rateKnobs[(size_t) j].isVisible());
    }
    EXPECT_EQ (plainValue (p, "mod1_slfo_stepratemode"), 1.0f);
    juce::ValueTree settings ("numbsliders");
    settings.setProperty ("stepratemode", false, nullptr);
    // Works synchronously: the row's mode and the menu's visibility are checked right after it,
    // with no pumping. The tree holds a single property, so the rest have to fall back.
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
    strip.sizeSlider.setValue (2, juce::sendNotificationSync);
    strip.startSlider.setValue (12, juce::sendNotificationSync);
    strip.sizeSlider.setValue (7, juce::sendNotificationSync);
    // The page itself is the timer that delays the fade. Step index 5 will end up outside the
    // window, so its full alpha on the next line shows that nothing has been applied yet.
    EXPECT_TRUE (page.isTimerRunning());
    EXPECT_EQ (page.stepRow.valueSliders[5].getAlpha(), 1.0f);
    // A stopped timer means the fade has been applied; the alphas can be checked from here on.
    ASSERT_TRUE (pumpUntil ([&] { return ! page.isTimerRunning(); }, 10000));

    for (int s = 0; s < 16; ++s)
    {
        // The window runs from the start for `size` further steps and wraps at 16: 12 + 7 = 19,
        // which is index 3, so 12 to 15 and 0 to 3 are inside, eight steps.
        const bool inside = s >= 12 || s <= 3;
        const auto& bar = page.stepRow.valueSliders[(size_t) s];
        EXPECT_EQ (bar.getAlpha(), inside ? 1.0f : 0.2f) << s;
        // Bars outside the window are disabled as well as dimmed. The controls checked below are
        // dimmed but stay enabled, so they can still be set there.
        EXPECT_EQ (bar.isEnabled(), inside) << s;
        // The casts give the list one element type. The knobs are hidden in this mode but must
        // fade too, so that a later mode swap shows the right alpha.
        for (juce::Component* c : { (juce::Component*) &page.lockRow.lockButtons[(size_t) s],
                                    (juce::Component*) &page.onOffRow.onOffButtons[(size_t) s],
                                    (juce::Component*) &page.rateRow.rateMenus[(size_t) s],
                                    (juce::Component*) &page.rateRow.rateKnobs[(size_t) s] })
        {
            EXPECT_EQ (c->getAlpha(), inside ? 1.0f : 0.25f) << s;
            EXPECT_TRUE (c->isEnabled()) << s;
        }
    }

    // The size counts the steps after the start, so size + 1 steps stay opaque: 15 gives 16, and 0
    // leaves just the start step.
    const struct { int start, size, opaque; } cases[] = { { 0, 15, 16 }, { 5, 0, 1 }, { 14, 3, 4 } };
    for (const auto& c : cases)
    {
        strip.startSlider.setValue (c.start, juce::sendNotificationSync);
        strip.sizeSlider.setValue (c.size, juce::sendNotificationSync);
        // Without this wait the count would still see the previous case's alphas.
        ASSERT_TRUE (pumpUntil ([&] { return ! page.isTimerRunning(); }, 10000));
        int opaque = 0;
        for (auto& b : page.onOffRow.onOffButtons)
            opaque += b.getAlpha() == 1.0f ? 1 : 0;
        EXPECT_EQ (opaque, c.opaque) << c.start << " " << c.size;
        EXPECT_EQ (page.onOffRow.onOffButtons[(size_t) c.start].getAlpha(), 1.0f);
    }
    EXPECT_EQ (page.onOffRow.onOffButtons[1].getAlpha(), 1.0f);   // 14, 3 wraps to steps 15, 16, 1, 2
    // Index 2 is step 3, the first one past the wrapped end: 14 + 3 = 17, which is index 1.
    EXPECT_EQ (page.onOffRow.onOffButtons[2].getAlpha(), 0.25f);
}
