// A gallery of the widget kit: every button look in every state, both tab
// styles, the scroll bar, the button icons and the waveform icon set, written
// as PNG screenshots for review.
#include "gui/toolkit/NoxCLAF_FlatButtons.h"
#include "gui/toolkit/NoxCLAF_StepButtons.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxCLAF_TabbedComp.h"
#include "gui/toolkit/NoxMod2_CLAF_SLfoButton.h"
#include "gui/toolkit/WaveformIconSet.h"
#include "support/LookTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace nox::test;
using juce::Colour;

namespace
{
// Every board is filled with this colour, and the pixel checks take it as the reference for
// "nothing drawn here", so the fill and the checks must keep using the same value.
const Colour galleryBackground (0xff101010);
const Colour captionColour (0xff9a9a9a);

// Background and text colours for the off and on states. The gallery maps them to different colour
// IDs for text buttons and toggle buttons.
struct Colours
{
    Colour off, on, textOff, textOn;
};

// One look shown with several texts, each in every state.
struct Section
{
    juce::String title;
    // Not owned. The look must outlive the gallery, whose destructor still touches the buttons
    // that use it.
    juce::LookAndFeel* laf;
    juce::StringArray texts;
    Colours colours;
    int w, h;
    // True builds juce::ToggleButton instead of juce::TextButton, for looks that draw a tick box.
    // Sections that leave it out of their initialiser get text buttons.
    bool toggle = false;
};

// A grid with one row for each text and one column for each entry of allButtonStates. The
// constructor creates and places the buttons, paint() writes the titles and captions around them,
// and applyStates() must run before a snapshot for the columns to show their states.
class ButtonGallery : public juce::Component
{
public:
    // Shared by the constructor and paint(), which each work out the same positions. Changing a
    // distance in just one of them would move the captions away from their buttons.
    static constexpr int titleWidth = 200, pad = 8, headerHeight = 20;

    // The vector is moved into the member first, so the body must read sections and not the
    // emptied parameter.
    explicit ButtonGallery (std::vector<Section> s) : sections (std::move (s))
    {
        // With a single section of one text, 80 x 24 pixels, the title sits at y = 20, the buttons
        // at y = 36, and the next section would start at 36 + 24 + 8 = 68.
        int width = 0, y = headerHeight;
        for (const auto& sec : sections)
        {
            y += 16; // the section's title and the state names
            for (const auto& text : sec.texts)
            {
                int x = titleWidth;
                for (auto state : allButtonStates)
                {
                    juce::Button* b;
                    if (sec.toggle)
                    {
                        auto* t = new juce::ToggleButton (text);
                        // Colour IDs are plain keys on a component, so a toggle button can carry a
                        // text button's background ID for its look to find.
                        t->setColour (juce::TextButton::buttonColourId, sec.colours.off);
                        t->setColour (juce::ToggleButton::tickDisabledColourId, sec.colours.textOff);
                        // The "on" colour goes to the tick and the "off" text colour to the
                        // disabled tick, so a toggle section's four colours do not mean quite the
                        // same as a text section's.
                        t->setColour (juce::ToggleButton::tickColourId, sec.colours.on);
                        t->setColour (juce::ToggleButton::textColourId, sec.colours.textOn);
                        b = t;
                    }
                    else
                    {
                        b = new juce::TextButton (text);
                        b->setColour (juce::TextButton::buttonColourId, sec.colours.off);
                        b->setColour (juce::TextButton::buttonOnColourId, sec.colours.on);
                        b->setColour (juce::TextButton::textColourOffId, sec.colours.textOff);
                        b->setColour (juce::TextButton::textColourOnId, sec.colours.textOn);
                    }
                    b->setLookAndFeel (sec.laf);
                    b->setBounds (x, y, sec.w, sec.h);
                    addAndMakeVisible (b);
                    // addAndMakeVisible() does not take ownership; the OwnedArray does, and
                    // deletes the button later.
                    buttons.add (b);
                    // Pushed together with the button, so that buttons[i] and states[i] belong to
                    // each other. applyStates() and cells() rely on equal indices.
                    states.push_back (state);
                    x += sec.w + pad;
                }
                // Sections may have different button widths, so the widest row decides the size of
                // the component.
                width = juce::jmax (width, x);
                rows.push_back ({ text, y, sec.h });
                y += sec.h + pad;
            }
        }
        setSize (width + pad, y + pad);
    }

