// A gallery of the number boxes, knob, bar and grid sliders, labels, combo
// boxes, menu item painters and mode buttons in their states, rendered to
// screenshots/gallery-values-*.png, and the hover states on a real window.
#include "support/GuiTestSupport.h"
#include "support/LookRecorder.h"

#include "gui/toolkit/NoxCLAF_BarSliders.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxCLAF_ModKnob.h"
#include "gui/toolkit/NoxCLAF_NumberBoxes.h"
#include "gui/toolkit/NoxMod2_CLAF_ModeButtons.h"
#include "gui/toolkit/NoxMod2_CLAF_NumberBoxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using nox::test::pumpMessages;
using nox::test::pumpUntil;

namespace
{
// The two greys stand in for the backgrounds behind the widgets in the tests below, while
// captionColour is for the caption text that GalleryPage::paint draws.
const juce::Colour panelGrey (0xff303030), blockGrey (0xff1d1d1d), captionColour (0xff9a9a9a);

// The shared instances the gallery uses, acquired as the panels acquire them.
struct SharedLooks
{
    // A SharedResourcePointer creates its object when the first pointer to that type appears and
    // deletes it with the last one. Holding them all in one struct keeps each look alive as long
    // as the fixture, so every page, being a local of a test body, is gone before the looks are.
    juce::SharedResourcePointer<NoxCLAF_NumbBox> numbBox;
    juce::SharedResourcePointer<NoxCLAF_NumbBoxSlider> numbBoxSlider;
    juce::SharedResourcePointer<NoxCLAF_NumbBoxSliderNoLabel> numbBoxNoLabel;
    juce::SharedResourcePointer<NoxCLAF_MinRngSlider> minRange;
    juce::SharedResourcePointer<NoxMod2_CLAF_SmthSlider> smooth;
    juce::SharedResourcePointer<NoxCLAF_ModKnob> modKnob;
    juce::SharedResourcePointer<NoxCLAF_MSlider> mSlider;
    juce::SharedResourcePointer<NoxCLAF_OctSlider> octSlider;
    juce::SharedResourcePointer<NoxCLAF_GridSlider> gridSlider;
    juce::SharedResourcePointer<NoxMod2_CLAF_WaveSlider> waveSlider;
    juce::SharedResourcePointer<NoxMod2_CLAF_ProbLFO_ProbSlider> probSlider;
    juce::SharedResourcePointer<NoxMod2_CLAF_NumbBoxSlider> modNumbBox;
    juce::SharedResourcePointer<NoxMod2_CLAF_NumbBoxSlider2> modNumbBox2;
    juce::SharedResourcePointer<NoxCLAF_SectionLabel> sectionLabel;
    juce::SharedResourcePointer<NoxCLAF_StepPosLabel> stepPosLabel;
    juce::SharedResourcePointer<NoxCLAF_LogoLabel> logoLabel;
    juce::SharedResourcePointer<NoxCLAF_SecLabel4> secLabel4;
    juce::SharedResourcePointer<NoxCLAF_TpDispLabel> tpDispLabel;
    juce::SharedResourcePointer<NoxCLAF_ValDispLabel> valDispLabel;
    juce::SharedResourcePointer<NoxCLAF_NumbLabel> numbLabel;
    juce::SharedResourcePointer<NoxCLAF_TargetParamLabel> targetParamLabel;
    juce::SharedResourcePointer<NoxMod2_CLAF_SectionLabel> modSectionLabel;
    juce::SharedResourcePointer<NoxMod2_CLAF_ParamLabel> paramLabel;
    juce::SharedResourcePointer<NoxMod2_CLAF_DescriptLabel> descriptLabel;
    juce::SharedResourcePointer<NoxMod2_CLAF_UnitLabel> unitLabel;
    juce::SharedResourcePointer<NoxMod2_CLAF_WaveformLabel> waveformLabel;
    juce::SharedResourcePointer<NoxCLAF_FlatMenu> flatMenu;
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatMenu> modFlatMenu;
    juce::SharedResourcePointer<NoxCLAF_BcStepSnapMenu> stepSnapMenu;
    juce::SharedResourcePointer<NoxMod2_CLAF_LfoButton> lfoButton;
    juce::SharedResourcePointer<NoxMod2_CLAF_StepRateModeButton> stepRateModeButton;
};

// One widget with its caption; hover specimens are drawn with the mouse over
// them.
struct Specimen
{
    // The specimen owns the widget. The page's child list holds only a plain pointer, so dropping
    // a specimen deletes the widget, and the widget then takes itself out of the page.
    std::unique_ptr<juce::Component> component;
    juce::String caption;
    // A true value makes render() move the mouse onto the widget and paste the result over the
    // plain picture. It has no effect on layout.
    bool hover = false;
};

// A page of specimens laid out row by row.
class GalleryPage : public juce::Component
{
public:
    GalleryPage (juce::String pageTitle, int pageWidth) : title (std::move (pageTitle)), width (pageWidth) {}

    ~GalleryPage() override
    {
        // A component keeps a reference to its look without owning it. Clearing it here, before
        // the specimens are destroyed, means no widget still points at a shared look while it is
        // being torn down.
        for (auto& s : specimens)
            s.component->setLookAndFeel (nullptr);
    }

    // Adds a specimen of the given size at the current row position.
    template <typename T>
    T& add (std::unique_ptr<T> c, int w, int h, const juce::String& caption, bool hover = false)
    {
        // The reference is taken before the pointer is moved into the vector at the end. It stays
        // good when the vector grows, because only the unique_ptr moves and not the widget, so
        // tests can go on setting properties and colours through it.
        auto& ref = *c;
        // The wrap test looks at the widget's width and not at the caption's. On a page 1100 wide
        // with a margin of 12, a widget has to end at 1088 or before; otherwise it starts the next
        // row.
        if (x + w > width - margin)
            newRow();
        // While a row is being filled, y is the top of its caption strip, so the widget itself
        // sits captionHeight lower.
        c->setBounds (x, y + captionHeight, w, h);
        addAndMakeVisible (*c);
        rowHeight = juce::jmax (rowHeight, h + captionHeight);
        // The advance uses the wider of widget and caption, so neighbouring captions do not
        // overlap. A 44 px box with a shorter caption moves x from 12 to 70, which is 44 plus the
        // gap of 14.
        x += juce::jmax (w, captionWidth (caption)) + gap;
        specimens.push_back ({ std::move (c), caption, hover });
        return ref;
    }

