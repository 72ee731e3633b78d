/*
 * Builds the sequencer page: a fixed strip on the left and, on the right, a viewport that scrolls
 * a row of eight block editors. The row follows the processor's sequence position and lights the
 * playing step in the block concerned. The page restores the stored scroll position shortly after
 * attachToParameters() and stores it again from a page button or on destruction. Lookups of the
 * processor go through the component, so they are delayed or checked for null. layout() computes
 * the rectangles for the wide or narrow mode and resized() applies most of them.
 */
#include "gui/sequencer/NoxDRAV2_SeqPanelMain.h"

#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/NoxLayoutMath.h"
#include "processor/PluginProcessor.h"

namespace
{
using NoxLayout::truncMul;
} // namespace

//==============================================================================
SeqBlockViewPanel::SeqBlockViewPanel()
{
    backgroundColour = palette->getColour (0);
    for (int i = 0; i < 8; ++i)
        addAndMakeVisible (blockPanels.add (new NoxDRAV2_SeqBlockUnitPanel (i)));

    // The row has no parent yet while it is being constructed, so binding waits. The SafePointer
    // guards against the row being deleted in the meantime.
    bindCall.callAfter (bindDelayMs, [safe = juce::Component::SafePointer<SeqBlockViewPanel> (this)] {
        if (safe != nullptr)
            safe->bindPlayPosition();
    });
}

SeqBlockViewPanel::~SeqBlockViewPanel()
{
    positionValue.removeListener (this);
}

void SeqBlockViewPanel::bindPlayPosition()
{
    if (auto* p = NoxEditorAccess::processorOf (*this))
    {
        // referTo() makes both values share one source, so later changes by the processor reach
        // valueChanged(). The listener is added afterwards, so the first binding does not itself
        // cause a callback.
        positionValue.referTo (p->sequencePosition.value);
        positionValue.addListener (this);
    }
}

void SeqBlockViewPanel::setWheelToSlider (bool on)
{
    for (auto* unit : blockPanels)
        for (int i = 0; i < juce::jmin (6, unit->sliderRows.size()); ++i)
            unit->sliderRows[i]->setWheelToSlider (on);
}

// The value packs a block number counted from 1 and a step counted from 0 as block * 10 + step: 35
// gives b = 2 and s = 5, the sixth step of the third block. A value of 0 gives b = -1, which
// lights nothing and clears the block lit before.
void SeqBlockViewPanel::valueChanged (juce::Value&)
{
    if (! isEnabled())
        return;
    const int v = positionValue.toString().getIntValue();
    const int b = v / 10 - 1;
    const int s = v % 10;
    const auto numUnits = (unsigned int) blockPanels.size();
    if (b != currentBlock)
    {
        // The unsigned cast rejects -1 as well as indices past the end in one comparison.
        if ((unsigned int) currentBlock < numUnits)
            blockPanels[currentBlock]->positionRow.setPlayingStep (-1);
        currentBlock = b;
    }
    if ((unsigned int) b < numUnits)
        blockPanels[b]->positionRow.setPlayingStep (s);
}

void SeqBlockViewPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->getColour (0));
}

void SeqBlockViewPanel::resized()
{
    layout();
    for (int i = 0; i < blockPanels.size(); ++i)
        blockPanels[i]->setBounds (blockRects[i]);
}

void SeqBlockViewPanel::layout()
{
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    // Each block gets an eighth of the row's width with one free pixel before it: a width of 1600
    // gives w = 200 and left edges at 1, 202, 403 and so on.
    const int w = juce::jmax (0, truncMul (0.125f, getWidth()));
    blockRects.clearQuick();
    int x = 1;
    for (int i = 0; i < 8; ++i)
    {
        blockRects.add ({ x, 0, w, getHeight() });
        x += w + 1;
    }
}

//==============================================================================
PageButton::PageButton()
{
    backgroundColour = palette->getColour (0);
    for (int i = 0; i < 2; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        b.setLookAndFeel (&pageButtonLook.get());
        b.setTooltip ("Quick forcus button");
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::buttonColourId, palette->getColour (0));
        b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffc0c0c0));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
        b.onClick = [this, i] { jump (i); };
    }
    buttons[0].setButtonText ("0");
    buttons[1].setButtonText ("1");
}

// Both PageButton panels work on the same page, which is found through the parent chain; outside a
// page a click does nothing.
void PageButton::jump (int index)
{
    auto* page = findParentComponentOfClass<NoxDRAV2_SeqPanelMain>();
    if (page == nullptr)
        return;
    page->viewport.setViewPositionProportionately (index != 0 ? 1.0 : 0.0, 0.0);
    // Stored at once, whether or not the page may save on closing yet.
    page->storeScrollPosition();
}