    // The looks are shared objects owned elsewhere, so each button lets go of its look before it
    // is deleted. The OwnedArray then deletes the buttons while the base component still exists,
    // and each can remove itself from its parent.
    ~ButtonGallery() override
    {
        for (auto* b : buttons)
            b->setLookAndFeel (nullptr);
    }

    // Where each button is, with its state's name, for checking the picture.
    std::vector<std::pair<juce::Rectangle<int>, juce::String>> cells() const
    {
        // The bounds are relative to the gallery. They can be used directly as image coordinates
        // because snapshot() renders the whole component at scale 1.
        std::vector<std::pair<juce::Rectangle<int>, juce::String>> result;
        for (int i = 0; i < buttons.size(); ++i)
            result.push_back ({ buttons[i]->getBounds(), buttons[i]->getButtonText() + " " + nameOf (states[(size_t) i]) });
        return result;
    }

    // Kept apart from the constructor so that the states are set right before the picture is
    // taken. Each state is looked up by the button's index.
    void applyStates()
    {
        for (int i = 0; i < buttons.size(); ++i)
            setButtonState (*buttons[i], states[(size_t) i]);
    }

    // Repeats the constructor's walk over sections and texts, with the same start, the same 16
    // pixels for a title line and the same padding, so each caption lands beside its buttons.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (galleryBackground);
        g.setColour (captionColour);
        g.setFont (12.0f);
        int y = headerHeight;
        for (const auto& sec : sections)
        {
            g.setColour (juce::Colour (0xffd0d0d0));
            g.drawText (sec.title, pad, y, getWidth(), 14, juce::Justification::centredLeft);
            // The state of each column, over the section's cells.
            g.setColour (captionColour);
            int x = titleWidth;
            // Goes through the states in the same order as the constructor, which is what makes a
            // column's caption match its buttons.
            for (auto state : allButtonStates)
            {
                g.drawText (nameOf (state), x, y, sec.w, 14, juce::Justification::centredLeft);
                x += sec.w + pad;
            }
            y += 16;
            g.setColour (captionColour);
            for (const auto& text : sec.texts)
            {
                // The text starts at 16 and is 200 - 24 = 176 wide, so it ends at 192, 8 pixels
                // before the first button at 200.
                g.drawText ("\"" + text + "\"", pad * 2, y, titleWidth - 3 * pad, sec.h, juce::Justification::centredLeft);
                y += sec.h + pad;
            }
        }
    }

private:
    struct Row
    {
        juce::String text;
        int y, h;
    };
    // Kept after construction because paint() needs the titles, texts and sizes again.
    std::vector<Section> sections;
    juce::OwnedArray<juce::Button> buttons;
    std::vector<ButtonState> states;
    std::vector<Row> rows;
};

// Sets the states first, then renders the gallery at scale 1, so one component pixel is one image
// pixel and the bounds from cells() fit the image.
juce::Image snapshot (ButtonGallery& gallery)
{
    gallery.applyStates();
    return gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f);
}

// Builds the gallery, takes the picture, checks each cell and saves the file. The gallery is gone
// when this returns, so the caller's looks only have to live through the call.
void writeGallery (std::vector<Section> sections, const char* file)
{
    ButtonGallery gallery (std::move (sections));
    const auto image = snapshot (gallery);
    // Shows that the state columns were laid out beside the 200-pixel titles. With buttons 40 wide
    // a column takes 48, so four columns would give 200 + 192 + 8 = 400 and fail; five give 448.
    EXPECT_GT (image.getWidth(), 400);
    // Every look draws something of every button in every state.
    for (const auto& [bounds, name] : gallery.cells())
        EXPECT_GT (pixelsDrawnIn (image, bounds, galleryBackground), 0) << file << ": " << name;
    // A failed save is reported with the file name but does not stop the test, so a later gallery
    // in the same test is still written.
    EXPECT_TRUE (savePng (image, file)) << file;
}
} // namespace

