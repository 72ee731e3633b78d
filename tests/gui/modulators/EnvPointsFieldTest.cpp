/*
 * Exercises an envelope point editor with raw mouse events, direct calls and loaded trees, and
 * checks its points, rendered table and stored tree. Positions are kept as factors of the field
 * size, with y counted downwards, so a yfactor of 1 is the bottom and renders as 0. An edit marks
 * a render as pending, and the message loop later hands table and tree to the processor's record,
 * so tests of that path pump messages first. One fixture hosts a bare field in a window, while a
 * helper struct opens a whole editor for the engine side.
 */
#include "support/GuiTestSupport.h"

#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "modulation/MpeEnvParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using nox::test::pumpMessages;
using nox::test::pumpUntil;

constexpr int fieldX = 10, fieldY = 10, W = 400, H = 200;

// A unit with its envelope editor in a real window; mouse events go in through
// the window's peer.
class EnvFieldWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unit = std::make_unique<juce::Component>();
        unit->setSize (W + 20, H + 20);
        unit->addAndMakeVisible (field());
        field().setBounds (fieldX, fieldY, W, H);
        field().setUnitColour (juce::Colour (0xff5fd2f9));
        // With no display the field is already laid out but gets no peer. Tests on points, tables
        // and snapshots still work, and those that send mouse events stop at NEEDS_WINDOW.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr
            || juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return;
        unit->setTopLeftPosition (120, 120);
        unit->addToDesktop (0);
        unit->setVisible (true);
        // A window appears asynchronously, and mouse events need its peer. The wait gives up after
        // 10 seconds without failing here, so tests check the peer themselves.
        pumpUntil ([this] { return unit->isShowing() && unit->getPeer() != nullptr; }, 10000);
        pumpMessages (100);
    }

    // JUCE keeps its mouse state for the whole process, so the pointer leaves with no button held
    // and no press or hover carries over to the next test. This needs the peer, hence the reset
    // comes last.
    void TearDown() override
    {
        if (unit != nullptr && unit->getPeer() != nullptr)
            moveMouse ({ -100.0f, -100.0f }, {});
        unit.reset();
    }

    NoxMPE_EnvPointsControlField& field() { return envelopeField; }

    // JUCE tells a move, press, drag or release by comparing the buttons in mods with those of the
    // event before, so the order of calls decides what the field sees. The peer belongs to the
    // unit, so the field's offset is added: field (200, 50) becomes window (210, 60). A failed
    // ASSERT_NE leaves only this helper, not the test.
    void moveMouse (juce::Point<float> fieldPos, juce::ModifierKeys mods)
    {
        auto* peer = unit->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto p = fieldPos + juce::Point<float> ((float) fieldX, (float) fieldY);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    void rightClick (juce::Point<float> at)
    {
        moveMouse (at, {});
        moveMouse (at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        moveMouse (at, {});
        pumpMessages (20);
    }

    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        // Ten even steps with the button held give the field a run of drag events instead of one
        // jump. The last step is at the target, where the button is then released.
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        moveMouse (from, {});
        moveMouse (from, left);
        for (int i = 1; i <= 10; ++i)
            moveMouse (from + (to - from) * ((float) i / 10.0f), left);
        moveMouse (to, {});
        pumpMessages (20);
    }

    static juce::Point<float> centreOf (const EnvControlPoint& p) { return p.getBounds().getCentre().toFloat(); }

    // Declared before the unit and so destroyed after it; the unit shows the field as a child but
    // does not own it.
    NoxMPE_EnvPointsControlField envelopeField;
    std::unique_ptr<juce::Component> unit;
};

