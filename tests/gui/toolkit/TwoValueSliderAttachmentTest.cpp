// The two-value slider attachment: both directions for both thumbs, gestures
// and undo steps of real drags, and parameter changes from another thread.
#include "support/UnhostedTestProcessor.h"
#include "gui/toolkit/TwoValueSliderAttachment.h"
#include "support/GuiTestSupport.h"
#include "support/UndoTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using nox::test::pumpMessages;
using nox::test::pumpUntil;

// A processor with the two parameters of a range: a minimum over 0..1 and a
// maximum over 0..4.
class RangeProcessor : public UnhostedTestProcessor
{
public:
    RangeProcessor()
        : state (*this, &undoManager, "RANGE",
                 { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "lo", 1 }, "lo",
                                                                juce::NormalisableRange<float> (0.0f, 1.0f), 0.2f),
                   std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "hi", 1 }, "hi",
                                                                juce::NormalisableRange<float> (0.0f, 4.0f), 3.0f) })
    {
        state.copyState();
        undoManager.clearUndoHistory();
    }

    const juce::String getName() const override { return "range"; }

    juce::RangedAudioParameter& param (const char* id) { return *state.getParameter (id); }
    float value (const char* id) { return param (id).convertFrom0to1 (param (id).getValue()); }

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState state;
};

// Records the change gestures of the parameters in the order they come.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ((starting ? "begin " : "end ") + juce::String (index));
    }
    std::vector<juce::String> events;
};

struct RangeSlider
{
    RangeSlider()
    {
        slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setBounds (0, 0, 408, 30);
    }
    juce::Slider slider;
};

// The x of a value on a 408 pixel slider over 0..4 (the framework keeps
// a margin of half the thumb width at each end).
float xOf (const juce::Slider& s, double value)
{
    return (float) s.getPositionOfValue (value);
}
} // namespace

TEST (TwoValueSliderAttachment, RangeComesFromBothParametersAndThumbsFromTheirValues)
{
    RangeProcessor p;
    RangeSlider rs;
    TwoValueSliderAttachment attachment (p.state, "lo", "hi", rs.slider);
    EXPECT_DOUBLE_EQ (rs.slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (rs.slider.getMaximum(), 4.0);
    EXPECT_NEAR (rs.slider.getMinValue(), 0.2, 1.0e-6);
    EXPECT_NEAR (rs.slider.getMaxValue(), 3.0, 1.0e-6);
}

TEST (TwoValueSliderAttachment, HostToSliderAndSliderToHostForBothThumbs)
{
    RangeProcessor p;
    RangeSlider rs;
    TwoValueSliderAttachment attachment (p.state, "lo", "hi", rs.slider);

    // Host changes on the message thread move the thumbs at once.
    p.param ("lo").setValueNotifyingHost (p.param ("lo").convertTo0to1 (0.6f));
    EXPECT_NEAR (rs.slider.getMinValue(), 0.6, 1.0e-6);
    p.param ("hi").setValueNotifyingHost (p.param ("hi").convertTo0to1 (2.5f));
    EXPECT_NEAR (rs.slider.getMaxValue(), 2.5, 1.0e-6);

    // Thumb moves reach the parameters.
    rs.slider.setMinValue (0.4, juce::sendNotificationSync);
    EXPECT_NEAR (p.value ("lo"), 0.4f, 1.0e-6f);
    EXPECT_NEAR (p.value ("hi"), 2.5f, 1.0e-6f);
    rs.slider.setMaxValue (3.5, juce::sendNotificationSync);
    EXPECT_NEAR (p.value ("hi"), 3.5f, 1.0e-6f);

    // A change set on another thread moves the thumb only on a later turn
    // of the message loop; the other thumb is set again to its last value.
    std::thread ([&p] { p.param ("hi").setValueNotifyingHost (p.param ("hi").convertTo0to1 (1.5f)); }).join();
    EXPECT_NEAR (rs.slider.getMaxValue(), 3.5, 1.0e-6);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (rs.slider.getMaxValue() - 1.5) < 1.0e-6; }, 10000));
    EXPECT_NEAR (rs.slider.getMinValue(), 0.4, 1.0e-6);
    EXPECT_NEAR (p.value ("lo"), 0.4f, 1.0e-6f);
}

