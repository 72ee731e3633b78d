/*
 * Runs the plugin's button bar and the question shown before a preset is overwritten. Most clicks
 * go straight to the editor, which is looked up at the moment of the click; Save instead opens a
 * call-out whose two buttons send the save or the save-as command. Once bindPresetName has been
 * called, the preset button's caption follows a shared Value. Sizes come from static computeLayout
 * functions that work on width and height alone, and resized applies their results to the buttons.
 * Both classes detach their look-and-feel objects from the buttons on destruction.
 */
#include "gui/editor/NoxPluginMenuPanel.h"

#include "gui/editor/PluginEditor.h"
#include "gui/toolkit/NoxCLAF_Base.h"
#include "processor/PluginProcessor.h"

namespace
{
int roundedProduct (int size, float factor) { return juce::roundToInt ((float) size * factor); }
int truncatedProduct (int size, float factor) { return (int) ((float) size * factor); }

// A colour with each of red, green and blue divided by factor and truncated.
juce::Colour darkenedBy (juce::Colour c, float factor)
{
    // The factor should be 1 or more, since a smaller one can push a channel past what a uint8
    // holds. With 1.5, a channel of 200 becomes 133. Alpha is kept.
    return juce::Colour ((juce::uint8) (int) ((float) c.getRed() / factor), (juce::uint8) (int) ((float) c.getGreen() / factor),
                         (juce::uint8) (int) ((float) c.getBlue() / factor), c.getAlpha());
}
} // namespace

//==============================================================================
NoxOverWritePresetWndw::NoxOverWritePresetWndw (NoxPluginMenuPanel* ownerBar, const juce::String& text,
                                                juce::Colour background, juce::Colour textCol, juce::Colour c3,
                                                juce::Colour c4, juce::Colour c5, juce::Colour c6)
    : messageText (text), backgroundColourValue (background), textColour (textCol), furtherColours { c3, c4, c5, c6 },
      owner (ownerBar)
{
    int choice = 0;
    // The order of this list sets the command ids: overwrite gets 0 and save-as-new gets 1, which
    // onChoice relies on.
    for (auto* button : { &overwriteButton, &saveAsNewButton })
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (&flatLookAndFeel.get());
        button->setColour (juce::TextButton::buttonOnColourId, palette->getColour (15));
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffeeeeee));
        button->setColour (juce::TextButton::textColourOffId, darkenedBy (palette->getColour (15), 1.5f));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xffeeeeee));
        // With no command manager the button merely stores the id; the click itself is handled by
        // onClick.
        button->setCommandToTrigger (nullptr, choice++, false);
        button->onClick = [this, button] { onChoice (*button); };
    }
    buttonRects.resize (2);
}

NoxOverWritePresetWndw::~NoxOverWritePresetWndw()
{
    // A component does not own its look-and-feel, so the buttons let go of it before it can be
    // destroyed.
    overwriteButton.setLookAndFeel (nullptr);
    saveAsNewButton.setLookAndFeel (nullptr);
}

NoxOverWritePresetWndw::Layout NoxOverWritePresetWndw::computeLayout (int width, int height)
{
    Layout l;
    // For a 305 x 147 window, m is 22 and the text area is 261 x 22 at (22, 30), ending at 52.
    const int m = truncatedProduct (height, 0.15f);
    l.text = { m, truncatedProduct (height, 0.21f), juce::jmax (0, width - 2 * m),
               juce::jmax (0, truncatedProduct (height, 0.155f)) };

    // The button row takes what is left under the text, here from 53 to 146. In a window too short
    // for that it shrinks to height 0 instead of turning negative.
    const int top = l.text.getBottom() + 1, bottom = height - 1;
    juce::Rectangle<int> row (0, juce::jmin (top, bottom), width, juce::jmax (0, bottom - top));

    // dx and dy are negative, so subtracting them moves the edge inwards and adding them twice
    // trims both sides. In the example dx is -30 and dy -27, which leaves 245 x 39 at (30, 80); a
    // further 3 then come off the top.
    const int dx = truncatedProduct (width, -0.1f);
    row.setX (-dx);
    row.setWidth (juce::jmax (0, width + 2 * dx));
    const int dy = truncatedProduct (row.getHeight(), -0.3f);
    row.setY (row.getY() - dy);
    row.setHeight (juce::jmax (0, row.getHeight() + 2 * dy));
    row.removeFromTop (juce::jmin (row.getHeight(), truncatedProduct (row.getHeight(), 0.1f)));

    // Each button takes 41% of the row, one at either end. Here that is 100 wide at x = 30 and x =
    // 175, with a gap of 45 between them.
    const int w = juce::jmax (0, truncatedProduct (row.getWidth(), 0.41f));
    l.buttons[0] = { row.getX(), row.getY(), w, row.getHeight() };
    l.buttons[1] = { row.getRight() - w, row.getY(), w, row.getHeight() };
    return l;
}