    void newRow()
    {
        // The row height has to be added to y before it is reset. A row of 22 px boxes has a
        // height of 38 with its captions, so y moves down by 52. On an empty row only the gap is
        // added.
        x = margin;
        y += rowHeight + gap;
        rowHeight = 0;
    }

    // A section heading on a row of its own.
    void heading (const juce::String& text)
    {
        // When x is still at the margin nothing has been placed on the row, for example just after
        // newRow() or another heading, so no second row break is made.
        if (x != margin)
            newRow();
        // Only the text and its position are stored here, since drawing has to wait for paint().
        // The 22 px added to y leave room for the 20 px high text before the first caption.
        headings.push_back ({ text, y });
        y += 22;
    }

    // The page height is known only once the last specimen has been added, so this must come after
    // all calls to add() and before the page is put on the desktop. The open row's height is added
    // because no newRow() has closed it.
    void finish() { setSize (width, y + rowHeight + margin); }

    void paint (juce::Graphics& g) override
    {
        // show() compares pixels against this same colour to find out whether a look drew
        // anything, so the two values have to be changed together.
        g.fillAll (juce::Colour (0xff121212));
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("SemiBold", 18.0f, juce::Font::bold));
        g.drawText (title, margin, 6, width - 2 * margin, 22, juce::Justification::centredLeft);
        g.setFont (juce::Font ("SemiBold", 14.0f, juce::Font::bold));
        for (const auto& h : headings)
        {
            g.setColour (juce::Colour (0xffe0c070));
            g.drawText (h.first, margin, h.second, width - 2 * margin, 20, juce::Justification::centredLeft);
        }
        g.setColour (captionColour);
        g.setFont (juce::Font ("Medium", 11.0f, juce::Font::bold));
        for (const auto& s : specimens)
        {
            // The position is read back from the widget instead of being stored, so a caption
            // follows its widget. Its width is the same maximum that add() used to advance x, and
            // the font must stay the one captionWidth() measures with.
            const auto b = s.component->getBounds();
            g.drawText (s.caption, b.getX(), b.getY() - captionHeight, juce::jmax (b.getWidth(), captionWidth (s.caption)),
                        captionHeight, juce::Justification::bottomLeft);
        }
    }

    // The page as seen with the mouse over each hover specimen in turn.
    juce::Image render (juce::ComponentPeer& peer)
    {
        // The mouse can be over just one widget at a time, so one snapshot of the page cannot show
        // several hover states. Each hovered widget is captured by itself here and put into the
        // page picture afterwards.
        std::vector<std::pair<juce::Rectangle<int>, juce::Image>> hovered;
        for (auto& s : specimens)
        {
            if (! s.hover)
                continue;
            // The page is itself the desktop window, so a child's bounds within the page serve as
            // positions within the peer.
            const auto centre = s.component->getBounds().getCentre().toFloat();
            moveMouse (peer, centre);
            // Passing true counts the widget's children as well, which matters where a child lies
            // under the centre point. The check is an EXPECT because GoogleTest's ASSERT macros
            // return without a value and cannot be used in a function that returns an image.
            EXPECT_TRUE (pumpUntil ([&] { return s.component->isMouseOver (true); }, 10000)) << s.caption;
            pumpMessages (20);
            hovered.push_back ({ s.component->getBounds(), s.component->createComponentSnapshot (s.component->getLocalBounds()) });
        }
        // The pointer has to leave before the full snapshot, so that widgets not marked for hover
        // are drawn in their plain state. On a page with no hover specimens, such as the labels,
        // this is the one step that makes sure of it.
        moveMouseAway (peer);
        pumpMessages (20);
        auto image = createComponentSnapshot (getLocalBounds());
        // The captured pictures are painted into the page image at the positions their widgets
        // have on the page, so they replace the plain look with the hovered one while captions and
        // neighbours stay as they were.
        juce::Graphics g (image);
        for (const auto& h : hovered)
            g.drawImageAt (h.second, h.first.getX(), h.first.getY());
        return image;
    }

    // Hover is judged from the pointer's real position, so the pointer is moved
    // there too, as well as the event sent through the peer.
    static void moveMouse (juce::ComponentPeer& peer, juce::Point<float> p)
    {
        // The desktop call wants whole screen coordinates, while the event below takes the
        // position relative to the peer, hence the conversion here and the untouched p there.
        juce::Desktop::setMousePosition (peer.localToGlobal (p).roundToInt());
        // Empty modifier keys mean that no mouse button is held, so the event counts as a plain
        // move and neither clicks nor drags a slider.
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    }

    // Off every window: the pointer goes to the screen's bottom-right corner,
    // where it rests for the tests that follow.
    static void moveMouseAway (juce::ComponentPeer& peer)
    {
        // getBottomRight() gives the point just past the area, so one pixel is taken off each way.
        // For an area of 1920 by 1080 at the origin, that turns (1920, 1080) into the last real
        // pixel, (1919, 1079). With no display the pointer stays put, but the event below is still
        // sent.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            juce::Desktop::setMousePosition (display->totalArea.getBottomRight() - juce::Point<int> (1, 1));
        // The page's own coordinates begin at 0, so a position of -100, -100 lies outside it and
        // outside every widget on it.
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { -100.0f, -100.0f }, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    }

    // Public because GalleryValues::show() goes through the specimens to check that each one drew
    // something.
    std::vector<Specimen> specimens;

private:
    static int captionWidth (const juce::String& caption)
    {
        // This must use the same font as the captions in paint(). The cast drops the fraction of a
        // pixel, and the 4 extra pixels make up for that and leave a little space.
        return (int) juce::Font ("Medium", 11.0f, juce::Font::bold).getStringWidthFloat (caption) + 4;
    }

    static constexpr int margin = 12, gap = 14, captionHeight = 16;
    juce::String title;
    int width;
    // The layout cursor. The title is drawn from 6 to 28, so starting y at 34 keeps the first
    // heading or caption clear of it.
    int x = margin, y = 34, rowHeight = 0;
    // Each entry pairs a heading's text with the y of its top edge, as fixed at the time heading()
    // was called.
    std::vector<std::pair<juce::String, int>> headings;
};

