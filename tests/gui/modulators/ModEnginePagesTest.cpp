/*
 * Builds the LFO, P-LFO and S&H panels, alone or inside a page window, and checks their layout,
 * their texts and the traffic between controls and processor parameters. Input goes in through
 * setPlain or the simulated mouse and is read back through plainValue or the state of the control.
 * A parameter change reaches its control later, so those checks pump the message loop until a
 * condition holds. That something does not happen is tested by pumping for a fixed time and
 * comparing afterwards. A processor is declared before the panel or window attached to it, so it
 * outlives both.
 */
#include "support/ModTestSupport.h"
#include "support/UndoTestSupport.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace nox::test;

// setBounds lays the panel out synchronously, so the rectangles can be read straight away without
// a window, a processor or the message loop. The numbers are whole pixels for this one size.
TEST (ModLfoPage, LayoutAt560x260)
{
    NoxLFO2_Panel panel (0);
    panel.setBounds (0, 0, 560, 260);
    EXPECT_EQ (panel.waveSelector.getBounds(), juce::Rectangle<int> (9, 19, 326, 35));
    EXPECT_EQ (panel.display.getBounds(), juce::Rectangle<int> (14, 69, 316, 173));
    EXPECT_EQ (panel.captions[0]->getBounds(), juce::Rectangle<int> (357, 14, 79, 14));
    EXPECT_EQ (panel.rateKnob.getBounds(), juce::Rectangle<int> (357, 31, 79, 25));
    EXPECT_EQ (panel.captions[1]->getWidth(), 48);
    EXPECT_EQ (panel.captions[2]->getWidth(), 79);
    const juce::StringArray texts { "Rate", "Sync", "Phase", "Invert", "Offset", "Square", "Jitter", "Saturation" };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (panel.captions[i]->getText(), texts[i]);
    // The eight wave buttons sit side by side, centred, one pixel below the row top.
    const int b = (int) (0.122f * 326.0f);
    // With a selector 326 wide, 0.122 of the width is 39.77, cut to b = 39. Eight buttons take
    // 312, and half of the 14 pixels left over puts the first at x = 7. The height of 33 is the
    // row's 35 less one pixel above and one below.
    EXPECT_EQ (panel.waveSelector.buttons[0]->getBounds(), juce::Rectangle<int> ((326 - 8 * b) / 2, 1, b, 33));
    EXPECT_EQ (panel.waveSelector.buttons[7]->getButtonText(), "Rnd");
    EXPECT_EQ (panel.saturationButton.getTooltip(), "Saturetion  :  switches saturation on/off");

    // A later unit colour changes nothing visible.
    const auto before = panel.rateKnob.findColour (juce::Slider::trackColourId);
    panel.setUnitColour (juce::Colours::red);
    EXPECT_EQ (panel.rateKnob.findColour (juce::Slider::trackColourId), before);
    EXPECT_EQ (before.getARGB(), 0xff7ce8f4u);
}

TEST (ModLfoPage, RateSuffixFollowsTheSyncSwitchFromClicksAndAutomation)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    ModPageWindow w (p);
    auto& lfo = w.unit (0).lfoPanel;
    EXPECT_EQ (lfo.rateKnob.getTextValueSuffix(), "nosync");
    w.mouse().click (lfo.syncButton);
    EXPECT_EQ (lfo.rateKnob.getTextValueSuffix(), "sync");
    // The suffix is read straight after the click, but the parameter gets a pumped wait, so the
    // test does not demand that the write is finished when the click returns.
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_lfo_ratesync") == 1.0f; }, 10000));
    setPlain (p, "mod1_lfo_ratesync", 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return lfo.rateKnob.getTextValueSuffix() == "nosync"; }, 10000));
    // The switch was taken back to 0 first. Without that step the suffix would still read "sync"
    // from the click, and this wait would succeed without the parameter having done anything.
    setPlain (p, "mod1_lfo_ratesync", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return lfo.rateKnob.getTextValueSuffix() == "sync"; }, 10000));
    // The synced names of the ends of the range.
    EXPECT_EQ (lfo.getSyncRateName (0.0), "16/1");
    EXPECT_EQ (lfo.getSyncRateName (1.0), "1/64");
}