TEST (TwoValueSliderAttachment, RightButtonChangesNoParameter)
{
    RangeProcessor p;
    RangeSlider rs;
    TwoValueSliderAttachment attachment (p.state, "lo", "hi", rs.slider);

    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    rs.slider.setMinValue (0.9, juce::sendNotificationSync);
    juce::ModifierKeys::currentModifiers = saved;
    EXPECT_NEAR (rs.slider.getMinValue(), 0.9, 1.0e-6);
    EXPECT_NEAR (p.value ("lo"), 0.2f, 1.0e-6f);

    // The next parameter change puts the slider back.
    p.param ("hi").setValueNotifyingHost (p.param ("hi").convertTo0to1 (3.2f));
    std::thread ([&p] { p.param ("lo").setValueNotifyingHost (p.param ("lo").convertTo0to1 (0.3f)); }).join();
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (rs.slider.getMinValue() - 0.3) < 1.0e-6; }, 10000));
}

TEST (TwoValueSliderAttachment, MouseDragsGiveOneGesturePerParameterAndOneUndoStep)
{
    NOX_REQUIRE_DISPLAY();
    RangeProcessor p;
    GestureLog log;
    p.param ("lo").addListener (&log);
    p.param ("hi").addListener (&log);

    // The maximum starts low so that the minimum's drag pushes it.
    p.param ("hi").setValueNotifyingHost (p.param ("hi").convertTo0to1 (0.5f));
    p.state.copyState();
    p.undoManager.clearUndoHistory();

    RangeSlider rs;
    TwoValueSliderAttachment attachment (p.state, "lo", "hi", rs.slider);
    rs.slider.addToDesktop (0);
    rs.slider.setVisible (true);
    auto* peer = rs.slider.getPeer();
    ASSERT_NE (peer, nullptr);
    pumpMessages (100);

    auto mouse = [&] (float x, juce::ModifierKeys mods) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { x, 15.0f }, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    auto drag = [&] (double from, double to) {
        mouse (xOf (rs.slider, from), {});
        mouse (xOf (rs.slider, from), left);
        // The state's timer fires during the drag, as it does every 20 to 500 ms.
        // No message is handled between press and release: a pointer event of
        // the windowing system (wine sends the real pointer's moves) would end
        // the drag early.
        for (int i = 1; i <= 8; ++i)
        {
            mouse (xOf (rs.slider, from + (to - from) * i / 8.0), left);
            nox::test::fireStateTimer (p.state);
        }
        mouse (xOf (rs.slider, to), {});
        // The values are with the parameters when the gesture ends, not later.
        EXPECT_NEAR (p.value ("lo"), (float) rs.slider.getMinValue(), 1.0e-5f);
        EXPECT_NEAR (p.value ("hi"), (float) rs.slider.getMaxValue(), 1.0e-5f);
        pumpMessages (50);
    };

    // The minimum thumb dragged past the maximum pushes it along.
    drag (0.2, 0.9);
    EXPECT_EQ (p.undoManager.getUndoDescriptions().size(), 1);
    EXPECT_NEAR (p.value ("lo"), (float) rs.slider.getMinValue(), 1.0e-5f);
    EXPECT_NEAR (p.value ("hi"), (float) rs.slider.getMaxValue(), 1.0e-5f);
    EXPECT_GT (p.value ("lo"), 0.8f);
    EXPECT_GE (p.value ("hi"), p.value ("lo"));
    EXPECT_GT (p.value ("hi"), 0.8f);
    const std::vector<juce::String> oneDrag { "begin 0", "begin 1", "end 0", "end 1" };
    EXPECT_EQ (log.events, oneDrag);

    // A second drag, of the maximum thumb, is a step of its own.
    const float loAfterFirst = p.value ("lo"), hiAfterFirst = p.value ("hi");
    drag (rs.slider.getMaxValue() + 0.02, 3.9);
    EXPECT_NEAR (p.value ("hi"), (float) rs.slider.getMaxValue(), 1.0e-5f);
    EXPECT_GT (p.value ("hi"), 3.5f);
    EXPECT_NEAR (p.value ("lo"), loAfterFirst, 1.0e-5f);
    EXPECT_EQ (log.events.size(), 8u);

    ASSERT_TRUE (p.undoManager.canUndo());
    EXPECT_EQ (p.undoManager.getUndoDescriptions().size(), 2);
    p.undoManager.undo();
    pumpMessages (20);
    EXPECT_NEAR (p.value ("hi"), hiAfterFirst, 1.0e-5f);
    EXPECT_NEAR (p.value ("lo"), loAfterFirst, 1.0e-5f);
    EXPECT_NEAR (rs.slider.getMaxValue(), hiAfterFirst, 1.0e-5);

    p.undoManager.undo();
    pumpMessages (20);
    EXPECT_NEAR (p.value ("lo"), 0.2f, 1.0e-5f);
    EXPECT_NEAR (p.value ("hi"), 0.5f, 1.0e-5f);
    EXPECT_NEAR (rs.slider.getMinValue(), 0.2, 1.0e-5);
    EXPECT_NEAR (rs.slider.getMaxValue(), 0.5, 1.0e-5);
    EXPECT_FALSE (p.undoManager.canUndo());

    p.param ("lo").removeListener (&log);
    p.param ("hi").removeListener (&log);
}

