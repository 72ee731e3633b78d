// Every thread a host uses at once: the audio thread plays, two other threads
// automate parameters (block and chainer snapshots, the scale, modulators and
// matrix rows), and the message thread opens and closes the editor, loads
// states and edits. Run under ThreadSanitizer (the tsan preset) it proves the
// threads share nothing unsynchronised; elsewhere it proves nothing breaks.
#include "support/GuiTestSupport.h"

#include "processor/ParameterTable.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using nox::test::pumpMessages;
using nox::test::pumpUntil;

constexpr int deadlineMs = 60000; // sanitizer builds run many times slower

// Outside the sanitizers the threads run far faster than a host's, to stress.
// Under them every thread but the sleeps runs ten to twenty times slower, and
// at those rates the message thread never catches up with the recalls and
// repaints the automation asks for: the framework's message loop then never
// returns to the test. There the audio thread plays in real time and each
// automation thread changes a parameter every few blocks, which still puts
// every thread's accesses side by side for the race detector.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr auto automationInterval = std::chrono::milliseconds (25);
constexpr auto blockInterval = std::chrono::microseconds (5333);
#else
constexpr auto automationInterval = std::chrono::microseconds (300);
constexpr auto blockInterval = std::chrono::microseconds (500);
#endif

int indexOf (const char* id)
{
    static const ParameterTable table;
    return table.indexOf (id);
}

// Host automation from a thread of its own: each change notifies the
// parameter's listeners on that thread, as a host's automation thread does.
class AutomationThread
{
public:
    AutomationThread (Noxdrav2AudioProcessor& processor, std::vector<std::pair<int, float>> rangesIn, juce::int64 seed)
        : p (processor), ranges (std::move (rangesIn)), random (seed)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AutomationThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> changes { 0 };

private:
    void run()
    {
        while (running.load())
        {
            const auto& [index, maximum] = ranges[(size_t) random.nextInt ((int) ranges.size())];
            if (auto* parameter = p.getParameterForIndex (index))
            {
                const float plain = std::floor (random.nextFloat() * (maximum + 1.0f));
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (juce::jmin (plain, maximum)));
            }
            ++changes;
            std::this_thread::sleep_for (automationInterval);
        }
    }

    Noxdrav2AudioProcessor& p;
    std::vector<std::pair<int, float>> ranges;
    juce::Random random;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace

TEST (Concurrency, PlayingWhileTwoThreadsAutomateAndTheMessageThreadEdits)
{
    NOX_REQUIRE_DISPLAY();

    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    nox::test::FakePlayHead head;
    p.setPlayHead (&head);
    p.prepareToPlay (48000.0, 256);
    // A matrix row on each kind of output, so the modulators reach the MIDI.
    for (int r = 0; r < 4; ++r)
    {
        const auto base = ParameterTable::matrixRowBase (r);
        p.setParameterByIndex (base + 0, (float) (r + 1));
        p.setParameterByIndex (base + 1, r == 0 ? 102.0f : 104.0f + (float) (10 * r));
        p.setParameterByIndex (base + 2, 1.0f);
    }
    juce::MemoryBlock savedState;
    p.getStateInformation (savedState);

    std::atomic<bool> playing { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (2048);
        while (playing.load())
        {
            midi.clear();
            p.processBlock (buffer, midi);
            head.advance (256, 48000.0);
            ++blocks;
            std::this_thread::sleep_for (blockInterval);
        }
    });

    std::vector<std::pair<int, float>> snapshots, scalesAndModulators;
    for (int b = 1; b <= 8; ++b)
        snapshots.push_back ({ indexOf (("blk" + juce::String (b) + "_snap").toRawUTF8()), 7.0f });
    snapshots.push_back ({ indexOf ("bc_seqsnap"), 7.0f });
    for (const auto& [id, maximum] : std::vector<std::pair<const char*, float>> {
             { "scaler_mode", 1.0f }, { "scaler_n_root", 11.0f }, { "scaler_n_scale", 25.0f }, { "scaler_n_shift", 1.0f },
             { "scaler_c_b3", 1.0f }, { "scaler_c_b8", 1.0f }, { "mod1_activeeng", 4.0f }, { "mod2_activeeng", 4.0f },
             { "mod1_lfo_rate", 1.0f }, { "mod1_lfo_ratesync", 1.0f }, { "mod2_smth", 1.0f }, { "global_swg", 2.0f } })
        scalesAndModulators.push_back ({ indexOf (id), maximum });
    for (auto& range : scalesAndModulators)
        if (auto* parameter = p.getParameterForIndex (range.first))
            range.second = parameter->getNormalisableRange().end;
    for (const auto& range : snapshots)
        ASSERT_GE (range.first, 0);
    for (const auto& range : scalesAndModulators)
        ASSERT_GE (range.first, 0);

    AutomationThread snapshotAutomation (p, snapshots, 11);
    AutomationThread scaleAutomation (p, scalesAndModulators, 12);

    // The message thread: editors come and go, states load, edits land.
    // Under the sanitizers an editor opening costs seconds; a few rounds still
    // cover shown and hidden editors, loads and edits.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr int rounds = 3;
#else
    constexpr int rounds = 12;
#endif
    for (int round = 0; round < rounds; ++round)
    {
        auto editor = nox::test::openEditor (p);
        ASSERT_NE (editor, nullptr);
        if (round % 2 == 0)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        pumpMessages (20);

        p.setStateInformation (savedState.getData(), (int) savedState.getSize());
        p.shiftBlockSteps (round % 8, round % 2);
        p.randomiseParameters (round % 8, round % 6, 0);
        p.copyBlockSnapshot (round % 8, 0, (round + 1) % 8, 3);
        p.setParameterByIndex (indexOf ("blk2_pitch_stp3"), (float) (round % 12));
        editor->setSize (960 + 16 * round, 605 + 10 * round);
        pumpMessages (40);

        const auto text = p.getStateAsText();
        EXPECT_TRUE (p.loadStateFromText (text));
        pumpMessages (20);
    }

    EXPECT_TRUE (pumpUntil ([&] { return blocks.load() > 100 && snapshotAutomation.changes.load() > 100
                                         && scaleAutomation.changes.load() > 100; },
                            deadlineMs));
    snapshotAutomation.stop();
    scaleAutomation.stop();
    playing = false;
    audio.join();
    // Whatever the timers still had to do reaches the parameters.
    pumpMessages (50);
    p.setPlayHead (nullptr);
}
