// The editor window: size, zoom and wide mode, layout, timers, shared
// instances, the tooltip bar on a real window, screenshots, and opening and
// closing while the processor plays.
#include "support/GuiTestSupport.h"

#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "support/AllocationGuard.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using nox::test::openEditor;
using nox::test::pumpMessages;
using nox::test::pumpUntil;
using Editor = Noxdrav2AudioProcessorEditor;

namespace
{
// Generous: the editor's timers run at 100 to 500 ms, a loaded machine may
// take much longer.
constexpr int deadlineMs = 10000;

// Also true at once when the timer is not running, so a resize that starts no store passes too. It
// is false only if the timer still runs after deadlineMs. Callers use it both to let the opening's
// store finish and to wait for the one after a resize.
bool storeSizeTimerHasRun (Editor& editor)
{
    return pumpUntil ([&] { return ! editor.isTimerRunning (Editor::storeSizeTimer); }, deadlineMs);
}

// Null for a missing file and for one that does not parse, so callers assert the pointer before
// they use it.
std::unique_ptr<juce::XmlElement> readSettingsFile (const Noxdrav2AudioProcessor& p)
{
    const auto file = p.getSettingsFile();
    return file.existsAsFile() ? juce::parseXML (file) : nullptr;
}

// Looks at direct children only and takes the first match. A missing key gives an empty string,
// which fails the text comparisons and reads as 0 in the numeric ones.
juce::String settingsValue (const juce::XmlElement& xml, const juce::String& key)
{
    for (auto* e : xml.getChildIterator())
        if (e->getStringAttribute ("name") == key)
            return e->getStringAttribute ("val");
    return {};
}
} // namespace

// At 100 % the window is 960 x 605, or 1440 x 605 in wide mode, and the zoom scales both sides.
// Each case gets a fresh processor, so no zoom or mode carries over to the next.
TEST (EditorWindow, SizeFromZoomAndWideModeWithLimits)
{
    struct Case
    {
        float zoom;
        bool wide;
        int w, h;
    };
    // At zoom 0.5 the height is 605 * 0.5 = 302.5, and 302 is expected, not 303.
    const Case cases[] = {
        { 1.0f, false, 960, 605 }, { 1.0f, true, 1440, 605 }, { 0.5f, false, 480, 302 },
        { 0.5f, true, 720, 302 },  { 2.0f, false, 1920, 1210 }, { 2.0f, true, 2880, 1210 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.zoom) + (c.wide ? " wide" : " normal"));
        Noxdrav2AudioProcessor p;
        nox::test::useDefaultWindowSettings (p);
        p.windowScaleFactor = c.zoom;
        p.resizeWidthMode = c.wide;
        // The stored size plays no part in the opening size.
        p.windowWidth = 1111;
        // 1111 x 333 fits neither mode at any zoom in the table, so an opening that took it by
        // mistake would fail every case.
        p.windowHeight = 333;
        auto editor = openEditor (p);
        ASSERT_NE (editor, nullptr);

        EXPECT_EQ (editor->getWidth(), c.w);
        EXPECT_EQ (editor->getHeight(), c.h);

        auto* constrainer = editor->getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        // The limits are the 100 % size times 0.4 and times 8, whatever zoom the editor opened
        // with: 960 * 0.4 = 384, 1440 * 0.4 = 576, 605 * 0.4 = 242, and 960 * 8 = 7680, 1440 * 8 =
        // 11520, 605 * 8 = 4840.
        EXPECT_EQ (constrainer->getMinimumWidth(), c.wide ? 576 : 384);
        EXPECT_EQ (constrainer->getMinimumHeight(), 242);
        EXPECT_EQ (constrainer->getMaximumWidth(), c.wide ? 11520 : 7680);
        EXPECT_EQ (constrainer->getMaximumHeight(), 4840);
        // The ratio comes from the 100 % size: 960 / 605 = 1.5867769 and 1440 / 605 = 2.3801653.
        // The rounded size of a small window would give another value, for example 480 / 302 =
        // 1.5894.
        EXPECT_NEAR (constrainer->getFixedAspectRatio(), c.wide ? 2.3801653 : 1.5867769, 1e-6);
        EXPECT_NEAR (editor->getAspectRatio(), c.wide ? 2.3801653f : 1.5867769f, 1e-6f);

        // The corner resizer is there whatever the corner-resize option says.
        EXPECT_TRUE (editor->isResizable());
        ASSERT_NE (editor->resizableCorner, nullptr);
        EXPECT_EQ (editor->resizableCorner->getWidth(), 18);
        EXPECT_EQ (editor->resizableCorner->getHeight(), 18);

        // The reset goes back to the 100 % size of the current mode. The processor's zoom is still
        // the old one here because no messages are pumped in between; it changes later, when the
        // store timer runs.
        editor->resetWindowSize();
        EXPECT_EQ (editor->getWidth(), c.wide ? 1440 : 960);
        EXPECT_EQ (editor->getHeight(), 605);
        EXPECT_FLOAT_EQ (p.windowScaleFactor, c.zoom);
    }
}

