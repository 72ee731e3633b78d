// The recorder section: arming, the record length, the drag item and the
// call-out, on a real window and through the real processor.
#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/sequencer/NoxTamrix2_RecorderPanel.h"
#include "support/GuiTestSupport.h"
#include "support/RecorderTestSupport.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using nox::test::pumpUntil;

namespace
{
using nox::test::eventLines;
using nox::test::linesFromMido;

struct PanelWindow
{
    explicit PanelWindow (Noxdrav2AudioProcessor& p) : panel (p.midiRecData)
    {
        panel.attachToParameters (*p.getValueTreeState());
        panel.setBounds (0, 0, 212, 88);
        panel.addToDesktop (0);
        panel.setVisible (true);
    }
    ~PanelWindow() { panel.removeFromDesktop(); }

    NoxTamrix2_RecorderPanel panel;
};
} // namespace

TEST (RecorderPanel, LayoutAt212x88)
{
    const auto l = NoxTamrix2_RecorderPanel::computeLayout (212, 88);
    EXPECT_EQ (l.recordButton, juce::Rectangle<int> (15, 12, 48, 64));
    EXPECT_EQ (l.label, juce::Rectangle<int> (72, 12, 67, 21));
    EXPECT_EQ (l.knob, juce::Rectangle<int> (82, 42, 47, 29));
    EXPECT_EQ (l.dragItem, juce::Rectangle<int> (145, 18, 55, 52));
}

TEST (RecorderPanel, ChildrenTextsAndTheLengthText)
{
    // The processor outlives the panel's attachment.
    Noxdrav2AudioProcessor p;
    MidiRecData data;
    NoxTamrix2_RecorderPanel panel (data);
    EXPECT_EQ (panel.lengthLabel.getText(), juce::String ("Record Length"));
    EXPECT_EQ (panel.recordLengthKnob.getName(), juce::String ("RecLeng"));
    EXPECT_EQ (panel.recordLengthKnob.getTooltip(), juce::String ("Sets the recording length. 0~128"));
    EXPECT_EQ (panel.recordLengthKnob.getMaximum(), 127.0);
    EXPECT_FALSE (panel.dragItem.isVisible());
    EXPECT_EQ (panel.dragItem.itemName, juce::String ("midifile"));
    EXPECT_EQ (panel.dragItem.getParentComponent(), &panel);

    panel.attachToParameters (*p.getValueTreeState());
    EXPECT_EQ (panel.recordLengthKnob.getMaximum(), 128.0);
    for (auto [value, text] : std::vector<std::pair<double, const char*>> { { 0.0, "----" }, { 4.0, "4 Bar" }, { 16.0, "16 Bar" }, { 128.0, "128 Bar" } })
    {
        panel.recordLengthKnob.setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (panel.recordLengthKnob.getTextFromValue (panel.recordLengthKnob.getValue()), juce::String (text));
    }
    EXPECT_EQ ((int) p.getValueTreeState()->getRawParameterValue ("record_leng")->load(), 128);
}

TEST (RecorderPanel, RecordLengthEntryTable)
{
    struct Case
    {
        const char* text;
        std::optional<double> length;
    };
    // Text that holds no number changes nothing; the rest is clamped to 0..128.
    const std::vector<Case> cases { { "", std::nullopt },    { "abc", std::nullopt }, { "x4", std::nullopt },
                                    { "-", std::nullopt },   { ".", std::nullopt },   { "nan", std::nullopt },
                                    { "inf", std::nullopt }, { "4x", 4.0 },           { " 12", 12.0 },
                                    { "+5", 5.0 },           { ".5e1", 5.0 },         { "-3", 0.0 },
                                    { "0", 0.0 },            { "64", 64.0 },          { "128", 128.0 },
                                    { "200", 128.0 } };
    Noxdrav2AudioProcessor p;
    auto& state = *p.getValueTreeState();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (NoxRecLengCountWndw::lengthFromText (c.text, 128.0), c.length);

        // Through the call-out's field and Return into "record_leng".
        MidiRecData data;
        NoxTamrix2_RecorderPanel panel (data);
        panel.attachToParameters (state);
        panel.recordLengthKnob.setValue (7.0, juce::sendNotificationSync);
        NoxRecLengCountWndw entry ("Enter the record length (0~128)", juce::Colour (0xff202020),
                                   juce::Colour (0xffdddddd), &panel.recordLengthKnob);
        entry.getEditor().setText (c.text, false);
        entry.applyEntry();
        EXPECT_EQ (state.getRawParameterValue ("record_leng")->load(), (float) c.length.value_or (7.0));
    }
}

