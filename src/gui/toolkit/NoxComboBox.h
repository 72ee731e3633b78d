#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The combo box of the sequencer and modulator panels. Its popup is sized from
// the editor's height, so it reads the same at every zoom, spreads long lists
// over several columns and keeps the current item in view.
class NoxComboBox : public juce::ComboBox
{
public:
    NoxComboBox();

    void showPopup() override;

    // How the popup is shaped for a list of numItems non-separator items in an
    // editor of editorHeight pixels.
    struct PopupShape
    {
        int minimumColumns = 1;
        int maximumColumns = 16;
        int minimumWidth = 50;
        int itemHeight = 20;
    };
    static PopupShape popupShapeFor (int numItems, int editorHeight);

    // The popup options for the current item list; without an editor ancestor
    // there is no menu to show.
    std::optional<juce::PopupMenu::Options> createPopupOptions() const;

    // Puts "----" into an empty list and ticks the selected item everywhere else.
    void prepareItemList();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxComboBox)
};
