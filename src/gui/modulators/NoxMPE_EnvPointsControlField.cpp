/*
 * Lets the user draw an envelope from child point components and turns the drawing into a table
 * for the unit's engine. A point has two positions: factors from 0 to 1, which survive resizing
 * and are stored, and pixel bounds, from which the curve is built. Mouse edits change bounds first
 * and then the factors; loading, shifting and randomising change factors and then call resized to
 * get bounds. Both ways end in drawingChanged, whose timer leads to renderAndPush, which samples
 * the curve, pushes the table and has the page store its tree.
 */
#include "gui/modulators/NoxMPE_EnvPointsControlField.h"

#include "gui/modulators/NoxMPE_EnvShape.h"
#include "gui/modulators/NoxMod2_MpePanel.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "modulation/MpeEnvParams.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <utility>

//==============================================================================
NoxMPE_EnvPointsControlField* EnvControlPoint::field() const
{
    return dynamic_cast<NoxMPE_EnvPointsControlField*> (getParentComponent());
}

EnvControlPoint::~EnvControlPoint()
{
    // A point removed while it is dragged (the drawing reloaded from an applied
    // state) never gets its release: its drawing edit ends once the reload is done.
    if (! dragging)
        return;
    // The page can still be found here because the point leaves its parent only in the Component
    // base destructor, which runs after this body.
    if (auto* page = findParentComponentOfClass<NoxMod2_MpePanel>())
        juce::MessageManager::callAsync ([safePage = juce::Component::SafePointer<NoxMod2_MpePanel> (page)] {
            if (safePage != nullptr)
                safePage->endDrawingEdit();
        });
}

void EnvControlPoint::paint (juce::Graphics& g)
{
    const auto w = innerBounds.getWidth();
    const bool highlighted = isMouseOverOrDragging();
    const auto bright = pointColour.brighter (4.0f);
    const auto outline = pointColour.brighter (0.7f).withAlpha (0.8f);

    // Break points are drawn as discs and curve points as crosses. Under the mouse a disc shrinks
    // to a white core of half its diameter inside a ring, and a cross gains the ring.
    if (breakflag)
    {
        if (highlighted)
        {
            g.setColour (juce::Colours::white);
            g.fillEllipse (innerBounds.reduced (w / 4.0f));
            g.setColour (outline);
            g.drawEllipse (innerBounds, std::max (0.12f * w, 1.0f));
        }
        else
        {
            g.setColour (bright.withAlpha (pointColour.getFloatAlpha()));
            g.fillEllipse (innerBounds);
            g.setColour (juce::Colours::black);
            g.drawEllipse (innerBounds, std::max (0.15f * w, 1.0f));
        }
        return;
    }

    g.setColour (bright.withAlpha (0.8f));
    g.strokePath (crossPath, juce::PathStrokeType (std::max (0.12f * w, 1.0f)));
    if (highlighted)
    {
        g.setColour (outline);
        g.drawEllipse (innerBounds, std::max (0.12f * w, 1.0f));
    }
}

void EnvControlPoint::resized()
{
    auto inner = getLocalBounds().toFloat().reduced (1.0f);
    if (getWidth() < 3)
        inner.setWidth (0.0f);
    if (getHeight() < 3)
        inner.setHeight (0.0f);
    innerBounds = inner;

    crossPath.clear();
    crossPath.startNewSubPath (inner.getX(), inner.getCentreY());
    crossPath.lineTo (inner.getRight(), inner.getCentreY());
    crossPath.startNewSubPath (inner.getCentreX(), inner.getY());
    crossPath.lineTo (inner.getCentreX(), inner.getBottom());

    // At least 60 % of a point must stay inside the field while it is dragged. A point of 20
    // pixels keeps 12 inside, so its left edge stops at -8 and its centre at 2: the centre cannot
    // leave the field.
    const auto v = juce::roundToInt (0.6 * getHeight());
    const auto h = juce::roundToInt (0.6 * getWidth());
    constrainer.setMinimumOnscreenAmounts (v, h, v, h);
}