TEST (RecorderPanel, RecorderStateHidesAndShowsTheButtonAndTheItem)
{
    MidiRecData data;
    NoxTamrix2_RecorderPanel panel (data);
    auto setState = [&] (int s) {
        data.recorderState.publish (s);
        data.recorderState.syncToValue();
        nox::test::pumpMessages (30);
    };
    setState (1);
    EXPECT_FALSE (panel.recordButton.isVisible()) << "state 1 with the button off hides it";
    setState (0);
    EXPECT_TRUE (panel.recordButton.isVisible());
    panel.recordButton.setToggleState (true, juce::dontSendNotification);
    panel.dragItem.setVisible (true);
    setState (1);
    EXPECT_TRUE (panel.recordButton.isVisible());
    EXPECT_FALSE (panel.dragItem.isVisible()) << "a new take is being recorded";
}

// The record button starts a 300 ms poll of the armed flag; the first tick
// after the flag clears turns the button off and shows the drag item exactly
// when a take exists, so the item is there at most one interval after the
// take's end.
TEST (RecorderPanel, ThePollShowsTheItemAtItsFirstTickAfterTheFlagClears)
{
    struct Case
    {
        const char* name;
        bool clickedOffAgain, engineFinishesATake, earlierTake, itemShown;
    };
    const std::vector<Case> cases {
        { "a take finishes", false, true, false, true },
        { "switched off before playing, no take yet", true, false, false, false },
        { "switched off before playing after an earlier take", true, false, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MidiRecData data;
        data.hasRecording = c.earlierTake;
        NoxTamrix2_RecorderPanel panel (data);
        constexpr int poll = NoxTamrix2_RecorderPanel::armPollTimer;

        panel.recordButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return data.armed.load(); }, 10000));
        EXPECT_TRUE (panel.juce::MultiTimer::isTimerRunning (poll));
        EXPECT_EQ (panel.juce::MultiTimer::getTimerInterval (poll), 300);

        // While armed a tick changes nothing.
        panel.timerCallback (poll);
        EXPECT_TRUE (panel.juce::MultiTimer::isTimerRunning (poll));
        EXPECT_TRUE (panel.recordButton.getToggleState());
        EXPECT_FALSE (panel.dragItem.isVisible());

        if (c.clickedOffAgain)
        {
            panel.recordButton.triggerClick();
            ASSERT_TRUE (pumpUntil ([&] { return ! data.armed.load(); }, 10000));
        }
        if (c.engineFinishesATake)
        {
            // What the engine does at a take's end, from the audio thread.
            data.hasRecording = true;
            data.armed = false;
        }
        panel.timerCallback (poll);
        EXPECT_FALSE (panel.juce::MultiTimer::isTimerRunning (poll));
        EXPECT_FALSE (panel.recordButton.getToggleState());
        EXPECT_EQ (panel.dragItem.isVisible(), c.itemShown);
    }
}