TEST (Gallery, FlatPresetMenuAndTickButtons)
{
    // Each pointer keeps the shared instance of its look alive until the end of the test, which is
    // longer than the gallery that uses it.
    juce::SharedResourcePointer<NoxCLAF_PresetButton> preset;
    juce::SharedResourcePointer<NoxCLAF_FlatButton> flat;
    juce::SharedResourcePointer<NoxCLAF_TickButton> tick;
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatButton> modFlat;
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatPushButton> modPush;
    juce::SharedResourcePointer<NoxMod2_CLAF_PresetButton> modPreset;
    juce::SharedResourcePointer<NoxMod2_CLAF_MenuButton> modMenu;

    // The order in these sets is off, on, text off, text on.
    const Colours presetBar { Colour (0xff030303), Colour (0xffcccccc), Colour (0xffa9a9a9), Colour (0xff202020) };
    const Colours callOut { Colour (0xff1d4443), Colour (0xff426362), Colour (0xffefe1cd), Colour (0xfff1e6d5) };
    const Colours chainer { Colour (0xff303030), Colour (0xff506fd2), Colour (0xff858585), Colour (0xffdddddd) };
    const Colours modulator { Colour (0xff3c3c46), Colour (0xff5a82c8), Colour (0xff9a9a9a), Colour (0xffffffff) };
    const Colours modPushColours { Colour (0xff202020), Colour (0xffd0d0d0), Colour (0xffa0a0a0), Colour (0xff101010) };

    // The numbers after the colours are the button width and height. The tick section also passes
    // true, so it alone is built from toggle buttons.
    writeGallery ({ { "NoxCLAF_PresetButton", preset, { "<", ">", "Undo", "Redo", "Menu", "Preset", "Save as" }, presetBar, 80, 24 },
                    { "NoxCLAF_FlatButton", flat, { "Overwrite", "Save as new" }, callOut, 80, 28 },
                    { "NoxCLAF_TickButton", tick, { "Midi Snap Change", "On" }, chainer, 130, 20, true },
                    { "NoxMod2_CLAF_FlatButton", modFlat, { "Retrig", "Sync", "Phi", "Exp", "Sat" }, modulator, 80, 24 },
                    { "NoxMod2_CLAF_FlatPushButton", modPush, { "<", ">", "Preset", "Init" }, modPushColours, 80, 22 },
                    { "NoxMod2_CLAF_PresetButton", modPreset, { "<", ">", "Env 1" }, modPushColours, 80, 22 },
                    { "NoxMod2_CLAF_MenuButton", modMenu, { "Menu" }, modPushColours, 80, 24 } },
                  "gallery-buttons-flat.png");
}

TEST (Gallery, StepButtons)
{
    juce::SharedResourcePointer<NoxCLAF_StepOnOffButton> onOff;
    juce::SharedResourcePointer<NoxCLAF_StepTieButton> tie;
    juce::SharedResourcePointer<NoxCLAF_StepLockButton> lock;
    juce::SharedResourcePointer<NoxMod2_CLAF_StepOnOffButton> modOnOff;
    juce::SharedResourcePointer<NoxMod2_CLAF_StepLockButton> modLock;
    // The step on/off row's accent and its derived colours.
    const Colours block { Colour (0xff1d1d1d), Colour (0xff5389be), Colour (0xff36597c), Colour (0xff8ec4f9) };
    // The last two entries are default colours, which are fully transparent, so text drawn with
    // them would not show.
    const Colours stepLfo { Colour (0xff202020), Colour (0xffe08030), Colour(), Colour() };
    // All cells are 40 x 40, which makes this the narrowest column spacing among sections that set
    // a gallery's width alone.
    writeGallery ({ { "NoxCLAF_StepOnOffButton", onOff, { "1 (no text drawn)" }, block, 40, 40 },
                    { "NoxCLAF_StepTieButton", tie, { "T" }, block, 40, 40 },
                    { "NoxCLAF_StepLockButton", lock, { "" }, block, 40, 40 },
                    { "NoxMod2_CLAF_StepOnOffButton", modOnOff, { "" }, stepLfo, 40, 40 },
                    { "NoxMod2_CLAF_StepLockButton", modLock, { "" }, stepLfo, 40, 40 } },
                  "gallery-buttons-step.png");
}

