#pragma once

#include "support/FakePlayHead.h"
#include "support/GuiTestSupport.h"
#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/modulators/NoxDRAV2_ModPanelMain.h"

#include <gtest/gtest.h>

namespace nox::test
{
// A processor prepared at 48 kHz for blocks of 512 samples, which a fake
// host transport plays a block at a time.
struct PlayingProcessor
{
    PlayingProcessor()
    {
        p.prepareToPlay (48000.0, 512);
        p.setPlayHead (&playHead);
    }
    ~PlayingProcessor() { p.setPlayHead (nullptr); }
    PlayingProcessor (const PlayingProcessor&) = delete;
    PlayingProcessor& operator= (const PlayingProcessor&) = delete;

    void playBlock()
    {
        midi.clear();
        p.processBlock (buffer, midi);
        playHead.advance (512, 48000.0);
    }

    Noxdrav2AudioProcessor p;
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
};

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
    void drag (juce::Component& c, juce::Point<int> local) const { down (c, local); }
    void up (juce::Component& c, juce::Point<int> local) const { send (toPeer (c, local), {}); }

    // The windowing system's own pointer events reach the same mouse source
    // as these. The real pointer is put where the click happens, so the
    // events it brings (a window that has just appeared under it is entered,
    // say) come from the same place; the loop runs until the framework has
    // seen it there or its position already was.
    void placePointer (juce::Component& c, juce::Point<int> local) const
    {
        const auto screen = c.localPointToGlobal (local);
        juce::Desktop::setMousePosition (screen);
        pumpUntil ([&] { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() == screen; },
                   2000);
    }

    void click (juce::Component& c, juce::Point<int> local) const
    {
        placePointer (c, local);
        // The point is taken once: the click may close the window it lands
        // in (a button of an alert box).
        const auto at = toPeer (c, local);
        const juce::Component::SafePointer<juce::Component> window (&top);
        send (at, {});
        pumpMessages (20);
        if (window == nullptr)
        {
            ADD_FAILURE() << "the window closed before it was clicked";
            return;
        }
        // Press and release with no message handled between them: a pointer
        // event of the windowing system handled there, with no button down,
        // would end the press early at the real pointer's place.
        send (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        if (window != nullptr)
            send (at, {});
        pumpMessages (20);
    }
    void click (juce::Component& c) const { click (c, c.getLocalBounds().getCentre()); }
};

// The tab button named `name` anywhere below `root`.
inline juce::TabBarButton* findTab (juce::Component& root, const juce::String& name)
{
    if (auto* bar = dynamic_cast<juce::TabbedButtonBar*> (&root))
        for (int i = 0; i < bar->getNumTabs(); ++i)
            if (bar->getTabNames()[i] == name)
                return bar->getTabButton (i);
    for (auto* child : root.getChildren())
        if (auto* found = findTab (*child, name))
            return found;
    return nullptr;
}

// The editor on the desktop at 960 x 605 showing the modulator page: its
// "MOD" tab clicked, or, while the main panel has no such tab, the page
// placed over the main area.
struct ModPageWindow
{
    explicit ModPageWindow (Noxdrav2AudioProcessor& processor) : p (processor)
    {
        useDefaultWindowSettings (p);
        editor = openEditor (p);
        auto* main = editor->getMainPanel();
        auto* modTab = findTab (*editor, "MOD");
        if (modTab == nullptr && page().getParentComponent() == nullptr)
        {
            main->addAndMakeVisible (page());
            page().setBounds (main->getLocalBounds());
        }
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (100);
        if (modTab != nullptr)
            mouse().click (*modTab);
        pumpMessages (50);
    }

    ~ModPageWindow()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    NoxDRAV2_ModPanelMain& page() const { return editor->getMainPanel()->modPage; }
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
    void parameterValueChanged (int, float) override { ++count; }
    void parameterGestureChanged (int, bool) override {}
    juce::AudioProcessorParameter& parameter;
    std::atomic<int> count { 0 };
};
} // namespace nox::test