// A real X click arms, the host plays the record length, the drag item appears once the
// take is finished, the take holds the played notes, and a press on the item
// hands a file to the drag that JUCE's reader and an independent reader read
// as the same notes at the same ticks.
TEST (RecorderPanel, RecordingCycleThroughTheRealProcessorAndTheExportedFile)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    Noxdrav2AudioProcessor p;
    nox::test::FakePlayHead head;
    head.playing = false;
    p.setPlayHead (&head);
    p.prepareToPlay (48000.0, 512);
    if (auto* engine = p.getEngine())
        engine->seedRandomGenerators (77);
    p.setParameterByIndex (ParameterTable::recordLengthIndex, 1.0f);

    PanelWindow w (p);
    auto& panel = w.panel;
    auto* peer = panel.getPeer();
    ASSERT_NE (peer, nullptr);
    nox::test::pumpMessages (100);
    EXPECT_EQ (panel.recordLengthKnob.getValue(), 1.0);

    // Armed by a real X click on the record button.
    panel.setAlwaysOnTop (true);
    panel.toFront (true);
    nox::test::pumpMessages (200);
    ASSERT_TRUE (nox::test::xdotoolClick (panel.recordButton));
    ASSERT_TRUE (pumpUntil ([&] { return p.midiRecData.armed.load(); }, 10000));
    EXPECT_TRUE (panel.recordButton.getToggleState());
    nox::test::playBlocks (p, head, 2);

    head.playing = true;
    nox::test::playBlocks (p, head, 282); // a bar and a half
    EXPECT_FALSE (p.midiRecData.armed.load()) << "a finished take disarms the recorder";
    // Timer 0 polls every 300 ms; waited on as a condition.
    ASSERT_TRUE (pumpUntil ([&] { return panel.dragItem.isVisible(); }, 10000));
    EXPECT_FALSE (panel.recordButton.getToggleState());
    EXPECT_TRUE (nox::test::savePng (panel.createComponentSnapshot (panel.getLocalBounds(), true, 2.0f),
                                     "recorder-section-with-drag-item-212x88-200pc.png"));

    juce::MidiMessageSequence take;
    ASSERT_TRUE (p.midiRecData.getFinishedTake (take));
    int noteOns = 0;
    for (const auto* e : take)
        if (e->message.isNoteOn())
        {
            ++noteOns;
            EXPECT_EQ (e->message.getNoteNumber(), 60);
            EXPECT_EQ (e->message.getVelocity(), 120);
        }
    EXPECT_EQ (noteOns, 16) << "one bar of the default pattern";

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("recorded-export");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    juce::StringArray dragged;
    panel.dragItem.exportFolder = [&] { return folder; };
    panel.dragItem.startFileDrag = [&] (const juce::StringArray& files) { dragged.addArray (files); };
    ASSERT_TRUE (nox::test::xdotoolClick (panel.dragItem));
    ASSERT_TRUE (pumpUntil ([&] { return dragged.size() == 1; }, 10000));
    const juce::File file (dragged[0]);
    EXPECT_EQ (file, folder.getChildFile ("file.mid"));

    // JUCE's reader.
    juce::FileInputStream in (file);
    juce::MidiFile read;
    int format = -1;
    ASSERT_TRUE (read.readFrom (in, true, &format));
    EXPECT_EQ (format, 1);
    EXPECT_EQ (read.getTimeFormat(), 960);
    ASSERT_EQ (read.getNumTracks(), 1);

    auto expected = eventLines (take);
    expected.insert (1, "name 0 MidiRec"); // after the tempo, the only other event at tick 0 before the notes
    // The take's note-on at tick 0.24 rounds to 0 and stays before the name.
    const auto fromJuce = eventLines (*read.getTrack (0));
    EXPECT_EQ (fromJuce.size(), 34);
    EXPECT_EQ (fromJuce.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_EQ (nox::test::smfProblem (file, 1, 1, 960), juce::String());

    // The independent reader.
    juce::String header;
    const auto fromMido = linesFromMido (file, header);
    EXPECT_EQ (header, juce::String ("1 960 1"));
    EXPECT_EQ (fromMido.joinIntoString ("\n"), fromJuce.joinIntoString ("\n"));

    // Same notes and ticks as the take (ticks rounded to whole ticks).
    juce::StringArray takeNotes, fileNotes;
    for (const auto& l : eventLines (take))
        if (l.startsWith ("note"))
            takeNotes.add (l);
    for (const auto& l : fromJuce)
        if (l.startsWith ("note"))
            fileNotes.add (l);
    EXPECT_EQ (fileNotes.size(), 32);
    EXPECT_EQ (fileNotes.joinIntoString ("\n"), takeNotes.joinIntoString ("\n"));
    EXPECT_TRUE (fromJuce.contains ("name 0 MidiRec"));
    p.setPlayHead (nullptr);
}

