#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look-and-feel every custom look-and-feel of the plug-in derives from. It
// resolves typeface names to the seven embedded Exo 2 weights, draws the
// framework's generic windows (document-window title bars and their buttons,
// alert windows, bubbles, call-out boxes, popup-menu backgrounds, slider value
// pop-ups, lassos) in the plug-in's style, and, as the shared instance the
// editor installs as the desktop default, carries the editor colour set.
class NoxCLAF_Base : public juce::LookAndFeel_V4
{
public:
    // The embedded weights, in the order their names are matched.
    enum class EmbeddedFace
    {
        thin,
        light,
        regular,
        medium,
        semiBold,
        bold,
        black
    };
    static constexpr int numEmbeddedFaces = 7;

    NoxCLAF_Base();
    ~NoxCLAF_Base() override = default;

    // One face per weight, made from its embedded font file on first request and
    // kept for the life of the process. Safe from any thread.
    static juce::Typeface::Ptr getEmbeddedTypeface (EmbeddedFace face);
    // The name a font asks for ("Thin", "Light", "Regular", "Medium", "SemiBold",
    // "Bold", "Black", compared exactly) to its face; every other name gives
    // Medium.
    static juce::Typeface::Ptr getTypefaceForName (const juce::String& typefaceName);
    static const char* getTypefaceName (EmbeddedFace face) noexcept;

    // Text-button, popup-menu and alert-window colours of the editor, set on the
    // shared instance right after it becomes the desktop default.
    void applyEditorColours();

    // A font in one of the embedded faces with the given point height (the
    // framework's height-to-points conversion of that face).
    static juce::Font fontWithPointHeight (const juce::String& typefaceName, float pointHeight);

    // juce::LookAndFeel
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // juce::BubbleComponent::LookAndFeelMethods
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    // juce::AlertWindow::LookAndFeelMethods
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // juce::PopupMenu::LookAndFeelMethods
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    // juce::Slider::LookAndFeelMethods
    juce::Font getSliderPopupFont (juce::Slider&) override;

    // juce::DocumentWindow::LookAndFeelMethods
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                     int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                        int titleBarW, int titleBarH, juce::Button* minimiseButton,
                                        juce::Button* maximiseButton, juce::Button* closeButton,
                                        bool positionTitleBarButtonsOnLeft) override;

    // juce::CallOutBox::LookAndFeelMethods
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                   juce::Image& cachedImage) override;

    // juce::LassoComponentMethods
    void drawLasso (juce::Graphics&, juce::Component& lassoComp) override;

    static constexpr int alertButtonHeight = 28;
    static constexpr int alertWindowFlags = juce::ComponentPeer::windowAppearsOnTaskbar
                                            | juce::ComponentPeer::windowHasDropShadow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_Base)
};

// The title-bar button of the plug-in's document windows: a coloured disc that
// shows its symbol, darkened, while the mouse is over it.
class LookAndFeel_V4_DocumentWindowButton : public juce::Button
{
public:
    LookAndFeel_V4_DocumentWindowButton (const juce::String& name, juce::Colour c,
                                         const juce::Path& normal, const juce::Path& toggled);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour colour;
    juce::Path normalShape, toggledShape;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel_V4_DocumentWindowButton)
};