std::unique_ptr<juce::Slider> makeSlider (juce::LookAndFeel& laf, juce::Slider::SliderStyle style, const juce::String& name,
                                          double lo, double hi, double value)
{
    // The slider is made without a text box, so whatever value text appears comes from the look's
    // own drawing.
    auto s = std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
    s->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    s->setName (name);
    s->setLookAndFeel (&laf);
    // The range has to be set before the value. A new JUCE slider runs from 0 to 10 and clamps, so
    // a value of 16 would become 10 and a value of -1 would become 0 if the two lines were
    // swapped.
    s->setRange (lo, hi);
    s->setValue (value, juce::dontSendNotification);
    // JUCE measures rotary angles clockwise from the top, so 2 pi points straight up. The arc from
    // 1.2 pi to 2.8 pi is centred on that point and spans 1.6 pi, or 288 degrees. The depth knobs
    // in the gallery override it with a wider arc.
    if (style == juce::Slider::RotaryHorizontalVerticalDrag)
        s->setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
    return s;
}

void colourBox (juce::Slider& s, juce::Colour background, juce::Colour trackColour, juce::Colour textColour,
                juce::Colour outlineColour)
{
    // Colours set on the slider itself take precedence over those of its look. That lets one
    // shared look be shown in many palettes without changing the look for its other users.
    s.setColour (juce::Slider::backgroundColourId, background);
    s.setColour (juce::Slider::trackColourId, trackColour);
    s.setColour (juce::Slider::textBoxTextColourId, textColour);
    s.setColour (juce::Slider::textBoxOutlineColourId, outlineColour);
}

std::unique_ptr<juce::Label> makeLabel (juce::LookAndFeel& laf, const juce::String& text, juce::Colour background,
                                        juce::Colour textColour, juce::Justification j = juce::Justification::centredLeft)
{
    auto l = std::make_unique<juce::Label> (juce::String(), text);
    // The label does not own the look. It relies on being added to a GalleryPage, whose destructor
    // clears the pointer again.
    l->setLookAndFeel (&laf);
    l->setColour (juce::Label::backgroundColourId, background);
    l->setColour (juce::Label::textColourId, textColour);
    l->setJustificationType (j);
    return l;
}

// Draws popup-menu items with a look's item painter on the base menu
// background, one item per row.
class MenuItemsView : public juce::Component
{
public:
    struct Item
    {
        // The tests fill this struct with positional brace lists, so the order of the fields is
        // part of its use. Inserting or swapping a flag would silently change which state each
        // menu row shows.
        juce::String text, shortcut;
        bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
    };

    MenuItemsView (juce::LookAndFeel& itemLook, std::vector<Item> menuItems, int itemHeight)
        : look (itemLook), items (std::move (menuItems)), height (itemHeight)
    {
    }

    void paint (juce::Graphics& g) override
    {
        // The background comes from the default look and not from the look under test, so views of
        // different looks share one backdrop and differ in their items alone.
        juce::LookAndFeel::getDefaultLookAndFeel().drawPopupMenuBackground (g, getWidth(), getHeight());
        int y = 0;
        for (const auto& item : items)
        {
            // Separators get half a row, with integer division: 11 px where the item height is 22.
            // totalHeight() follows the same rule and has to be kept in step, or the last rows
            // would be cut off or leave a gap.
            const int h = item.separator ? height / 2 : height;
            // Calling the painter directly shows the item states without opening a real popup
            // menu. The two null pointers mean that there is no icon and no text colour override.
            look.drawPopupMenuItem (g, { 0, y, getWidth(), h }, item.separator, item.active, item.highlighted,
                                    item.ticked, item.subMenu, item.text, item.shortcut, nullptr, nullptr);
            y += h;
        }
    }

    // Gives the height the view needs before it has any size. For seven items of 22 px, one of
    // them a separator, it returns 6 * 22 + 11 = 143.
    int totalHeight() const
    {
        int h = 0;
        for (const auto& item : items)
            h += item.separator ? height / 2 : height;
        return h;
    }

private:
    // Only a reference, so the look must outlive the view. The tests pass looks held by the
    // fixture, which does.
    juce::LookAndFeel& look;
    std::vector<Item> items;
    int height;
};

class GalleryValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GoogleTest runs this before each test body, so the base look is set up before any page
        // or widget is created.
        base.installAsDefault();
        base.get().applyEditorColours();
    }

    // Shows the page in a window, renders it with its hover states and writes
    // it as a screenshot.
    juce::Image show (GalleryPage& page, const juce::String& file)
    {
        // The size has to be settled first, because the window made by addToDesktop() takes its
        // size from the page. A style of 0 asks for no title bar or other extras.
        page.finish();
        page.setTopLeftPosition (0, 0);
        page.addToDesktop (0);
        page.setVisible (true);
        auto* peer = page.getPeer();
        EXPECT_NE (peer, nullptr);
        // The EXPECT above records the failure but does not stop the function, so this return is
        // what prevents a null peer from being used below. The caller then gets an empty image and
        // no screenshot is written.
        if (peer == nullptr)
            return {};
        // Hover can only be judged on a window that is really showing, so the mouse work in
        // render() waits for that.
        EXPECT_TRUE (pumpUntil ([&] { return page.isShowing(); }, 10000));
        pumpMessages (50);
        auto image = page.render (*peer);
        // Every specimen's look drew something over the page's background
        // (one too narrow to hold its look may stay empty).
        for (const auto& s : page.specimens)
        {
            // The limit lets the 2 px wide mode button through without a check, while every wider
            // specimen has to leave at least one drawn pixel.
            if (s.component->getWidth() > 4)
            {
                EXPECT_GT (nox::test::pixelsDrawnIn (image, s.component->getBounds(), juce::Colour (0xff121212)), 0) << file << ": " << s.caption;
            }
        }
        // Failed expectations above do not end the function, so the picture is still written and
        // can be used to see what went wrong.
        EXPECT_TRUE (nox::test::savePng (image, file));
        page.removeFromDesktop();
        return image;
    }

    // Members are destroyed in reverse order, so the shared looks are released before the base
    // holder. Keep base declared first.
    NoxDefaultLookAndFeelHolder base;
    SharedLooks looks;
};
} // namespace

