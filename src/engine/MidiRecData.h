#pragma once

#include "core/PublishedValue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// One captured short MIDI message with its time in ticks (960 per quarter).
struct RecordedMidiEvent
{
    double tick = 0.0;
    std::uint8_t bytes[3] {};
    std::uint8_t size = 0;
};

// A take in fixed storage: filled on the audio thread without allocating,
// turned into a juce::MidiMessageSequence on the message thread.
struct MidiTake
{
    static constexpr int capacity = 65536;

    MidiTake() : events ((size_t) capacity) {}

    void clear() noexcept
    {
        numEvents = 0;
        tempoMicrosPerQuarter = 0;
        overflowed = false;
    }

    std::vector<RecordedMidiEvent> events;
    int numEvents = 0;
    // Set-tempo meta event written at tick 0 (0: none).
    int tempoMicrosPerQuarter = 0;
    // Events were dropped because the storage was full.
    bool overflowed = false;
};

// Hands finished takes from the audio thread to the message thread without a
// lock: three takes rotate between the writer, a shared middle slot and the
// reader, so neither side ever touches a take the other side is using.
class MidiTakeExchange
{
public:
    MidiTakeExchange() = default;

    // Audio thread: the take being recorded.
    MidiTake& writerTake() noexcept { return takes[(size_t) writerIndex]; }
    // Audio thread: makes the writer's take the newest finished take and hands
    // the writer a cleared take.
    void publishWriterTake() noexcept;

    // Message thread: the newest finished take, or nullptr when none has been
    // published yet. Stays valid until the next call.
    const MidiTake* acquireLatest() noexcept;

private:
    static constexpr int freshBit = 4;
    std::array<MidiTake, 3> takes;
    int writerIndex = 0;
    int readerIndex = 1;
    std::atomic<int> middle { 2 };
    bool readerHasTake = false;

    JUCE_DECLARE_NON_COPYABLE (MidiTakeExchange)
};

// The recorder's record: record length in bars, armed and has-recording flags,
// the recorder state shown by the editor and the finished take.
class MidiRecData
{
public:
    MidiRecData() = default;

    enum Position { recordLengthPosition = 0 };

    void buildParameterIdList()
    {
        parameterIds.clear();
        parameterIds.add ("record_leng");
    }

    // Stores a change by position in parameterIds. "record_leng": 0..128 bars,
    // 0 meaning 128; a non-finite value is ignored.
    void setParameterAt (int position, float value) noexcept;

    // Message thread: copies the last finished take into `take` (time stamps
    // in ticks at 960 per quarter note, the tempo event first) and returns
    // true, or returns false and leaves `take` empty when no take is
    // available.
    bool getFinishedTake (juce::MidiMessageSequence& take);

    juce::StringArray parameterIds;

    std::atomic<int> recordLength { 0 };
    std::atomic<bool> armed { false };
    std::atomic<bool> hasRecording { false };
    // 1 from a transport start; 0 when a take is finished and while stopped.
    PublishedValue<int> recorderState { 0 };

    // Written by the engine's recorder, read through getFinishedTake.
    MidiTakeExchange takes;

private:
    juce::CriticalSection readerLock;

    JUCE_DECLARE_NON_COPYABLE (MidiRecData)
};
