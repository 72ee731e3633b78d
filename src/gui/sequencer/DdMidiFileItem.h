#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The recorder's drag-out item: a mouse press writes the last finished take as
// "file.mid" into the temporary folder and hands that file to the host through
// an external file drag (copy only). The file is written through a uniquely
// named temporary file that replaces "file.mid" only once it is complete and
// closed; after a failed write no drag starts and the editor shows a message.
class DdMidiFileItem : public juce::Component,
                       public juce::DragAndDropContainer,
                       public juce::SettableTooltipClient
{
public:
    DdMidiFileItem (const juce::String& name, juce::Colour colour);

    static constexpr const char* fileName = "file.mid";
    static constexpr const char* failureMessage = "The MIDI file could not be written.";

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent&) override {}

    // Writes the current take into `folder`/"file.mid" and returns the file, or
    // an empty juce::File when writing failed (the old "file.mid", if any, stays).
    juce::File exportTake (const juce::File& folder) const;
    // Writes the take and, only when that worked, starts the drag. Returns
    // whether the drag was started.
    bool exportAndDrag();

    // Fills the sequence with the finished take; returns false when there is
    // none (the file then holds only the track name).
    std::function<bool (juce::MidiMessageSequence&)> takeSource;
    // The folder "file.mid" goes into (the temporary folder).
    std::function<juce::File()> exportFolder;
    // Starts the external drag of the given files (copy only).
    std::function<void (const juce::StringArray& files)> startFileDrag;
    // Shows a failure to the user.
    std::function<void (const juce::String& message)> showFailure;

    const juce::String itemName;
    const juce::Colour iconColour;
    const juce::Path& getIcon() const noexcept { return icon; }

    // The icon outline in its 512 x 512 unit box.
    static juce::Path createIconPath();

private:
    juce::Path icon;
    juce::Rectangle<float> itemBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DdMidiFileItem)
};