TEST (Gallery, SymbolButtons)
{
    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> dir;
    juce::SharedResourcePointer<NoxCLAF_SeqDirButton2> dir2;
    juce::SharedResourcePointer<NoxCLAF_MidiMapButton> map;
    juce::SharedResourcePointer<NoxCLAF_RcButton> rc;
    juce::SharedResourcePointer<NoxCLAF_PageButton> page;
    juce::SharedResourcePointer<NoxCLAF_PowerButton> power;
    juce::SharedResourcePointer<NoxMod2_CLAF_PowerButton> modPower;
    juce::SharedResourcePointer<NoxCLAF_LockButton> lock;
    juce::SharedResourcePointer<NoxCLAF_RecButton> rec;
    juce::SharedResourcePointer<NoxCLAF_CustomScaleButton> scale;

    const Colours strip { Colour (0xff303030), Colour (0xffdddddd), Colour (0xff858585), Colour (0xff282828) };
    const Colours rcColours { Colour (0xff1d1d1d), Colour (0xffdddddd), Colour (0xff2d90f5), Colour (0xff282828) };
    const Colours pageColours { Colour (0xff1d1d1d), Colour (0xffdddddd), Colour (0xffdddddd), Colour (0xff282828) };
    const Colours powerColours { Colour (0xff303030), Colour (0xffdddddd), Colour (0xff606060), Colour (0xfffff352) };
    // Both text colours are the same, so any difference between the off and on columns has to come
    // from the background colours or from the look itself.
    const Colours recColours { Colour (0xff303030), Colour (0xffdddddd), Colour (0xffe95464), Colour (0xffe95464) };
    writeGallery ({ { "NoxCLAF_SeqDirButton", dir, { "<", ">", "Fwd", "R1", "Midi Thru", "Mouse Wheel > Slider Control" }, strip, 110, 22 },
                    { "NoxCLAF_SeqDirButton2", dir2, { "<", ">", "><1", "R2", "Rev" }, strip, 80, 22 },
                    { "NoxCLAF_MidiMapButton", map, { "Map" }, strip, 80, 22 },
                    { "NoxCLAF_RcButton", rc, { "R", "C" }, rcColours, 80, 22 },
                    { "NoxCLAF_PageButton", page, { "0", "1" }, pageColours, 80, 22 },
                    { "NoxCLAF_PowerButton", power, { "" }, powerColours, 80, 26 },
                    { "NoxMod2_CLAF_PowerButton", modPower, { "" }, powerColours, 80, 26 },
                    { "NoxCLAF_LockButton", lock, { "" }, powerColours, 80, 26 },
                    { "NoxCLAF_RecButton", rec, { "" }, recColours, 80, 27 },
                    { "NoxCLAF_CustomScaleButton", scale, { "C" }, strip, 80, 30 } },
                  "gallery-buttons-symbol.png");

    // A second gallery with its own file, so the wave names do not lengthen the first picture.
    juce::SharedResourcePointer<NoxMod2_CLAF_SLfoButton> slfo;
    const Colours slfoColours { Colour (0xff3a3a3a), Colour (0xff50c9c6), Colour (0xff8a8a8a), Colour (0xff101010) };
    juce::StringArray names;
    // The texts come from the look's own list, so a name added there gets a row here without a
    // change to this test.
    for (const auto* n : NoxMod2_CLAF_SLfoButton::waveNames)
        names.add (n);
    // The same look appears twice, at 80 x 30 and at 30 x 30, to show how it draws in a wide and
    // in a square button. The 80-pixel section decides the width of the picture.
    writeGallery ({ { "NoxMod2_CLAF_SLfoButton", slfo, names, slfoColours, 80, 30 },
                    { "NoxMod2_CLAF_SLfoButton, square", slfo, { "Bias", "Sin" }, slfoColours, 30, 30 } },
                  "gallery-buttons-slfo.png");
}

