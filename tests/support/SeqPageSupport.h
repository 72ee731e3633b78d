/*
 * Puts a plug-in editor in a desktop window and lets a test work its sequencer page with synthetic
 * mouse events. Construction opens the editor, fills in any layout or parameter attachment the
 * page still lacks, and then takes the peer that the input methods send to. Tests turn a
 * component's point into editor coordinates, pass it to a gesture and read the result back as a
 * parameter value. Gestures share a made-up clock and the modifiers held since the last press, so
 * a drag belongs between a press and its release.
 */
#pragma once

// The sequencer page of a real editor on the desktop, driven by mouse events
// through the window's peer.
#include "support/GuiTestSupport.h"

#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/sequencer/NoxDRAV2_SeqBlockUnitPanel.h"
#include "gui/sequencer/NoxScale_CustomScalePanel.h"
#include "gui/sequencer/NoxScale_NormalScalePanel.h"

namespace nox::test
{
class SeqPageWindow
{
public:
    SeqPageWindow()
    {
        useDefaultWindowSettings (p);
        editor = openEditor (p);
        auto& main = *editor->getMainPanel();
        auto& page = main.seqPage;
        auto& view = page.blockRow;
        // Where the page frame does not place the blocks yet, they sit in a
        // row of 838 x 497 at the top of the main panel, the scale editors
        // beside them.
        if (page.getParentComponent() == nullptr)
            main.addAndMakeVisible (page);
        if (page.getWidth() == 0)
            page.setBounds (main.getLocalBounds());
        // Parent and size are tested separately, so a view that is already placed keeps its own
        // bounds.
        if (view.getParentComponent() == nullptr)
            page.addAndMakeVisible (view);
        if (view.getWidth() == 0)
            view.setBounds (0, 0, 838, 497);
        for (int i = 0; i < view.blockPanels.size(); ++i)
        {
            auto* block = view.blockPanels[i];
            if (block->getParentComponent() == nullptr)
                view.addAndMakeVisible (block);
            if (block->getWidth() == 0)
                block->setBounds (i * 104, 0, 104, 497);
            // An empty id on the first lock button is taken as the sign that the block is not
            // attached yet, so an attached block is not attached twice.
            if (block->lockRow.buttons[0].getComponentID().isEmpty())
                block->attachToParameters (*p.valueTreeState);
        }
        normal.attachToParameters (*p.valueTreeState);
        custom.attachToParameters (*p.valueTreeState);
        page.addAndMakeVisible (normal);
        page.addAndMakeVisible (custom);
        normal.setBounds (840, 10, 110, 60);
        custom.setBounds (840, 80, 110, 60);

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // The peer exists only once the editor is on the desktop, and goes when it is removed.
        peer = editor->getPeer();
        pumpMessages (100);
    }

    ~SeqPageWindow()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        // The editor goes here while the two scale panels, members that its page holds as
        // children, still exist.
        editor.reset();
    }

    NoxDRAV2_SeqBlockUnitPanel& block (int i) { return *editor->getMainPanel()->seqPage.blockRow.blockPanels[i]; }

    // A control of the editor by its component id: a step control carries
    // the id of its parameter.
    template <typename ComponentType = juce::Component>
    ComponentType& control (const juce::String& id)
    {
        return byId<ComponentType> (*editor, id);
    }

    float param (const juce::String& id) const { return p.valueTreeState->getRawParameterValue (id)->load(); }
    void setParam (const juce::String& id, float v)
    {
        // Takes v in the parameter's own range, the same scale param() reads, and normalises it
        // for the host call. The id must name an existing parameter.
        auto* param = p.valueTreeState->getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (v));
    }

    // The point (x, y) of a component in the editor's coordinates.
    juce::Point<float> at (juce::Component& c, float x, float y) const
    {
        return editor->getLocalPoint (&c, juce::Point<float> (x, y));
    }
    juce::Point<float> centre (juce::Component& c) const
    {
        return at (c, (float) c.getWidth() * 0.5f, (float) c.getHeight() * 0.5f);
    }

    void send (juce::Point<float> pos, juce::ModifierKeys mods)
    {
        // Event times come from this counter, not the real clock, so a slow machine cannot change
        // how gestures are told apart.
        time += 20;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }
    void move (juce::Point<float> pos) { send (pos, {}); }
    void press (juce::Point<float> pos, juce::ModifierKeys extra = {})
    {
        // Gestures lie far apart in time, so no two are taken for a double click.
        time += 2000;
        // The button-free move first puts the pointer in place. In two successive clicks the
        // button goes down at 2040 and 4100 ms after the starting time.
        send (pos, {});
        send (pos, extra.withFlags (juce::ModifierKeys::leftButtonModifier));
        heldMods = extra;
    }
    void drag (juce::Point<float> pos) { send (pos, heldMods.withFlags (juce::ModifierKeys::leftButtonModifier)); }
    void release (juce::Point<float> pos)
    {
        // The button flag's absence is what makes this a mouse-up; the modifiers stay held until
        // it is sent.
        send (pos, heldMods);
        heldMods = {};
        pumpMessages (20);
    }
    void click (juce::Point<float> pos, juce::ModifierKeys extra = {})
    {
        press (pos, extra);
        release (pos);
    }
    void doubleClick (juce::Point<float> pos)
    {
        time += 2000;
        send (pos, {});
        // Only send() advances the time inside the loop, so the two presses are 40 ms apart and
        // count as a double click.
        for (int i = 0; i < 2; ++i)
        {
            send (pos, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
            send (pos, {});
        }
        pumpMessages (20);
    }
    void wheel (juce::Point<float> pos, float deltaY)
    {
        time += 200;
        juce::MouseWheelDetails w;
        w.deltaX = 0.0f;
        w.deltaY = deltaY;
        w.isReversed = false;
        w.isSmooth = false;
        w.isInertial = false;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, pos, time, w);
        pumpMessages (20);
    }

    // Declared first so that it is destroyed last, after the editor and the panels attached to its
    // parameters.
    Noxdrav2AudioProcessor p;
    std::unique_ptr<Noxdrav2AudioProcessorEditor> editor;
    juce::ComponentPeer* peer = nullptr;
    NoxScale_NormalScalePanel normal;
    NoxScale_CustomScalePanel custom;

private:
    juce::int64 time = juce::Time::currentTimeMillis();
    juce::ModifierKeys heldMods;
};
} // namespace nox::test