TEST_F (GalleryValues, NumberBoxesAndKnobs)
{
    NOX_REQUIRE_DISPLAY();
    GalleryPage page ("Number boxes and the depth knob", 1100);

    page.heading ("NoxCLAF_NumbBox (block control panel, fontsize 0.8)");
    // The state is 0 for plain, 1 for hovered and 2 for disabled, and the loops below use the same
    // code. Only the first entry spells out its type; the others take it from there.
    for (auto [value, state] : { std::pair<double, int> { 1, 0 }, { 4, 0 }, { 16, 0 }, { 4, 1 }, { 4, 2 } })
    {
        auto s = makeSlider (*looks.numbBox, juce::Slider::RotaryHorizontalVerticalDrag, "Clock", 1, 16, value);
        // Repeating the range with a step of 1 also tells JUCE that no decimals are needed, so the
        // slider's own text for 4 is "4".
        s->setRange (1, 16, 1);
        // A named property on the widget carries the font size along without a setter or a special
        // slider class. It is set before the page is first painted.
        s->getProperties().set ("fontsize", 0.8);
        colourBox (*s, blockGrey, juce::Colour (0xff282828), juce::Colour (0xffcccccc), juce::Colour (0xff707070));
        s->setEnabled (state != 2);
        page.add (std::move (s), 44, 22, juce::String (value) + (state == 1 ? " over" : state == 2 ? " disabled" : ""), state == 1);
    }

    page.heading ("NoxCLAF_NumbBoxSlider (\"Swing\" and \"Range\")");
    // Each entry brings its own accent because colourBox() uses it as the text colour. The range
    // of 0 to 2 puts 1.0 exactly in the middle.
    for (auto [name, value, state, accent] :
         { std::tuple<const char*, double, int, juce::uint32> { "Swing", 0.0, 0, 0xffdddddd }, { "Swing", 0.5, 0, 0xffdddddd },
           { "Swing", 1.0, 0, 0xffdddddd }, { "Swing", 1.37, 0, 0xffdddddd }, { "Swing", 1.37, 1, 0xffdddddd },
           { "Range", 0.0, 0, 0xff2d90f5 }, { "Range", 0.05, 0, 0xff50c9c6 }, { "Range", 0.5, 0, 0xff4bc16b },
           { "Range", 1.0, 0, 0xfff3d445 }, { "Range", 0.75, 1, 0xfffb822c } })
    {
        auto s = makeSlider (*looks.numbBoxSlider, juce::Slider::RotaryHorizontalVerticalDrag, name, 0, 2, value);
        colourBox (*s, panelGrey, panelGrey, juce::Colour (accent), juce::Colour (0xff858585));
        page.add (std::move (s), 64, 22, juce::String (name) + " " + juce::String (value) + (state == 1 ? " over" : ""), state == 1);
    }

    page.heading ("NoxCLAF_NumbBoxSliderNoLabel (record length) and NoxCLAF_MinRngSlider / NoxMod2_CLAF_SmthSlider");
    for (auto [value, state] : { std::pair<double, int> { 0, 0 }, { 16, 0 }, { 128, 1 }, { 16, 2 } })
    {
        auto s = makeSlider (*looks.numbBoxNoLabel, juce::Slider::RotaryHorizontalVerticalDrag, "RecLeng", 0, 128, value);
        s->setRange (0, 128, 1);
        // Replaces the slider's own number text: values below 1 give dashes and the rest are cut
        // to whole numbers, so 0 becomes "----" and 128 becomes "128". The step of 1 means the
        // cast loses nothing.
        s->textFromValueFunction = [] (double v) { return v < 1.0 ? juce::String ("----") : juce::String ((int) v); };
        colourBox (*s, panelGrey, panelGrey, juce::Colour (0xffdddddd), juce::Colour (0xff858585));
        s->setEnabled (state != 2);
        page.add (std::move (s), 50, 22, juce::String (value) + (state == 1 ? " over" : state == 2 ? " disabled" : ""), state == 1);
    }
    // The names end in a space because the caption simply appends the value, giving "Min 0.5".
    for (auto [name, value, state] : { std::tuple<const char*, double, int> { "Min ", 0.5, 0 }, { "Range ", 1.0, 0 },
                                       { "Min ", -0.25, 0 }, { "Range ", 0.3, 1 } })
    {
        auto s = makeSlider (*looks.minRange, juce::Slider::RotaryHorizontalVerticalDrag, name, -1, 1, value);
        colourBox (*s, panelGrey, panelGrey, juce::Colour (0xffd0d0d0), juce::Colour (0xffaaaaaa));
        page.add (std::move (s), 110, 16, juce::String (name) + juce::String (value) + (state == 1 ? " over" : ""), state == 1);
    }
    for (auto [value, state] : { std::pair<double, int> { 0.0, 0 }, { 0.42, 0 }, { 1.0, 1 } })
    {
        auto s = makeSlider (*looks.smooth, juce::Slider::RotaryHorizontalVerticalDrag, "Smooth", 0, 1, value);
        colourBox (*s, juce::Colour (0xff262626), panelGrey, juce::Colour (0xff6db3f8), juce::Colour (0xffaaaaaa));
        page.add (std::move (s), 120, 16, juce::String (value) + (state == 1 ? " over" : ""), state == 1);
    }

    page.heading ("NoxCLAF_ModKnob (depth, rotary 1.05 pi .. 2.95 pi)");
    for (auto [value, state] : { std::pair<double, int> { -1, 0 }, { -0.5, 0 }, { 0, 0 }, { 0.5, 0 }, { 1, 0 },
                                 { 0.3, 1 }, { 0.3, 2 } })
    {
        auto s = makeSlider (*looks.modKnob, juce::Slider::RotaryHorizontalVerticalDrag, "Mod Depth", -1, 1, value);
        // Overrides the arc from makeSlider(). It is again centred on 2 pi, so a depth of 0 points
        // straight up. A depth of 0.5 is three quarters of the way through -1 to 1 and lands at
        // 1.05 + 0.75 * 1.9 = 2.475 pi.
        s->setRotaryParameters (1.05f * juce::MathConstants<float>::pi, 2.95f * juce::MathConstants<float>::pi, true);
        s->setColour (juce::Slider::backgroundColourId, panelGrey);
        s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff555555));
        s->setColour (juce::Slider::trackColourId, juce::Colour (0xff6db3f8));
        s->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xffdddddd));
        s->setEnabled (state != 2);
        // Unlike the boxes above, the disabled knob is hovered too, since any state other than 0
        // counts. This puts a disabled knob under the mouse next to an enabled one with the same
        // value of 0.3.
        page.add (std::move (s), 44, 44, juce::String (value) + (state == 1 ? " over" : state == 2 ? " disabled+over" : ""),
                  state != 0);
    }

    page.heading ("NoxMod2_CLAF_NumbBoxSlider (LFO, probability LFO, sample and hold)");
    const juce::Colour unit (0xffe07050);
    // The rate entries repeat 0, 0.5 and 1 under both suffixes. The pairs at 0 and 0.5 share the
    // same state too, so a difference between them can only come from the suffix.
    for (auto [name, suffix, value, state] :
         { std::tuple<const char*, const char*, double, int> { "LFO Rate", "sync", 0.0, 0 }, { "LFO Rate", "sync", 0.5, 0 },
           { "LFO Rate", "sync", 1.0, 0 }, { "LFO Rate", "nosync", 0.0, 0 }, { "LFO Rate", "nosync", 0.5, 0 },
           { "LFO Rate", "nosync", 1.0, 1 }, { "Percent", "", 0.37, 0 }, { "Offset", "", 0.0, 0 },
           { "Offset", "", 0.5, 0 }, { "Offset", "", 0.8, 1 } })
    {
        auto s = makeSlider (*looks.modNumbBox, juce::Slider::RotaryHorizontalVerticalDrag, name, 0, 1, value);
        s->setTextValueSuffix (suffix);
        colourBox (*s, juce::Colour (0xff161616).brighter (0.13f), unit, unit.brighter (0.3f), unit);
        page.add (std::move (s), 70, 20,
                  juce::String (name) + " " + suffix + " " + juce::String (value) + (state == 1 ? " over" : ""), state == 1);
    }

    page.heading ("NoxMod2_CLAF_NumbBoxSlider2 (step LFO strip, envelope)");
    for (auto [name, value, state] :
         { std::tuple<const char*, double, int> { "Start ", 0, 0 }, { "Size ", 15, 0 }, { "loopSpdHz", 0.5, 0 },
           { "loopSpdHz", 1.0, 1 }, { "stepratemode2", 0.0, 0 }, { "stepratemode2", 0.5, 0 },
           { "stepratemode2", 1.0, 0 }, { "Swing", 0.5, 0 }, { "Swing", 0.75, 1 }, { "Shape", 0.0, 0 } })
    {
        // One range of 0 to 16 serves every name, because "Size " needs 15. For the others it
        // means that 0.5 sits close to the low end and not in the middle.
        auto s = makeSlider (*looks.modNumbBox2, juce::Slider::RotaryHorizontalVerticalDrag, name, 0, 16, value);
        // The background has an alpha of 0, so it is fully transparent and paints nothing over the
        // page.
        colourBox (*s, juce::Colour (0x00161616), panelGrey, juce::Colour (0xffd0d0d0), juce::Colour (0xffaaaaaa));
        page.add (std::move (s), 80, 22, juce::String (name) + " " + juce::String (value) + (state == 1 ? " over" : ""),
                  state == 1);
    }

    show (page, "gallery-values-numberboxes.png");
}