TEST (EditorWindow, LayoutRectangles)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> mainArea, strip, icon, tooltip;
    };
    // In the first case the strip takes 18 of 605 pixels and leaves 587. The icon is 12 x 12,
    // inset by 3 at top and bottom, and ends at 9 + 12 = 21; the bar starts 6 further on, at 27.
    // The bar is 70 % of the window's width, cut to whole pixels: 960 gives 672, and 384 gives
    // 268.8, so 268.
    const Case cases[] = {
        { 960, 605, { 0, 0, 960, 587 }, { 0, 587, 960, 18 }, { 9, 590, 12, 12 }, { 27, 590, 672, 12 } },
        // At the minimum height the strip is 7 high, the icon shrinks by one
        // pixel a side to 5 x 5 and the bar starts 2 pixels to its right.
        { 384, 242, { 0, 0, 384, 235 }, { 0, 235, 384, 7 }, { 3, 236, 5, 5 }, { 10, 236, 268, 5 } },
        { 1440, 605, { 0, 0, 1440, 587 }, { 0, 587, 1440, 18 }, { 14, 590, 12, 12 }, { 32, 590, 1008, 12 } },
        { 0, 0, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 1, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        // The layout is computed from the two numbers alone, so the empty window can be checked
        // here although a live editor would lay itself out at its minimum size.
        const auto l = Editor::computeLayout (c.w, c.h);
        EXPECT_EQ (l.whole, juce::Rectangle<int> (0, 0, c.w, c.h));
        EXPECT_EQ (l.mainArea, c.mainArea);
        EXPECT_EQ (l.bottomStrip, c.strip);
        EXPECT_EQ (l.infoIcon, c.icon);
        EXPECT_EQ (l.tooltipBar, c.tooltip);
    }

    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    // The same rectangles must reach the real child components after a resize. Only the sizes a
    // normal-mode editor can take in its own proportions are used.
    for (const auto& c : { cases[0], cases[1] })
    {
        editor->setSize (c.w, c.h);
        EXPECT_EQ (editor->getMainPanel()->getBounds(), c.mainArea);
        EXPECT_EQ (editor->getInfoLabel().getBounds(), c.icon);
        EXPECT_EQ (editor->getTooltipBar().getBounds(), c.tooltip);
        EXPECT_EQ (editor->getLayout().bottomStrip, c.strip);
    }
}

TEST (EditorWindow, BottomStripLabelsAreStyled)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    auto& bar = editor->getTooltipBar();
    // Addresses are compared, because the label must use the editor's own instance and not another
    // look-and-feel of the same type.
    EXPECT_EQ (&bar.getLookAndFeel(), &editor->getTooltipLookAndFeel());
    EXPECT_EQ (bar.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_EQ (bar.findColour (juce::Label::backgroundColourId).getARGB(), 0xff030303u);
    EXPECT_EQ (bar.findColour (juce::Label::textColourId).getARGB(), 0xffbcbcbcu);

    auto& info = editor->getInfoLabel();
    EXPECT_EQ (&info.getLookAndFeel(), &editor->getInfoLookAndFeel());
    EXPECT_EQ (info.findColour (juce::Label::backgroundColourId).getARGB(), 0xff030303u);
    EXPECT_FALSE (info.isEditableOnSingleClick());
    EXPECT_FALSE (info.isEditableOnDoubleClick());

    auto& window = editor->getMidiMapWindow();
    EXPECT_EQ (window.getComponentID(), juce::String ("midimap"));
    EXPECT_EQ (window.getName(), juce::String ("Midi Input Map"));
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_FALSE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getContentComponent(), &editor->getMidiMapPanel());
    // The window exists from the opening on but has no parent until showMidiMapWindow adds it to
    // the editor.
    EXPECT_EQ (window.getParentComponent(), nullptr);
    EXPECT_EQ (window.getMinimiseButton(), nullptr);
    EXPECT_EQ (window.getMaximiseButton(), nullptr);
    // Its title bar buttons come from the base look-and-feel installed just before.
    auto* close = dynamic_cast<LookAndFeel_V4_DocumentWindowButton*> (window.getCloseButton());
    // Null if there is no close button or if another look-and-feel made it, so this also checks
    // which one was the default when the window was built.
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->colour.getARGB(), 0xffd83473u);
}