void NoxOverWritePresetWndw::resized()
{
    const auto l = computeLayout (getWidth(), getHeight());
    textRect = l.text;
    buttonRects.set (0, l.buttons[0]);
    buttonRects.set (1, l.buttons[1]);
    overwriteButton.setBounds (l.buttons[0]);
    saveAsNewButton.setBounds (l.buttons[1]);
}

juce::Font NoxOverWritePresetWndw::getTextFont() const
{
    return NoxCLAF_Base::fontWithPointHeight ("SemiBold", (float) textRect.getHeight() * 0.9f);
}

void NoxOverWritePresetWndw::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColourValue);
    g.setColour (textColour);
    g.setFont (getTextFont());
    // The question is kept to a single line and squeezed if it is too wide, as the font takes up
    // nine tenths of the text area's height.
    g.drawFittedText (messageText, textRect, juce::Justification::centred, 1, 0.1f);
}

void NoxOverWritePresetWndw::onChoice (juce::Button& button)
{
    const int command = button.getCommandID() == 0 ? NoxMainMenuHandler::savePresetCommand
                                                   : NoxMainMenuHandler::savePresetAsCommand;
    // Closing first: the save-as dialog may open from the command.
    juce::Component::SafePointer<NoxPluginMenuPanel> bar (owner);
    // From here on only the locals command and bar are used, so nothing depends on this window
    // outliving its box.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
    // The bar may have gone while the question was open; the choice is then dropped.
    if (bar != nullptr)
        if (auto* editor = Noxdrav2AudioProcessorEditor::findEditorOf (*bar))
            editor->handleMenuResult (command);
}

//==============================================================================
NoxPluginMenuPanel::NoxPluginMenuPanel()
{
    using Edge = juce::Button::ConnectedEdgeFlags;
    setUpButton (versionButton, versionText, {}, {}, Edge::ConnectedOnRight);
    setUpButton (menuButton, "Menu", "menu", "Menu  :  opens the plugin menu", Edge::ConnectedOnLeft);
    setUpButton (presetButton, "Preset", "preset", "Preset  :  ", Edge::ConnectedOnRight);
    setUpButton (previousButton, "<", "preset_left", "Preset Select Arrow  :  ", Edge::ConnectedOnLeft | Edge::ConnectedOnRight);
    setUpButton (nextButton, "<", "preset_right", "Preset Select Arrow  :  ", Edge::ConnectedOnLeft | Edge::ConnectedOnRight);
    setUpButton (saveButton, "Save", "save", "Save  :  overwrites current active preset", Edge::ConnectedOnLeft | Edge::ConnectedOnRight);
    setUpButton (saveAsButton, "Save as", "saveas", "Save as  :  creats a preset with a new name", Edge::ConnectedOnLeft);
    setUpButton (editButtons[0], "Undo", "undo", "Undo  :  negates the last edit", Edge::ConnectedOnRight);
    setUpButton (editButtons[1], "Redo", "redo", "Redo  :  negates the last redo", Edge::ConnectedOnLeft);
    setUpButton (midiThruButton, "Midi Thru", {},
                 "Midi Thru  :  turn on this, input midi message will be passed to the output, when you want to use modulator units only, this will be useful",
                 0);

    // The version is a label in button form: it takes no clicks and has no handler.
    versionButton.setInterceptsMouseClicks (false, false);
    midiThruButton.setClickingTogglesState (true);
    // This has to follow setUpButton, which gave the button the common look-and-feel and colours.
    midiThruButton.setLookAndFeel (&toggleLookAndFeel.get());
    midiThruButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));

    // Wraps an action so that the editor is searched for on each click. The bar has no parent yet
    // while it is being constructed, so an editor looked up here would not be found; a click
    // without one does nothing.
    auto withEditor = [this] (std::function<void (Noxdrav2AudioProcessorEditor&)> action) {
        return [this, action] {
            if (auto* editor = Noxdrav2AudioProcessorEditor::findEditorOf (*this))
                action (*editor);
        };
    };
    menuButton.onClick = withEditor ([this] (auto& e) { e.showMainMenu (&menuButton); });
    presetButton.onClick = withEditor ([this] (auto& e) { e.showPresetBrowser (&presetButton); });
    previousButton.onClick = withEditor ([] (auto& e) { e.selectNeighbourPreset (false); });
    nextButton.onClick = withEditor ([] (auto& e) { e.selectNeighbourPreset (true); });
    // Save sends no command by itself; the command comes from the call-out once the user has
    // chosen.
    saveButton.onClick = [this] { showOverwriteCallout(); };
    saveAsButton.onClick = withEditor ([] (auto& e) { e.handleMenuResult (NoxMainMenuHandler::savePresetAsCommand); });
    editButtons[0].onClick = withEditor ([] (auto& e) {
        if (auto* p = e.getPluginProcessor())
            p->undo();
    });
    editButtons[1].onClick = withEditor ([] (auto& e) {
        if (auto* p = e.getPluginProcessor())
            p->redo();
    });
    // The flag is read by the audio thread every block; it is an atomic.
    midiThruButton.onClick = withEditor ([this] (auto& e) {
        // JUCE flips the toggle before it calls onClick, so the state read here is already the new
        // one.
        if (auto* p = e.getPluginProcessor())
            p->midiThru.store (midiThruButton.getToggleState());
    });

    backgroundColour = palette->getColour (1);
}