void PageButton::paint (juce::Graphics& g)
{
    g.fillAll (palette->getColour (0));
}

void PageButton::resized()
{
    const int a = juce::jmax (0, getWidth() - 2), b = juce::jmax (0, getHeight() - 2);
    // Each button takes 49% of the inner width and they sit at opposite ends: a panel 102 wide
    // gives a = 100, two buttons of 49 at x = 1 and x = 52, and a gap of 2 between them.
    const int c = juce::jmin (a, truncMul (0.49f, a));
    buttons[0].setBounds (1, 1, c, b);
    const int m = juce::jmin (a - c, c);
    buttons[1].setBounds (a - m + 1, 1, m, b);
}

//==============================================================================
NoxDRAV2_SeqPanelMain::NoxDRAV2_SeqPanelMain (juce::AudioProcessorValueTreeState& state,
                                              juce::Value& transposerDisplay, juce::ValueTree midiMapState,
                                              juce::ValueTree midiBc, MidiRecData* recData)
    : stripContainer (state, transposerDisplay, midiMapState, midiBc, recData)
{
    backgroundColour = palette->getColour (0);
    addAndMakeVisible (stripShape);
    stripShape.setFill (juce::FillType (juce::Colour (0xff303030)));

    addAndMakeVisible (pageButton1);
    addAndMakeVisible (pageButton2);
    addAndMakeVisible (viewport);
    if (&viewport.getLookAndFeel() != &viewportLook.get())
        viewport.setLookAndFeel (&viewportLook.get());

    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff909090));
    auto& hbar = viewport.getHorizontalScrollBar();
    hbar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff909090));
    hbar.setColour (juce::ScrollBar::backgroundColourId, palette->getColour (0));

    // The page owns the row; the viewport only shows it.
    viewport.setViewedComponent (&blockRow, false);

    hbar.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    // Wheel movements over the scroll bar are delivered to this page's mouseWheelMove(), which
    // passes them to the viewport.
    hbar.addMouseListener (this, true);

    addAndMakeVisible (stripContainer);

    // Until this has run, the destructor does not store the scroll position, so a page closed
    // right after opening cannot replace the stored value with one from before the restore.
    savingCall.callAfter (savingDelayMs, [safe = juce::Component::SafePointer<NoxDRAV2_SeqPanelMain> (this)] {
        if (safe != nullptr)
            safe->savingEnabled = true;
    });
}

NoxDRAV2_SeqPanelMain::~NoxDRAV2_SeqPanelMain()
{
    // The page is inside the editor only while "SEQ" is the current tab.
    if (savingEnabled && NoxEditorAccess::processorOf (*this) != nullptr)
        storeScrollPosition();
    viewport.getHorizontalScrollBar().removeMouseListener (this);
    // blockRow is declared after viewport and so is destroyed before it; the viewport lets go of
    // the row first.
    viewport.setViewedComponent (nullptr, false);
}

double NoxDRAV2_SeqPanelMain::currentScrollProportion() const
{
    // In narrow mode the row is twice as wide as the viewport, so the largest scroll offset equals
    // the viewport width and the result runs from 0 to 1. The minimum of 10 prevents a division by
    // zero before the first layout.
    return (double) viewport.getViewPositionX() / (double) juce::jmax (viewport.getWidth(), 10);
}

void NoxDRAV2_SeqPanelMain::storeScrollPosition()
{
    if (auto* p = NoxEditorAccess::processorOf (*this))
    {
        savedProportion = currentScrollProportion();
        p->setScrollPosition (0, savedProportion);
    }
}

void NoxDRAV2_SeqPanelMain::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    for (auto* block : blockRow.blockPanels)
        block->attachToParameters (state);
    stripContainer.controlStrip.attachToParameters (state);
    stripContainer.chainerEditor.attachToParameters (state);

    const auto ui = state.state.getChildWithName ("uistate");
    // A missing "uistate" child or property reads as an empty string and so as 0, the left end.
    // Non-finite numbers also become 0, and the rest are limited to 0..1.
    const double stored = ui.getProperty ("mainscrollpos").toString().getDoubleValue();
    savedProportion = std::isfinite (stored) ? juce::jlimit (0.0, 1.0, stored) : 0.0;

    scrollRestoreCall.callAfter (scrollRestoreDelayMs,
                                 [safe = juce::Component::SafePointer<NoxDRAV2_SeqPanelMain> (this)] {
                                     if (safe == nullptr || safe->viewport.getViewedComponent() == nullptr)
                                         return;
                                     auto& page = *safe;
                                     const auto* row = page.viewport.getViewedComponent();
                                     // Sizes are read when the call runs, not when it is
                                     // scheduled. A row of 1600 in a viewport of 800 with a
                                     // proportion of 0.25 gives x = 200; a row narrower than the
                                     // viewport gives a negative x, which is raised to 0.
                                     const int x = juce::roundToInt ((row->getWidth() - page.viewport.getWidth())
                                                                     * page.savedProportion);
                                     const int y = juce::roundToInt ((row->getHeight() - page.viewport.getHeight()) * 0.0);
                                     page.viewport.setViewPosition (juce::jmax (0, x), juce::jmax (0, y));
                                 });
}