void EnvControlPoint::mouseEnter (const juce::MouseEvent&) { repaint(); }

void EnvControlPoint::mouseExit (const juce::MouseEvent&)
{
    // While the point is dragged it stays highlighted, so leaving it changes nothing on screen.
    if (! isMouseOverOrDragging())
        repaint();
}

void EnvControlPoint::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // The field may delete this very point during the call, so no member may be touched after
        // it. As dragging stays false, the release of a right click ends no edit either.
        if (auto* f = field())
            f->mouseDown (e.getEventRelativeTo (f));
        return;
    }
    // From here one drawing edit is open. It is closed by mouseUp or, if the point is destroyed
    // first, by the destructor; dragging tells them that it is still owed.
    dragging = true;
    boundsAtPress = getBounds();
    if (auto* page = findParentComponentOfClass<NoxMod2_MpePanel>())
        page->beginDrawingEdit();
    dragger.startDraggingComponent (this, e);
}

void EnvControlPoint::mouseDrag (const juce::MouseEvent& e)
{
    // A move reaches the field through componentMovedOrResized, which restarts the render delay.
    // Holding the point still for 50 ms in mid-drag therefore already pushes a table.
    if (dragging)
        dragger.dragComponent (this, e, &constrainer);
}

void EnvControlPoint::mouseUp (const juce::MouseEvent& e)
{
    // Cleared before anything else, so the edit opened by the press is ended once. The order below
    // matters: the field stores the factors first, then a render is requested, and the edit ends
    // last.
    const bool wasDragging = std::exchange (dragging, false);
    if (auto* f = field())
    {
        f->mouseUp (e.getEventRelativeTo (f));
        // The factors a moved point took on its release reach the unit tree
        // with the next hand-over, even when the last one came during the drag.
        if (wasDragging && getBounds() != boundsAtPress)
            f->drawingChanged();
    }
    // The drag ends where the point was dropped and its factors are stored.
    if (wasDragging)
        if (auto* page = findParentComponentOfClass<NoxMod2_MpePanel>())
            page->endDrawingEdit();
}

void EnvControlPoint::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (auto* f = field())
        f->mouseDoubleClick (e.getEventRelativeTo (f));
}

//==============================================================================
NoxMPE_EnvPointsControlField::NoxMPE_EnvPointsControlField()
{
    envelopePath.setUsingNonZeroWinding (true);
    envelopeTable.insertMultiple (0, 0.0f, tableSize);
    // One break point at the bottom left, since y factors grow downwards. It has no bounds until
    // the first resized.
    addPoint (0.0f, 1.0f, true);
    // The field has no parent yet, so this first tree is always named for unit 1.
    buildPointTree();
}

NoxMPE_EnvPointsControlField::~NoxMPE_EnvPointsControlField()
{
    stopTimer();
    deleteAllPoints();
}

// The points array owns the new component. It has no bounds yet, so the caller must place it,
// either through resized or with setBounds; until then its place on the curve is meaningless.
EnvControlPoint* NoxMPE_EnvPointsControlField::addPoint (float xf, float yf, bool isBreak)
{
    auto* point = points.add (new EnvControlPoint());
    point->breakflag = isBreak;
    point->xfactor = xf;
    point->yfactor = yf;
    addAndMakeVisible (point);
    point->pointColour = unitColour;
    point->repaint();
    point->setMouseCursor (juce::MouseCursor::NoCursor);
    point->addComponentListener (this);
    return point;
}

void NoxMPE_EnvPointsControlField::deleteAllPoints()
{
    for (auto* p : points)
        p->removeComponentListener (this);
    // Destroying the components also removes them from the field. A point that is being dragged
    // ends its drawing edit from its destructor.
    points.clear();
}