TEST_F (GalleryValues, BarAndGridSliders)
{
    NOX_REQUIRE_DISPLAY();
    GalleryPage page ("Bar, grid, wave-step and probability sliders", 1100);
    const juce::uint32 accents[] = { 0xff2d90f5, 0xff4bc16b, 0xfff3d445, 0xfffb822c };

    page.heading ("NoxCLAF_MSlider (pitch, velocity, gate, probability rows) and NoxCLAF_OctSlider (octave, shift)");
    int i = 0;
    for (double v : { 0.0, 0.25, 0.5, 0.75, 1.0 })
    {
        auto s = makeSlider (*looks.mSlider, juce::Slider::LinearBarVertical, "Velo", 0, 1, v);
        s->setColour (juce::Slider::backgroundColourId, blockGrey);
        // There are five bars and four accents, so the index wraps and the last bar has the same
        // colour as the first.
        s->setColour (juce::Slider::trackColourId, juce::Colour (accents[i++ % 4]));
        s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        // Comparing doubles with == is fine here, because v comes from the same literal in the
        // list and 0.75 has an exact binary form. Only that bar is hovered.
        page.add (std::move (s), 22, 90, juce::String (v), v == 0.75);
    }
    for (double v : { -2.0, -1.0, 0.0, 1.0, 2.0 })
    {
        auto s = makeSlider (*looks.octSlider, juce::Slider::LinearBarVertical, "Oct", -2, 2, v);
        s->setColour (juce::Slider::backgroundColourId, blockGrey);
        // Values below zero get their own colour, and zero goes with the positive side.
        s->setColour (juce::Slider::trackColourId, juce::Colour (v < 0 ? 0xffdf6f72 : 0xff50c9c6));
        s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        page.add (std::move (s), 22, 90, juce::String (v));
    }

    page.heading ("NoxCLAF_GridSlider (chainer cells 0..9 and disabled)");
    // The loop runs one past the top value. At v = 10 the cell is clamped to 9 and disabled, so it
    // stands right beside the enabled 9.
    for (int v = 0; v <= 10; ++v)
    {
        auto s = makeSlider (*looks.gridSlider, juce::Slider::LinearBarVertical, "Cell", 0, 9, juce::jmin (v, 9));
        s->setRange (0, 9, 1);
        s->setColour (juce::Slider::backgroundColourId, panelGrey);
        s->setColour (juce::Slider::trackColourId, blockGrey);
        s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        s->setEnabled (v != 10);
        page.add (std::move (s), 16, 120, v == 10 ? juce::String ("9 off") : juce::String (v));
    }

    page.heading ("NoxMod2_CLAF_WaveSlider (steps: wave 0..12 at levels; 0 gives the flat line; empty suffix)");
    const juce::Colour unit (0xff7d7de0);
    for (int k = 0; k <= 14; ++k)
    {
        // For k from 0 to 12 the level climbs from 0.35 to 0.95 while the wave number equals k. At
        // k = 13 the wave wraps to 0 with a level of 0, and k = 14 keeps a level of 0.6 but gets
        // no wave number.
        const double level = k == 13 ? 0.0 : (k == 14 ? 0.6 : 0.35 + 0.05 * (k % 13));
        auto s = makeSlider (*looks.waveSlider, juce::Slider::LinearBarVertical, "Step", 0, 1, level);
        // The wave number travels as the slider's text suffix, so the slider's value stays free
        // for the level.
        s->setTextValueSuffix (k == 14 ? juce::String() : juce::String (k % 13));
        s->setColour (juce::Slider::thumbColourId, unit.brighter (0.3f));
        // The cast picks the overload that takes alpha as 0 to 255, here 41, or about 16 percent.
        // A bare int would be ambiguous between that overload and the one taking a float from 0 to
        // 1.
        s->setColour (juce::Slider::trackColourId, unit.brighter (0.3f).withAlpha ((juce::uint8) 0x29));
        s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        page.add (std::move (s), 34, 80, k == 14 ? juce::String ("none") : juce::String (k % 13) + "@" + juce::String (level, 2));
    }

    page.heading ("NoxMod2_CLAF_ProbLFO_ProbSlider (per-wave probabilities)");
    for (double v : { 0.0, 0.3, 0.7, 1.0 })
    {
        auto s = makeSlider (*looks.probSlider, juce::Slider::LinearBarVertical, "Prob", 0, 1, v);
        s->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff202020));
        s->setColour (juce::Slider::trackColourId, unit);
        s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff505050));
        page.add (std::move (s), 24, 90, juce::String (v));
    }

    show (page, "gallery-values-sliders.png");
}

