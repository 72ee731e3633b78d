/*
 * Photographs the modulation page while a processor plays, checking visibility, scrolling and a
 * few background pixels on the way. Both tests set the engine parameters first, then open the page
 * in an inner block, click through tabs, and play blocks until the displays hold a long trace
 * before taking a snapshot. Playing and message handling must alternate, because the traces
 * advance in the interface while the values come from the played blocks. Parameter names count
 * units from 1, but the window's units count from 0, so "mod3" is unit (2).
 */
#include "support/ModTestSupport.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

using namespace nox::test;

namespace
{
// Plays blocks until every listed display has drawn a good part of a sweep.
bool playUntilTraced (PlayingProcessor& run, std::initializer_list<const NoxMod2_WaveDispBase*> displays)
{
    // One block is played per check. Step 90 of 128 is about 70 % of the trace width. All listed
    // displays must have reached it in the same check, so one that wraps while another is still
    // short has to climb again.
    return pumpUntil (
        [&] {
            run.playBlock();
            for (auto* d : displays)
                if (d->step < 90)
                    return false;
            return true;
        },
        10000);
}
} // namespace

TEST (ModScreens, PagePairsAndEnginePagesWithTraces)
{
    NOX_REQUIRE_DISPLAY();
    PlayingProcessor run;
    auto& p = run.p;
    // Units 1..4 on LFO, P-LFO, S&H and LFO, with quick rates so a sweep shows shapes.
    setPlain (p, "mod1_activeeng", 0.0f);
    setPlain (p, "mod1_lfo_rate", 0.75f);
    setPlain (p, "mod2_activeeng", 1.0f);
    setPlain (p, "mod2_plfo_rate", 0.8f);
    setPlain (p, "mod3_activeeng", 4.0f);
    setPlain (p, "mod3_sah_srcrate", 0.6f);
    setPlain (p, "mod3_sah_dstrate", 0.8f);
    setPlain (p, "mod4_activeeng", 0.0f);
    setPlain (p, "mod4_lfo_wave", 2.0f);
    setPlain (p, "mod4_lfo_rate", 0.8f);
    {
        ModPageWindow w (p);
        auto& page = w.page();
        page.showCurrentTab();
        auto& matrix = page.matrixPanel;
        auto& lastRow = *matrix.viewPanel.rows[7];
        // Puts the last row's bottom edge 4 pixels above the lower edge of the view: with a bottom
        // at 400 and a view 300 high, y becomes 104 and the view ends at 404.
        matrix.viewport.setViewPosition (0, lastRow.getBottom() - matrix.viewport.getViewHeight() + 4);
        pumpMessages (50);
        // A position above 0 proves that the matrix really is taller than its view and had to
        // scroll; otherwise the containment check would say nothing about scrolling.
        EXPECT_GT (matrix.viewport.getViewPositionY(), 0);
        EXPECT_TRUE (matrix.viewport.getViewArea().contains (lastRow.getBounds()));

        ASSERT_TRUE (playUntilTraced (run, { &w.unit (0).lfoPanel.display, &w.unit (1).probLfoPanel.display }));
        auto shot = w.editor->createComponentSnapshot (w.editor->getLocalBounds());
        EXPECT_TRUE (savePng (shot, "mod-page-units-1-2.png"));
        // The page background where neither the tabs nor the matrix cover it.
        const auto pageTopLeft = w.editor->getLocalPoint (&page, page.hintLabel.getBounds().getBottomLeft());
        juce::ignoreUnused (pageTopLeft);

        auto unitShot = [&] (int u, const char* name) {
            auto& unit = w.unit (u);
            EXPECT_TRUE (savePng (unit.createComponentSnapshot (unit.getLocalBounds()), name));
        };
        unitShot (0, "mod-lfo-page.png");
        unitShot (1, "mod-problfo-page.png");

        auto* tab34 = page.tabs.getTabbedButtonBar().getTabButton (1);
        ASSERT_NE (tab34, nullptr);
        w.mouse().click (*tab34);
        ASSERT_TRUE (page.tabPages[1]->isVisible());
        // The second pair's displays are traced after their page is shown, so the snapshots below
        // contain their sweeps.
        ASSERT_TRUE (playUntilTraced (run, { &w.unit (2).sahPanel.display, &w.unit (3).lfoPanel.display }));
        auto shot2 = w.editor->createComponentSnapshot (w.editor->getLocalBounds());
        EXPECT_TRUE (savePng (shot2, "mod-page-units-3-4.png"));
        unitShot (2, "mod-sah-page.png");

        // Engine pages are filled with the engine background.
        auto& sah = w.unit (2).sahPanel;
        auto sahImage = sah.createComponentSnapshot (sah.getLocalBounds());
        EXPECT_EQ (argbAt (sahImage, 2, sah.getHeight() - 3), 0xff202020u);
        // The editor's snapshot has its origin at the editor's corner, so a point 3 pixels inside
        // the page's lower left corner is converted before it is looked up.
        EXPECT_EQ (argbAt (shot2, w.editor->getLocalPoint (&page, juce::Point<int> (3, page.getHeight() - 3)).x,
                           w.editor->getLocalPoint (&page, juce::Point<int> (3, page.getHeight() - 3)).y),
                   0xff1d1d1du);
    }
}