TEST (ModLfoPage, WaveButtonsAgainstTheHiddenSlider)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    ModPageWindow w (p);
    auto& waves = w.unit (0).lfoPanel.waveSelector;
    EXPECT_TRUE (waves.buttons[0]->getToggleState());
    for (auto* b : waves.buttons)
        EXPECT_EQ (b->getComponentID(), "mod1_lfo_wave");
    // The slider has no parent, so a search through the child components cannot find it. That is
    // why the buttons carry the parameter's ID themselves.
    EXPECT_EQ (waves.hiddenSlider.getParentComponent(), nullptr);

    // Counting starts after the window is built, so writes made while it opens do not disturb the
    // count of one expected for the first click.
    ParameterWrites writes (param (p, "mod1_lfo_wave"));
    w.mouse().click (*waves.buttons[3]);
    EXPECT_EQ (plainValue (p, "mod1_lfo_wave"), 3.0f);
    EXPECT_EQ (writes.count.load(), 1);
    // Checks the seven other buttons too: button 0 was lit at the start and has to go out when
    // button 3 comes on.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (waves.buttons[i]->getToggleState(), i == 3) << i;

    // Clicking the selected wave keeps it on and writes the same value.
    w.mouse().click (*waves.buttons[3]);
    EXPECT_TRUE (waves.buttons[3]->getToggleState());
    EXPECT_EQ (plainValue (p, "mod1_lfo_wave"), 3.0f);

    // Automation lights its button without writing back.
    const int before = writes.count.load();
    // The count was read again after the repeated click, so the single extra write expected below
    // is this setPlain. A button that echoed the change back to the parameter would make it two.
    setPlain (p, "mod1_lfo_wave", 5.0f);
    ASSERT_TRUE (pumpUntil ([&] { return waves.buttons[5]->getToggleState(); }, 10000));
    // An echo could arrive after the button has lit. The extra turns of the message loop give it
    // time to show up before the writes are compared.
    pumpMessages (50);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (waves.buttons[i]->getToggleState(), i == 5) << i;
    EXPECT_EQ (waves.buttons[5]->getButtonText(), "UpDown");
    EXPECT_EQ (writes.count.load(), before + 1);
    EXPECT_EQ (waves.selectedIndex, 5);
}

TEST (ModProbLfoPage, RangeLabelTexts)
{
    NoxMod2_ProbLfoPanel panel (0);
    // v is the normalised position in the range. 0.123 gives 0.01 + 0.123 * 19.99 = 2.4688, which
    // must read 2.46Hz where rounding would give 2.47Hz. 0.5 gives 10.005, cut to 10.00 and shown
    // without its zeros.
    struct Case { double v; const char* text; };
    // Linear from 0.01 Hz to 20 Hz, cut to hundredths.
    for (auto c : { Case { 0.0, "0.01Hz" }, Case { 0.5, "10Hz" }, Case { 1.0, "20Hz" }, Case { 0.1, "2Hz" },
                    Case { 0.123, "2.46Hz" } })
        EXPECT_EQ (NoxMod2_ProbLfoPanel::rateRangeText (c.v, false, panel), c.text) << c.v;
    EXPECT_EQ (NoxMod2_ProbLfoPanel::rateRangeText (0.0, true, panel), "16/1");
    EXPECT_EQ (NoxMod2_ProbLfoPanel::rateRangeText (1.0, true, panel), "1/64");
    // Percentages are padded to three digits, so the label's text keeps one length from 000% to
    // 100%.
    EXPECT_EQ (NoxMod2_ProbLfoPanel::phaseRangeText (0.25), "025%");
    EXPECT_EQ (NoxMod2_ProbLfoPanel::phaseRangeText (1.0), "100%");
    EXPECT_EQ (NoxMod2_ProbLfoPanel::phaseRangeText (0.0), "000%");
}

