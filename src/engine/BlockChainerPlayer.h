#pragma once

#include "engine/NoxMornet.h"
#include "core/PublishedValue.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <utility>

class BlockChainerData;
struct MidiTriggerState;
using SnapshotSelection = std::pair<int, int>;

// What the chainer hands the block player for one host block.
struct ChainerStepResult
{
    float rateMultiplier = 1.0f;
    bool chainerOn = false;
    double phaseIncrement = 0.0;
    int stepOffset = -1;
    int snapshot = -1;
    int block = -1;
};

// Runs the block chainer on the audio thread: which block plays, with which of
// its snapshots, from which sample.
class BlockChainerPlayer
{
public:
    BlockChainerPlayer (BlockChainerData& data, PublishedValue<int>& chainerPosition);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void setBpm (float newBpm) { stepper.setBpm (newBpm); }

    // One host block of n samples. alignOffset is the first sample of an
    // aligned start (0 otherwise): the chainer then runs over [alignOffset, n).
    ChainerStepResult process (bool playing, double ppq, int alignOffset, const MidiTriggerState& trigger,
                               const SnapshotSelection& snapshotSelection, bool& endTies,
                               int restartOffset, bool loopArmed, int n) noexcept;

    // Makes the random block draws and the stepper's random directions reproducible.
    void seedRandom (std::uint64_t seed) noexcept;

    juce::dsp::ProcessSpec processSpec { 1000.0, 8, 2 };
    PublishedValue<int>& chainerPosition;
    NoxMornet stepper;
    int currentBlock = -1;
    BlockChainerData& data;
    juce::Random blockRandom;
    const std::array<float, 7> rateMultipliers { 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f };

private:
    // A chainer step's block value: 0..7 that block, 8 a random one, anything
    // else a rest (-1).
    int blockOfStep (int value) noexcept;

    JUCE_DECLARE_NON_COPYABLE (BlockChainerPlayer)
};
