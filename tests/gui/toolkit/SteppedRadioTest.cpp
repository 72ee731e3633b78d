// The toolkit's radio row bound to a stepped parameter through a hidden
// slider: when a click reaches the parameter, how values from elsewhere are
// shown, and the path pieces the looks draw with.
#include "support/UnhostedTestProcessor.h"
#include "gui/toolkit/NoxPathShapes.h"
#include "gui/toolkit/NoxSteppedRadio.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>

namespace
{
class StateProcessor : public UnhostedTestProcessor
{
public:
    juce::UndoManager undo;
    // The state keeps a pointer to the undo manager, which is why undo is declared first: it is
    // built before the state and destroyed after it. The one parameter runs from 0 to 3, one value
    // for each button of the row, and starts at 0.
    juce::AudioProcessorValueTreeState state { *this, &undo, "t",
                                               { std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "mode", 1 },
                                                                                            "Mode", 0, 3, 0) } };
};

// An owner as the panels are: it listens to its buttons and its slider and
// hands the events to the row.
class Row : public juce::Component, private juce::Button::Listener, private juce::Slider::Listener, private juce::AsyncUpdater
{
public:
    // The radio works on this object's slider and current index, so both are declared ahead of it
    // and outlive it. Button order matters: the order of the addButton calls gives each button its
    // index, and with it the parameter value it stands for.
    explicit Row (NoxSteppedRadio::Options options) : radio (slider, current, options)
    {
        for (auto& b : buttons)
        {
            NoxSteppedRadio::setUpButton (b, nullptr, "b", {}, {});
            b.addListener (this);
            addAndMakeVisible (b);
            radio.addButton (b);
        }
        slider.addListener (this);
    }
    // An update may still be queued when a test ends; it has to be dropped before the members it
    // would use are gone.
    ~Row() override { cancelPendingUpdate(); }

    // Imitates a user's click without the message loop: the button lights silently, then the
    // listener callback runs once in this call. The index must be 0 to 3.
    void click (int i)
    {
        buttons[(size_t) i].setToggleState (true, juce::dontSendNotification);
        buttonClicked (&buttons[(size_t) i]);
    }

    std::array<juce::TextButton, 4> buttons;
    juce::Slider slider;
    int current = 0;
    NoxSteppedRadio radio;

private:
    void buttonClicked (juce::Button* b) override { radio.buttonClicked (b); }
    // Display lags behind the slider by one turn of the message loop. Several changes before that
    // turn collapse into one update, which reads the slider's value at that time.
    void sliderValueChanged (juce::Slider*) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override { radio.showSliderValue(); }
};

float modeOf (StateProcessor& p)
{
    return p.state.getRawParameterValue ("mode")->load();
}

// Gives the first lit button, or -1 if none is lit; a second lit button further along would go
// unnoticed.
int litButton (const Row& row)
{
    for (size_t i = 0; i < row.buttons.size(); ++i)
        if (row.buttons[i].getToggleState())
            return (int) i;
    return -1;
}
} // namespace

TEST (SteppedRadio, ASynchronousClickWritesTheParameterWithinTheClickAnAsynchronousOneAfterIt)
{
    struct Case
    {
        juce::NotificationType notification;
        bool writtenWithinTheClick;
    };
    // Plain sendNotification is listed apart from the asynchronous kind because it has to behave
    // the same way here: the parameter changes after the click, not within it.
    for (const auto c : { Case { juce::sendNotificationSync, true }, Case { juce::sendNotificationAsync, false },
                          Case { juce::sendNotification, false } })
    {
        StateProcessor p;
        Row row ({ c.notification, false });
        ASSERT_TRUE (row.radio.attach (p.state, "mode"));
        row.radio.showClampedValue();
        EXPECT_EQ (litButton (row), 0);

        row.click (2);
        // The index moves within the click for each notification kind; only the write to the
        // parameter differs in time.
        EXPECT_EQ (row.current, 2);
        EXPECT_EQ (modeOf (p) == 2.0f, c.writtenWithinTheClick) << (int) c.notification;
        EXPECT_TRUE (nox::host::pumpUntil ([&] { return modeOf (p) == 2.0f; }, 10000)) << (int) c.notification;
        EXPECT_EQ (litButton (row), 2);
    }
}

TEST (SteppedRadio, AValueFromTheHostLightsItsButtonLaterAndIsNotWrittenBack)
{
    StateProcessor p;
    Row row ({});
    ASSERT_TRUE (row.radio.attach (p.state, "mode"));
    row.radio.showClampedValue();
    // The buttons share one component ID; the last button is looked at to show that the loop
    // reaches the end of the row.
    row.radio.setButtonIDs ("mode");
    EXPECT_EQ (row.buttons[3].getComponentID(), juce::String ("mode"));

    auto* mode = p.state.getParameter ("mode");
    // On the 0 to 3 range the value 3 becomes 1.0, the top of the normalised scale.
    mode->setValueNotifyingHost (mode->convertTo0to1 (3.0f));
    ASSERT_TRUE (nox::host::pumpUntil ([&] { return litButton (row) == 3; }, 10000));
    EXPECT_EQ (row.current, 3);
    EXPECT_EQ (modeOf (p), 3.0f);

    // A click on the lit button is no new choice.
    row.slider.setValue (1.0, juce::dontSendNotification);
    // The slider was moved to 1 silently while the index stayed at 3. Had this click been passed
    // on, the slider would now read 3.
    row.click (3);
    EXPECT_EQ (row.slider.getValue(), 1.0);
}