// One panel goes through a chain of states, and later steps rely on earlier ones: the rate maximum
// of 0.5 set in Hz mode is still in force when sync is switched on. Keep the order when adding
// steps.
TEST (ModProbLfoPage, RangeLabelsAndGreyingFollowThePowerButtonsAndSync)
{
    Noxdrav2AudioProcessor p;
    NoxMod2_ProbLfoPanel panel (0);
    panel.attachToParameters (*p.getValueTreeState(), 0);
    panel.setBounds (0, 0, 560, 260);
    for (auto* l : { &panel.rateMinLabel, &panel.rateMaxLabel, &panel.phaseMinLabel, &panel.phaseMaxLabel })
    {
        EXPECT_EQ (l->getText(), "---");
        EXPECT_EQ (l->findColour (juce::Label::textColourId).getARGB(), 0xff585858u);
    }
    EXPECT_FALSE (panel.rateRange.isEnabled());
    // JUCE stores a component's alpha in eight bits, so 0.38 comes back as 97/255 = 0.3804. An
    // exact comparison would fail.
    EXPECT_NEAR (panel.rateRange.getAlpha(), 0.38f, 0.005f);
    EXPECT_FALSE (panel.phaseRange.isEnabled());
    EXPECT_EQ (panel.rateTitle.findColour (juce::Label::textColourId).getARGB(), 0xff505050u);
    EXPECT_EQ (panel.ratePower.getComponentID(), "mod1_plfo_raterngonoff");
    EXPECT_EQ (panel.rateRange.getComponentID(), "range_rate");

    setPlain (p, "mod1_plfo_raterngonoff", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.rateMinLabel.getText() == "0.01Hz"; }, 10000));
    // The wait above watches the minimum label alone. The maximum label, the enabled state, the
    // alpha and the colour are then read without another wait, so they have to change in the same
    // update.
    EXPECT_EQ (panel.rateMaxLabel.getText(), "20Hz");
    EXPECT_TRUE (panel.rateRange.isEnabled());
    EXPECT_FLOAT_EQ (panel.rateRange.getAlpha(), 1.0f);
    EXPECT_EQ (panel.rateMinLabel.findColour (juce::Label::textColourId).getARGB(), 0xffccccccu);
    setPlain (p, "mod1_plfo_raterngmax", 0.5f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.rateMaxLabel.getText() == "10Hz"; }, 10000));

    setPlain (p, "mod1_plfo_sync", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.rateMinLabel.getText() == "16/1"; }, 10000));
    // The maximum still stands at 0.5, which now selects entry 13, counted from 0, of the 27 sync
    // names instead of reading 10Hz.
    EXPECT_EQ (panel.rateMaxLabel.getText(), "1/2T");
    EXPECT_EQ (panel.rateKnob.getTextValueSuffix(), "sync");

    setPlain (p, "mod1_plfo_phrngonoff", 1.0f);
    setPlain (p, "mod1_plfo_phrngmin", 0.25f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.phaseMinLabel.getText() == "025%"; }, 10000));
    EXPECT_EQ (panel.phaseMaxLabel.getText(), "100%");

    // A range that moves while it is off still reads "---", dim.
    setPlain (p, "mod1_plfo_raterngonoff", 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.rateMinLabel.getText() == "---"; }, 10000));
    // This is 3 / 26.9999 = 0.1111, a little above the 0.1 awaited below.
    setPlain (p, "mod1_plfo_raterngmin", 1.0f / 26.9999f * 3.0f);
    // The wait is on the slider's value because the label is expected to stay as it is. Checking
    // the label without knowing that the new minimum has arrived would prove nothing.
    ASSERT_TRUE (pumpUntil ([&] { return panel.rateRange.getMinValue() > 0.1; }, 10000));
    EXPECT_EQ (panel.rateMinLabel.getText(), "---");
    EXPECT_EQ (panel.rateMinLabel.findColour (juce::Label::textColourId).getARGB(), 0xff585858u);
}

