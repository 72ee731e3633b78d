// Each of the plug-in's radio rows bound to a stepped parameter keeps its own
// way of passing a click on: within the click, or from the message loop after
// it; and each lights the button of a value that comes from elsewhere.
#include "gui/modulators/NoxLFO2_Panel.h"
#include "gui/sequencer/NoxButtonGroup.h"
#include "gui/sequencer/NoxDRAV2_BcMainPanel.h"
#include "gui/sequencer/NoxDRAV2_BlockControlPanel.h"
#include "gui/sequencer/NoxScalePanelMain.h"
#include "processor/PluginProcessor.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One row under test: the parameter it is bound to, when its click is due there, and a factory.
// The factory runs inside each test against that test's own processor, so no row outlives the
// state it is bound to.
struct RowCase
{
    const char* parameterId;
    // True if the parameter must hold the new value as the click handler returns; false if it must
    // still hold the old one then and gets it only once the message loop runs.
    bool writtenWithinTheClick;
    // Builds the row bound to the state; hands back the row, its second
    // button and its click handler.
    std::function<std::unique_ptr<juce::Component> (juce::AudioProcessorValueTreeState&, juce::Button*&,
                                                    std::function<void (juce::Button*)>&)>
        make;
};

// Erases the row's type but keeps its buttonClicked reachable. The handler holds a raw pointer
// taken before the move; the row stays at the same heap address, so handler and button are usable
// exactly as long as the caller keeps the returned component.
template <typename Row>
std::unique_ptr<juce::Component> bound (std::unique_ptr<Row> row, juce::Button& second, juce::Button*& button,
                                        std::function<void (juce::Button*)>& click)
{
    button = &second;
    auto* r = row.get();
    click = [r] (juce::Button* b) { r->buttonClicked (b); };
    return row;
}

const RowCase rowCases[] = {
    { "global_oct", false,
      [] (auto& state, auto*& button, auto& click) {
          auto row = std::make_unique<NoxGOctButton>();
          row->attachToParameter (state, "global_oct");
          // The reference is taken in a statement of its own: arguments are evaluated in no fixed
          // order, so reading row in the same call as std::move (row) could find it empty.
          auto& second = *row->buttons[1];
          return bound (std::move (row), second, button, click);
      } },
    { "mtrig_mode", false,
      [] (auto& state, auto*& button, auto& click) {
          auto row = std::make_unique<TrigModeButton>();
          row->attachToParameter (state, "mtrig_mode");
          auto& second = *row->buttons[1];
          return bound (std::move (row), second, button, click);
      } },
    { "scaler_mode", false,
      [] (auto& state, auto*& button, auto& click) {
          auto row = std::make_unique<ScaleModeButton>();
          row->attachToParameters (state, "scaler_mode");
          auto& second = row->buttons[1];
          return bound (std::move (row), second, button, click);
      } },
    { "bc_seqdir", true,
      [] (auto& state, auto*& button, auto& click) {
          auto row = std::make_unique<BcSeqDirButton>();
          row->attachToParameters (state, "bc_seqdir");
          auto& second = row->buttons[1];
          return bound (std::move (row), second, button, click);
      } },
    { "bc_seqsnap", true,
      [] (auto& state, auto*& button, auto& click) {
          auto row = std::make_unique<BcSnapButton>();
          row->attachToParameters (state);
          auto& second = row->buttons[1];
          return bound (std::move (row), second, button, click);
      } },
    { "blk1_seqdir", true,
      [] (auto& state, auto*& button, auto& click) {
          auto row = std::make_unique<SeqDirButton>();
          row->attachToParameters (state, "blk1_seqdir");
          auto& second = *row->buttons[1];
          return bound (std::move (row), second, button, click);
      } },
    { "blk1_snap", true,
      [] (auto& state, auto*& button, auto& click) {
          auto row = std::make_unique<SnapButton> (0);
          // The reader reports no modifier keys, so a key held down while the test runs cannot
          // enter into the result.
          row->readModifiers = [] { return juce::ModifierKeys(); };
          row->attachToParameters (state, "blk1_snap");
          auto& second = *row->buttons[1];
          return bound (std::move (row), second, button, click);
      } },
    { "mod1_lfo_wave", true,
      [] (auto& state, auto*& button, auto& click) {
          auto row = std::make_unique<NoxLfo2_WaveformButton> (0);
          row->attachToParameters (state, "mod1_lfo_wave");
          auto& second = *row->buttons[1];
          return bound (std::move (row), second, button, click);
      } },
};

float valueOf (juce::AudioProcessorValueTreeState& state, const char* id)
{
    // The raw value is in the parameter's own units, not 0 to 1. The id must exist in the state,
    // since the returned pointer is used unchecked.
    return state.getRawParameterValue (id)->load();
}

void setValue (juce::AudioProcessorValueTreeState& state, const char* id, float value)
{
    auto* parameter = state.getParameter (id);
    // setValueNotifyingHost expects a normalised value, so the plain one is converted through the
    // parameter's own range first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

TEST (SteppedRadioRows, EachRowPassesAClickOnAsItAlwaysHas)
{
    for (const auto& c : rowCases)
    {
        // A new processor for each row keeps one row's writes out of the next case. It is declared
        // before the row, so the row is destroyed while the state still exists.
        Noxdrav2AudioProcessor p;
        auto& state = *p.getValueTreeState();
        setValue (state, c.parameterId, 0.0f);
        juce::Button* second = nullptr;
        std::function<void (juce::Button*)> click;
        const auto row = c.make (state, second, click);
        ASSERT_NE (second, nullptr) << c.parameterId;
        // The attachment's first value has been shown.
        ASSERT_TRUE (nox::host::pumpUntil ([&] { return ! second->getToggleState(); }, 10000)) << c.parameterId;
        ASSERT_EQ (valueOf (state, c.parameterId), 0.0f) << c.parameterId;

        // The toggle is set silently and the handler called by hand, so it runs once, inside this
        // call, and nothing has passed through the message loop before the next check.
        second->setToggleState (true, juce::dontSendNotification);
        click (second);
        // This compares two booleans: a row that passes clicks on later fails here if the value is
        // already 1, just as an immediate row fails if it is not.
        EXPECT_EQ (valueOf (state, c.parameterId) == 1.0f, c.writtenWithinTheClick) << c.parameterId;
        EXPECT_TRUE (nox::host::pumpUntil ([&] { return valueOf (state, c.parameterId) == 1.0f; }, 10000))
            << c.parameterId;
    }
}

TEST (SteppedRadioRows, AValueFromElsewhereLightsItsButton)
{
    for (const auto& c : rowCases)
    {
        Noxdrav2AudioProcessor p;
        auto& state = *p.getValueTreeState();
        setValue (state, c.parameterId, 0.0f);
        juce::Button* second = nullptr;
        std::function<void (juce::Button*)> click;
        const auto row = c.make (state, second, click);
        setValue (state, c.parameterId, 1.0f);
        EXPECT_TRUE (nox::host::pumpUntil ([&] { return second->getToggleState(); }, 10000)) << c.parameterId;
        // Showing the value must leave the parameter as it was set; a row that wrote its old
        // choice back would turn it to 0.
        EXPECT_EQ (valueOf (state, c.parameterId), 1.0f) << c.parameterId;
    }
}
