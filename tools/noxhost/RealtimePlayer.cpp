/*
 * Runs a plug-in on its own thread at the pace of the clock and hands its MIDI output to another
 * thread through a fixed-size FIFO. The calls go start(), then collect() repeatedly so the FIFO
 * does not fill up, then stop() and a last collect(). Transport changes travel the other way,
 * through atomics that the audio thread looks at once per block. runBlock() belongs to the audio
 * thread until that thread has ended, after which stop() calls it once more itself.
 */
#include "RealtimePlayer.h"

#include "MessagePump.h"

namespace noxhost
{
RealtimePlayer::RealtimePlayer (juce::AudioPluginInstance& p, const PlayOptions& o, std::vector<TimedEvent> in)
    : juce::Thread ("noxhost audio"),
      plugin (p),
      options (o),
      input (std::move (in)),
      playHead (o.sampleRate, o.bpm)
{
    if (options.loop)
        playHead.setLoop (options.loopStartPpq, options.loopEndPpq);
    // One slot for each FIFO index. Slots and buffers are sized here so that the audio thread does
    // not have to allocate them.
    fifoEvents.resize ((size_t) fifo.getTotalSize());

    const auto numChannels = juce::jmax (1, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    audio.setSize (numChannels, options.blockSize);
    midi.ensureSize (32768);
}

RealtimePlayer::~RealtimePlayer()
{
    // Does nothing if the player never started or has already stopped.
    stop();
}

void RealtimePlayer::start()
{
    plugin.setPlayHead (&playHead);
    plugin.setNonRealtime (false);
    // The plug-in is prepared before the thread exists, so the first block cannot arrive too
    // early.
    plugin.prepareToPlay (options.sampleRate, options.blockSize);
    running = true;
    startThread (juce::Thread::Priority::highest);
}

void RealtimePlayer::runBlock (juce::int64 blockStart)
{
    const auto numSamples = options.blockSize;
    // 0 means no request, 1 stop and 2 play. Taking it before the block is processed makes a
    // change fall on a block boundary.
    if (const auto request = transportRequest.load (std::memory_order_acquire); request != 0)
    {
        if (request == 2)
            playHead.setPpq (requestedPpq.load (std::memory_order_relaxed));
        playHead.setPlaying (request == 2);
        // The position is stored before the request is cleared with release order, so a caller
        // that sees 0 also sees the position.
        transportChangedAt.store (blockStart, std::memory_order_relaxed);
        transportRequest.store (0, std::memory_order_release);
    }

    midi.clear();
    while (nextInput < input.size() && input[nextInput].sample < blockStart + numSamples)
    {
        const auto& e = input[nextInput++];
        if (e.sample >= blockStart)
            midi.addEvent (e.message, (int) (e.sample - blockStart));
    }

    audio.clear();
    plugin.processBlock (audio, midi);

    for (const auto meta : midi)
    {
        // A slot holds at most three bytes, so longer messages such as sysex are counted as
        // dropped.
        if (meta.numBytes < 1 || meta.numBytes > 3)
        {
            dropped.fetch_add (1);
            continue;
        }
        const auto scope = fifo.write (1);
        // When the FIFO is full the new event is dropped and counted, because waiting would hold
        // up the audio thread.
        if (scope.blockSize1 + scope.blockSize2 == 0)
        {
            dropped.fetch_add (1);
            continue;
        }
        // The single free index can lie in either part of the ring. The scope publishes it when it
        // is destroyed, after the slot has been filled.
        auto& slot = fifoEvents[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        slot.sample = blockStart + meta.samplePosition;
        slot.size = (juce::uint8) meta.numBytes;
        for (int i = 0; i < meta.numBytes; ++i)
            slot.bytes[i] = meta.data[i];
    }
    playHead.advance (numSamples);
}

void RealtimePlayer::run()
{
    const auto ticksPerSecond = (double) juce::Time::getHighResolutionTicksPerSecond();
    const auto startTicks = juce::Time::getHighResolutionTicks();
    juce::int64 position = 0;

    while (! threadShouldExit())
    {
        runBlock (position);
        position += options.blockSize;
        played.store (position);

        // The block just made sounds until `position`; the next one is due then.
        const auto dueTicks = startTicks + (juce::int64) ((double) position / options.sampleRate * ticksPerSecond);
        const auto waitMs = (double) (dueTicks - juce::Time::getHighResolutionTicks()) * 1000.0 / ticksPerSecond;
        if (waitMs >= 1.0)
            wait ((int) waitMs);
    }
}

void RealtimePlayer::stop()
{
    if (! running || stopped)
        return;
    stopped = true;
    signalThreadShouldExit();
    notify();
    // The thread has to end before the lines below, since the play head, the buffers and the input
    // index have no lock.
    stopThread (10000);

    playHead.setPlaying (false);
    // This last block continues where the thread left off, and its events still go into the FIFO.
    runBlock (played.load());

    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
}

juce::int64 RealtimePlayer::changeTransport (bool play, double ppq, int timeoutMs)
{
    if (! running || stopped)
        return -1;
    transportChangedAt.store (-1, std::memory_order_relaxed);
    // The quarter note is written before the request is released, so the audio thread cannot pair
    // a play request with an old position.
    requestedPpq.store (ppq, std::memory_order_relaxed);
    transportRequest.store (play ? 2 : 1, std::memory_order_release);

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    while (transportRequest.load (std::memory_order_acquire) != 0)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
        {
            // Taken back, unless the audio thread took it meanwhile.
            auto expected = play ? 2 : 1;
            if (transportRequest.compare_exchange_strong (expected, 0))
                return -1;
            break;
        }
        // Messages are pumped between the checks, so the calling thread keeps handling events
        // while it waits.
        nox::host::pumpMessages (2);
    }
    return transportChangedAt.load (std::memory_order_relaxed);
}

void RealtimePlayer::collect (std::vector<TimedEvent>& events)
{
    for (;;)
    {
        // Reads one event per turn until the FIFO is empty. The slot is freed when the scope ends,
        // after the event has been copied out. The FIFO allows one reader, so only one thread may
        // collect at a time.
        const auto scope = fifo.read (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
            break;
        const auto& slot = fifoEvents[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        TimedEvent e;
        e.sample = slot.sample;
        e.message = juce::MidiMessage (slot.bytes, (int) slot.size);
        events.push_back (std::move (e));
    }
}
} // namespace noxhost