// A host may build the editor on a thread of its own: the attachments' first
// updates then reach the controls later, on the message thread, after the
// panel has shown its power states. A range whose power is off reads "---"
// in the dim colour afterwards too; one that is on shows its values.
TEST (ModProbLfoPage, RangeLabelsAfterTheDeferredFirstUpdate)
{
    // A row holds the two power states and the four texts they must lead to. Rate and phase are
    // switched separately, so a mix-up between the two ranges shows as a wrong pair of labels.
    struct Case
    {
        float ratePower, phasePower;
        const char *rateMin, *rateMax, *phaseMin, *phaseMax;
    };
    for (const auto& c : { Case { 0.0f, 0.0f, "---", "---", "---", "---" },
                           Case { 1.0f, 0.0f, "2Hz", "10Hz", "---", "---" },
                           Case { 0.0f, 1.0f, "---", "---", "025%", "075%" } })
    {
        SCOPED_TRACE (juce::String (c.ratePower) + " " + juce::String (c.phasePower));
        Noxdrav2AudioProcessor p;
        // The values are stored before the panel exists, so they can reach it just through the
        // attachments' first update. With the power on, 0.1 reads 2Hz and 0.5 reads 10Hz.
        setPlain (p, "mod1_plfo_raterngmin", 0.1f);
        setPlain (p, "mod1_plfo_raterngmax", 0.5f);
        setPlain (p, "mod1_plfo_phrngmin", 0.25f);
        setPlain (p, "mod1_plfo_phrngmax", 0.75f);
        setPlain (p, "mod1_plfo_raterngonoff", c.ratePower);
        setPlain (p, "mod1_plfo_phrngonoff", c.phasePower);

        NoxMod2_ProbLfoPanel panel (0);
        panel.setBounds (0, 0, 560, 260);
        std::thread hostThread ([&] { panel.attachToParameters (*p.getValueTreeState(), 0); });
        // The lambda holds panel and p by reference, so the thread must end before either goes out
        // of scope. Joining before the first pump also means the attaching is complete when the
        // deferred updates are delivered.
        hostThread.join();
        // Both awaited values differ from the ends of their ranges, so they show that deferred
        // updates were delivered. The tolerance allows for the float conversion of the parameter
        // values.
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (panel.phaseRange.getMaxValue() - 0.75) < 1.0e-3
                                             && std::abs (panel.rateRange.getMinValue() - 0.1) < 1.0e-3; },
                                10000));
        // The condition covers two of the four range values. These further turns let the rest
        // arrive, along with whatever they do to the labels.
        pumpMessages (50);

        const auto expect = [] (const juce::Label& label, const char* text, bool on) {
            EXPECT_EQ (label.getText(), juce::String (text));
            EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), on ? 0xffccccccu : 0xff585858u);
        };
        expect (panel.rateMinLabel, c.rateMin, c.ratePower > 0.0f);
        expect (panel.rateMaxLabel, c.rateMax, c.ratePower > 0.0f);
        expect (panel.phaseMinLabel, c.phaseMin, c.phasePower > 0.0f);
        expect (panel.phaseMaxLabel, c.phaseMax, c.phasePower > 0.0f);
    }
}

TEST (ModProbLfoPage, WeightSweepsReachTheTopAndTheLastBar)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    // Engine 1 is the P-LFO tab. It is chosen before the window is built, so the weight panel is
    // on screen when the mouse events are sent to it.
    setPlain (p, "mod1_activeeng", 1.0f);
    ModPageWindow w (p);
    auto& weights = *w.unit (0).probLfoPanel.weightPanel;
    ASSERT_TRUE (weights.isShowing());
    auto m = w.mouse();
    const auto first = weights.sliders[0]->getBounds();
    const auto last = weights.sliders[7]->getBounds();

    // A drag along the top, above the bars and past the right end.
    m.move (weights, { first.getCentreX(), first.getY() + 2 });
    m.down (weights, { first.getCentreX(), first.getY() + 2 });
    // The pointer runs 15 pixels above the bars and 30 past the last one, so the weights must be
    // held at 1.0 and bar 8 must be reached even though the drag ends outside it.
    for (int x = first.getCentreX(); x <= last.getRight() + 30; x += 3)
    {
        m.drag (weights, { x, first.getY() - 15 });
        pumpMessages (2);
    }
    m.up (weights, { last.getRight() + 30, first.getY() - 15 });
    pumpMessages (50);
    for (int i = 1; i <= 8; ++i)
        EXPECT_FLOAT_EQ (plainValue (p, "mod1_plfo_wp" + juce::String (i)), 1.0f) << i;

    // Back along the bottom: every weight to the floor.
    m.down (weights, { last.getCentreX(), last.getBottom() - 3 });
    // The return drag overshoots as well, 40 pixels below the bars and 20 left of the first, and
    // has to bring the weights down from the 1.0 left by the first sweep.
    for (int x = last.getCentreX(); x >= first.getX() - 20; x -= 3)
    {
        m.drag (weights, { x, last.getBottom() + 40 });
        pumpMessages (2);
    }
    m.up (weights, { first.getX() - 20, last.getBottom() + 40 });
    pumpMessages (50);
    for (int i = 1; i <= 8; ++i)
        EXPECT_NEAR (plainValue (p, "mod1_plfo_wp" + juce::String (i)), 0.0f, 0.05f) << i;
}