TEST (SteppedRadio, RepeatingRowsPassTheCurrentIndexOnAndShowEveryValue)
{
    StateProcessor p;
    Row row ({ juce::sendNotificationSync, true });
    ASSERT_TRUE (row.radio.attach (p.state, "mode"));
    row.radio.showClampedValue();

    row.slider.setValue (1.0, juce::dontSendNotification);
    // Index 0 is already current, yet with the second option set the click is passed on again and
    // pulls the slider from 1 back to 0.
    row.click (0);
    EXPECT_EQ (row.slider.getValue(), 0.0);
    EXPECT_EQ (row.current, 0);

    // The current index follows the slider even where it already says so.
    row.current = 2;
    row.radio.showSliderValue();
    EXPECT_EQ (row.current, 0);
    EXPECT_EQ (litButton (row), 0);
}

TEST (SteppedRadio, AMissingParameterBindsNothingAndAValueOutsideTheRowShowsNothing)
{
    StateProcessor p;
    Row row ({});
    EXPECT_FALSE (row.radio.attach (p.state, "nothing"));
    row.radio.showClampedValue();
    EXPECT_EQ (litButton (row), 0);

    // A new slider runs from 0 to 10 and would clamp -1 to 0, which is a valid button. The wider
    // range lets the value reach the row unchanged.
    row.slider.setRange (-10.0, 10.0);
    // One value below the row, the first index past its four buttons, and a fractional one well
    // beyond. Each must leave the index and the lit button where they were.
    for (const double v : { -1.0, 4.0, 9.5 })
    {
        row.slider.setValue (v, juce::dontSendNotification);
        row.radio.showSliderValue();
        EXPECT_EQ (row.current, 0) << v;
        EXPECT_EQ (litButton (row), 0) << v;
    }
}

TEST (SteppedRadio, RowEdgesJoinNeighboursOnly)
{
    using B = juce::Button;
    // A lone button has no neighbour, so it gets no connected edge; being both first and last must
    // not add one.
    EXPECT_EQ (NoxSteppedRadio::rowEdges (0, 1), 0);
    EXPECT_EQ (NoxSteppedRadio::rowEdges (0, 3), B::ConnectedOnRight);
    EXPECT_EQ (NoxSteppedRadio::rowEdges (1, 3), B::ConnectedOnLeft | B::ConnectedOnRight);
    EXPECT_EQ (NoxSteppedRadio::rowEdges (2, 3), B::ConnectedOnLeft);
}

TEST (PathShapes, CornerBracketsAreFourLsInsideTheBox)
{
    // The box spans x 1 to 11 and y 2 to 8 with arms of length 2, so the first bracket runs (1,
    // 4), (1, 2), (3, 2).
    const auto p = NoxPathShapes::cornerBrackets ({ 1.0f, 2.0f, 10.0f, 6.0f }, 2.0f);
    juce::Path expected;
    // dx and dy point from each corner into the box. The order of the corners counts too, because
    // the paths are compared as text: left pair first, top before bottom.
    for (const auto& [corner, dx, dy] : { std::tuple { juce::Point<float> (1, 2), 1.0f, 1.0f },
                                          std::tuple { juce::Point<float> (1, 8), 1.0f, -1.0f },
                                          std::tuple { juce::Point<float> (11, 2), -1.0f, 1.0f },
                                          std::tuple { juce::Point<float> (11, 8), -1.0f, -1.0f } })
    {
        expected.startNewSubPath (corner.translated (0.0f, 2.0f * dy));
        expected.lineTo (corner);
        expected.lineTo (corner.translated (2.0f * dx, 0.0f));
    }
    EXPECT_EQ (p.toString(), expected.toString());
}

TEST (PathShapes, TurnedOutlinesTurnAsAskedAndSkipOpenSlivers)
{
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 4.0f, 4.0f);
    // Two points enclose no area and so have no turning direction; this outline must add nothing
    // to the destination.
    juce::Path sliver = NoxPathShapes::polyline ({ { 0, 0 }, { 1, 1 } });

    for (const bool positive : { true, false })
    {
        juce::Path dest;
        NoxPathShapes::addTurnedOutlines (dest, square, 0.1f, positive);
        NoxPathShapes::addTurnedOutlines (dest, sliver, 0.1f, positive);
        const auto outlines = NoxPathShapes::flattenOutlines (dest, 0.1f);
        // Two paths went in and one outline comes out, so the sliver was left out in both
        // directions.
        ASSERT_EQ (outlines.size(), 1u) << positive;
        // The sign of the area tells which way the outline turns and its size stays 4 x 4 = 16, so
        // turning must reverse the points without moving them.
        const auto area = NoxPathShapes::signedArea (outlines.front());
        EXPECT_NEAR (std::abs (area), 16.0, 1e-9);
        EXPECT_EQ (area > 0.0, positive);
    }
}