void NoxMPE_EnvPointsControlField::layout()
{
    const auto w = getWidth();
    const auto h = getHeight();
    lineThickness = std::max ((float) h * 0.011f, 1.0f);
    pointSize = NoxMPE_EnvShape::pointSizeFor (h);

    gridPath.clear();
    gridPath.addRectangle (0.0f, 0.0f, (float) w, (float) h);
    for (int k = 1; k <= 7; ++k)
    {
        gridPath.startNewSubPath (0.0f, (float) k * (float) h / 8.0f);
        gridPath.lineTo ((float) w, (float) k * (float) h / 8.0f);
    }
    for (int k = 1; k <= 15; ++k)
    {
        gridPath.startNewSubPath ((float) k * (float) w / 16.0f, 0.0f);
        gridPath.lineTo ((float) k * (float) w / 16.0f, (float) h);
    }

    // The grid of 8 rows and 16 columns is drawn once per size into an image that paint only
    // copies. An image needs at least one pixel each way, hence the lower limit for an empty
    // field.
    gridImage = juce::Image (juce::Image::RGB, std::max (w, 1), std::max (h, 1), true);
    juce::Graphics g (gridImage);
    g.fillAll (juce::Colour (modulatorColour0).darker (0.35f));
    g.setColour (juce::Colour (0xff353535));
    g.strokePath (gridPath, juce::PathStrokeType (1.0f));
}

void NoxMPE_EnvPointsControlField::placePoints()
{
    // setBounds calls componentMovedOrResized before it returns. The flag makes that a plain
    // repaint, so resizing the window does not count as a drawing change and pushes no table.
    const juce::ScopedValueSetter<bool> placing (placingPoints, true);
    for (auto* p : points)
        p->setBounds (NoxMPE_EnvShape::laidOutBounds (p->xfactor, p->yfactor, getWidth(), getHeight(), pointSize));
}

void NoxMPE_EnvPointsControlField::resized()
{
    layout();
    placePoints();
    // Catches up on a render that timerCallback put off because the field had no size.
    if (renderWaitsForSize && ! getLocalBounds().isEmpty())
        startTimer (renderDelayMs);
}

void NoxMPE_EnvPointsControlField::sortPoints()
{
    // Sorts the points array itself by the horizontal centre, so hit tests and the stored tree
    // follow this order as well.
    if (points.size() < 2)
        return;
    // Equal centres keep their order, so the drawing never depends on the sort.
    std::stable_sort (points.begin(), points.end(), [] (const EnvControlPoint* a, const EnvControlPoint* b) {
        return a->getX() + a->getWidth() / 2 < b->getX() + b->getWidth() / 2;
    });
}

// Takes a snapshot of bounds and kinds in array order, so callers sort the points first.
static std::vector<NoxMPE_EnvShape::PointShape> shapesOf (const juce::OwnedArray<EnvControlPoint>& points)
{
    std::vector<NoxMPE_EnvShape::PointShape> shapes;
    shapes.reserve ((size_t) points.size());
    for (const auto* p : points)
        shapes.push_back ({ p->getBounds(), p->breakflag });
    return shapes;
}

