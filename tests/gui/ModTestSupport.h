/*
 * Opens the plugin editor in a desktop window with the modulator page in front, drives it with
 * mouse events, and reads and writes parameters in their plain units. The window helper owns the
 * editor but borrows the processor, and it hands out a mouse bound to that editor. Events reach
 * components through the window's peer, so the editor must be on the desktop before the mouse has
 * an effect. The parameter functions and the notification counter need just a processor or a
 * parameter, with no window.
 */
#pragma once

#include "GuiTestSupport.h"
#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/modulators/NoxDRAV2_ModPanelMain.h"

namespace nox::test
{
// Mouse input for a component on the desktop, sent through its window's peer
// the way the windowing system delivers it.
struct PeerMouse
{
    juce::Component& top;

    juce::ComponentPeer* peer() const { return top.getPeer(); }

    juce::Point<float> toPeer (juce::Component& c, juce::Point<int> local) const
    {
        return top.getLocalPoint (&c, local).toFloat();
    }

    void send (juce::Point<float> p, juce::ModifierKeys mods) const
    {
        // Without a peer the event is dropped silently, so a test then sees no reaction instead of
        // a crash.
        if (auto* pr = peer())
            pr->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::Time::currentTimeMillis());
    }

    void move (juce::Component& c, juce::Point<int> local) const { send (toPeer (c, local), {}); }
    void down (juce::Component& c, juce::Point<int> local) const
    {
        send (toPeer (c, local), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }
    // A drag is a move with the button held, the same event as a press; JUCE tells them apart by
    // the previous state, so down() must come first.
    void drag (juce::Component& c, juce::Point<int> local) const { down (c, local); }
    void up (juce::Component& c, juce::Point<int> local) const { send (toPeer (c, local), {}); }

    void click (juce::Component& c, juce::Point<int> local) const
    {
        // Moving first puts the pointer over the component before the press, and the pumping lets
        // posted work run between events.
        move (c, local);
        pumpMessages (20);
        down (c, local);
        pumpMessages (20);
        up (c, local);
        pumpMessages (20);
    }
    void click (juce::Component& c) const { click (c, c.getLocalBounds().getCentre()); }
};

// The editor on the desktop at 960 x 605 with the modulator page shown over
// its main area (placed there when the main panel does not hold it yet).
struct ModPageWindow
{
    explicit ModPageWindow (Noxdrav2AudioProcessor& processor) : p (processor)
    {
        useDefaultWindowSettings (p);
        editor = openEditor (p);
        auto* main = editor->getMainPanel();
        if (page().getParentComponent() == nullptr)
        {
            main->addAndMakeVisible (page());
            page().setBounds (main->getLocalBounds());
        }
        page().setVisible (true);
        page().toFront (false);
        editor->setTopLeftPosition (0, 0);
        // Creates the peer that PeerMouse sends through.
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (100);
    }

    ~ModPageWindow()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    NoxDRAV2_ModPanelMain& page() const { return editor->getMainPanel()->modPage; }
    // Units count across tab pages, two to a page: unit 3 is panel 1 of tab page 1.
    NoxMod2_UnitPanelMain& unit (int u) const { return *page().tabPages[(size_t) (u / 2)]->unitPanels[u % 2]; }
    PeerMouse mouse() const { return { *editor }; }

    Noxdrav2AudioProcessor& p;
    std::unique_ptr<Noxdrav2AudioProcessorEditor> editor;
};

inline juce::RangedAudioParameter& param (Noxdrav2AudioProcessor& p, const juce::String& id)
{
    auto* r = p.getValueTreeState()->getParameter (id);
    jassert (r != nullptr);
    return *r;
}

inline float plainValue (Noxdrav2AudioProcessor& p, const juce::String& id)
{
    auto& r = param (p, id);
    return r.convertFrom0to1 (r.getValue());
}

inline void setPlain (Noxdrav2AudioProcessor& p, const juce::String& id, float v)
{
    auto& r = param (p, id);
    r.setValueNotifyingHost (r.convertTo0to1 (v));
}

// Counts the host notifications of one parameter.
struct ParameterWrites : juce::AudioProcessorParameter::Listener
{
    ParameterWrites (juce::AudioProcessorParameter& target) : parameter (target) { parameter.addListener (this); }
    ~ParameterWrites() override { parameter.removeListener (this); }
    // Counts notifications, not changes: setting the same value again through
    // setValueNotifyingHost also adds one.
    void parameterValueChanged (int, float) override { ++count; }
    void parameterGestureChanged (int, bool) override {}
    juce::AudioProcessorParameter& parameter;
    // Atomic because parameter callbacks may arrive on a thread other than the test's.
    std::atomic<int> count { 0 };
};
} // namespace nox::test
