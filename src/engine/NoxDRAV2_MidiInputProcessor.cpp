/*
 * Turns the note messages of a host block into transpose events, a snapshot choice and the
 * trigger's on/off changes, using three keys kept in a ValueTree. Tree callbacks publish the keys
 * as atomics and raise a dirty flag; process takes the flag at the start of a block and rebuilds
 * its own key windows before reading notes. The trigger's running state outlives the block, so
 * each call first reports the state it starts in and then the changes.
 */
#include "engine/NoxDRAV2_MidiInputProcessor.h"

#include <cmath>

NoxDRAV2_MidiInputProcessor::NoxDRAV2_MidiInputProcessor (MidiInputSettings& inputSettings, juce::ValueTree midiMapState)
    : settings (inputSettings), midiMapTree (std::move (midiMapState))
{
    publishKeysFromTree();
    midiMapTree.addListener (this);
}

NoxDRAV2_MidiInputProcessor::~NoxDRAV2_MidiInputProcessor()
{
    midiMapTree.removeListener (this);
}

// A missing or void property gives the default key, while a value that is present but unusable
// gives noKey. Fractions are cut off: 127.9 becomes 127, whereas 128 is already out of range.
int NoxDRAV2_MidiInputProcessor::readKey (const juce::ValueTree& tree, const juce::Identifier& id, int defaultKey)
{
    const auto* v = tree.getPropertyPointer (id);
    if (v == nullptr || v->isVoid())
        return defaultKey;

    // Converted through double so that huge or non-finite values are caught
    // before they become an int.
    const double d = static_cast<double> (*v);
    if (! std::isfinite (d) || d < 0.0 || d >= 128.0)
        return noKey;
    return (int) d;
}

void NoxDRAV2_MidiInputProcessor::publishKeysFromTree()
{
    publishedTriggerKey.store (readKey (midiMapTree, "midimap_trig", defaultTriggerKey), std::memory_order_relaxed);
    publishedTransposeKey.store (readKey (midiMapTree, "midimap_tp", defaultTransposeKey), std::memory_order_relaxed);
    publishedSnapshotKey.store (readKey (midiMapTree, "midimap_bc", defaultSnapshotKey), std::memory_order_relaxed);
    // Stored last with release order, paired with the acquire exchange in process: whoever sees
    // the flag also sees the three keys stored before it.
    keyMapDirty.store (true, std::memory_order_release);
}

void NoxDRAV2_MidiInputProcessor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    publishKeysFromTree();
}

// Pointing the tree at other data reports no property change, so the keys are read again here.
void NoxDRAV2_MidiInputProcessor::valueTreeRedirected (juce::ValueTree&)
{
    publishKeysFromTree();
}

void NoxDRAV2_MidiInputProcessor::rebuildKeyMap() noexcept
{
    triggerKey = publishedTriggerKey.load (std::memory_order_relaxed);

    // The transposition window ends before key 127 (from a first key of 103
    // up it holds fewer than 25 keys); a key outside the note range gives an
    // empty window.
    const int t = publishedTransposeKey.load (std::memory_order_relaxed);
    if (t > 127)
        transposeKeys = { t, t };
    else
        transposeKeys = { t, juce::jlimit (0, 127, t + numTransposeKeys) };

    // This window is not cut at 127, since incoming keys are masked to seven bits and cannot reach
    // the part above.
    const int b = publishedSnapshotKey.load (std::memory_order_relaxed);
    if (b > 127)
        snapshotKeys = { b, b };
    else
        snapshotKeys = { b, b + numSnapshotKeys };
}

// Records the current value of running, so callers must update running first.
void NoxDRAV2_MidiInputProcessor::addTriggerChange (MidiTriggerState& trigger, int sample) noexcept
{
    // Past the list's end the last entry takes the newest key, so the state
    // the block ends in is always right.
    const int index = juce::jmin (trigger.numChanges, MidiTriggerState::maxChanges - 1);
    trigger.changes[(size_t) index] = { juce::jmax (sample, 0), running };
    trigger.numChanges = index + 1;
}

void NoxDRAV2_MidiInputProcessor::process (const juce::MidiBuffer& hostMidi,
                                           TransposeEvents& transposeEvents,
                                           MidiTriggerState& trigger,
                                           SnapshotSelection& snapshotSelection) noexcept
{
    // Clearing the flag before the keys are read means that a change arriving during the rebuild
    // raises it again for the next block.
    if (keyMapDirty.exchange (false, std::memory_order_acquire))
        rebuildKeyMap();

    const bool transposeOn = settings.transposeByMidi.load (std::memory_order_relaxed);
    const bool snapshotOn = settings.snapshotByMidi.load (std::memory_order_relaxed);
    const bool triggerEnabled = settings.triggerOn.load (std::memory_order_relaxed);
    const int mode = juce::jlimit (0, 1, settings.triggerMode.load (std::memory_order_relaxed));

    trigger.runningAtStart = running;
    trigger.numChanges = 0;
    if (triggerEnabled)
    {
        trigger.mode = mode;
        trigger.running = running;
    }
    else
    {
        trigger.mode = -1;
        trigger.offset = -1;
        trigger.running = false;
    }

    // Leaves only after the trigger state is filled in, so a block without notes still reports it.
    if (hostMidi.isEmpty() || ! (transposeOn || snapshotOn || triggerEnabled))
        return;

    for (const auto metadata : hostMidi)
    {
        // Shorter messages have no velocity byte, and data[2] is read below.
        if (metadata.numBytes < 3)
            continue;

        const auto* data = metadata.data;
        const int status = data[0] & 0xf0;
        const int key = data[1] & 0x7f;
        const int velocity = data[2] & 0x7f;
        const int pos = metadata.samplePosition;

        // A note-on with velocity 0 counts as a release and goes to the other branch.
        if (status == 0x90 && velocity > 0)
        {
            if (transposeOn && transposeKeys.contains (key))
            {
                // The event holds the key's distance from the window's start: with a start of 48,
                // key 55 gives 7. When the list is full, the newest event replaces the last one.
                const std::pair<int, int> pair { pos, key - transposeKeys.getStart() };
                if (transposeEvents.size() < maxTransposeEventsPerBlock)
                    transposeEvents.add (pair);
                else
                    transposeEvents.set (transposeEvents.size() - 1, pair);
            }

            if (snapshotOn && snapshotKeys.contains (key))
                snapshotSelection.second = key - snapshotKeys.getStart();

            if (triggerEnabled && key == triggerKey)
            {
                // Mode 0 flips the state at each press; mode 1 runs while the key is held.
                running = (mode == 0) ? ! running : true;
                trigger.running = running;
                trigger.offset = juce::jmax (pos - 10, 0);
                addTriggerChange (trigger, pos);
            }
        }
        else if ((status == 0x80 || status == 0x90) && key == triggerKey && mode == 1)
        {
            running = false;
            trigger.running = false;
            trigger.offset = pos;
            addTriggerChange (trigger, pos);
        }
    }
}
