// The preset bar, its overwrite call-out and the message window: layouts,
// texts and colours, clicks on a real window, and screenshots.
#include "support/MenuCapture.h"

#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/editor/NoxPluginMenuPanel.h"

#include <gtest/gtest.h>

using nox::test::openEditor;
using nox::test::pumpMessages;
using nox::test::pumpUntil;
using Editor = Noxdrav2AudioProcessorEditor;

namespace
{
// Puts the editor in a desktop window of its own and sends clicks through that window, so they
// take JUCE's normal route from the native window down to the component under the point. The
// processor is held by reference and must outlive this object; the tests ensure that by declaring
// it first.
struct OnScreen
{
    explicit OnScreen (Noxdrav2AudioProcessor& processor) : p (processor)
    {
        nox::test::useDefaultWindowSettings (p);
        editor = openEditor (p);
        editor->setTopLeftPosition (0, 0);
        // Creates the native window, with no style flags. Without it getPeer() in click() would
        // return null. As the editor is then the top-level component, its coordinates are also the
        // window's.
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (200);
    }

    // Presses and releases the left button on c. The point is in c's own coordinates and defaults
    // to its centre. Since (0, 0) serves as "not given", that one pixel cannot be clicked; asking
    // for it clicks the centre.
    void click (juce::Component& c, juce::Point<int> at = {}) const
    {
        auto* peer = editor->getPeer();
        const auto local = at == juce::Point<int>() ? c.getLocalBounds().getCentre() : at;
        const auto pos = editor->getLocalPoint (&c, local).toFloat();
        // Two events at one position: the first with the left button down, the second with no
        // button, which JUCE takes as the release. A button that reacts on mouse-up would not fire
        // on the first alone.
        for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        // Runs the message loop briefly, so that work the click posted for later is done before
        // the caller checks its result.
        pumpMessages (30);
    }

    NoxPluginMenuPanel& bar() const { return editor->getMainPanel()->presetBar; }

    Noxdrav2AudioProcessor& p;
    std::unique_ptr<Editor> editor;
};

// Looks at direct children only and returns the first call-out in child order, or null if none is
// open. It therefore has to be given the component the call-out was added to, not the editor above
// it.
juce::CallOutBox* findCallout (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
            return box;
    return nullptr;
}
} // namespace

TEST (PresetBar, LayoutOfA491By16Bar)
{
    const auto l = NoxPluginMenuPanel::computeLayout (491, 16);
    EXPECT_EQ (l.inner, juce::Rectangle<int> (1, 1, 489, 14));
    // In button order from version to Midi Thru. Buttons 2 to 6 touch: 145 + 128 = 273, then 286,
    // 299 and 332, ending at 376. Undo follows after a gap of 9 at 385 and touches Redo at 410.
    // The last three start one pixel lower but share the bottom edge, 2 + 13 = 1 + 14.
    const juce::Rectangle<int> expected[] = { { 2, 1, 52, 14 },   { 109, 1, 27, 14 }, { 145, 1, 128, 14 }, { 273, 1, 13, 14 },
                                              { 286, 1, 13, 14 }, { 299, 1, 33, 14 }, { 332, 1, 44, 14 },  { 385, 2, 25, 13 },
                                              { 410, 2, 25, 13 }, { 445, 2, 44, 13 } };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (l.buttons[(size_t) i], expected[i]) << i;

    // The contents are centred across the width of 190: the text leaves 13 on both sides (13 + 164
    // = 177) and the buttons leave 19 (109 + 62 = 171).
    const auto w = NoxOverWritePresetWndw::computeLayout (190, 92);
    EXPECT_EQ (w.text, juce::Rectangle<int> (13, 19, 164, 14));
    EXPECT_EQ (w.buttons[0], juce::Rectangle<int> (19, 53, 62, 21));
    EXPECT_EQ (w.buttons[1], juce::Rectangle<int> (109, 53, 62, 21));

    // No room: nothing negative.
    for (const auto& r : NoxPluginMenuPanel::computeLayout (0, 0).buttons)
        EXPECT_GE (r.getWidth(), 0);
}