// The inner scope destroys the editor, and then the processor, before the last two checks look at
// the desktop default again.
TEST (EditorWindow, BaseLookAndFeelIsTheDesktopDefaultWhileAnEditorIsOpen)
{
    {
        Noxdrav2AudioProcessor p;
        auto editor = openEditor (p);
        auto& def = juce::LookAndFeel::getDefaultLookAndFeel();
        EXPECT_EQ (&def, &editor->getBaseLookAndFeel());
        EXPECT_EQ (def.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff1d4443u);
        EXPECT_EQ (def.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xff426362u);
        EXPECT_EQ (def.findColour (juce::TextButton::textColourOffId).getARGB(), 0xffefe1cdu);

        // Any font, the default sans-serif one included, resolves to Exo 2.
        const auto medium = NoxCLAF_Base::getEmbeddedTypeface (NoxCLAF_Base::EmbeddedFace::medium);
        // Typefaces are compared by address: a font that merely looks alike would not do, it has
        // to resolve to the embedded face itself.
        EXPECT_EQ (juce::Font (14.0f).getTypefacePtr().get(), medium.get());
        EXPECT_EQ (juce::Font ("Bold", 14.0f, juce::Font::bold).getTypefacePtr().get(),
                   NoxCLAF_Base::getEmbeddedTypeface (NoxCLAF_Base::EmbeddedFace::bold).get());
    }
    // With the last editor gone nothing points at the deleted instance.
    EXPECT_EQ (dynamic_cast<NoxCLAF_Base*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    // Fails if a typeface resolved while the editor was open were still handed out for the default
    // font afterwards.
    EXPECT_NE (juce::Font (14.0f).getTypefacePtr().get(),
               NoxCLAF_Base::getEmbeddedTypeface (NoxCLAF_Base::EmbeddedFace::medium).get());
}

// A shared resource is made by its first holder and deleted with its last. The test follows that
// life: two editors on one instance, one editor closed, both closed, and then a fresh set.
TEST (EditorWindow, TwoEditorsShareOneInstanceOfEachSharedType)
{
    // A copy of the colours, kept outside the scope because the palette itself is deleted with the
    // two editors.
    juce::Colour firstPalette[17];
    {
        // Declared before the editors, so the processors outlive them when the scope ends.
        Noxdrav2AudioProcessor p1, p2;
        auto e1 = openEditor (p1);
        auto e2 = openEditor (p2);

        EXPECT_EQ (&e1->getBaseLookAndFeel(), &e2->getBaseLookAndFeel());
        EXPECT_EQ (&e1->getInfoLookAndFeel(), &e2->getInfoLookAndFeel());
        EXPECT_EQ (&e1->getTooltipLookAndFeel(), &e2->getTooltipLookAndFeel());
        EXPECT_EQ (&e1->getPalette(), &e2->getPalette());
        // The window holds its own shared pointer to the look-and-feel, which must lead to the
        // same object the editors use.
        EXPECT_EQ (&e1->getMidiMapWindow().baseLookAndFeel.get(), &e2->getBaseLookAndFeel());
        // Panels hold the same palette and row map.
        EXPECT_EQ (&e1->getMainPanel()->palette.get(), &e2->getPalette());
        EXPECT_EQ (&e1->getMainPanel()->indexMap.get(), &e2->getMidiMapPanel().indexMap.get());
        for (int i = 0; i < 17; ++i)
            firstPalette[i] = e1->getPalette()[i];

        // Closing one editor keeps the other's instances alive and installed.
        auto* base = &e2->getBaseLookAndFeel();
        // The first editor opened is the one closed, so the instances must not depend on the
        // editor that caused them to be made.
        e1.reset();
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), base);
        EXPECT_EQ (&e2->getBaseLookAndFeel(), base);
    }

    // Every holder is gone: a new holder is the only one.
    juce::SharedResourcePointer<NoxCLAF_Base> base;
    juce::SharedResourcePointer<NoxCLAF_InfoSvgLabel> info;
    juce::SharedResourcePointer<NoxCLAF_TooltipLabel> tooltip;
    juce::SharedResourcePointer<GuiColourPalette> palette;
    juce::SharedResourcePointer<GuiIndexMap> indexMap;
    // Making a pointer creates the resource if there is none, so a count of 1 means that just this
    // pointer holds it. A higher count would mean something from the closed editors still does.
    EXPECT_EQ (base.getReferenceCount(), 1);
    EXPECT_EQ (info.getReferenceCount(), 1);
    EXPECT_EQ (tooltip.getReferenceCount(), 1);
    EXPECT_EQ (palette.getReferenceCount(), 1);
    EXPECT_EQ (indexMap.getReferenceCount(), 1);

    // A new editor builds them again with the same values.
    Noxdrav2AudioProcessor p3;
    auto e3 = openEditor (p3);
    // The five pointers above are still alive, so the editor joins the instances they made. Those
    // were built after the first set was deleted, which is what makes the comparison with the
    // saved colours meaningful.
    EXPECT_GT (palette.getReferenceCount(), 1);
    EXPECT_EQ (&palette.get(), &e3->getPalette());
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ (e3->getPalette()[i], firstPalette[i]);
}