void NoxDRAV2_SeqPanelMain::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxDRAV2_SeqPanelMain::resized()
{
    layout();
    const int verticalStep = truncMul (0.125f, rowRect.getWidth());
    if (viewport.getHorizontalScrollBar().getSingleStepSize() != 0.0
        || viewport.getVerticalScrollBar().getSingleStepSize() != (double) verticalStep)
        viewport.setSingleStepSizes (0, verticalStep);
    viewport.setBounds (viewportRect);
    blockRow.setBounds (rowRect);
    // This must follow both setBounds() calls, since the proportion is turned into pixels using
    // the sizes of the viewport and the row.
    viewport.setViewPositionProportionately (juce::jlimit (0.0, 1.0, viewport.viewProportion), 0.0);
    stripContainer.setBounds (controlRect);
}

void NoxDRAV2_SeqPanelMain::layout()
{
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    const int W = getWidth(), H = getHeight();

    auto* p = NoxEditorAccess::processorOf (*this);
    // Without a processor the page falls back to the narrow layout, with page buttons and a row of
    // double width.
    const bool wide = p != nullptr && p->resizeWidthMode;

    // v is the area still free and is cut down step by step, so the order matters. In narrow mode
    // at 1000 by 600 the strip takes 230, the right margin 5 and the left pixel 1, leaving x = 231
    // and a width of 764; the button row takes 12 from the height, leaving 588.
    auto v = layoutBounds;
    pageButton1.setVisible (! wide);
    pageButton2.setVisible (! wide);

    const int c = juce::jmin (v.getWidth(), truncMul (wide ? 0.15f : 0.23f, W));
    v.removeFromLeft (c);
    controlRect = { 0, 0, c, H };

    stripPath.clear();
    stripPath.addRectangle (controlRect.toFloat());
    stripShape.setPath (stripPath);

    const int t = juce::jmax (2, truncMul (0.018f, v.getHeight()));
    viewport.setScrollBarThickness (t);

    const int g = juce::jmin (v.getWidth(), juce::jmax (1, truncMul (wide ? 0.0025f : 0.0075f, v.getWidth())));
    v.setWidth (v.getWidth() - g);
    v.removeFromLeft (juce::jmin (1, v.getWidth()));

    int factor = 1;
    if (! wide)
    {
        const int s = juce::jmin (v.getHeight(), truncMul (0.021f, v.getHeight()));
        v.setHeight (v.getHeight() - s);
        const int rowY = v.getBottom();
        const int l = juce::jmin (v.getWidth(), truncMul (0.1f, v.getWidth()));
        const int r = juce::jmin (v.getWidth() - l, l);
        pageButton1Rect = { v.getX(), rowY, l, s };
        pageButton2Rect = { v.getX() + l + (v.getWidth() - l - r), rowY, r, s };
        pageButton1.setBounds (pageButton1Rect);
        pageButton2.setBounds (pageButton2Rect);
        factor = 2;
    }
    viewportRect = v;
    // The row leaves room for the scroll bar and two more pixels, so it does not need vertical
    // scrolling: a viewport of 764 by 588 with t = 10 gives a narrow-mode row of 1528 by 576.
    rowRect = { v.getX(), v.getY(), juce::jmax (0, truncMul ((float) factor, v.getWidth())),
                juce::jmax (0, v.getHeight() - t - 2) };
}

void NoxDRAV2_SeqPanelMain::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaX == 0.0f && wheel.deltaY == 0.0f)
        return;
    const auto& bar = viewport.getHorizontalScrollBar();
    // For an event that comes from the scroll bar the position is relative to the bar, so it is
    // compared with the bar's size and not with its place on the page.
    const auto pos = event.getPosition();
    // The viewport only takes wheel events addressed to itself.
    if (pos.x >= 0 && pos.x < bar.getWidth() && pos.y >= 0 && pos.y < bar.getHeight())
        viewport.mouseWheelMove (event.getEventRelativeTo (&viewport), wheel);
}