TEST (PresetBar, InTheEditorTextsIdsTooltipsAndColours)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    auto& bar = editor->getMainPanel()->presetBar;
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (212, 5, 491, 16));
    EXPECT_EQ (bar.nextButton.getBounds(), juce::Rectangle<int> (286, 1, 13, 14));
    // Mirrors the button about x = 292, so its "<" is drawn as ">". A point x lands at 584 - x,
    // which moves the span 286..299 to 285..298. getBounds() leaves the transform out, hence the
    // plain rectangle checked before.
    EXPECT_EQ (bar.nextButton.getTransform(), juce::AffineTransform::scale (-1.0f, 1.0f, 292.0f, 0.0f));
    EXPECT_EQ (bar.midiThruButton.getBounds(), juce::Rectangle<int> (445, 2, 44, 13));

    // One expected state per button. The edges value is JUCE's bit mask of the sides joined to a
    // neighbour: 1 is left, 2 is right, 3 is both and 0 is a button standing alone.
    struct Row
    {
        juce::TextButton& button;
        const char* text;
        const char* id;
        const char* tip;
        int edges;
    };
    // Texts are compared character by character, including the double spaces round the colons. The
    // two arrows share text and tooltip, so only their ids tell them apart.
    const Row rows[] = {
        { bar.versionButton, "ver 1.6.5", "", "", 2 },
        { bar.menuButton, "Menu", "menu", "Menu  :  opens the plugin menu", 1 },
        { bar.presetButton, "Preset", "preset", "Preset  :  ", 2 },
        { bar.previousButton, "<", "preset_left", "Preset Select Arrow  :  ", 3 },
        { bar.nextButton, "<", "preset_right", "Preset Select Arrow  :  ", 3 },
        { bar.saveButton, "Save", "save", "Save  :  overwrites current active preset", 3 },
        { bar.saveAsButton, "Save as", "saveas", "Save as  :  creats a preset with a new name", 1 },
        { bar.editButtons[0], "Undo", "undo", "Undo  :  negates the last edit", 2 },
        { bar.editButtons[1], "Redo", "redo", "Redo  :  negates the last redo", 1 },
        { bar.midiThruButton, "Midi Thru", "",
          "Midi Thru  :  turn on this, input midi message will be passed to the output, when you want to use modulator units only, this will be useful",
          0 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.text);
        EXPECT_EQ (r.button.getButtonText(), juce::String (r.text));
        EXPECT_EQ (r.button.getComponentID(), juce::String (r.id));
        EXPECT_EQ (r.button.getTooltip(), juce::String (r.tip));
        EXPECT_EQ (r.button.getConnectedEdgeFlags(), r.edges);
        auto* look = &r.button.getLookAndFeel();
        // Compares addresses, which works because the row holds a reference to the real button and
        // not a copy.
        if (&r.button == &bar.midiThruButton)
        {
            EXPECT_NE (dynamic_cast<NoxCLAF_SeqDirButton*> (look), nullptr);
        }
        else
        {
            EXPECT_NE (dynamic_cast<NoxCLAF_PresetButton*> (look), nullptr);
        }
        EXPECT_EQ (r.button.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xffccccccu);
        EXPECT_EQ (r.button.findColour (juce::TextButton::buttonColourId).getARGB(), 0xff030303u);
        EXPECT_EQ (r.button.findColour (juce::TextButton::textColourOnId).getARGB(), 0xff202020u);
        EXPECT_EQ (r.button.findColour (juce::TextButton::textColourOffId).getARGB(), 0xffa9a9a9u);
    }
    // Both start as true, so the false expected below can only have been written by the call,
    // which returns its results through these references.
    bool self = true, children = true;
    bar.versionButton.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_TRUE (bar.midiThruButton.getClickingTogglesState());

    // The overwrite window's size and where its call-out points.
    EXPECT_EQ (bar.getOverwriteWindowSize(), juce::Point<int> (190, 92));
    EXPECT_EQ (bar.getOverwriteCalloutTarget(), juce::Rectangle<int> (464, 15, 33, 14));

    // The name follows the processor's; an empty name leaves it.
    p.setPresetName ("Some Preset");
    // The button may take over the name only once messages have run, so this polls, with a limit,
    // instead of checking at once.
    EXPECT_TRUE (pumpUntil ([&] { return bar.presetButton.getButtonText() == "Some Preset"; }, 10000));
    p.setPresetName ({});
    // No change is expected here, so there is no condition to wait for. A fixed pause gives a
    // wrong update the time to show up.
    pumpMessages (50);
    EXPECT_EQ (bar.presetButton.getButtonText(), juce::String ("Some Preset"));
}

