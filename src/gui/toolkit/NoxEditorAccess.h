#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Noxdrav2AudioProcessor;

// What a panel may ask of the editor it sits in. A panel finds its editor
// among its parents, so it works wherever it is placed and asks nothing while
// it is not inside an editor (a panel built on its own in a test, or one being
// taken down). The editor implements it; the pages see only this.
class NoxEditorAccess
{
public:
    virtual ~NoxEditorAccess() = default;

    static constexpr const char* presetSaveFailedMessage = "Preset could not be saved.";
    static constexpr const char* presetFolderNotOpenedMessage = "Preset folder could not be opened.";

    // The editor a component is inside, or nullptr while it is not inside one.
    static NoxEditorAccess* of (const juce::Component& component);
    // The processor of the editor a component is inside, or nullptr.
    static Noxdrav2AudioProcessor* processorOf (const juce::Component& component);

    virtual Noxdrav2AudioProcessor* getPluginProcessor() const noexcept = 0;
    // The editor's own component: the area popups and call-out boxes open in.
    virtual juce::Component& getEditorComponent() noexcept = 0;

    // The message window over the whole editor; a new message replaces the old.
    virtual void showMessage (const juce::String& text) = 0;
    virtual void showPresetFolderNotFoundMessage() = 0;
    virtual void showMidiMapWindow() = 0;
    // Opened by the block chainer's and the sequence blocks' snapshot buttons on
    // a right-button press; the choice copies the snapshot through the processor.
    virtual void showChainerSnapshotCopyMenu (int sourceSnapshot, juce::Component* button) = 0;
    virtual void showBlockSnapshotCopyMenu (int sourceBlock, int sourceSnapshot, juce::Component* button) = 0;
};
