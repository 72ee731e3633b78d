#include "gui/sequencer/DdMidiFileItem.h"

#include "engine/MidiRecorder.h"
#include "gui/toolkit/NoxEditorAccess.h"

DdMidiFileItem::DdMidiFileItem (const juce::String& name, juce::Colour colour)
    : itemName (name), iconColour (colour)
{
    setTooltip (juce::String ("Drag and drop this icon to") + juce::newLine + "your host's midi/inst track");

    exportFolder = [] { return juce::File::getSpecialLocation (juce::File::tempDirectory); };
    startFileDrag = [this] (const juce::StringArray& files) {
        juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, this, nullptr);
    };
    showFailure = [safe = juce::Component::SafePointer<DdMidiFileItem> (this)] (const juce::String& text) {
        if (safe != nullptr)
            if (auto* editor = NoxEditorAccess::of (*safe))
                editor->showMessage (text);
    };
}

juce::Path DdMidiFileItem::createIconPath()
{
    juce::Path p;
    p.setUsingNonZeroWinding (true);

    // A page with the top-left corner folded over, as outer and inner outline.
    p.startNewSubPath (176.0f, 16.0f);
    p.lineTo (432.0f, 16.0f);
    p.quadraticTo (464.0f, 16.0f, 464.0f, 48.0f);
    p.lineTo (464.0f, 464.0f);
    p.quadraticTo (464.0f, 496.0f, 432.0f, 496.0f);
    p.lineTo (80.0f, 496.0f);
    p.quadraticTo (48.0f, 496.0f, 48.0f, 464.0f);
    p.lineTo (48.0f, 144.0f);
    p.closeSubPath();

    p.startNewSubPath (80.0f, 157.0f);
    p.lineTo (80.0f, 464.0f);
    p.lineTo (432.0f, 464.0f);
    p.lineTo (432.0f, 48.0f);
    p.lineTo (189.0f, 48.0f);
    p.lineTo (189.0f, 157.0f);
    p.closeSubPath();

    // An eighth note: head, stem and flag.
    p.addEllipse (150.0f, 340.0f, 110.0f, 80.0f);
    p.addRectangle (236.0f, 150.0f, 24.0f, 230.0f);
    p.startNewSubPath (260.0f, 150.0f);
    p.cubicTo (300.0f, 190.0f, 370.0f, 210.0f, 350.0f, 310.0f);
    p.cubicTo (340.0f, 250.0f, 300.0f, 230.0f, 260.0f, 220.0f);
    p.closeSubPath();
    return p;
}

void DdMidiFileItem::resized()
{
    itemBounds = getLocalBounds().toFloat();
    icon = createIconPath();
    const auto inset = 0.025f * (float) getHeight();
    const auto target = itemBounds.reduced (inset);
    if (! target.isEmpty())
        icon.applyTransform (juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                 .getTransformToFit (juce::Rectangle<float> (0.0f, 0.0f, 512.0f, 512.0f), target));
    else
        icon.clear();
}

void DdMidiFileItem::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff303030));
    g.setColour (iconColour.withAlpha ((juce::uint8) 0xe6));
    g.fillPath (icon);
}

juce::File DdMidiFileItem::exportTake (const juce::File& folder) const
{
    // The take is copied first; the file is written from the copy.
    juce::MidiMessageSequence take;
    if (takeSource)
        takeSource (take);

    if (! folder.isDirectory())
        return {};
    const auto target = folder.getChildFile (fileName);
    // A folder of that name cannot be replaced by a file.
    if (target.isDirectory())
        return {};
    // Written beside the target under a unique name, closed, then renamed onto
    // "file.mid": the old file is replaced whole or kept, never appended to.
    if (! writeMidiRecFile (take, target))
        return {};
    return target;
}

bool DdMidiFileItem::exportAndDrag()
{
    const auto file = exportTake (exportFolder ? exportFolder() : juce::File());
    if (file == juce::File())
    {
        if (showFailure)
            showFailure (failureMessage);
        return false;
    }
    if (startFileDrag)
        startFileDrag (juce::StringArray (file.getFullPathName()));
    return true;
}

void DdMidiFileItem::mouseDown (const juce::MouseEvent&)
{
    exportAndDrag();
}