NoxPluginMenuPanel::~NoxPluginMenuPanel()
{
    // Removing the listener does no harm if bindPresetName was never called.
    presetNameValue.removeListener (this);
    for (auto* button : { &versionButton, &menuButton, &presetButton, &previousButton, &nextButton, &saveButton,
                          &saveAsButton, &editButtons[0], &editButtons[1], &midiThruButton })
        button->setLookAndFeel (nullptr);
    // An open question belongs to this bar, so it is closed along with it.
    if (overwriteCallout != nullptr)
        overwriteCallout->dismiss();
}

void NoxPluginMenuPanel::setUpButton (juce::TextButton& button, const juce::String& text, const juce::String& id,
                                      const juce::String& tooltip, int connectedEdges)
{
    addAndMakeVisible (button);
    if (&button.getLookAndFeel() != &buttonLookAndFeel.get())
        button.setLookAndFeel (&buttonLookAndFeel.get());
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffcccccc));
    button.setColour (juce::TextButton::buttonColourId, palette->getColour (1));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa9a9a9));
    button.setButtonText (text);
    // An empty id or tooltip leaves the button's own default in place.
    if (id.isNotEmpty())
        button.setComponentID (id);
    if (tooltip.isNotEmpty())
        button.setTooltip (tooltip);
    button.setConnectedEdges (connectedEdges);
}

void NoxPluginMenuPanel::bindPresetName (juce::Value& name)
{
    // After referTo both Values share one source, so a change made elsewhere reaches this
    // listener. The listener hears later changes only, hence the direct call that shows the
    // present name.
    presetNameValue.referTo (name);
    presetNameValue.addListener (this);
    showPresetName();
}

void NoxPluginMenuPanel::valueChanged (juce::Value& v)
{
    // The comparison is by source because JUCE hands listeners a copy of the Value, whose address
    // would not match the member.
    if (v.refersToSameSourceAs (presetNameValue))
        showPresetName();
}

void NoxPluginMenuPanel::showPresetName()
{
    const auto text = presetNameValue.toString();
    // An empty name leaves the caption as it was, which is "Preset" until a first name arrives.
    if (text.isNotEmpty())
        presetButton.setButtonText (text);
}

//==============================================================================
NoxPluginMenuPanel::Layout NoxPluginMenuPanel::computeLayout (int width, int height)
{
    Layout l;
    const int W = width;
    l.inner = { 1, 1, juce::jmax (0, W - 2), juce::jmax (0, height - 2) };
    const int h = l.inner.getHeight();
    // The gap unit is at least 1, so the button groups stay apart on a narrow bar. At width 1000
    // it is 6, and the gaps of 3 * s are 18.
    const int s = juce::jmax (1, roundedProduct (W, 0.006f));
    auto width0 = [W] (float f) { return juce::jmax (0, roundedProduct (W, f)); };

    auto& b = l.buttons;
    b[0] = { 2, 1, width0 (0.105f), h };                                   // version
    // An empty stretch follows the version. At width 1000 the version ends at 107, so Menu starts
    // at 107 + 113 = 220 and Preset at 275 + 18 = 293.
    const int stretchEnd = b[0].getRight() + width0 (0.113f);
    b[1] = { stretchEnd, 1, width0 (0.055f), h };                          // Menu
    b[2] = { b[1].getRight() + 3 * s, 1, width0 (0.26f), h };              // Preset
    b[3] = { b[2].getRight(), 1, width0 (0.026f), h };                     // previous
    b[4] = { b[3].getRight(), 1, b[3].getWidth(), h };                     // next
    b[5] = { b[4].getRight(), 1, width0 (0.067f), h };                     // Save
    b[6] = { b[5].getRight(), 1, width0 (0.089f), h };                     // Save as
    // These buttons start one pixel lower and are one pixel shorter, so their bottom edge lines up
    // with the others: at bar height 30, 2 + 27 equals 1 + 28.
    const int editY = l.inner.getY() + 1, editH = juce::jmax (0, h - 1);
    b[7] = { b[6].getRight() + 3 * s, editY, width0 (0.05f), editH };      // Undo
    b[8] = { b[7].getRight(), editY, b[7].getWidth(), editH };            // Redo
    // Midi Thru takes the rest of the bar. At width 1000, Redo ends at 879, so left is 879 + 20 =
    // 899, right is 998 and the width 99. If the bar is too narrow, the width becomes 0.
    const int left = b[8].getRight() + (int) (0.4f * (float) b[7].getWidth());
    const int right = l.inner.getX() + l.inner.getWidth() - 1;
    b[9] = { juce::jmin (left, right), editY, juce::jmax (0, right - left), editH }; // Midi Thru
    return l;
}