// A resize starts the store timer, and its callback decides what is written. The test runs that
// path with the corner option off, with it on, and with a width that has not changed.
TEST (EditorWindow, StoredSizeIsWrittenOnlyWhileCornerResizeIsOn)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    // Removes what an earlier run may have left, since the checks below treat the file's existence
    // as proof of a write.
    p.getSettingsFile().deleteFile();
    auto editor = openEditor (p);

    // Off: the window changes, nothing is stored.
    p.resizeRightCorner = false;
    ASSERT_TRUE (storeSizeTimerHasRun (*editor));
    // Deleted again once the opening's own timer has run, so that a file found later can only come
    // from the resize below.
    p.getSettingsFile().deleteFile();
    // Values that match neither the opening size nor the next one, so any write to them would
    // show.
    p.windowWidth = 838;
    p.windowHeight = 497;
    editor->setSize (1248, 786);
    ASSERT_TRUE (storeSizeTimerHasRun (*editor));
    EXPECT_FALSE (p.getSettingsFile().existsAsFile());
    EXPECT_EQ (p.windowWidth, 838);
    EXPECT_FLOAT_EQ (p.windowScaleFactor, 1.0f);

    // On: 300 ms after the last change the size and the zoom are stored.
    p.resizeRightCorner = true;
    editor->setSize (1152, 726);
    // Both sizes are set before messages are pumped, so one run of the timer sees only the last. A
    // stored width of 1152 would mean the first had been saved.
    editor->setSize (1248, 786);
    ASSERT_TRUE (pumpUntil ([&] { return p.getSettingsFile().existsAsFile(); }, deadlineMs));
    EXPECT_EQ (p.windowWidth, 1248);
    EXPECT_EQ (p.windowHeight, 786);
    // The zoom is taken from the height: 786 / 605 = 1.29917. The width would give 1248 / 960 =
    // 1.3, which is why the expected value is written as a quotient.
    EXPECT_FLOAT_EQ (p.windowScaleFactor, 786.0f / 605.0f);
    auto xml = readSettingsFile (p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (settingsValue (*xml, "window_width"), juce::String ("1248"));
    EXPECT_EQ (settingsValue (*xml, "window_height"), juce::String ("786"));
    // The zoom goes through text in the file, hence a tolerance where the processor's field is
    // compared as a float.
    EXPECT_NEAR (settingsValue (*xml, "window_scalefactor").getDoubleValue(), 786.0 / 605.0, 1e-5);

    // A resize that keeps the width stores the zoom but not the size.
    editor->setSize (1248, 700);
    // Called directly, so the store happens at once and needs no waiting. The width is still the
    // stored 1248, so the height stays at 786 while the zoom becomes 700 / 605 = 1.157.
    editor->timerCallback (Editor::storeSizeTimer);
    EXPECT_EQ (p.windowHeight, 786);
    EXPECT_FLOAT_EQ (p.windowScaleFactor, 700.0f / 605.0f);
    // Parsed again, because the first document is a copy of the file from before this store.
    xml = readSettingsFile (p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (settingsValue (*xml, "window_height"), juce::String ("786"));
    EXPECT_NEAR (settingsValue (*xml, "window_scalefactor").getDoubleValue(), 700.0 / 605.0, 1e-5);
}

// A size set from outside that goes past a limit, or just touches one on either side, is laid out
// but not remembered. Otherwise a host that briefly collapses the window would change the size the
// user finds next time.
TEST (EditorWindow, ASizePastTheLimitsIsShownClampedAndNeverStored)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    ASSERT_TRUE (storeSizeTimerHasRun (*editor));
    // Set by hand once the opening's store is over, so the values every case must leave alone are
    // known.
    p.windowWidth = 960;
    p.windowHeight = 605;

    struct Case
    {
        // The size asked for; shown is the rectangle the contents are laid out in, which differs
        // once a side is past its limit.
        int w, h;
        juce::Rectangle<int> shown;
    };
    const Case cases[] = {
        { 1, 1, { 0, 0, 384, 242 } },          // an X window before it is sized
        { 200, 100, { 0, 0, 384, 242 } },      // a collapsed host window
        { 384, 242, { 0, 0, 384, 242 } },      // the host's size check at the minimum
        { 385, 242, { 0, 0, 385, 242 } },      // the same with its rounding
        { 384, 243, { 0, 0, 384, 243 } },
        { 900, 100, { 0, 0, 900, 242 } },      // one side within, one below
        { 9000, 6000, { 0, 0, 7680, 4840 } },  // past the maximum
        { 7680, 4840, { 0, 0, 7680, 4840 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        // Deleted in each round, so a write by one case cannot be mistaken for a write by another.
        p.getSettingsFile().deleteFile();
        editor->setSize (c.w, c.h);
        EXPECT_EQ (editor->getLayout().whole, c.shown) << "laid out at the nearest size within the limits";
        EXPECT_EQ (editor->getMainPanel()->getBounds(), editor->getLayout().mainArea);
        // The checks after this line only mean something once the timer has had its chance to
        // store.
        ASSERT_TRUE (storeSizeTimerHasRun (*editor));
        EXPECT_FLOAT_EQ (p.windowScaleFactor, 1.0f);
        EXPECT_EQ (p.windowWidth, 960);
        EXPECT_EQ (p.windowHeight, 605);
        EXPECT_FALSE (p.getSettingsFile().existsAsFile()) << "nothing saved";
    }

    // A size within the limits is stored as before, in normal and wide mode.
    editor->setSize (768, 484);
    ASSERT_TRUE (storeSizeTimerHasRun (*editor));
    // 484 / 605 = 0.8, and 768 / 960 gives the same, so here height and width agree on the zoom.
    EXPECT_FLOAT_EQ (p.windowScaleFactor, 0.8f);
    EXPECT_EQ (p.windowWidth, 768);
    EXPECT_TRUE (p.getSettingsFile().existsAsFile());

    p.resizeWidthMode = true;
    // Sizes the window from the current zoom and mode: 1440 * 0.8 = 1152 wide and 605 * 0.8 = 484
    // high.
    editor->applyWindowSize();
    EXPECT_EQ (editor->getWidth(), 1152);
    EXPECT_EQ (editor->getHeight(), 484);
    editor->setSize (576, 242); // the wide minimum
    ASSERT_TRUE (storeSizeTimerHasRun (*editor));
    // The wide minimum is left out as the normal one was, so the zoom is still that of the 1152 x
    // 484 window.
    EXPECT_FLOAT_EQ (p.windowScaleFactor, 0.8f);
    editor->resetWindowSize();
    ASSERT_TRUE (storeSizeTimerHasRun (*editor));
    EXPECT_FLOAT_EQ (p.windowScaleFactor, 1.0f) << "the reset size is stored";
    EXPECT_EQ (p.windowWidth, 1440);
    nox::test::useDefaultWindowSettings (p);
}

// The counterpart of the test above: the same minimum size is stored when the user drags to it,
// because a drag is a deliberate choice.
TEST (EditorWindow, ACornerDragIsStoredWithinTheLimitsAndAtThem)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    ASSERT_TRUE (storeSizeTimerHasRun (*editor));
    auto* corner = editor->resizableCorner.get();
    ASSERT_NE (corner, nullptr);

    // Plays one whole drag on the resize corner: press, half the way, all the way, release.
    // Offsets count from the fixed start point and do not add up, so the two moves together change
    // the window by dx and dy once.
    auto drag = [&] (float dx, float dy) {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        juce::Component& target = *corner; // the mouse callbacks as the framework calls them
        // The middle of the 18 x 18 corner.
        const juce::Point<float> start (9.0f, 9.0f);
        const auto now = juce::Time::getCurrentTime();
        auto event = [&] (juce::Point<float> at, bool dragged) {
            return juce::MouseEvent (source, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                                     0.0f, 0.0f, 0.0f, corner, corner, now, start, now, 1, dragged);
        };
        target.mouseDown (event (start, false));
        target.mouseDrag (event (start + juce::Point<float> (dx * 0.5f, dy * 0.5f), true));
        target.mouseDrag (event (start + juce::Point<float> (dx, dy), true));
        target.mouseUp (event (start + juce::Point<float> (dx, dy), true));
    };

    // 960 - 192 = 768 and 605 - 121 = 484, which is a zoom of 0.8.
    drag (-192.0f, -121.0f);
    EXPECT_EQ (editor->getWidth(), 768);
    EXPECT_EQ (editor->getHeight(), 484);
    ASSERT_TRUE (storeSizeTimerHasRun (*editor));
    EXPECT_FLOAT_EQ (p.windowScaleFactor, 0.8f);
    EXPECT_EQ (p.windowWidth, 768);

    // Dragged to the minimum, the corner stops at it: the user's size, stored.
    drag (-900.0f, -900.0f);
    // 768 - 900 would be negative, so the limits hold the window at 384 x 242.
    EXPECT_EQ (editor->getWidth(), 384);
    EXPECT_EQ (editor->getHeight(), 242);
    ASSERT_TRUE (storeSizeTimerHasRun (*editor));
    // 242 / 605 = 0.4, the smallest zoom a window in its own proportions can reach.
    EXPECT_FLOAT_EQ (p.windowScaleFactor, 0.4f);
    EXPECT_EQ (p.windowWidth, 384);
    EXPECT_EQ (p.windowHeight, 242);

    // Starts from the minimum: 384 + 576 = 960 and 242 + 363 = 605, back to 100 %.
    drag (576.0f, 363.0f);
    EXPECT_EQ (editor->getHeight(), 605);
    ASSERT_TRUE (storeSizeTimerHasRun (*editor));
    EXPECT_FLOAT_EQ (p.windowScaleFactor, 1.0f);
}

// Sets a size, closes the editor and opens another on the same processor. The size must survive
// exactly if it was stored, and the second editor must open at 100 % if it was not.
TEST (EditorWindow, TheUsersSizeComesBackToThePixelAClampedHostSizeIsNotStored)
{
    struct Case
    {
        int w, h;
        bool wide;
        bool fromCorner; // the user's drag, otherwise a size the host sets
        bool stored;
    };
    // The same 384 x 242 appears as a drag and as a host size, with opposite results. Sizes such
    // as 1248 x 786 are here because the zoom alone would not return them: 786 / 605 * 960 =
    // 1247.2, a pixel short.
    const Case cases[] = {
        { 960, 605, false, true, true },     { 1200, 756, false, true, true },  { 1248, 786, false, true, true },
        { 1001, 631, false, true, true },    { 768, 484, false, true, true },   { 384, 242, false, true, true },
        { 7680, 4840, false, true, true },   { 1440, 605, true, true, true },   { 1800, 756, true, true, true },
        { 576, 242, true, true, true },      { 11520, 4840, true, true, true },
        { 1200, 756, false, false, true },   // a host frame within the limits
        { 384, 242, false, false, false },   // the host's size check of a request below the minimum
        { 200, 100, false, false, false },   // a request below the limits, as it came
        { 9000, 6000, false, false, false }, // and past them
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + (c.wide ? " wide" : "")
                      + (c.fromCorner ? " by the corner" : " by the host"));
        Noxdrav2AudioProcessor p;
        nox::test::useDefaultWindowSettings (p);
        p.resizeWidthMode = c.wide;
        const int openWidth = c.wide ? 1440 : 960;
        {
            // Lives in its own scope, so it is closed before the second editor opens and only what
            // the processor kept can pass between them.
            auto editor = openEditor (p);
            ASSERT_TRUE (storeSizeTimerHasRun (*editor));
            ASSERT_EQ (editor->getWidth(), openWidth);
            auto* corner = editor->getConstrainer();
            ASSERT_NE (corner, nullptr);
            // What the resize corner does around a drag.
            if (c.fromCorner)
                corner->resizeStart();
            // Set between the start and end calls, the size counts as the user's; without them,
            // the identical call counts as the host's.
            editor->setSize (c.w, c.h);
            if (c.fromCorner)
                corner->resizeEnd();
            // Storing is the timer's work, so the editor is closed only after it has run.
            ASSERT_TRUE (storeSizeTimerHasRun (*editor));
        }
        auto reopened = openEditor (p);
        if (c.stored)
        {
            EXPECT_EQ (reopened->getWidth(), c.w);
            EXPECT_EQ (reopened->getHeight(), c.h);
        }
        else
        {
            // Nothing was stored, so the zoom is still 1 and the opening size is that of the mode
            // at 100 %.
            EXPECT_EQ (reopened->getWidth(), openWidth) << "the clamped size was not stored";
            EXPECT_EQ (reopened->getHeight(), 605);
        }
    }
}

