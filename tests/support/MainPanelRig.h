// What the tests of the main panel, the sequencer page frame and the control
// strip's sections share: a processor with an editor opened on "uistate"
// values, a counter of property writes, the play-step highlight of the block
// row and mouse events sent straight to a component.
#pragma once

#include "support/GuiTestSupport.h"

#include "gui/editor/NoxDRAV2_MainPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace nox::test::mainpanel
{
using Rect = juce::Rectangle<int>;

constexpr int deadlineMs = 10000;

inline juce::ValueTree uiStateOf (Noxdrav2AudioProcessor& p)
{
    return p.getValueTreeState()->state.getChildWithName ("uistate");
}

// A processor with default window settings and, if given, "uistate" values set
// before the editor opens.
struct Rig
{
    explicit Rig (std::initializer_list<std::pair<const char*, juce::var>> uiValues = {}, bool wide = false)
    {
        nox::test::useDefaultWindowSettings (p);
        p.resizeWidthMode = wide;
        for (const auto& [key, value] : uiValues)
            uiStateOf (p).setProperty (key, value, nullptr);
    }

    void open() { editor = nox::test::openEditor (p); }
    NoxDRAV2_MainPanel& panel() { return *editor->getMainPanel(); }
    NoxDRAV2_SeqPanelMain& page() { return panel().seqPage; }
    NoxDRAV2_SeqCtrlPanel& strip() { return page().getControlStrip(); }
    juce::var ui (const char* key) { return uiStateOf (p).getProperty (key); }

    float parameter (const char* id)
    {
        auto* param = p.getValueTreeState()->getParameter (id);
        return param->convertFrom0to1 (param->getValue());
    }
    void setHostParameter (const char* id, float value)
    {
        auto* param = p.getValueTreeState()->getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    Noxdrav2AudioProcessor p;
    std::unique_ptr<Noxdrav2AudioProcessorEditor> editor;
};

// Counts property writes on a tree, so a test can tell "unchanged" from "written again".
struct PropertyWriteCounter : juce::ValueTree::Listener
{
    PropertyWriteCounter (juce::ValueTree t, const juce::String& watched) : tree (t), key (watched)
    {
        tree.addListener (this);
    }
    ~PropertyWriteCounter() override { tree.removeListener (this); }
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override
    {
        if (id.toString() == key)
            ++writes;
    }
    juce::ValueTree tree;
    juce::String key;
    int writes = 0;
};

inline juce::Colour backgroundOf (const juce::Label& l)
{
    return l.findColour (juce::Label::backgroundColourId);
}

inline int highlightedStep (NoxDRAV2_SeqBlockUnitPanel& block)
{
    auto& row = block.positionRow;
    int found = -1;
    for (size_t i = 0; i < row.labels.size(); ++i)
        if (backgroundOf (row.labels[i]) == juce::Colour (StepPosPanel::playingColour))
            found = found == -1 ? (int) i : -2;
    EXPECT_EQ (found == -1 ? -1 : (int) found, row.getPlayingStep());
    return found;
}

// (block, step) of every highlighted step label in the row.
inline std::vector<std::pair<int, int>> highlights (SeqBlockViewPanel& row)
{
    std::vector<std::pair<int, int>> out;
    for (auto* b : row.blockPanels)
        if (const int s = highlightedStep (*b); s >= 0)
            out.emplace_back (b->blockIndex, s);
    return out;
}

inline void sendMouse (juce::Component& c, juce::Point<float> pos, bool down, bool drag)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto mods = down || drag ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    const juce::MouseEvent e (source, pos, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(),
                              { 5.0f, 20.0f }, juce::Time::getCurrentTime(), 1, drag);
    if (down)
        c.mouseDown (e);
    else if (drag)
        c.mouseDrag (e);
    else
        c.mouseUp (e);
}
} // namespace nox::test::mainpanel