// The editor closes while the call-out is open: the call-out goes with the
// panel, and a later Return reaches nothing.
TEST (RecorderPanel, ClosingTheEditorWithTheCallOutOpen)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = nox::test::openEditor (p);
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto panel = std::make_unique<NoxTamrix2_RecorderPanel> (p.midiRecData);
    panel->attachToParameters (*p.getValueTreeState());
    editor->addAndMakeVisible (*panel);
    panel->setBounds (10, 10, 212, 88);

    // Without an editor around it, the knob opens nothing.
    {
        MidiRecData data;
        NoxTamrix2_RecorderPanel loose (data);
        EXPECT_FALSE (loose.recordLengthKnob.openCallOut());
    }

    const auto knobCentre = panel->recordLengthKnob.getBounds().getCentre().toFloat() + juce::Point<float> (10, 10);
    nox::test::clickThroughPeer (*editor->getPeer(), knobCentre, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (panel->recordLengthKnob.getCallOut(), nullptr) << "a right press opens nothing";

    // The wheel steps the length, a small movement by one bar each way, and
    // opens nothing.
    auto& recordLength = *p.getValueTreeState()->getRawParameterValue ("record_leng");
    panel->recordLengthKnob.setValue (4.0, juce::sendNotificationSync);
    auto wheelTime = juce::Time::currentTimeMillis();
    for (const auto& [delta, expected] : { std::pair<float, float> { 0.01f, 5.0f }, { -0.01f, 4.0f }, { -0.01f, 3.0f } })
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = delta;
        // A slider takes one step per event time.
        wheelTime += 10;
        editor->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, knobCentre, wheelTime,
                                             wheel);
        EXPECT_EQ (recordLength.load(), expected) << delta;
    }
    EXPECT_EQ (panel->recordLengthKnob.getCallOut(), nullptr) << "the wheel opens nothing";
    panel->recordLengthKnob.setValue (0.0, juce::sendNotificationSync);
    nox::test::clickThroughPeer (*editor->getPeer(), knobCentre);
    ASSERT_NE (panel->recordLengthKnob.getCallOut(), nullptr);
    juce::Component::SafePointer<juce::CallOutBox> box (panel->recordLengthKnob.getCallOut());
    auto* content = dynamic_cast<NoxRecLengCountWndw*> (box->getChildComponent (0));
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getWidth(), (int) (0.25f * 605.0f));
    EXPECT_EQ (content->getHeight(), (int) (0.11f * 605.0f));
    juce::Component::SafePointer<NoxRecLengCountWndw> safeContent (content);

    panel.reset();
    editor.reset();
    EXPECT_TRUE (box == nullptr || ! box->isVisible());
    if (safeContent != nullptr)
    {
        safeContent->getEditor().setText ("12", false);
        safeContent->applyEntry();
    }
    ASSERT_TRUE (pumpUntil ([&] { return box == nullptr; }, 10000));
    EXPECT_EQ ((int) p.getValueTreeState()->getRawParameterValue ("record_leng")->load(), 0);
}

// Real X input (xdotool) on the panel in a window through the real processor:
// a click on the record button arms the recorder, a second one disarms it and
// the poll switches nothing else on.
TEST (RecorderPanel, RealXClicksOnTheRecordButtonArmAndDisarm)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    Noxdrav2AudioProcessor p;
    PanelWindow w (p);
    auto& panel = w.panel;
    panel.setAlwaysOnTop (true);
    panel.toFront (true);
    nox::test::pumpMessages (300);

    auto click = [&] { return nox::test::xdotoolClick (panel.recordButton); };
    ASSERT_TRUE (click());
    ASSERT_TRUE (pumpUntil ([&] { return p.midiRecData.armed.load(); }, 10000));
    EXPECT_TRUE (panel.recordButton.getToggleState());
    ASSERT_TRUE (click());
    ASSERT_TRUE (pumpUntil ([&] { return ! p.midiRecData.armed.load(); }, 10000));
    EXPECT_FALSE (panel.recordButton.getToggleState());
    // The poll stops at its next tick; with no take the item stays hidden.
    nox::test::pumpMessages (400);
    EXPECT_FALSE (panel.dragItem.isVisible());
}

// "Rec Panel" turned on before the strip restores its last section (the
// first second): the restore keeps the recorder shown, and a later editor
// opens with it.
TEST (RecorderPanel, TurnedOnWithinTheFirstSecondItStaysOn)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    for (const bool clickFirst : { true, false })
    {
        SCOPED_TRACE (clickFirst ? "clicked before the restore" : "restored from the flag");
        auto editor = nox::test::openEditor (p);
        auto& strip = editor->getMainPanel()->seqPage.getControlStrip();
        ASSERT_TRUE (strip.isRestorePending());
        if (clickFirst)
        {
            strip.recorderToggle.triggerClick();
            ASSERT_TRUE (pumpUntil ([&] { return strip.recorderPanel.isVisible(); }, 10000));
            ASSERT_TRUE (strip.isRestorePending()) << "the click came after the restore";
        }
        ASSERT_TRUE (pumpUntil ([&] { return ! strip.isRestorePending(); }, 10000));
        // A click the restore posts arrives with the next messages.
        nox::test::pumpMessages (100);
        EXPECT_TRUE (strip.recorderToggle.getToggleState());
        EXPECT_TRUE (strip.recorderPanel.isVisible());
        EXPECT_FALSE (strip.rangePanel.isVisible());
        EXPECT_TRUE (p.recorderPanelShown);
    }
}