// The zoom decides the size; the stored pixels only settle its rounding. They are used where they
// lie within a pixel of what the zoom gives and are ignored otherwise.
TEST (EditorWindow, OpeningSizeTakesTheStoredSizeOnlyWhereTheZoomGivesIt)
{
    struct Case
    {
        float zoom;
        bool wide;
        // What the processor remembers; w and h below are the size the window should open with.
        int storedW, storedH;
        int w, h;
    };
    // For the first row, 756 / 605 * 960 = 1199.6 is cut to 1199, one less than the stored 1200,
    // so the stored size wins. Opened wide, the same zoom gives 1799, far from 1200, so the zoom's
    // size stands. In the row with 100 x 605 the height fits but the width does not, and that is
    // enough to reject both.
    const Case cases[] = {
        { 756.0f / 605.0f, false, 1200, 756, 1200, 756 },   // the zoom alone gives 1199 x 756
        { 242.0f / 605.0f, false, 384, 242, 384, 242 },
        { 4840.0f / 605.0f, false, 7680, 4840, 7680, 4840 },
        { 302.0f / 605.0f, false, 480, 302, 480, 302 },      // the 50 % item, stored
        { 0.5f, false, 480, 302, 480, 302 },                 // the 50 % item as chosen
        { 1.0f, false, 1111, 333, 960, 605 },                // a stored size of another zoom
        { 756.0f / 605.0f, true, 1200, 756, 1799, 756 },     // stored in normal mode, opened wide
        { 756.0f / 605.0f, true, 1800, 756, 1800, 756 },
        { 1.0f, false, 100, 605, 960, 605 },                 // not the aspect ratio
        { 0.1f, false, 96, 60, 96, 60 },                     // below the limits: the zoom's size
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.zoom) + (c.wide ? " wide, " : ", ") + juce::String (c.storedW) + " x "
                      + juce::String (c.storedH));
        // Takes plain numbers, so zooms below the window's limits can be tried without opening an
        // editor.
        const auto size = Editor::openingSize (c.zoom, c.wide, c.storedW, c.storedH);
        EXPECT_EQ (size.x, c.w);
        EXPECT_EQ (size.y, c.h);
    }
}