void NoxMPE_EnvPointsControlField::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (modulatorColour0).darker (0.35f));
    g.drawImageAt (gridImage, 0, 0);

    sortPoints();
    sortedCentres.clear();
    // The fields of SortedCentre start with the vertical centre, so y comes before x here.
    for (const auto* p : points)
        sortedCentres.push_back ({ (float) (p->getY() + p->getHeight() / 2), (float) (p->getX() + p->getWidth() / 2),
                                   p->breakflag });

    envelopePath = NoxMPE_EnvShape::buildEnvelopePath (shapesOf (points), getWidth(), getHeight());
    envelopePath.setUsingNonZeroWinding (true);

    g.setColour (unitColour.brighter (0.5f).withAlpha (0.8f));
    g.strokePath (envelopePath, juce::PathStrokeType (lineThickness, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
    g.setColour (unitColour.brighter (0.1f).withAlpha ((juce::uint8) 0x17));
    g.fillPath (envelopePath);

    closedPath = NoxMPE_EnvShape::closedCopy (envelopePath);

    // The table is rendered after drawing changes only (drawingChanged), never
    // because the field was painted: covering and uncovering the window must
    // not overwrite an envelope the engine got from a state.
    g.setColour (juce::Colour (0xff656565));
    g.drawRect (getLocalBounds(), 1);
}

void NoxMPE_EnvPointsControlField::drawingChanged()
{
    repaint();
    // Starting a running timer begins its delay anew, so a burst of changes, such as a drag, gives
    // one render 50 ms after the last of them.
    startTimer (renderDelayMs);
}

void NoxMPE_EnvPointsControlField::setUnitColour (juce::Colour colour)
{
    unitColour = colour;
    applyUnitColour();
}

void NoxMPE_EnvPointsControlField::applyUnitColour()
{
    for (auto* p : points)
    {
        p->pointColour = unitColour;
        p->repaint();
    }
    repaint();
}

//==============================================================================
void NoxMPE_EnvPointsControlField::mouseDown (const juce::MouseEvent& event)
{
    // Right clicks step through the kinds: empty space gets a break point, a break point becomes a
    // curve point, and a curve point is deleted.
    if (! event.mods.isRightButtonDown())
        return;

    const auto e = event.getEventRelativeTo (this);
    const auto pos = e.getPosition();

    // Adding, changing or deleting a point is one drawing edit.
    struct DrawingEdit
    {
        // The edit is tied to the scope so that the early returns below, which change nothing,
        // also end what was begun.
        explicit DrawingEdit (NoxMod2_MpePanel* p) : page (p)
        {
            if (page != nullptr)
                page->beginDrawingEdit();
        }
        ~DrawingEdit()
        {
            if (page != nullptr)
                page->endDrawingEdit();
        }
        NoxMod2_MpePanel* page;
    } edit { findParentComponentOfClass<NoxMod2_MpePanel>() };

    // A right click forwarded by a point acts on that point, even where it
    // overlaps others.
    EnvControlPoint* hit = nullptr;
    // The original component survives the conversion to field coordinates, which is how a
    // forwarded click is told from one on the field. The containment test makes sure that the
    // point is one of this field's own.
    if (auto* origin = dynamic_cast<EnvControlPoint*> (e.originalComponent); origin != nullptr && points.contains (origin))
        hit = origin;
    else
        for (auto* p : points)
            if (p->getBounds().contains (pos))
            {
                // Without a forwarding point the first match in array order wins, which after a
                // sort is the leftmost one.
                hit = p;
                break;
            }

    if (hit == nullptr)
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        // The click becomes a fraction of the field: x = 200 in a field 800 wide gives 0.25. An
        // empty field gives 0 instead of dividing by zero.
        const auto xf = w > 0.0f ? juce::jlimit (0.0f, 1.0f, (float) pos.x / w) : 0.0f;
        const auto yf = h > 0.0f ? juce::jlimit (0.0f, 1.0f, (float) pos.y / h) : 0.0f;
        if (points.size() >= maxPoints)
            return;
        auto* p = addPoint (xf, yf, true);
        p->setBounds (NoxMPE_EnvShape::addedBounds (xf, yf, getWidth(), getHeight(), pointSize));
    }
    else if (points.size() < 2)
    {
        // The last remaining point can be neither converted nor deleted, so the drawing keeps at
        // least one point.
        return;
    }
    else if (hit->breakflag)
    {
        hit->breakflag = false;
        hit->repaint();
    }
    else
    {
        hit->removeComponentListener (this);
        // This deletes the point, possibly from inside its own mouseDown, so hit must not be used
        // afterwards.
        points.removeObject (hit);
    }
    drawingChanged();
}

