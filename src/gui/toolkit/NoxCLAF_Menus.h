#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"

// Combo-box looks and, for two of them, the items of the popup menus those
// boxes open. Colours come from the box's colour ids (and, for the menu items,
// from the look-and-feel); each class is shared once per process through
// juce::SharedResourcePointer.

// The flat combo box of the sequencer page and the matrix: a filled box with a
// thin outline, the selected text on the left and a double arrow in the right
// quarter. Its menu items are the base look's.
class NoxCLAF_FlatMenu : public NoxCLAF_Base
{
public:
    NoxCLAF_FlatMenu() = default;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    static juce::Rectangle<int> labelBoundsFor (int w, int h) noexcept;
    // The up and down triangles in the arrow area.
    static juce::Path arrowsFor (juce::Rectangle<int> arrowArea, float arrowX);
    // The arrows' colour: the box's text colour at 0.6 of its alpha when the box
    // is enabled, 0.3 when it is not.
    static juce::Colour arrowColourFor (const juce::ComboBox&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_FlatMenu)
};

// The flat combo box of the modulator page, with its own menu item painter.
class NoxMod2_CLAF_FlatMenu : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_FlatMenu() = default;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    static juce::Rectangle<int> labelBoundsFor (int w, int h) noexcept;
    static juce::Font itemFontFor (juce::Rectangle<int> area);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_FlatMenu)
};

// The block chainer's per-step snapshot selector: a plain box with centred
// text and no arrow; its menu items take their highlight from the desktop's
// default look-and-feel and show no sub-menu arrows or shortcuts.
class NoxCLAF_BcStepSnapMenu : public NoxCLAF_Base
{
public:
    NoxCLAF_BcStepSnapMenu() = default;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    static juce::Font itemFontFor (juce::Rectangle<int> area);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_BcStepSnapMenu)
};