// The timer callback is called by hand and no messages are pumped between the calls, so each
// refresh can be traced to one tick.
TEST (EditorWindow, FirstScaleTickPushesNoteNamesEvenWithoutAChange)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    auto& page = editor->getMainPanel()->seqPage;
    ASSERT_EQ (page.blockRow.blockPanels.size(), 8);

    juce::StringArray expected;
    p.scaleHandler.getScaleNoteNames (expected);
    ASSERT_EQ (expected.size(), 12);
    // Cleared so that the first push cannot be put down to a pending change.
    p.scaleHandler.namesChanged = false;

    editor->timerCallback (Editor::scaleNamesTimer);
    for (auto* block : page.blockRow.blockPanels)
    {
        EXPECT_EQ (block->getPitchRow()->noteNames, expected);
        // A count of 1 also shows that opening the editor had not pushed the names already.
        EXPECT_EQ (block->getPitchRow()->noteNameRefreshCount, 1);
        // Another row of the same block must stay without names: they belong to the pitch row
        // alone.
        EXPECT_TRUE (block->sliderRows[1]->noteNames.isEmpty());
    }
    EXPECT_EQ (page.getScalePanel().normalScalePanel.noteNames, expected);

    // Without a change the next ticks push nothing.
    editor->timerCallback (Editor::scaleNamesTimer);
    // Still 1, since the flag is clear and the first tick is over.
    EXPECT_EQ (page.blockRow.blockPanels[0]->getPitchRow()->noteNameRefreshCount, 1);

    // A scale change reaches the rows; in custom mode the normal editor keeps its names.
    page.getScalePanel().modeSelector.selectedIndex = 1;
    // Emptied by hand, so a push that wrongly reached the normal editor in custom mode would fill
    // it again and show.
    page.getScalePanel().normalScalePanel.noteNames.clear();
    p.scaleHandler.namesChanged = true;
    editor->timerCallback (Editor::scaleNamesTimer);
    // Two refreshes in all: the first tick and this change. The last block is checked here and the
    // first one above.
    EXPECT_EQ (page.blockRow.blockPanels[7]->getPitchRow()->noteNameRefreshCount, 2);
    EXPECT_TRUE (page.getScalePanel().normalScalePanel.noteNames.isEmpty());
    // The tick takes the flag down itself; left up, it would push the names again on every tick.
    EXPECT_FALSE (p.scaleHandler.namesChanged.load());
}

TEST (EditorWindow, MidiThruToggleAndEnvelopeReloadTimers)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    p.midiThru = true;
    p.presetName = "Init Pattern";
    auto editor = openEditor (p);
    auto& bar = editor->getMainPanel()->presetBar;
    EXPECT_EQ (bar.presetButton.getButtonText(), juce::String ("Init Pattern"));

    // Timer 3 shows the processor's flag on the toggle once it has run, not
    // at opening.
    EXPECT_FALSE (bar.midiThruButton.getToggleState());
    EXPECT_TRUE (editor->isTimerRunning (Editor::midiThruTimer));
    EXPECT_EQ (editor->getTimerInterval (Editor::midiThruTimer), Editor::midiThruDelayMs);
    ASSERT_TRUE (pumpUntil ([&] { return bar.midiThruButton.getToggleState(); }, deadlineMs));
    EXPECT_FALSE (editor->isTimerRunning (Editor::midiThruTimer));

    p.presetName = "Other";
    // Nothing tells the editor of the new name; it has to pick it up from the processor while
    // messages are pumped.
    EXPECT_TRUE (pumpUntil ([&] { return bar.presetButton.getButtonText() == "Other"; }, deadlineMs));

    // The envelope timer reloads every unit's points once more than the
    // opening did and stops itself.
    std::vector<int> loadsBefore;
    // The counts are noted first, so the check is for one more load and does not depend on how
    // many the opening made.
    for (auto& page : editor->getMainPanel()->modPage.tabPages)
        for (auto* u : page->unitPanels)
            loadsBefore.push_back (u->envelopeEditor.pointTreeLoadCount);
    editor->startTimer (Editor::envelopeReloadTimer, Editor::envelopeReloadDelayMs);
    // The timer must stop itself, otherwise the points would be loaded again at every interval.
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->isTimerRunning (Editor::envelopeReloadTimer); }, deadlineMs));
    int unit = 0;
    for (auto& page : editor->getMainPanel()->modPage.tabPages)
        for (auto* u : page->unitPanels)
        {
            EXPECT_EQ (u->envelopeEditor.pointTreeLoadCount, loadsBefore[(size_t) unit] + 1);
            // Compares addresses: the panel must edit the processor's own tree and not a copy. The
            // index is raised here, after the line above has used it, and runs on across the tabs,
            // so the order of these two lines matters.
            EXPECT_EQ (&u->envelopeTree, &p.mpeEnvParams[(size_t) unit++].pointTree);
        }
    // Without this, empty pages would let both loops pass without a single check.
    EXPECT_EQ (unit, 4);
}

