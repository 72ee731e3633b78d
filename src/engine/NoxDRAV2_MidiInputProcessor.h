#pragma once

#include "engine/MidiInputSettings.h"
#include "core/NoxAudioProcBase.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>

// Trigger state handed from the MIDI input to the block-chainer player each
// block. Owned by the main engine, kept across blocks.
struct MidiTriggerState
{
    // Sample in the current block at which the last trigger change takes
    // effect; -1 while triggering is off.
    int offset = 0;
    // The pattern is running (copy of the input processor's flag).
    bool running = false;
    // 0 toggle, 1 gate; -1 while triggering is off.
    int mode = 0;

    // Every trigger key of the block at its own sample, with the running
    // state from there on, so the chainer starts and stops at the key and not
    // at a host block boundary. runningAtStart is the state before the
    // block's first key.
    struct Change
    {
        int sample = 0;
        bool running = false;
    };
    static constexpr int maxChanges = 32;
    bool runningAtStart = false;
    int numChanges = 0;
    std::array<Change, maxChanges> changes {};
};

// Turns host notes into transposition, chainer-snapshot and trigger controls.
// The key windows come from the "MidiMapState" tree: a listener reads the
// three keys on the thread that changes the tree and publishes them through
// atomics; the audio thread takes them over at the start of the next block.
class NoxDRAV2_MidiInputProcessor : private juce::ValueTree::Listener
{
public:
    static constexpr int defaultTriggerKey = 48;
    static constexpr int defaultTransposeKey = 60;
    static constexpr int defaultSnapshotKey = 129;
    static constexpr int numTransposeKeys = 25;
    static constexpr int numSnapshotKeys = 8;
    // Any stored key outside 0..127 switches its function off; it is held as
    // this value.
    static constexpr int noKey = 129;
    // The transposition list never grows past this many pairs in one block;
    // further keys overwrite the last pair, so the newest key always survives.
    static constexpr int maxTransposeEventsPerBlock = 128;

    NoxDRAV2_MidiInputProcessor (MidiInputSettings& settings, juce::ValueTree midiMapState);
    ~NoxDRAV2_MidiInputProcessor() override;

    // Audio thread, once per block before the chainer runs. Appends
    // (sample position, key offset 0..24) pairs to transposeEvents, writes a
    // chosen chainer snapshot 0..7 into snapshotSelection.second and updates
    // the trigger state. Nothing is removed from hostMidi.
    void process (const juce::MidiBuffer& hostMidi,
                  TransposeEvents& transposeEvents,
                  MidiTriggerState& trigger,
                  SnapshotSelection& snapshotSelection) noexcept;

    // Called by the engine when the host transport starts.
    void resetRunning() noexcept { running = false; }

    bool isRunning() const noexcept { return running; }

    // The windows in use by the audio thread (for tests and the engine).
    int getTriggerKey() const noexcept { return triggerKey; }
    juce::Range<int> getTransposeKeys() const noexcept { return transposeKeys; }
    juce::Range<int> getSnapshotKeys() const noexcept { return snapshotKeys; }

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    // Reads the three keys from the tree into the published atomics.
    void publishKeysFromTree();
    // Audio thread: takes the published keys over into the windows.
    void rebuildKeyMap() noexcept;
    void addTriggerChange (MidiTriggerState& trigger, int sample) noexcept;

    static int readKey (const juce::ValueTree& tree, const juce::Identifier& id, int defaultKey);

    bool running = false;
    int triggerKey = defaultTriggerKey;
    juce::Range<int> transposeKeys { defaultTransposeKey, defaultTransposeKey + numTransposeKeys };
    juce::Range<int> snapshotKeys { defaultSnapshotKey, defaultSnapshotKey + numSnapshotKeys };
    MidiInputSettings& settings;
    juce::ValueTree midiMapTree;

    std::atomic<int> publishedTriggerKey { defaultTriggerKey };
    std::atomic<int> publishedTransposeKey { defaultTransposeKey };
    std::atomic<int> publishedSnapshotKey { defaultSnapshotKey };
    std::atomic<bool> keyMapDirty { true };

    JUCE_DECLARE_NON_COPYABLE (NoxDRAV2_MidiInputProcessor)
};