TEST (MessageWindow, LayoutFontAndHiding)
{
    const auto l = NoxMessageWindow::computeLayout (960, 605);
    // The box has the same margin on each side: 960 - 2 * 211 = 538 and 605 - 2 * 211 = 183. The
    // text keeps 27 from the box at the left, top and right, and 39 at the bottom.
    EXPECT_EQ (l.box, juce::Rectangle<int> (211, 211, 538, 183));
    EXPECT_EQ (l.text, juce::Rectangle<int> (238, 238, 484, 117));
    // Very wide and low: the box is 30 % high; narrower than 0.7 of the height: no box.
    EXPECT_EQ (NoxMessageWindow::computeLayout (2000, 100).box, juce::Rectangle<int> (35, 35, 1930, 30));
    EXPECT_EQ (NoxMessageWindow::computeLayout (60, 100).box.getWidth(), 0);

    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = openEditor (p);
    editor->showMessage ("first");
    auto* first = editor->getMessageWindow();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (0, 0, 960, 605));
    EXPECT_EQ (first->boxRect, l.box);
    EXPECT_EQ (first->textRect, l.text);
    EXPECT_NEAR (first->getTextFont().getHeightInPoints(), 18.72f, 0.01f);
    EXPECT_EQ (first->getTextFont().getTypefaceName(), juce::String ("SemiBold"));
    // In front of every child but the always-on-top resize corner.
    const int index = editor->getIndexOfChildComponent (first);
    // A higher child index is nearer the front. JUCE keeps always-on-top children above the others
    // whatever is added later, so those are left out.
    for (auto* child : editor->getChildren())
    {
        if (child != first && ! child->isAlwaysOnTop())
        {
            EXPECT_LT (editor->getIndexOfChildComponent (child), index);
        }
    }

    // A mouse-down anywhere hides it; it is kept until the next message.
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {},
                                         juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                         juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                         juce::MouseInputSource::defaultTiltY, first, first, juce::Time::getCurrentTime(),
                                         { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
    // Called directly because this editor has no desktop window to send a click through. The point
    // (5, 5) lies outside the box, which starts at 211, so it also shows that the click need not
    // hit the text.
    first->mouseDown (event);
    EXPECT_FALSE (first->isVisible());
    EXPECT_EQ (editor->getMessageWindow(), first);

    editor->showMessage ("second");
    // Fetched again instead of using `first`, as the old window is only promised to last until
    // this message.
    ASSERT_NE (editor->getMessageWindow(), nullptr);
    EXPECT_EQ (editor->getMessageWindow()->messageText, juce::String ("second"));
    EXPECT_TRUE (editor->getMessageWindow()->isVisible());
}

TEST (PresetBar, ClicksOnARealWindow)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    // Declared after the processor, so the editor is destroyed before the processor it works on.
    OnScreen screen (p);
    auto& editor = *screen.editor;
    auto& bar = screen.bar();
    int chooserAsked = 0;
    // Has to be in place before the first click. It counts the requests and never calls the
    // callback, so no dialog opens, no file is chosen and nothing is saved. The count adds up
    // through the whole test: 1, 2, then 3.
    editor.services.launchSaveChooser = [&chooserAsked] (juce::FileChooser&, int, std::function<void (const juce::File&)>) {
        ++chooserAsked;
    };

    // "Save" opens the question in a call-out over the bar.
    screen.click (bar.saveButton);
    auto* box = findCallout (*editor.getMainPanel());
    ASSERT_NE (box, nullptr);
    auto* window = dynamic_cast<NoxOverWritePresetWndw*> (box->getChildComponent (0));
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 190);
    EXPECT_EQ (window->getHeight(), 92);
    EXPECT_EQ (window->messageText, juce::String ("Overwrite existing file?"));
    EXPECT_EQ (window->overwriteButton.getBounds(), juce::Rectangle<int> (19, 53, 62, 21));
    EXPECT_EQ (window->saveAsNewButton.getBounds(), juce::Rectangle<int> (109, 53, 62, 21));
    EXPECT_EQ (window->saveAsNewButton.findColour (juce::TextButton::textColourOffId).getARGB(), 0xff132d2cu);
    EXPECT_NE (dynamic_cast<NoxCLAF_FlatButton*> (&window->overwriteButton.getLookAndFeel()), nullptr);
    EXPECT_EQ (box->findColour (juce::BubbleComponent::outlineColourId).getARGB(), 0xffd9ccbau);
    EXPECT_EQ (box->findColour (juce::BubbleComponent::backgroundColourId).getARGB(), 0xff1d4443u);
    pumpMessages (100);
    auto shot = editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_TRUE (nox::test::savePng (shot, "preset-bar-overwrite-callout.png"));
    EXPECT_TRUE (nox::test::savePng (shot.getClippedImage ({ 0, 0, 960, 140 }), "preset-bar-overwrite-callout-top.png"));

    // "Overwrite" without a current preset asks for a file, and the call-out closes.
    juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
    // The click leads to the call-out being deleted, after which `box` and `window` dangle. The
    // safe pointer turns null at that moment, which is what the wait below looks for.
    screen.click (window->overwriteButton);
    EXPECT_EQ (chooserAsked, 1);
    EXPECT_TRUE (pumpUntil ([&] { return safeBox == nullptr; }, 10000));

    // "Save as new" and "Save as" ask for a file too.
    screen.click (bar.saveButton);
    box = findCallout (*editor.getMainPanel());
    ASSERT_NE (box, nullptr);
    // The first call-out is gone, so both pointers must move to the new one; a safe pointer left
    // null would end the next wait at once.
    safeBox = box;
    screen.click (dynamic_cast<NoxOverWritePresetWndw*> (box->getChildComponent (0))->saveAsNewButton);
    EXPECT_EQ (chooserAsked, 2);
    EXPECT_TRUE (pumpUntil ([&] { return safeBox == nullptr; }, 10000));
    screen.click (bar.saveAsButton);
    EXPECT_EQ (chooserAsked, 3);

    // Midi Thru reaches the flag the audio thread reads.
    screen.click (bar.midiThruButton);
    EXPECT_TRUE (p.midiThru.load());
    screen.click (bar.midiThruButton);
    EXPECT_FALSE (p.midiThru.load());

    // Undo and Redo act on the processor's history; with none they do nothing.
    juce::ValueTree probe ("probe");
    // Empties the history so that the next click meets the case with nothing to undo.
    p.undoManager.clearUndoHistory();
    screen.click (bar.editButtons[0]);
    // Starts a separate undo step, so one click on Undo takes back exactly the property set next.
    // That property did not exist before, so undoing removes it and redoing adds it again.
    p.undoManager.beginNewTransaction();
    probe.setProperty ("x", 1, &p.undoManager);
    screen.click (bar.editButtons[0]);
    EXPECT_FALSE (probe.hasProperty ("x"));
    screen.click (bar.editButtons[1]);
    EXPECT_TRUE (probe.hasProperty ("x"));

    // The version label takes no clicks.
    screen.click (bar.versionButton);
    EXPECT_EQ (chooserAsked, 3);
}

