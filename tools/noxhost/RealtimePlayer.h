#pragma once

#include "HostPlayHead.h"
#include "PlaySession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace noxhost
{
// Plays the plug-in in real time on a thread of its own: one block after the
// other at the pace the blocks take to sound, the play head moving as in
// `play` (loop included), the given input fed at its sample positions. A
// block that comes late (the thread was held up) is caught up at once, so
// after t seconds about t * rate samples have played.
//
// The thread allocates nothing once started: the MIDI buffer is reserved,
// and what the plug-in sends goes through a fixed-size FIFO that the message
// thread empties with collect().
class RealtimePlayer : private juce::Thread
{
public:
    RealtimePlayer (juce::AudioPluginInstance& plugin, const PlayOptions& options, std::vector<TimedEvent> input);
    ~RealtimePlayer() override;

    void start();

    // Stops the thread, then plays one more block with the transport stopped
    // so the plug-in ends its held notes (as `play` does), and releases the
    // plug-in's resources.
    void stop();

    // Message thread: stops the transport, or starts it at quarter note
    // `ppq`, from the next block on. Returns the sample (counted like the
    // played samples) at which that block starts once the audio thread has
    // taken the change, or -1 when it did not within `timeoutMs`; the
    // message loop runs meanwhile.
    juce::int64 changeTransport (bool play, double ppq, int timeoutMs);

    // Moves what the plug-in sent so far into `events` (message thread).
    void collect (std::vector<TimedEvent>& events);

    // Samples played so far, the stopped block excluded.
    juce::int64 getPlayedSamples() const noexcept { return played.load(); }

    // Events lost because the FIFO was full (never expected at the message
    // thread's polling rate).
    int getDroppedEvents() const noexcept { return dropped.load(); }

private:
    struct RawEvent
    {
        juce::int64 sample = 0;
        juce::uint8 bytes[3] {};
        juce::uint8 size = 0;
    };

    void run() override;
    void runBlock (juce::int64 blockStart);

    juce::AudioPluginInstance& plugin;
    PlayOptions options;
    std::vector<TimedEvent> input;
    size_t nextInput = 0;

    HostPlayHead playHead;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;

    juce::AbstractFifo fifo { 1 << 15 };
    std::vector<RawEvent> fifoEvents;

    // A transport change for the audio thread: 0 none, 1 stop, 2 play at
    // requestedPpq; the audio thread answers with the block's start sample.
    std::atomic<int> transportRequest { 0 };
    std::atomic<double> requestedPpq { 0.0 };
    std::atomic<juce::int64> transportChangedAt { -1 };

    std::atomic<juce::int64> played { 0 };
    std::atomic<int> dropped { 0 };
    bool running = false, stopped = false;
};
} // namespace noxhost