// Bounds are computed at the moment of showing, so each window is compared against the size the
// editor has then.
TEST (EditorWindow, MessageAndMidiMapWindowsTakeTheirBoundsWhenShown)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    ASSERT_EQ (editor->getWidth(), 960);

    editor->showMidiMapWindow();
    auto& window = editor->getMidiMapWindow();
    EXPECT_EQ (window.getParentComponent(), editor.get());
    EXPECT_TRUE (window.isVisible());
    // Centred in 960 x 605: (960 - 900) / 2 = 30 and (605 - 351) / 2 = 127.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (30, 127, 900, 351));
    editor->setSize (1920, 1210);
    // An open window stays where it is when the editor grows.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (30, 127, 900, 351));
    window.closeButtonPressed();
    EXPECT_EQ (window.getParentComponent(), nullptr);

    editor->showPresetFolderNotFoundMessage();
    auto* first = editor->getMessageWindow();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->messageText, juce::String ("Preset folder not found."));
    EXPECT_EQ (first->boxColour.getARGB(), 0xff1d4443u);
    EXPECT_EQ (first->textColour.getARGB(), 0xffefe1cdu);
    // The message covers the whole editor at its current size, not the size it opened with.
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (0, 0, 1920, 1210));
    EXPECT_EQ (first->getParentComponent(), editor.get());

    editor->showMessage ("Second");
    ASSERT_NE (editor->getMessageWindow(), nullptr);
    // Asked of the editor again and not through first, so the check holds whether the window is
    // reused or replaced.
    EXPECT_EQ (editor->getMessageWindow()->messageText, juce::String ("Second"));
    // A component that is not a child has index -1, so this checks that the message is still
    // inside the editor.
    EXPECT_EQ (editor->getIndexOfChildComponent (editor->getMessageWindow()) >= 0, true);

    // A click hides the message window but keeps it.
    juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, editor->getMessageWindow(), editor->getMessageWindow(), juce::Time::getCurrentTime(),
                            { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
    editor->getMessageWindow()->mouseDown (click);
    ASSERT_NE (editor->getMessageWindow(), nullptr);
    EXPECT_FALSE (editor->getMessageWindow()->isVisible());
}

TEST (EditorWindow, PanelsFindTheEditorThroughTheirParents)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    auto& bar = editor->getMainPanel()->presetBar;
    // Declared after the editor and so destroyed before it; a JUCE component takes itself out of
    // its parent as it goes.
    juce::Component inner;
    bar.addAndMakeVisible (inner);
    editor->getMainPanel()->addAndMakeVisible (bar);
    // The search climbs from inner through the bar and the main panel to the editor.
    EXPECT_EQ (Editor::findEditorOf (inner), editor.get());
    EXPECT_EQ (Editor::findEditorOf (inner)->getPluginProcessor(), &p);

    juce::Component detached;
    // With no parent to climb to, the search ends in null, so callers have to be ready for that.
    EXPECT_EQ (Editor::findEditorOf (detached), nullptr);
}

// Pages look the editor up through an interface and need not know its class. The lookup must lead
// to the same editor and processor as the direct one, and to null outside an editor.
TEST (EditorWindow, PagesReachTheEditorAndTheProcessorThroughTheToolkitSeam)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    juce::Component inner;
    editor->getMainPanel()->addAndMakeVisible (inner);
    auto* access = NoxEditorAccess::of (inner);
    // The cast turns the editor pointer into the interface type, so both sides of the comparison
    // point to the same part of the object.
    ASSERT_EQ (access, static_cast<NoxEditorAccess*> (editor.get()));
    EXPECT_EQ (&access->getEditorComponent(), static_cast<juce::Component*> (editor.get()));
    EXPECT_EQ (NoxEditorAccess::processorOf (inner), &p);

    access->showMessage (NoxEditorAccess::presetSaveFailedMessage);
    ASSERT_NE (editor->getMessageWindow(), nullptr);
    EXPECT_EQ (editor->getMessageWindow()->messageText, juce::String ("Preset could not be saved."));

    juce::Component detached;
    EXPECT_EQ (NoxEditorAccess::of (detached), nullptr);
    EXPECT_EQ (NoxEditorAccess::processorOf (detached), nullptr);
}

TEST (EditorWindow, TooltipBarFollowsTheMouseOnARealWindow)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    juce::TextButton probe ("probe");
    const juce::String tip ("Rnd/Clear Pitch  :  randomize/clear pitch slider values");
    probe.setTooltip (tip);
    // On the editor itself: the main panel brings its shown page to the front.
    editor->addAndMakeVisible (probe);
    probe.setBounds (100, 100, 120, 40);

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    // The native window exists only once the editor is on the desktop; the mouse events below are
    // fed in through it.
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return editor->isShowing(); }, deadlineMs));

    // The real pointer moves too: X reports where it really is whenever the
    // window under it changes, which would undo an event sent through the peer.
    auto moveTo = [&] (float x, float y) {
        juce::Desktop::setMousePosition (editor->localPointToGlobal (juce::Point<int> ((int) x, (int) y)));
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { x, y }, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    // The bar polls the control under the mouse every 123 ms.
    auto barShows = [&] (const juce::String& text) {
        return pumpUntil ([&] { return editor->getTooltipBar().getText() == text; }, deadlineMs);
    };
    // The centre of the probe: 100 + 120 / 2 = 160 and 100 + 40 / 2 = 120.
    moveTo (160.0f, 120.0f);
    EXPECT_TRUE (barShows (tip));
    auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (nox::test::savePng (shot, "editor-tooltip-960x605.png"));

    // Off every control (the tab row right of the tabs) the bar empties.
    moveTo (112.0f, 12.0f);
    // Waiting for an empty text proves something only because the tip was seen in the bar just
    // before.
    EXPECT_TRUE (barShows ({}));

    moveTo (160.0f, 120.0f);
    EXPECT_TRUE (barShows (tip));
    // Outside the window altogether, which must empty the bar just as an uncovered spot inside it
    // does.
    moveTo (-50.0f, -50.0f);
    EXPECT_TRUE (barShows ({}));

    editor->removeChildComponent (&probe);
}