// The envelope editor of unit 1 inside an open editor, laid out as its page
// will lay it out.
struct EditorField
{
    EditorField()
    {
        nox::test::useDefaultWindowSettings (processor);
        editor = nox::test::openEditor (processor);
        // The modulator page and unit 1's envelope page as they are when shown.
        auto* main = editor->getMainPanel();
        if (main->modPage.getParentComponent() == nullptr)
            main->addAndMakeVisible (main->modPage);
        main->modPage.tabs.setCurrentTabIndex (0);
        auto* unit = main->modPage.tabPages[0]->unitPanels[0];
        unit->tabs.setCurrentTabIndex (3); // the envelope page is in the editor only while shown
        auto& page = unit->mpePanel;
        field = &page.envelopeEditor;
        if (field->getParentComponent() == nullptr)
            page.addAndMakeVisible (*field);
    }
    ~EditorField() { editor.reset(); }

    Noxdrav2AudioProcessor processor;
    std::unique_ptr<Noxdrav2AudioProcessorEditor> editor;
    // Points into a page that belongs to the editor, so it must not be used once the editor is
    // reset.
    NoxMPE_EnvPointsControlField* field = nullptr;
};

// This is a macro because ASSERT_NE returns from the function it stands in, and here that has to
// be the test body. It needs the fixture's unit in scope.
#define NEEDS_WINDOW()                                                                              \
    NOX_REQUIRE_DISPLAY();                                                                          \
    ASSERT_NE (unit->getPeer(), nullptr)
} // namespace

// The first point is centred on the bottom left corner, (0, 200). With a size of 18 its bounds
// start 9 before that, at (-9, 191). A lone point at the bottom renders a table of zeros.
TEST_F (EnvFieldWindow, NewFieldHoldsOneBreakPointAndRendersZero)
{
    ASSERT_EQ (field().points.size(), 1);
    EXPECT_TRUE (field().points[0]->breakflag);
    EXPECT_EQ (field().points[0]->getBounds(), juce::Rectangle<int> (-9, 191, 18, 18));
    field().renderAndPush();
    for (auto v : field().envelopeTable)
        ASSERT_EQ (v, 0.0f);
    EXPECT_TRUE (field().pointTree.hasType ("mpe1"));
    EXPECT_EQ (field().pointTree.getNumChildren(), 1);
}

// Three clicks on one spot run through the cycle: add a break point, make it a curve point, remove
// it. The factors are 200 / 400 = 0.5 and 50 / 200 = 0.25.
TEST_F (EnvFieldWindow, RightClicksAddConvertAndDelete)
{
    NEEDS_WINDOW();

    rightClick ({ 200.0f, 50.0f });
    ASSERT_EQ (field().points.size(), 2);
    auto* added = field().points[1];
    EXPECT_TRUE (added->breakflag);
    EXPECT_FLOAT_EQ (added->xfactor, 0.5f);
    EXPECT_FLOAT_EQ (added->yfactor, 0.25f);
    EXPECT_EQ (added->getBounds(), juce::Rectangle<int> (191, 41, 18, 18));

    rightClick ({ 200.0f, 50.0f });
    ASSERT_EQ (field().points.size(), 2);
    EXPECT_FALSE (added->breakflag);

    rightClick ({ 200.0f, 50.0f });
    ASSERT_EQ (field().points.size(), 1);

    // The only point is never deleted, nor converted.
    rightClick ({ 2.0f, 198.0f });
    // The click at (2, 198) lands inside the first point, whose bounds run from (-9, 191) to (9,
    // 209), and not on empty space.
    ASSERT_EQ (field().points.size(), 1);
    EXPECT_TRUE (field().points[0]->breakflag);

    // Empty space near it gets its own point; a double click changes nothing.
    rightClick ({ 100.0f, 100.0f });
    EXPECT_EQ (field().points.size(), 2);
}