void NoxPluginMenuPanel::layoutButtons()
{
    const auto l = computeLayout (getWidth(), getHeight());
    innerArea = l.inner;
    buttonRects = l.buttons;
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
}

void NoxPluginMenuPanel::resized()
{
    // This fills buttonRects, so it has to run before the lines below read it.
    layoutButtons();
    versionButton.setBounds (buttonRects[0]);
    menuButton.setBounds (buttonRects[1]);
    presetButton.setBounds (buttonRects[2]);
    previousButton.setBounds (buttonRects[3]);
    // The next arrow is the previous arrow's glyph drawn mirrored about its
    // own centre line.
    const auto& r = buttonRects[4];
    // The pivot is in the bar's coordinates, because a component's transform acts on its place in
    // the parent. With x = 579 and width 26 the pivot is 592, which swaps the edges 579 and 605
    // and leaves the button in place.
    nextButton.setTransform (juce::AffineTransform::scale (-1.0f, 1.0f, (float) (r.getX() + r.getWidth() / 2), 0.0f));
    nextButton.setBounds (r);
    saveButton.setBounds (buttonRects[5]);
    saveAsButton.setBounds (buttonRects[6]);
    editButtons[0].setBounds (buttonRects[7]);
    editButtons[1].setBounds (buttonRects[8]);
    midiThruButton.setBounds (buttonRects[9]);
}

void NoxPluginMenuPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->getColour (1));
}

juce::Point<int> NoxPluginMenuPanel::getOverwriteWindowSize() const
{
    // Both sides come from the bar's width, so the window keeps its proportions: a bar 1000 wide
    // gives 389 x 189.
    const int w = juce::jmax (0, getWidth() - 2);
    return { truncatedProduct (w, 0.39f), truncatedProduct (w, 0.19f) };
}

juce::Rectangle<int> NoxPluginMenuPanel::getOverwriteCalloutTarget() const
{
    // The bar's own coordinates taken as the parent's: the call-out points over
    // the preset name, not under "Save".
    const int w = juce::jmax (0, getWidth() - 2);
    // On a bar of 1000 x 30 the target is x = 948, y = 29, 67 wide and 28 high.
    const auto s = saveButton.getBounds();
    return { truncatedProduct (w, 0.95f), s.getY() + s.getHeight(), s.getWidth(), s.getHeight() };
}

void NoxPluginMenuPanel::showOverwriteCallout()
{
    auto window = std::make_unique<NoxOverWritePresetWndw> (this, overwriteQuestion, palette->getColour (15),
                                                            palette->getColour (16), juce::Colour (0xff000000),
                                                            juce::Colour (0xff000000), juce::Colour (0xff000000),
                                                            juce::Colour (0xff000000));
    const auto size = getOverwriteWindowSize();
    // The size is set before launch because the call-out box fits itself around its content.
    window->setSize (size.x, size.y);

    auto* parent = getParentComponent();
    // Without a parent to hold the box, the question is dropped and the unique_ptr frees the
    // window.
    if (parent == nullptr)
        return;

    // The box takes over the window and runs on its own after this call returns; the answer
    // arrives through onChoice.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (window), getOverwriteCalloutTarget(), parent);
    box.setColour (juce::BubbleComponent::backgroundColourId, palette->getColour (15));
    box.setColour (juce::BubbleComponent::outlineColourId, darkenedBy (palette->getColour (16), 1.1f));
    // Kept so that the bar's destructor can dismiss the box.
    overwriteCallout = &box;
}