TEST (TwoValueSliderAttachment, StormOfChangesFromAnotherThreadEndsWithTheLastValues)
{
    RangeProcessor p;
    RangeSlider rs;
    auto attachment = std::make_unique<TwoValueSliderAttachment> (p.state, "lo", "hi", rs.slider);

    std::atomic<bool> stormOver { false }, editsStopped { false }, done { false };
    std::thread host ([&] {
        juce::Random random (42);
        for (int i = 0; i < 20000; ++i)
        {
            p.param ("lo").setValueNotifyingHost (random.nextFloat());
            p.param ("hi").setValueNotifyingHost (random.nextFloat());
        }
        // The last values come after the last edit on the slider.
        stormOver = true;
        while (! editsStopped)
            std::this_thread::yield();
        p.param ("lo").setValueNotifyingHost (p.param ("lo").convertTo0to1 (0.25f));
        p.param ("hi").setValueNotifyingHost (p.param ("hi").convertTo0to1 (3.5f));
        done = true;
    });

    // The message loop runs, and the slider is edited, while the changes pour in.
    int edits = 0;
    while (! stormOver)
    {
        pumpMessages (1);
        if (++edits % 5 == 0)
            rs.slider.setMinValue (0.1, juce::sendNotificationSync);
    }
    editsStopped = true;
    while (! done)
        pumpMessages (1);
    host.join();

    ASSERT_TRUE (pumpUntil ([&] {
        return std::abs (rs.slider.getMinValue() - 0.25) < 1.0e-6 && std::abs (rs.slider.getMaxValue() - 3.5) < 1.0e-6;
    }, 10000));
    EXPECT_NEAR (p.value ("lo"), 0.25f, 1.0e-6f);
    EXPECT_NEAR (p.value ("hi"), 3.5f, 1.0e-6f);

    // Destroyed while changes may still be pending: nothing arrives afterwards.
    std::thread ([&p] { p.param ("hi").setValueNotifyingHost (0.1f); }).join();
    attachment.reset();
    pumpMessages (50);
    EXPECT_NEAR (rs.slider.getMaxValue(), 3.5, 1.0e-6);
}