TEST_F (EnvFieldWindow, DraggedPointKeepsSixtyPercentInside)
{
    NEEDS_WINDOW();
    rightClick ({ 200.0f, 100.0f });
    ASSERT_EQ (field().points.size(), 2);
    auto* p = field().points[1];

    // Two drags aim far beyond opposite corners and one stays inside. 60 percent of 18 is 10.8,
    // rounded to 11, so a point may stick out by 7 pixels: x ends between -7 and 400 - 11 = 389, y
    // between -7 and 200 - 11 = 189.
    struct Case
    {
        juce::Point<float> to;
        juce::Point<int> topLeft;
    };
    // Point size 18: 11 pixels stay inside at every edge.
    const Case cases[] { { { -150.0f, 400.0f }, { -7, 189 } },
                         { { 700.0f, -300.0f }, { 389, -7 } },
                         { { 300.0f, 150.0f }, { 291, 141 } } };
    for (const auto& c : cases)
    {
        drag (centreOf (*p), c.to);
        EXPECT_EQ (p->getPosition(), c.topLeft) << c.to.toString();
        const auto inside = p->getBounds().getIntersection (field().getLocalBounds());
        EXPECT_GE (inside.getWidth(), juce::roundToInt (0.6 * 18));
        EXPECT_GE (inside.getHeight(), juce::roundToInt (0.6 * 18));
        // The factors come from the limited bounds, not from the mouse. At the left edge (-7 + 9)
        // / 400 gives 0.005, and at the bottom (189 + 9) / 200 gives 0.99, so a point dragged to
        // an edge never quite reaches 0 or 1.
        EXPECT_FLOAT_EQ (p->xfactor, juce::jlimit (0.0f, 1.0f, ((float) c.topLeft.x + 9.0f) / (float) W));
        EXPECT_FLOAT_EQ (p->yfactor, juce::jlimit (0.0f, 1.0f, ((float) c.topLeft.y + 9.0f) / (float) H));
    }

    // A curve point pulled to the left edge keeps a little distance from it.
    rightClick (centreOf (*p));
    ASSERT_FALSE (p->breakflag);
    drag (centreOf (*p), { -150.0f, 100.0f });
    EXPECT_GE (p->xfactor, 0.005f);
}

TEST_F (EnvFieldWindow, PointDroppedOverAnotherKeepsItsOwnPlace)
{
    NEEDS_WINDOW();
    rightClick ({ 100.0f, 100.0f });
    rightClick ({ 300.0f, 50.0f });
    ASSERT_EQ (field().points.size(), 3);
    auto* a = field().points[1];
    auto* b = field().points[2];
    const auto aFactors = juce::Point<float> (a->xfactor, a->yfactor);

    // B is dropped a few pixels off A's centre, inside A's bounds.
    drag (centreOf (*b), centreOf (*a) + juce::Point<float> (3.0f, 2.0f));
    // The drop aims at (103, 102) while A is centred on (100, 100) with bounds from 91 to 109 both
    // ways. A must keep its factors, and B must take its own from where it landed instead of
    // snapping to A.
    const auto dropped = b->getBounds();
    EXPECT_TRUE (a->getBounds().contains (dropped.getCentre()));
    EXPECT_EQ (juce::Point<float> (a->xfactor, a->yfactor), aFactors);
    EXPECT_FLOAT_EQ (b->xfactor, (float) dropped.getCentreX() / (float) W);
    EXPECT_FLOAT_EQ (b->yfactor, (float) dropped.getCentreY() / (float) H);

    // A new layout puts both where they were left.
    const auto aBounds = a->getBounds();
    // Setting the same bounds again would cause no resize, so the height changes by one and back.
    // Both places are then worked out anew from the stored factors.
    field().setBounds (fieldX, fieldY, W, H + 1);
    field().setBounds (fieldX, fieldY, W, H);
    EXPECT_EQ (a->getBounds(), aBounds);
    EXPECT_EQ (b->getBounds(), dropped);
}