void NoxMPE_EnvPointsControlField::updateFactorsFromBounds (EnvControlPoint& point)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Without a size there is no fraction to compute, so the old factors are kept.
    if (w <= 0.0f || h <= 0.0f)
        return;
    const auto b = point.getBounds().toFloat();
    const auto cx = b.getX() + b.getWidth() * 0.5f;
    const auto cy = b.getY() + b.getHeight() * 0.5f;
    // Example in a field of 800 x 400: a 20 pixel point at (190, 90) has its centre at (200, 100),
    // giving 0.25 for both factors. A curve point is kept off the left edge: a centre at x = 2
    // would give 0.0025 and is stored as 0.005. The bounds are not changed here, so such a point
    // moves only when it is next placed.
    point.xfactor = juce::jlimit (point.breakflag ? 0.0f : 0.005f, 1.0f, cx / w);
    point.yfactor = juce::jlimit (0.0f, 1.0f, cy / h);
}

void NoxMPE_EnvPointsControlField::mouseUp (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);

    // The point that was dragged stores where it was dropped, even when it lies
    // over another point.
    if (auto* origin = dynamic_cast<EnvControlPoint*> (e.originalComponent); origin != nullptr && points.contains (origin))
    {
        updateFactorsFromBounds (*origin);
        return;
    }

    // This part serves presses that began on the field itself, such as the right click that added
    // a point. A release outside the field counts as one on its edge.
    const juce::Point<int> pos (juce::jlimit (0, getWidth(), e.getPosition().x),
                                juce::jlimit (0, getHeight(), e.getPosition().y));
    for (auto* p : points)
        if (p->getBounds().contains (pos))
        {
            updateFactorsFromBounds (*p);
            return;
        }
}

void NoxMPE_EnvPointsControlField::componentMovedOrResized (juce::Component&, bool wasMoved, bool)
{
    // A change of size alone leaves the drawing as it is. A move made by placePoints only needs a
    // repaint, while one from a drag or a newly added point changes the envelope.
    if (! wasMoved)
        return;
    if (placingPoints)
        repaint();
    else
        drawingChanged();
}

//==============================================================================
void NoxMPE_EnvPointsControlField::buildPointTree()
{
    int unit = 0;
    // Unit indices 0 to 3 give the names mpe1 to mpe4; others are clamped into that range.
    if (auto* page = findParentComponentOfClass<NoxMod2_MpePanel>())
        unit = juce::jlimit (0, 3, page->unitIndex);

    juce::ValueTree tree ("mpe" + juce::String (unit + 1));
    for (int i = 0; i < points.size(); ++i)
    {
        const auto* p = points[i];
        // Children are numbered from 1 in array order. loadPointTree reads them by position and
        // does not look at these names.
        juce::ValueTree child ("poinst" + juce::String (i + 1));
        child.setProperty ("xfactor", (double) p->xfactor, nullptr);
        child.setProperty ("yfactor", (double) p->yfactor, nullptr);
        child.setProperty ("breakflag", p->breakflag, nullptr);
        tree.appendChild (child, nullptr);
    }
    // A new tree replaces the old one instead of being edited in place, so a holder of the earlier
    // tree keeps it unchanged.
    pointTree = tree;
}

void NoxMPE_EnvPointsControlField::loadPointTree (const juce::ValueTree& tree)
{
    // Counted before the check below, so a tree without points also counts as a load.
    ++pointTreeLoadCount;

    if (! tree.isValid() || tree.getNumChildren() == 0)
    {
        // The points stay, and the tree is built again to match them.
        buildPointTree();
        return;
    }

    {
        const juce::ScopedLock sl (pointLock);
        deleteAllPoints();

        // Factors come from states, files and the clipboard: read as text like
        // the stored XML, made finite and kept inside the field, and only as
        // many points as the editor can show.
        const auto count = std::min (tree.getNumChildren(), maxPoints);
        for (int i = 0; i < count; ++i)
        {
            const auto child = tree.getChild (i);
            const auto xf = NoxMPE_EnvShape::sanitiseFactor (child.getProperty ("xfactor").toString().getDoubleValue());
            const auto yf = NoxMPE_EnvShape::sanitiseFactor (child.getProperty ("yfactor").toString().getDoubleValue());
            // A stored bool reads as text 1 or 0. A missing flag, or a word such as true, reads as
            // 0 and makes a curve point.
            const bool isBreak = child.getProperty ("breakflag").toString().getIntValue() != 0;
            addPoint (xf, yf, isBreak);
        }
    }

    // The new points get their bounds here, before the render that samples those bounds. The tree
    // is then built from the cleaned factors, so it can differ from the one passed in.
    resized();
    buildPointTree();
    drawingChanged();
}