TEST_F (GalleryValues, Labels)
{
    NOX_REQUIRE_DISPLAY();
    GalleryPage page ("Label looks", 1100);
    const juce::Colour light (0xffdddddd);

    page.heading ("Text labels");
    page.add (makeLabel (*looks.sectionLabel, "Block Chainer", panelGrey, light), 140, 18, "NoxCLAF_SectionLabel");
    page.add (makeLabel (*looks.stepPosLabel, "7", blockGrey, juce::Colour (0xff808080), juce::Justification::centred), 20, 14,
              "NoxCLAF_StepPosLabel");
    page.add (makeLabel (*looks.logoLabel, "NOX-DRAV2", juce::Colour (0xff030303), light), 140, 28, "NoxCLAF_LogoLabel");
    auto& rec = page.add (makeLabel (*looks.secLabel4, "Rec Length", panelGrey, light), 110, 18, "NoxCLAF_SecLabel4 default");
    juce::ignoreUnused (rec);
    auto& rec2 = page.add (makeLabel (*looks.secLabel4, "Bars", panelGrey, light), 110, 18, "SecLabel4 Bold 0.6");
    // Setting the properties after add() is early enough, since nothing is painted until show().
    // The label before this one has neither property, so the pair shows the look with and without
    // them.
    rec2.getProperties().set ("fontsize", 0.6);
    rec2.getProperties().set ("fontface", "Bold");
    page.add (makeLabel (*looks.tpDispLabel, "ignored", panelGrey, light), 160, 16, "NoxCLAF_TpDispLabel");
    page.add (makeLabel (*looks.valDispLabel, "C#3", blockGrey, juce::Colour (0xff2d90f5)), 30, 12, "NoxCLAF_ValDispLabel");
    page.add (makeLabel (*looks.numbLabel, "3", blockGrey, light), 30, 26, "NoxCLAF_NumbLabel");
    // Starts the NoxMod2 labels on a row of their own, although the row above may still have room.
    page.newRow();
    page.add (makeLabel (*looks.modSectionLabel, "Sample & Hold", juce::Colour (0xff262626), light), 140, 20,
              "NoxMod2_CLAF_SectionLabel");
    page.add (makeLabel (*looks.paramLabel, "Rate", juce::Colour (0xff262626), light), 60, 14, "NoxMod2_CLAF_ParamLabel");
    page.add (makeLabel (*looks.descriptLabel, "Right-click a step to choose its wave", juce::Colour (0xff262626), light),
              260, 24, "NoxMod2_CLAF_DescriptLabel");
    page.add (makeLabel (*looks.unitLabel, "MOD 1", juce::Colour (0xff262626), juce::Colour (0xffe07050)), 160, 26,
              "NoxMod2_CLAF_UnitLabel");

    page.heading ("NoxCLAF_TargetParamLabel (\"index\" 0..5, then -3, 9 and none)");
    // The 100 is a marker of this loop and not an index to display: it stands for a label on which
    // the property is never set. The values -3 and 9 are set, but lie outside 0 to 5.
    for (int index : { 0, 1, 2, 3, 4, 5, -3, 9, 100 })
    {
        auto& l = page.add (makeLabel (*looks.targetParamLabel, "own text", blockGrey, juce::Colour (0xff2d90f5)), 48, 22,
                            index == 100 ? juce::String ("none") : juce::String (index));
        if (index != 100)
            l.getProperties().set ("index", index);
    }

    page.heading ("NoxMod2_CLAF_WaveformLabel (the eight names and an unknown one)");
    // The name is both the label's text and its caption, so the picture shows which text led to
    // which drawing.
    for (const char* name : { "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd", "Other" })
        page.add (makeLabel (*looks.waveformLabel, name, juce::Colour (0xff262626), juce::Colour (0xffe07050).darker (0.3f)),
                  40, 30, name);

    show (page, "gallery-values-labels.png");
}