TEST (PresetBar, ScreenshotsOfTheMainMenuAndTheAboutMessage)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    OnScreen screen (p);
    auto& editor = *screen.editor;
    auto& bar = screen.bar();

    ASSERT_TRUE (nox::test::bringToFront (editor));

    // The real popup opens at the pointer, over the Menu button.
    const auto buttonCentre = bar.menuButton.getScreenBounds().getCentre();
    // Moves the real pointer, because the events click() sends do not, and the menu opens where
    // the pointer is.
    juce::Desktop::setMousePosition (buttonCentre);
    pumpMessages (50);
    screen.click (bar.menuButton);
    juce::Component* menuWindow = nullptr;
    // The menu is a desktop window of its own, not a child of the editor, so it is searched for
    // among the top-level components. The height limit passes over small windows.
    ASSERT_TRUE (pumpUntil ([&] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        {
            auto* c = juce::Desktop::getInstance().getComponent (i);
            if (c != &editor && c->isShowing() && c->getHeight() > 200)
                menuWindow = c;
        }
        return menuWindow != nullptr;
    }, 10000));
    pumpMessages (300);

    // The editor with the menu window drawn where it is on screen.
    auto shot = editor.createComponentSnapshot (editor.getLocalBounds()).convertedToFormat (juce::Image::ARGB);
    {
        juce::Graphics g (shot);
        // Both positions are on screen, so their difference is the menu's place inside the
        // editor's picture. The editor's own snapshot holds only its children and would lack the
        // menu.
        const auto at = menuWindow->getScreenPosition() - editor.getScreenPosition();
        g.drawImageAt (menuWindow->createComponentSnapshot (menuWindow->getLocalBounds()), at.x, at.y);
    }
    EXPECT_TRUE (nox::test::savePng (shot, "main-menu-open.png"));
    // 24 items and separators at the item height of 24 need a tall window.
    EXPECT_GT (menuWindow->getHeight(), 300);
    // The menu window goes away after this, so menuWindow must not be used any more.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (100);

    editor.handleMenuResult (Editor::aboutCommand);
    pumpMessages (100);
    auto about = editor.createComponentSnapshot (editor.getLocalBounds()).convertedToFormat (juce::Image::ARGB);
    EXPECT_TRUE (nox::test::savePng (about, "message-window-about.png"));
    // For a 960 by 605 editor the box covers x 211 to 749 and y 211 to 394. The two middle points
    // lie just inside opposite corners and show the box colour; the first and last lie outside and
    // show opaque black.
    EXPECT_EQ (nox::test::argbAt (about, 100, 100), 0xff000000u);
    EXPECT_EQ (nox::test::argbAt (about, 214, 214), 0xff1d4443u);
    EXPECT_EQ (nox::test::argbAt (about, 745, 390), 0xff1d4443u);
    EXPECT_EQ (nox::test::argbAt (about, 755, 400), 0xff000000u);

    // A click on it hides it.
    screen.click (*editor.getMessageWindow(), { 50, 50 });
    EXPECT_FALSE (editor.getMessageWindow()->isVisible());
}