TEST (Gallery, TabStylesAndScrollBars)
{
    juce::SharedResourcePointer<NoxCLAF_TabbedComp> nox;
    juce::SharedResourcePointer<NoxMod2_CLAF_TabbedComp> mod;
    juce::SharedResourcePointer<NoxCLAF_ViewPort> viewPort;
    // The colours the pages set on the shared instances.
    nox->setColour (juce::TabbedButtonBar::frontTextColourId, Colour (0xffdddddd));
    nox->setColour (juce::TabbedButtonBar::tabTextColourId, Colour (0xff5c5c5c));
    nox->setColour (juce::TabbedButtonBar::tabOutlineColourId, Colour (0xff202020));
    // These colours are set on the look and not on a bar, so they apply to both bars that use this
    // look below.
    mod->setColour (juce::TabbedButtonBar::frontTextColourId, Colour (0xffdddddd));
    mod->setColour (juce::TabbedButtonBar::tabTextColourId, Colour (0xff5c5c5c));

    // A plain parent that fills itself with the reference colour, so anything that differs from it
    // was drawn by a bar.
    struct Board : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (galleryBackground); }
    } board;
    board.setSize (520, 330);
    // Declared after the board, so the bars are destroyed first and can still remove themselves
    // from a living parent.
    juce::OwnedArray<juce::TabbedButtonBar> bars;
    // Adds one bar at height y. The array owns it, and the board only shows it.
    auto addBar = [&] (juce::LookAndFeel& laf, juce::StringArray names, Colour colour, int y, int depth, bool enabled) {
        auto* bar = bars.add (new juce::TabbedButtonBar (juce::TabbedButtonBar::TabsAtTop));
        bar->setLookAndFeel (&laf);
        for (const auto& n : names)
            bar->addTab (n, colour, -1);
        // The second tab is made current without sending a change message, so tab 0 stays in the
        // background and the checks below can compare the two. A bar therefore needs at least two
        // names.
        bar->setCurrentTabIndex (1, false);
        bar->setBounds (10, y, 500, depth);
        bar->setEnabled (enabled);
        board.addAndMakeVisible (bar);
    };
    // The bars must not overlap and must end above y = 195, where the scroll bar area begins. The
    // last one covers 165 to 187.
    addBar (*nox, { "SEQ", "MOD" }, Colour (0xff1d1d1d), 10, 28, true);
    addBar (*nox, { "Modulator", "Matrix", "Settings" }, Colour (0xff303030), 50, 24, true);
    addBar (*nox, { "SEQ", "MOD (disabled bar)" }, Colour (0xff1d1d1d), 90, 28, false);
    addBar (*mod, { "LFO", "ENV", "S&H", "PLFO", "SLFO" }, Colour (0xff303030), 130, 22, true);
    addBar (*mod, { "LFO", "ENV (disabled bar)" }, Colour (0xff303030), 165, 22, false);

    // The bars are rendered first and the scroll bars are then painted straight onto the same
    // image.
    auto image = board.createComponentSnapshot (board.getLocalBounds(), true, 1.0f);
    {
        // The block limits the life of this Graphics to the painting, before the image is checked
        // and saved.
        juce::Graphics g (image);
        g.setColour (galleryBackground);
        // Clears the rest of the board, from 195 down to its lower edge at 195 + 135 = 330.
        g.fillRect (0, 195, 520, 135);
        // These two are never added to the board. They serve as the arguments that drawScrollbar()
        // needs, and they carry the colours.
        juce::ScrollBar vertical (true), horizontal (false);
        for (auto* sb : { &vertical, &horizontal })
        {
            sb->setColour (juce::ScrollBar::backgroundColourId, Colour (0xff1d1d1d));
            sb->setColour (juce::ScrollBar::thumbColourId, Colour (0xff909090));
        }
        int x = 10;
        // Three cases side by side: a 40-pixel thumb, the same with the mouse over it, and a thumb
        // of size 0. They stand at x = 10, 40 and 70, clear of the horizontal bars that start at
        // 110.
        for (const auto& [thumb, over] : { std::pair<int, bool> { 40, false }, { 40, true }, { 0, false } })
        {
            juce::Graphics::ScopedSaveState save (g);
            // The clip is given in board coordinates, so it has to come before the origin moves.
            // After that the look draws at 0, 0, and the saved state undoes both for the next bar.
            g.reduceClipRegion (x, 205, 14, 115);
            g.setOrigin (x, 205);
            // The thumb starts at 30 and is 40 long, so it covers 30 to 70 of the 115-pixel track.
            viewPort->drawScrollbar (g, vertical, 0, 0, 14, 115, true, 30, thumb, over, false);
            x += 30;
        }
        int y = 205;
        for (const auto& [thumb, over] : { std::pair<int, bool> { 120, false }, { 120, true }, { 0, false } })
        {
            juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (110, y, 400, 14);
            g.setOrigin (110, y);
            // Here the thumb covers 60 to 180 of the 400-pixel track. The three bars lie at y =
            // 205, 235 and 265.
            viewPort->drawScrollbar (g, horizontal, 0, 0, 400, 14, false, 60, thumb, over, false);
            y += 30;
        }
    }
    for (auto* bar : bars)
    {
        // Each tab of every bar is drawn, and the current tab unlike the others.
        const auto front = bar->getTabButton (1)->getBounds() + bar->getPosition();
        // A tab button's bounds are relative to its bar, so the bar's position is added to get
        // image coordinates.
        const auto other = bar->getTabButton (0)->getBounds() + bar->getPosition();
        EXPECT_GT (pixelsDrawnIn (image, front, galleryBackground), 0) << bar->getTabNames().joinIntoString (",");
        EXPECT_GT (pixelsDrawnIn (image, other, galleryBackground), 0) << bar->getTabNames().joinIntoString (",");
        // Compares the pixel in the middle of each tab. The disabled bars go through the same
        // check, so their current tab has to stand out too.
        EXPECT_NE (image.getClippedImage (front).getPixelAt (front.getWidth() / 2, front.getHeight() / 2),
                   image.getClippedImage (other).getPixelAt (other.getWidth() / 2, other.getHeight() / 2))
            << bar->getTabNames().joinIntoString (",");
        // Detached only after the checks, before the bars and the shared looks are destroyed.
        bar->setLookAndFeel (nullptr);
    }
    // The scroll bars' tracks.
    EXPECT_GT (pixelsDrawnIn (image, { 10, 205, 14, 115 }, galleryBackground), 0);
    EXPECT_GT (pixelsDrawnIn (image, { 110, 205, 400, 14 }, galleryBackground), 0);
    EXPECT_TRUE (savePng (image, "gallery-tabs.png"));
}