TEST (EditorWindow, ScreenshotsShowTheBlackWindowWithTheInfoSymbol)
{
    NOX_REQUIRE_DISPLAY();
    struct Case
    {
        float zoom;
        bool wide;
        const char* file;
    };
    for (const auto& c : { Case { 1.0f, false, "editor-960x605.png" }, Case { 1.0f, true, "editor-1440x605-wide.png" },
                           Case { 0.4f, false, "editor-384x242.png" }, Case { 2.0f, false, "editor-1920x1210.png" } })
    {
        SCOPED_TRACE (c.file);
        Noxdrav2AudioProcessor p;
        nox::test::useDefaultWindowSettings (p);
        p.windowScaleFactor = c.zoom;
        p.resizeWidthMode = c.wide;
        auto editor = openEditor (p);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (pumpUntil ([&] { return editor->isShowing(); }, deadlineMs));

        auto shot = editor->createComponentSnapshot (editor->getLocalBounds()).convertedToFormat (juce::Image::ARGB);
        EXPECT_TRUE (nox::test::savePng (shot, c.file));

        const auto& l = editor->getLayout();
        // The left edge of the main area shows the control strip's background.
        EXPECT_EQ (nox::test::argbAt (shot, 0, l.mainArea.getCentreY()), 0xff303030u);
        // 40 pixels from the right edge lies past the tooltip bar, which ends at 27 + 672 = 699 of
        // 960, so the strip's own background is read there.
        EXPECT_EQ (nox::test::argbAt (shot, l.bottomStrip.getRight() - 40, l.bottomStrip.getCentreY()), 0xff030303u);

        // The symbol is drawn light grey inside the icon rectangle.
        int brightest = 0;
        // One channel is enough for a grey symbol. The lower bound shows that something was drawn
        // on the nearly black strip, the upper one that it is not brighter than the intended grey,
        // even where the icon is only 5 x 5.
        for (int y = l.infoIcon.getY(); y < l.infoIcon.getBottom(); ++y)
            for (int x = l.infoIcon.getX(); x < l.infoIcon.getRight(); ++x)
                brightest = juce::jmax (brightest, (int) shot.getPixelAt (x, y).getGreen());
        EXPECT_GE (brightest, 0xa0);
        EXPECT_LE (brightest, 0xcc);

        if (c.zoom == 1.0f && ! c.wide)
        {
            editor->showMidiMapWindow();
            ASSERT_TRUE (pumpUntil ([&] { return editor->getMidiMapWindow().isShowing(); }, deadlineMs));
            auto withMap = editor->createComponentSnapshot (editor->getLocalBounds());
            EXPECT_TRUE (nox::test::savePng (withMap, "editor-midimap-window.png"));
        }
    }
}

// An audio thread runs blocks without a break while the message thread opens and closes 50
// editors. Afterwards the audio thread must have made no allocation in its counted blocks, and no
// window, editor or shared instance may be left.
TEST (EditorWindow, OpeningAndClosingWhileThePlugInPlays)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    nox::test::FakePlayHead playHead;
    p.setPlayHead (&playHead);

    // The per-thread count sees its own thread's allocations and no other's.
    {
        nox::test::ScopedThreadAllocationCount own;
        // Written by the other thread and read only after join, so it needs no atomic.
        std::size_t seenByOther = 0;
        std::thread other ([&] {
            nox::test::ScopedThreadAllocationCount guard;
            std::vector<int> v (64, 1);
            // The element is 1, so the added term is 0. Reading it keeps the vector in use, so
            // that the compiler has less room to drop the allocation being counted.
            seenByOther = guard.allocations() + (size_t) (v[10] - 1);
        });
        other.join();
        EXPECT_GE (seenByOther, 1u);
        const auto ownBefore = own.allocations();
        std::vector<int> mine (64, 1);
        EXPECT_GT (own.allocations() + (size_t) (mine[3] - 1), ownBefore);
    }

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<std::size_t> audioAllocations { 0 };
    std::thread audio ([&] {
        // The buffers are made before the loop and outside the guard, so their own allocations are
        // not counted.
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (2048); // what JUCE's VST3 wrapper reserves for the plug-in
        while (running.load())
        {
            midi.clear();
            {
                // The first blocks may still settle the engine in.
                nox::test::ScopedThreadAllocationCount guard;
                p.processBlock (buffer, midi);
                // Blocks 0 to 3 are left out; the fifth is the first to count.
                if (blocks.load() >= 4)
                    audioAllocations += guard.allocations();
            }
            // Moves on by 512 samples, about 10.7 ms at 48 kHz, while the thread sleeps for 2 ms,
            // so the play position runs faster than real time.
            playHead.advance (512, 48000.0);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // Taken before the first editor, as the number of desktop components to return to.
    const int desktopComponentsBefore = juce::Desktop::getInstance().getNumComponents();
    for (int i = 0; i < 50; ++i)
    {
        auto editor = openEditor (p);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (p.getActiveEditor(), editor.get());
        // Every second editor gets a real window; the others are opened and closed without one.
        if (i % 2 == 0)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        if (i % 10 == 0)
            editor->showMidiMapWindow();
        // Most rounds close the editor after 15 ms, before its slower timers are due. Every fifth
        // waits 120 ms, so the faster ones can run first.
        pumpMessages (i % 5 == 0 ? 120 : 15);
    }

    // The audio thread keeps playing while the editors come and go.
    EXPECT_TRUE (pumpUntil ([&] { return blocks.load() > 50; }, deadlineMs));
    // The thread leaves its loop at the next test of the flag. It has to be joined before the play
    // head and the counters it uses go out of scope.
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 50);
    EXPECT_EQ (audioAllocations.load(), 0u);
    EXPECT_EQ (p.getActiveEditor(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore);

    juce::SharedResourcePointer<NoxCLAF_Base> base;
    juce::SharedResourcePointer<GuiColourPalette> palette;
    // A count of 1 is this pointer alone, so none of the 50 editors has left a holder behind.
    EXPECT_EQ (base.getReferenceCount(), 1);
    EXPECT_EQ (palette.getReferenceCount(), 1);
    // The play head is declared after the processor and destroyed before it, so the processor must
    // let go of the pointer first.
    p.setPlayHead (nullptr);
}