TEST_F (EnvFieldWindow, TableReachesTheEngineAfterADrawingChangeOnly)
{
    EditorField e;
    auto& f = *e.field;
    auto& record = e.processor.mpeEnvParams[0];
    f.setBounds (0, 0, W, H);
    // Cleared after the layout, in case opening the editor has already handed over a table, so
    // that a true flag later means a new one.
    record.tableChanged.store (false);

    // Painting alone hands nothing over.
    f.createComponentSnapshot (f.getLocalBounds());
    pumpMessages (100);
    EXPECT_FALSE (f.isRenderPending());
    EXPECT_FALSE (record.tableChanged.load());

    f.loadPointTree (juce::ValueTree::fromXml (
        "<mpe1><poinst1 xfactor=\"0\" yfactor=\"1\" breakflag=\"1\"/><poinst2 xfactor=\"0.5\" yfactor=\"0\" breakflag=\"1\"/></mpe1>"));
    ASSERT_TRUE (pumpUntil ([&] { return record.tableChanged.load(); }, 10000));

    MpeEnvParams::Table engine {};
    ASSERT_TRUE (record.takeTable (engine));
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (engine[(size_t) i], f.envelopeTable[i]);
    // An xfactor of 0.5 in 1024 entries is index 512. The line rises from the bottom at x 0 to the
    // second point at the top, where the value is close to 1.
    EXPECT_NEAR (engine[512], 0.99903f, 0.00001f);

    // The unit tree holds the drawn points, under the lock the state save takes.
    const auto saved = record.copyPointTreeForState();
    EXPECT_TRUE (saved.hasType ("mpe1"));
    ASSERT_EQ (saved.getNumChildren(), 2);
    EXPECT_DOUBLE_EQ ((double) saved.getChild (1).getProperty ("xfactor"), 0.5);
    EXPECT_DOUBLE_EQ ((double) saved.getChild (1).getProperty ("yfactor"), 0.0);
}

TEST_F (EnvFieldWindow, FieldWithoutSizeWaitsBeforeHandingOver)
{
    EditorField e;
    auto& f = *e.field;
    auto& record = e.processor.mpeEnvParams[0];
    f.setBounds (0, 0, 0, 0);
    record.tableChanged.store (false);

    // The new drawing cannot be rendered without a size, so it is held back and stays pending.
    // That mark lets the later layout send it with no further edit.
    f.randomisePoints();
    pumpMessages (200);
    EXPECT_FALSE (record.tableChanged.load()); // no flat table from a field never laid out
    EXPECT_TRUE (f.isRenderPending());

    f.setBounds (0, 0, W, H);
    ASSERT_TRUE (pumpUntil ([&] { return record.tableChanged.load(); }, 10000));
    EXPECT_GE (record.copyPointTreeForState().getNumChildren(), 3);
}

TEST_F (EnvFieldWindow, RandomiseAndInit)
{
    // The points are random, so 50 runs check what must hold for each draw: 3 to 22 points, at
    // least one curve point, and no more curve than break points.
    for (int run = 0; run < 50; ++run)
    {
        field().randomisePoints();
        int breaks = 0, curves = 0;
        for (auto* p : field().points)
        {
            (p->breakflag ? breaks : curves)++;
            ASSERT_TRUE (p->xfactor >= 0.0f && p->xfactor < 1.0f);
            ASSERT_TRUE (p->yfactor >= 0.0f && p->yfactor < 1.0f);
        }
        ASSERT_GE (breaks + curves, 3);
        ASSERT_LE (breaks + curves, 22);
        ASSERT_GE (curves, 1);
        ASSERT_LE (curves, breaks);
        ASSERT_TRUE (field().isRenderPending());
    }

    field().initPoints();
    ASSERT_EQ (field().points.size(), 1);
    EXPECT_TRUE (field().points[0]->breakflag);
    EXPECT_EQ (field().points[0]->xfactor, 0.0f);
    EXPECT_EQ (field().points[0]->yfactor, 1.0f);
    EXPECT_EQ (field().presetName.toString(), "init*");
}