TEST_F (GalleryValues, MenusAndModeButtons)
{
    NOX_REQUIRE_DISPLAY();
    GalleryPage page ("Combo boxes, menu items and mode buttons", 1100);

    page.heading ("Combo boxes: NoxCLAF_FlatMenu, NoxMod2_CLAF_FlatMenu, NoxCLAF_BcStepSnapMenu");
    // Builds one combo box and adds it to the page. Everything that differs between the specimens
    // is a parameter, so two calls that differ only in the enabled flag give a direct comparison.
    auto addBox = [&] (juce::LookAndFeel& laf, int w, int h, const juce::String& item, bool enabled, juce::Colour background,
                       juce::Colour outlineColour, juce::Colour textColour, const juce::String& caption) {
        auto box = std::make_unique<juce::ComboBox>();
        box->setLookAndFeel (&laf);
        // JUCE reserves item id 0 for "nothing selected", so the single item has id 1. Selecting
        // it makes its text the one shown in the closed box.
        box->addItem (item, 1);
        box->setSelectedId (1, juce::dontSendNotification);
        box->setColour (juce::ComboBox::backgroundColourId, background);
        box->setColour (juce::ComboBox::outlineColourId, outlineColour);
        box->setColour (juce::ComboBox::textColourId, textColour);
        box->setEnabled (enabled);
        page.add (std::move (box), w, h, caption);
    };
    addBox (*looks.flatMenu, 90, 20, "Ch 1", true, panelGrey, juce::Colour (0xff606060), juce::Colour (0xffdddddd), "flat");
    addBox (*looks.flatMenu, 90, 20, "Ch 1", false, panelGrey, juce::Colour (0xff606060), juce::Colour (0xffdddddd), "flat disabled");
    addBox (*looks.flatMenu, 140, 18, "Step Velocity", true, juce::Colour (0xff2c2c2c), juce::Colour (0xff606060),
            juce::Colour (0xffd0d0d0), "flat (matrix target)");
    addBox (*looks.modFlatMenu, 100, 20, "1/16", true, juce::Colour (0xff262626), juce::Colour (0xff505050),
            juce::Colour (0xffd0d0d0), "modulator");
    addBox (*looks.modFlatMenu, 100, 20, "1/16", false, juce::Colour (0xff262626), juce::Colour (0xff505050),
            juce::Colour (0xffd0d0d0), "modulator disabled");
    addBox (*looks.stepSnapMenu, 16, 16, "-", true, juce::Colour (0xff506fd2), juce::Colour (0xff9a4eae), juce::Colours::white,
            "snap \"-\"");
    addBox (*looks.stepSnapMenu, 16, 16, "5", true, juce::Colour (0xff506fd2), juce::Colour (0xff9a4eae), juce::Colours::white,
            "snap 5");

    page.heading ("Menu item painters: base (FlatMenu's), NoxMod2_CLAF_FlatMenu, NoxCLAF_BcStepSnapMenu");
    // Apart from the separator, each later entry differs from the first by one feature. The
    // positions after the two strings are separator, active, highlighted, ticked and sub-menu, so
    // "Highlighted" has to repeat active as true to reach its own flag.
    const std::vector<MenuItemsView::Item> items {
        { "Normal item", {} },
        { "Highlighted", {}, false, true, true },
        { "Ticked", {}, false, true, false, true },
        { "Inactive", {}, false, false },
        { {}, {}, true },
        { "Sub-menu", {}, false, true, false, false, true },
        { "With shortcut", "Ctrl+K" },
    };
    // The two looks are different classes, so both pointers are cast to the common base to give
    // the list a single element type. Each view gets its own copy of the items.
    for (auto* look : { (juce::LookAndFeel*) &looks.flatMenu.get(), (juce::LookAndFeel*) &looks.modFlatMenu.get() })
    {
        auto view = std::make_unique<MenuItemsView> (*look, items, 22);
        // The height is read into a variable before the view is moved away. Inside the call to
        // add() the order of evaluation is not fixed, and the pointer could already be empty.
        const int h = view->totalHeight();
        page.add (std::move (view), 170, h, look == &looks.flatMenu.get() ? "NoxCLAF_FlatMenu (base items)" : "NoxMod2_CLAF_FlatMenu");
    }
    const std::vector<MenuItemsView::Item> snapItems {
        { "-", {} }, { "1", {}, false, true, true }, { "2", {}, false, true, false, true }, { "3", {}, false, false },
        { {}, {}, true }, { "4", {}, false, true, false, false, true },
    };
    auto snapView = std::make_unique<MenuItemsView> (*looks.stepSnapMenu, snapItems, 20);
    // Five items of 20 px and a separator of 10 give 110 px.
    const int snapHeight = snapView->totalHeight();
    page.add (std::move (snapView), 60, snapHeight, "NoxCLAF_BcStepSnapMenu");

    page.heading ("NoxMod2_CLAF_LfoButton (off, on, over, down, disabled)");
    const juce::Colour unit (0xffe07050), setColour0 (0xff161616);
    int n = 0;
    for (const char* name : { "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd" })
    {
        // Cycles through the states so that the page does not need all five for every name. Each
        // name is drawn off and on plus one more: state 0 is swapped for over, so "Sin" shows
        // over, "Up" shows down and "UpC1" shows disabled. For "Tri" and "RectUp" the third button
        // is on once more.
        const int state = n++ % 5;
        for (int st : { 0, 1, state == 0 ? 2 : state })
        {
            auto b = std::make_unique<juce::TextButton> (name);
            b->setLookAndFeel (&looks.lfoButton.get());
            b->setClickingTogglesState (true);
            b->setColour (juce::TextButton::buttonOnColourId, unit.brighter (0.15f));
            b->setColour (juce::TextButton::buttonColourId, setColour0.brighter (0.07f));
            b->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
            b->setColour (juce::TextButton::textColourOffId, unit.withAlpha ((juce::uint8) 0xb2));
            // The toggle state is set without notification, as only its drawing matters here.
            b->setToggleState (st == 1, juce::dontSendNotification);
            // The pressed look is set directly, since render() moves the mouse but holds no button
            // down. The over state goes the other way and comes from the real pointer through the
            // hover flag.
            if (st == 3)
                b->setState (juce::Button::buttonDown);
            b->setEnabled (st != 4);
            const char* stateNames[] = { "off", "on", "over", "down", "disabled" };
            page.add (std::move (b), 36, 28, juce::String (name) + " " + stateNames[st], st == 2);
        }
    }

    page.heading ("NoxMod2_CLAF_StepRateModeButton (off, on, over off, over on, 2 px wide)");
    for (int st = 0; st < 5; ++st)
    {
        auto b = std::make_unique<juce::TextButton>();
        b->setLookAndFeel (&looks.stepRateModeButton.get());
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff606060));
        b->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff282828));
        b->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff858585));
        // States 1 and 3 are the toggled ones, and 2 and 3 are hovered, so all four combinations
        // appear. State 4 is a plain button that is off and only 2 px wide.
        b->setToggleState (st == 1 || st == 3, juce::dontSendNotification);
        const char* names[] = { "off", "on", "over off", "over on", "2 px" };
        page.add (std::move (b), st == 4 ? 2 : 56, 20, names[st], st == 2 || st == 3);
    }

    show (page, "gallery-values-menus-buttons.png");
}