void NoxMPE_EnvPointsControlField::randomisePoints()
{
    {
        const juce::ScopedLock sl (pointLock);
        deleteAllPoints();
        random.setSeedRandomly();

        // Gives 2 to 11 break points and between 1 and as many curve points. With b = 5, a draw of
        // 9 is cut to 5 and a draw of 0 is raised to 1. The first b points of the loop are the
        // break points.
        const auto b = std::max (2, random.nextInt (12));
        auto c = random.nextInt (12);
        c = c == 0 ? 1 : std::min (b, c);

        for (int i = 0; i < b + c; ++i)
        {
            const auto xf = random.nextFloat();
            const auto yf = random.nextFloat();
            addPoint (xf, yf, i < b);
        }
    }
    resized();
    drawingChanged();
}

void NoxMPE_EnvPointsControlField::initPoints()
{
    {
        const juce::ScopedLock sl (pointLock);
        deleteAllPoints();
        addPoint (0.0f, 1.0f, true);
    }
    resized();
    presetName = "init*";
    drawingChanged();
}

void NoxMPE_EnvPointsControlField::shiftPoints (float d)
{
    {
        const juce::ScopedLock sl (pointLock);
        for (auto* p : points)
        {
            // The factors are shifted rather than the bounds, which are whole pixels and would
            // lose fractions. resized then moves the components to match.
            const auto f = NoxMPE_EnvShape::shiftFactors (p->xfactor, p->yfactor, d);
            p->xfactor = f.x;
            p->yfactor = f.y;
        }
    }
    resized();
    drawingChanged();
}

//==============================================================================
void NoxMPE_EnvPointsControlField::timerCallback()
{
    // A field that was never laid out (a hidden page) would hand the engine a
    // flat table in place of the loaded envelope; it renders once it has a size.
    if (getLocalBounds().isEmpty())
    {
        // Stopping avoids a callback every 50 ms while the page is hidden. The flag keeps
        // isRenderPending true until resized starts the timer again.
        stopTimer();
        renderWaitsForSize = true;
        return;
    }
    renderAndPush();
}

void NoxMPE_EnvPointsControlField::renderAndPush()
{
    // A JUCE timer repeats until stopped, so this makes the delay a single shot. It also cancels a
    // pending render when this method is called directly.
    stopTimer();
    renderWaitsForSize = false;

    // The curve is built afresh from the current bounds, so the result does not depend on whether
    // paint has run since the last change.
    sortPoints();
    closedPath = NoxMPE_EnvShape::closedCopy (
        NoxMPE_EnvShape::buildEnvelopePath (shapesOf (points), getWidth(), getHeight()));
    // Fills the 1024 entries made in the constructor in place. This happens before the checks
    // below, so envelopeTable matches the drawing even when nothing can be pushed.
    NoxMPE_EnvShape::renderTable (closedPath, getWidth(), getHeight(), envelopeTable.getRawDataPointer(),
                                  envelopeTable.size());

    auto* processor = NoxEditorAccess::processorOf (*this);
    auto* page = findParentComponentOfClass<NoxMod2_MpePanel>();
    if (processor == nullptr || page == nullptr)
        return;
    // A state applied since this drawing was loaded plays its own table until
    // the editor has reloaded from it.
    if (! page->unitTreeIsCurrent())
        return;

    auto& records = processor->mpeEnvParams;
    auto& record = records[(size_t) juce::jlimit (0, (int) records.size() - 1, page->unitIndex)];
    // The record is handed a copy, so envelopeTable remains the field's own.
    juce::Array<float> table (envelopeTable);
    record.pushTable (table);

    // The unit tree follows every hand-off, so a state saved now holds what plays.
    page->storeUnitTree();
}