// A sweep over the weights with the state's timer firing between the pointer
// events is one undo step.
TEST (ModProbLfoPage, OneUndoTakesBackAWeightSweepWithTheStateTimerRunning)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    setPlain (p, "mod1_activeeng", 1.0f);
    ModPageWindow w (p);
    auto& weights = *w.unit (0).probLfoPanel.weightPanel;
    ASSERT_TRUE (weights.isShowing());
    auto& state = *p.getValueTreeState();
    // The history starts after the engine is set and the window is open. Otherwise those changes
    // could be undo steps too, and the canUndo check at the end would not speak for the sweep
    // alone.
    nox::test::startUndoHistory (state);
    auto m = w.mouse();
    const auto first = weights.sliders[0]->getBounds();
    const auto last = weights.sliders[7]->getBounds();

    m.move (weights, { first.getCentreX(), first.getY() + 2 });
    m.down (weights, { first.getCentreX(), first.getY() + 2 });
    // The timer fires with the button already down and again after each drag event, the moments at
    // which a gesture could be split into several undo steps.
    nox::test::fireStateTimer (state);
    for (int x = first.getCentreX(); x <= last.getCentreX(); x += 4)
    {
        m.drag (weights, { x, first.getY() + 2 });
        pumpMessages (2);
        nox::test::fireStateTimer (state);
    }
    m.up (weights, { last.getCentreX(), first.getY() + 2 });
    pumpMessages (20);
    nox::test::fireStateTimer (state);
    for (int i = 1; i <= 8; ++i)
        EXPECT_GT (plainValue (p, "mod1_plfo_wp" + juce::String (i)), 0.9f) << i;

    p.undo();
    pumpMessages (20);
    // One undo must bring back 0.5 for the eight weights together. Had the sweep been split, some
    // would still be near 1.0.
    for (int i = 1; i <= 8; ++i)
        EXPECT_FLOAT_EQ (plainValue (p, "mod1_plfo_wp" + juce::String (i)), 0.5f) << i;
    EXPECT_FALSE (state.undoManager->canUndo()) << "the sweep was one step";
}

TEST (ModSahPage, PerKnobSyncDisplayWaveSelectorAndRows)
{
    Noxdrav2AudioProcessor p;
    NoxMod2_SahPanel panel (0);
    panel.attachToParameters (*p.getValueTreeState(), 0);
    panel.setBounds (0, 0, 560, 260);
    EXPECT_EQ (panel.sourceRateKnob.getTextValueSuffix(), "nosync");
    EXPECT_EQ (panel.samplingRateKnob.getTextValueSuffix(), "nosync");

    setPlain (p, "mod1_sah_srcsync", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.sourceRateKnob.getTextValueSuffix() == "sync"; }, 10000));
    // The other knob is checked after each switch, since the two sync buttons must not share a
    // state.
    EXPECT_EQ (panel.samplingRateKnob.getTextValueSuffix(), "nosync");
    setPlain (p, "mod1_sah_dstsync", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.samplingRateKnob.getTextValueSuffix() == "sync"; }, 10000));
    setPlain (p, "mod1_sah_srcsync", 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.sourceRateKnob.getTextValueSuffix() == "nosync"; }, 10000));
    EXPECT_EQ (panel.samplingRateKnob.getTextValueSuffix(), "sync");

    EXPECT_EQ (panel.waveSelector.getNumItems(), 8);
    setPlain (p, "mod1_sah_srcwave", 7.0f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.waveSelector.getText() == "Noise"; }, 10000));
    // Item IDs start at 1 and parameter values at 0, so ID 3 writes 2.0. The synchronous
    // notification lets the value be read without a wait.
    panel.waveSelector.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (plainValue (p, "mod1_sah_srcwave"), 2.0f);

    // Rows top to bottom: section, Waveform/Phase, Rate/Sync, section, Sampling Rate/Sync.
    EXPECT_LT (panel.sourceSection.getBottom(), panel.captions[0]->getY());
    EXPECT_EQ (panel.captions[0]->getY(), panel.captions[1]->getY());
    EXPECT_LT (panel.waveSelector.getBottom(), panel.captions[2]->getY());
    EXPECT_LT (panel.sourceSyncButton.getBottom(), panel.samplingSection.getY());
    EXPECT_LT (panel.samplingSection.getBottom(), panel.captions[4]->getY());
    EXPECT_EQ (panel.captions[4]->getText(), "Sampling Rate");
    EXPECT_EQ (panel.captions[4]->getX(), panel.captions[0]->getX());
    // The section heading spans both columns: two knob widths plus the gap between the knob and
    // the sync button beside it.
    EXPECT_EQ (panel.samplingSection.getWidth(), panel.samplingRateKnob.getWidth() * 2
                                                      + (panel.samplingSyncButton.getX() - panel.samplingRateKnob.getRight()));
    // The second column gives up 0.4 of the first one's width, cut to whole pixels before
    // subtracting: 79 would lose 31 and leave 48.
    EXPECT_EQ (panel.captions[1]->getWidth(), panel.captions[0]->getWidth() - (int) (0.4f * (float) panel.captions[0]->getWidth()));
    EXPECT_EQ (panel.titleLabel.getText(), "Sample & Hold");
}