TEST_F (EnvFieldWindow, PointTreeRoundTripsInItsStoredForm)
{
    juce::ValueTree tree ("mpe3");
    auto add = [&] (const char* type, double x, double y, bool b) {
        juce::ValueTree c (type);
        c.setProperty ("xfactor", x, nullptr);
        c.setProperty ("yfactor", y, nullptr);
        c.setProperty ("breakflag", b, nullptr);
        tree.appendChild (c, nullptr);
    };
    add ("poinst1", 0.5, 0.25, false);
    add ("poinst2", 0.0, 1.0, true);

    // Loaded out of order, the paint sorts them; the tree is built in the new order.
    field().loadPointTree (juce::ValueTree::fromXml (tree.toXmlString()));
    field().createComponentSnapshot (field().getLocalBounds());
    // The tree takes its type from the field, so mpe3 becomes mpe1, and its children are numbered
    // by their new position: the point loaded as poinst2 is stored as poinst1.
    field().buildPointTree();
    const auto& t = field().pointTree;
    EXPECT_TRUE (t.hasType ("mpe1")); // the unit that owns this field
    ASSERT_EQ (t.getNumChildren(), 2);
    EXPECT_TRUE (t.getChild (0).hasType ("poinst1"));
    EXPECT_EQ ((double) t.getChild (0).getProperty ("xfactor"), 0.0);
    EXPECT_EQ ((double) t.getChild (0).getProperty ("yfactor"), 1.0);
    EXPECT_TRUE ((bool) t.getChild (0).getProperty ("breakflag"));
    EXPECT_TRUE (t.getChild (1).hasType ("poinst2"));
    EXPECT_EQ ((double) t.getChild (1).getProperty ("xfactor"), 0.5);
    EXPECT_EQ ((double) t.getChild (1).getProperty ("yfactor"), 0.25);
    EXPECT_FALSE ((bool) t.getChild (1).getProperty ("breakflag"));
}