TEST (Gallery, IconsAndWaveforms)
{
    // A row takes a 72-pixel cell and a 16-pixel caption strip. The height allows eight rows: two
    // of button icons, one of LFO icons, two of step-LFO icons and three of step shapes. That
    // makes the image 812 x 724.
    const int cell = 72, cols = 11;
    juce::Image image (juce::Image::ARGB, cols * cell + 20, 20 + 8 * (cell + 16), true);
    juce::Graphics g (image);
    g.fillAll (galleryBackground);
    g.setFont (10.0f);

    // Long names are squeezed to as little as half their width, on one line, so they stay within
    // the cell.
    auto caption = [&] (const juce::String& text, int x, int y) {
        g.setColour (captionColour);
        g.drawFittedText (text, x, y, cell, 14, juce::Justification::centred, 1, 0.5f);
    };

    // The 22 button icons, filled and fitted into their cells.
    int y = 10;
    for (int i = 0; i < NoxIcons::numIcons; ++i)
    {
        const auto icon = (NoxIcons::Icon) i;
        // Fills a row of eleven before starting the next: icon 12 goes to column 1 of row 1, at x
        // = 82 and top = 98.
        const int x = 10 + (i % cols) * cell, top = y + (i / cols) * (cell + 16);
        g.setColour (Colour (0xff2a2a2a));
        g.fillRect (x + 4, top + 4, cell - 8, cell - 8);
        g.setColour (Colour (0xffdddddd));
        // The icon gets a 56-pixel square inside the 64-pixel tile, which leaves a 4-pixel rim of
        // tile around it.
        NoxButtonRules::fillFittedIcon (g, icon, juce::Rectangle<float> ((float) x + 8, (float) top + 8, cell - 16.0f, cell - 16.0f));
        caption (NoxIcons::nameOf (icon), x, top + cell);
        // The reference colour is the tile's, not the gallery background, because the tile has
        // already covered that area.
        EXPECT_GT (pixelsDrawnIn (image, { x + 8, top + 8, cell - 16, cell - 16 }, Colour (0xff2a2a2a)), 0) << NoxIcons::nameOf (icon);
    }
    // Moves on by two rows, enough for 22 icons in eleven columns. More icons would run into the
    // LFO row.
    y += 2 * (cell + 16);

    // The LFO icons and the step-LFO icons, stroked as their buttons do.
    WaveformIconSet set;
    auto strokeIcon = [&] (const juce::Path& icon, int x, int top) {
        g.setColour (Colour (0xff2a2a2a));
        g.fillRect (x + 4, top + 4, cell - 8, cell - 8);
        // applyTransform() changes a path in place, so a copy is scaled and the set's own icon
        // stays as it is.
        auto p = icon;
        // Scaling by 0.5 turns the 100-unit box into 50 pixels, and the offset of 11 centres it in
        // the cell: 11 + 50 + 11 = 72. The stroke is applied after the scaling, so its 2.5-pixel
        // width is not halved.
        p.applyTransform (juce::AffineTransform::scale (0.5f).translated ((float) x + 11.0f, (float) top + 11.0f));
        g.setColour (Colour (0xff50c9c6));
        g.strokePath (p, juce::PathStrokeType (2.5f));
        // The 100 x 100 box the icons are drawn in.
        g.setColour (Colour (0x40ffffff));
        g.drawRect ((float) x + 11.0f, (float) top + 11.0f, 50.0f, 50.0f, 1.0f);
        // Inside the box's frame, only the icon's stroke can change a pixel.
        EXPECT_GT (pixelsDrawnIn (image, { x + 13, top + 13, 46, 46 }, Colour (0xff2a2a2a)), 0) << "icon at " << x << ", " << top;
    };
    // This row does not wrap, so the image has room for at most eleven LFO icons.
    for (int i = 0; i < WaveformIconSet::numLfoIcons; ++i)
    {
        strokeIcon (set.getLfoIcon (i), 10 + i * cell, y);
        caption (juce::String ("LFO ") + WaveformIconSet::lfoIconNames[(size_t) i], 10 + i * cell, y + cell);
    }
    y += cell + 16;
    for (int i = 0; i < WaveformIconSet::numStepLfoIcons; ++i)
    {
        // Wraps like the button icons above, and again two rows are reserved.
        const int x = 10 + (i % cols) * cell, top = y + (i / cols) * (cell + 16);
        strokeIcon (set.getStepLfoIcon (i), x, top);
        caption (juce::String ("Step ") + WaveformIconSet::stepLfoIconNames[(size_t) i], x, top + cell);
    }
    y += 2 * (cell + 16);

    // The step shapes at three levels, filled and clipped to their step.
    const float levels[] = { 0.0f, 0.5f, 1.0f };
    for (int row = 0; row < 3; ++row)
    {
        for (int i = 0; i < WaveformIconSet::numStepLfoIcons; ++i)
        {
            const int w = 40, h = cell - 8;
            // A step is 40 wide with a gap of 12, so the shapes sit 52 pixels apart, closer than
            // the icon cells.
            const int x = 10 + i * (w + 12), top = y + row * (cell + 16);
            // Restores the clip and the origin after each shape. Without it the offsets would add
            // up and later shapes would fall outside the clip.
            juce::Graphics::ScopedSaveState save (g);
            g.setColour (Colour (0xff2a2a2a));
            g.fillRect (x, top, w, h);
            g.reduceClipRegion (x, top, w, h);
            g.setOrigin (x, top);
            juce::Path p;
            // The rectangle starts at 0, 0 because the origin has been moved to the step's corner.
            // The level comes from the row, and the path starts out empty for each shape.
            set.buildStepShape (i, p, levels[row], { 0.0f, 0.0f, (float) w, (float) h });
            g.setColour (Colour (0xfffb822c));
            g.fillPath (p);
            // At level 0 some shapes are empty by design; above it every shape fills something.
            if (row > 0)
            {
                // The image itself knows nothing of the moved origin, so the check uses x and top.
                EXPECT_GT (pixelsDrawnIn (image, { x, top, w, h }, Colour (0xff2a2a2a)), 0) << "step shape " << i << " at " << levels[row];
            }
        }
        // Placed after thirteen 52-pixel columns, at x = 686, and centred in the row's cell: 72 /
        // 2 - 7 for a caption 14 high.
        caption ("v = " + juce::String (levels[row]), 10 + 13 * 52, y + row * (cell + 16) + cell / 2 - 7);
    }
    EXPECT_TRUE (savePng (image, "gallery-icons.png"));
}