//==============================================================================
TEST_F (GalleryValues, HoverStatesOnARealWindow)
{
    NOX_REQUIRE_DISPLAY();
    // The page serves here as a layout and a window only. No hover flags are given, as this test
    // moves the mouse itself and checks single pixels instead of writing a screenshot.
    GalleryPage page ("hover", 600);
    const juce::Colour outline (0xff707070), back (0xff202020);

    auto& box = page.add (makeSlider (*looks.numbBox, juce::Slider::RotaryHorizontalVerticalDrag, "Clock", 1, 16, 4), 60, 24, "a");
    // Background and track share one colour, so a pixel that differs from it belongs to the frame
    // or the text.
    colourBox (box, back, back, juce::Colour (0xffcccccc), outline);
    auto& offBox = page.add (makeSlider (*looks.numbBox, juce::Slider::RotaryHorizontalVerticalDrag, "Clock", 1, 16, 4), 60, 24, "b");
    colourBox (offBox, back, back, juce::Colour (0xffcccccc), outline);
    offBox.setEnabled (false);
    auto& knob = page.add (makeSlider (*looks.modKnob, juce::Slider::RotaryHorizontalVerticalDrag, "Mod Depth", -1, 1, 0), 50, 50, "c");
    auto& offKnob = page.add (makeSlider (*looks.modKnob, juce::Slider::RotaryHorizontalVerticalDrag, "Mod Depth", -1, 1, 0), 50, 50, "d");
    // Both knobs get the same two colours, so the enabled flag is the one difference between them
    // in the checks below.
    for (auto* k : { &knob, &offKnob })
    {
        k->setColour (juce::Slider::backgroundColourId, back);
        k->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xffdddddd));
    }
    offKnob.setEnabled (false);
    auto& mode = page.add (std::make_unique<juce::TextButton>(), 60, 20, "e");
    mode.setLookAndFeel (&looks.stepRateModeButton.get());
    mode.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    mode.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff606060));

    page.finish();
    page.setTopLeftPosition (0, 0);
    page.addToDesktop (0);
    page.setVisible (true);
    auto* peer = page.getPeer();
    // A test body returns nothing, so ASSERT works here and ends the test before the null peer
    // could be used.
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return page.isShowing(); }, 10000));

    // Returns the widget's picture with the pointer on it. The snapshot covers the widget alone,
    // so the pixel positions checked below count from its own top-left corner and do not depend on
    // the page layout.
    auto snapshotWithMouseOver = [&] (juce::Component& c) {
        GalleryPage::moveMouse (*peer, c.getBounds().getCentre().toFloat());
        EXPECT_TRUE (pumpUntil ([&] { return c.isMouseOver (true); }, 10000));
        return c.createComponentSnapshot (c.getLocalBounds());
    };
    // Waiting for the hover to end matters, because the pointer may come from the same widget a
    // moment earlier and a picture taken too soon would still show it as hovered.
    auto snapshotWithMouseAway = [&] (juce::Component& c) {
        GalleryPage::moveMouseAway (*peer);
        EXPECT_TRUE (pumpUntil ([&] { return ! c.isMouseOver (true); }, 10000));
        return c.createComponentSnapshot (c.getLocalBounds());
    };

    // The number box's frame thickens to 3 pixels and brightens under the
    // mouse, but not while it is disabled.
    auto image = snapshotWithMouseAway (box);
    // With the pointer away, the third pixel row at mid-width already shows the background, so the
    // resting frame is thinner than 3 pixels.
    EXPECT_EQ (image.getPixelAt (30, 2), back);
    image = snapshotWithMouseOver (box);
    // Row 1 lies inside the thick frame. Brightening by 1.0 halves the distance to white, which
    // takes each channel from 112 to about 183.
    EXPECT_EQ (image.getPixelAt (30, 1), outline.brighter (1.0f));
    image = snapshotWithMouseOver (offBox);
    // The pointer really is over the disabled box, since the helper waits for that, yet row 1
    // keeps the background colour.
    EXPECT_EQ (image.getPixelAt (30, 1), back);

    // The depth knob shows its corner brackets only when enabled.
    image = snapshotWithMouseOver (knob);
    // The pixel is on the left edge, five rows down, where a bracket passes. Darkening by 0.1
    // divides each channel by 1.1, so 221 becomes about 200.
    EXPECT_EQ (image.getPixelAt (0, 5), juce::Colour (0xffdddddd).darker (0.1f));
    image = snapshotWithMouseOver (offKnob);
    EXPECT_EQ (image.getPixelAt (0, 5), back);
    image = snapshotWithMouseAway (knob);
    // The enabled knob is checked once more without the mouse, which shows that the bracket
    // depends on the hover and not just on the enabled state.
    EXPECT_EQ (image.getPixelAt (0, 5), back);

    // The mode button outlines its other segment in the on colour under the
    // mouse, in the off colour otherwise.
    image = snapshotWithMouseAway (mode);
    // The button is 60 px wide and was never toggled on, so x = 45 falls in its right half, and y
    // = 0 is the top edge where the outline runs.
    EXPECT_EQ (image.getPixelAt (45, 0), juce::Colour (0xff606060));
    image = snapshotWithMouseOver (mode);
    EXPECT_EQ (image.getPixelAt (45, 0), juce::Colour (0xffdddddd));

    // Parks the pointer while the peer still exists, because removing the page from the desktop
    // destroys the peer.
    GalleryPage::moveMouseAway (*peer);
    page.removeFromDesktop();
}