TEST_F (EnvFieldWindow, HostileTreesLoadBoundedOrAreRefused)
{
    const auto inf = std::numeric_limits<double>::infinity();
    // Takes raw var values, so a case can put infinities, text, arrays or binary data where the
    // loader expects a number or a flag.
    auto point = [] (juce::var x, juce::var y, juce::var b) {
        juce::ValueTree c ("poinst1");
        c.setProperty ("xfactor", x, nullptr);
        c.setProperty ("yfactor", y, nullptr);
        c.setProperty ("breakflag", b, nullptr);
        return c;
    };
    auto treeOf = [] (std::initializer_list<juce::ValueTree> children) {
        juce::ValueTree t ("mpe1");
        for (auto& c : children)
            t.appendChild (c, nullptr);
        return t;
    };
    juce::Array<juce::var> list { 1, 2 };
    juce::MemoryBlock bytes ("\x01\xff\x00", 3);

    juce::ValueTree many ("mpe1");
    for (int i = 0; i < 10000; ++i)
        many.appendChild (point (i / 10000.0, 0.5, i % 2), nullptr);

    struct Case
    {
        const char* name;
        juce::ValueTree tree;
        int expectedPoints; // -1: the points before stay
    };
    // A point with unusable values is kept and brought into the range 0 to 1, not dropped, so the
    // expected count equals the number of children, up to maxPoints. A tree with no children or no
    // type is refused as a whole, which leaves the single point from initPoints.
    const Case cases[] {
        { "non-finite", treeOf ({ point (inf, std::nan (""), 1), point ("nan", "-inf", 0), point ("inf", "1e999", 1) }), 3 },
        { "huge", treeOf ({ point (1.0e300, -1.0e300, 1), point (3.0e38, 2.0e9, 1) }), 2 },
        { "negative", treeOf ({ point (-0.5, -2.0, 1), point (-1.0e-30, -7, 0) }), 2 },
        { "wrong types", treeOf ({ point ("abc", juce::var (list), juce::var (bytes)), point (juce::var(), true, "yes") }), 2 },
        { "many points", many, NoxMPE_EnvPointsControlField::maxPoints },
        { "no children", juce::ValueTree ("mpe1"), -1 },
        { "invalid", juce::ValueTree(), -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        field().initPoints();
        field().loadPointTree (c.tree);
        ASSERT_EQ (field().points.size(), c.expectedPoints < 0 ? 1 : c.expectedPoints);
        for (auto* p : field().points)
        {
            ASSERT_TRUE (std::isfinite (p->xfactor) && p->xfactor >= 0.0f && p->xfactor <= 1.0f);
            ASSERT_TRUE (std::isfinite (p->yfactor) && p->yfactor >= 0.0f && p->yfactor <= 1.0f);
            // A centre at factor 0 or 1 leaves 9 pixels of the point outside the field, well
            // within the 18 allowed here.
            ASSERT_TRUE (field().getLocalBounds().expanded (18).contains (p->getBounds()));
        }
        EXPECT_LE (field().pointTree.getNumChildren(), NoxMPE_EnvPointsControlField::maxPoints);

        field().createComponentSnapshot (field().getLocalBounds());
        field().renderAndPush();
        for (auto v : field().envelopeTable)
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
    }
}

TEST_F (EnvFieldWindow, DrawnEnvelopeScreenshot)
{
    NEEDS_WINDOW();
    field().initPoints();
    // Five clicks on empty space add five break points to the one from initPoints. Clicking two of
    // them again only changes their kind, so the count stays at 6.
    for (auto at : { juce::Point<float> (60.0f, 40.0f), juce::Point<float> (140.0f, 150.0f), juce::Point<float> (220.0f, 20.0f),
                     juce::Point<float> (290.0f, 120.0f), juce::Point<float> (360.0f, 60.0f) })
        rightClick (at);
    rightClick ({ 220.0f, 20.0f }); // a curve point
    rightClick ({ 290.0f, 120.0f });
    ASSERT_EQ (field().points.size(), 6);

    const auto shot = field().createComponentSnapshot (field().getLocalBounds());
    EXPECT_TRUE (nox::test::savePng (shot, "envelope-field-400x200.png"));
    // Background inside a grid cell, the grid line and the frame.
    EXPECT_EQ (nox::test::argbAt (shot, 12, 5), 0xff171717u);
    // A grid line of width 1 on a whole pixel edge covers two columns by half.
    const auto line = shot.getPixelAt (25, 5);
    EXPECT_GT (line.getRed(), 0x17);
    EXPECT_LE (line.getRed(), 0x35);
    EXPECT_EQ (nox::test::argbAt (shot, 0, 100), 0xff656565u);
}

TEST_F (EnvFieldWindow, ShiftMovesEveryPointAndKeepsOrderAndKinds)
{
    field().loadPointTree (juce::ValueTree::fromXml (
        "<mpe1><poinst1 xfactor=\"0\" yfactor=\"1\" breakflag=\"1\"/><poinst2 xfactor=\"0.5\" yfactor=\"0.25\" breakflag=\"0\"/></mpe1>"));
    field().renderAndPush();
    field().shiftPoints (-0.01f);
    ASSERT_EQ (field().points.size(), 2);
    // 0 - 0.01 wraps round to 0.99, while 0.5 simply becomes 0.49. The first point now lies to the
    // right of the second yet keeps index 0, as the shift itself does not sort. A yfactor of 1
    // comes out as 0.9999.
    EXPECT_FLOAT_EQ (field().points[0]->xfactor, 0.99f);
    EXPECT_FLOAT_EQ (field().points[0]->yfactor, 0.9999f);
    EXPECT_TRUE (field().points[0]->breakflag);
    EXPECT_FLOAT_EQ (field().points[1]->xfactor, 0.49f);
    EXPECT_FALSE (field().points[1]->breakflag);
    EXPECT_EQ (field().points[0]->getX(), (int) (W * 0.99f) - 9);
    EXPECT_TRUE (field().isRenderPending());
}
