/*
 * Lays out and paints the notice, with resized storing the rectangles that paint and the font size
 * depend on, and passes a click on to the enclosing editor.
 */
#include "gui/editor/NoxMessageWindow.h"

#include "gui/editor/PluginEditor.h"
#include "gui/toolkit/NoxCLAF_Base.h"

NoxMessageWindow::NoxMessageWindow (const juce::String& text, juce::Colour box, juce::Colour textCol,
                                    juce::Colour c3, juce::Colour c4, juce::Colour c5, juce::Colour c6)
    : messageText (text), boxColour (box), textColour (textCol), furtherColours { c3, c4, c5, c6 }
{
}

NoxMessageWindow::Layout NoxMessageWindow::computeLayout (int width, int height)
{
    Layout l;
    // The side margins come from the height too, so the inset is equal all round. For 800 x 401, b
    // is 140 and the box 520 x 121; f is then 18, and the text area 484 x 85, cut to 77 high. The
    // jmax calls keep small windows from giving negative sizes.
    const int b = (int) ((float) height * 0.35f);
    l.box = { b, b, juce::jmax (0, width - 2 * b), juce::jmax (0, height - 2 * b) };

    const int f = (int) ((float) l.box.getHeight() * 0.15f);
    l.text = { l.box.getX() + f, l.box.getY() + f, juce::jmax (0, l.box.getWidth() - 2 * f),
               juce::jmax (0, l.box.getHeight() - 2 * f) };
    const int h = l.text.getHeight();
    l.text.setHeight (h - juce::jmin (h, (int) ((float) h * 0.1f)));
    return l;
}

void NoxMessageWindow::layout()
{
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();
    const auto l = computeLayout (getWidth(), getHeight());
    boxRect = l.box;
    textRect = l.text;
}

void NoxMessageWindow::resized()
{
    layout();
}

juce::Font NoxMessageWindow::getTextFont() const
{
    return NoxCLAF_Base::fontWithPointHeight ("SemiBold", (float) textRect.getHeight() * 0.16f);
}

void NoxMessageWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (boxColour);
    g.fillRect (boxRect);
    g.setColour (textColour);
    g.setFont (getTextFont());
    // Up to ten lines are allowed, and long text may be squeezed to a tenth of its width before it
    // is cut short.
    g.drawFittedText (messageText, textRect, juce::Justification::centred, 10, 0.1f);
}

void NoxMessageWindow::mouseDown (const juce::MouseEvent&)
{
    // Outside an editor the click does nothing. The hide call comes last, with no member used
    // after it.
    if (auto* editor = findParentComponentOfClass<Noxdrav2AudioProcessorEditor>())
        if (editor->getMessageWindow() != nullptr)
            editor->hideMessageWindow();
}