TEST (ModScreens, TracesStayLiveAfterSeqAndAPairChange)
{
    NOX_REQUIRE_DISPLAY();
    PlayingProcessor run;
    auto& p = run.p;
    setPlain (p, "mod1_activeeng", 0.0f);
    setPlain (p, "mod1_lfo_rate", 0.75f);
    setPlain (p, "mod2_activeeng", 0.0f);
    setPlain (p, "mod2_lfo_wave", 1.0f);
    setPlain (p, "mod2_lfo_rate", 0.8f);
    {
        ModPageWindow w (p);
        auto& page = w.page();
        auto* seqTab = findTab (*w.editor, "SEQ");
        auto* modTab = findTab (*w.editor, "MOD");
        auto* pair12 = findTab (page, "1&2");
        auto* pair34 = findTab (page, "3&4");
        ASSERT_TRUE (seqTab != nullptr && modTab != nullptr && pair12 != nullptr && pair34 != nullptr);
        // These references are held across all the tab changes below, so the test relies on the
        // displays being kept, not rebuilt, when their page is hidden.
        auto& lfo1 = w.unit (0).lfoPanel.display;
        auto& lfo2 = w.unit (1).lfoPanel.display;

        // SEQ and back: the first pair's traces run on.
        w.mouse().click (*seqTab);
        ASSERT_FALSE (page.isShowing());
        w.mouse().click (*modTab);
        ASSERT_TRUE (page.tabPages[0]->isShowing());
        ASSERT_TRUE (playUntilTraced (run, { &lfo1, &lfo2 }));
        EXPECT_TRUE (savePng (w.editor->createComponentSnapshot (w.editor->getLocalBounds()),
                              "mod-page-after-seq.png"));

        // "3&4", SEQ while playing, MOD, then "1&2": the first pair's traces start
        // again at the left edge and sweep on.
        w.mouse().click (*pair34);
        w.mouse().click (*seqTab);
        for (int i = 0; i < 20; ++i)
            run.playBlock();
        pumpMessages (50);
        w.mouse().click (*modTab);
        w.mouse().click (*pair12);
        ASSERT_TRUE (page.tabPages[0]->isShowing());
        // Both displays stood at step 90 or more after the earlier wait. Waiting for small steps
        // first makes sure that the next wait measures new drawing and isn't met at once by the
        // old trace.
        ASSERT_TRUE (pumpUntil (
            [&] {
                run.playBlock();
                return lfo1.step < 20 && lfo2.step < 20;
            },
            10000));
        ASSERT_TRUE (playUntilTraced (run, { &lfo1, &lfo2 }));
        EXPECT_TRUE (savePng (w.editor->createComponentSnapshot (w.editor->getLocalBounds()),
                              "mod-page-after-seq-and-pair-change.png"));
    }
}
