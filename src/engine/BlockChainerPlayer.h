#pragma once

#include "engine/NoteLengthTable.h"
#include "engine/StepPickingSource.h"
#include "core/PublishedValue.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

class BlockChainerData;
struct MidiTriggerState;
using SnapshotSelection = std::pair<int, int>;

// Step-engine base of the block chainer: step picking by direction over up to
// 64 chainer steps and the shuffled order.
class NoxDRAV2_BcEngineBase : public StepPickingSource<64>
{
public:
    static constexpr int numRawSteps = orderSize;

    NoxDRAV2_BcEngineBase();
    virtual ~NoxDRAV2_BcEngineBase() = default;

    virtual void setBpm (float newBpm) = 0;
    virtual void prepare (const juce::dsp::ProcessSpec&) {}
    virtual void reset() {}
    // A new uniform order of 0..size-1 in the first size entries of
    // shuffleOrder; the rest is the identity.
    virtual void reshuffle (int size) noexcept;
    virtual void syncToPosition (double) {}
    // direction: 0 forward, 1 backward, 2 ping-pong, 3 ping-pong with repeated
    // ends, 4 random, 5 shuffled. The counter runs on across phase cycles.
    virtual int pickStep (int counter, int direction, int base, int size, int cycles, const int* values) noexcept;

    // Makes the random and shuffled directions reproducible.
    void seedRandom (std::uint64_t seed) noexcept;

    double sampleRate = 1000.0;
    double inverseSampleRate = 0.001;
    double samplesPerBeat = 0.0;
    double bpm = 10.0;
    int currentStep = -1;
    int cycleCount = 0;
    bool reshufflePending = true;

private:
    JUCE_DECLARE_NON_COPYABLE (NoxDRAV2_BcEngineBase)
};

// The chainer's step sequencer: a phase of 64 raw steps per cycle at the rate
// of the chainer speed, and the sample at which each raw step begins.
class NoxMornet : public NoxDRAV2_BcEngineBase
{
public:
    struct AdvanceResult
    {
        double phaseIncrement = 0.0;
        int stepOffset = -1; // -1: no step starts
        int pickedStep = 0;
        bool newStep = false;
    };

    NoxMornet();

    void setBpm (float newBpm) override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void syncToPosition (double ppq) override;

    void recomputeIncrements() noexcept;
    void requestResync() noexcept { resyncRequested = true; }

    // Before a loop restart at sample restartOffset of the next advance: sets
    // the phase so that this sample holds the host position ppq, derived as
    // the per-block resync derives it. The restart then plays the chainer step
    // that contains that position.
    void syncForRestart (double ppq, int restartOffset) noexcept;

    // One host block of n samples. restartOffset is -1 unless a loop restart
    // falls in the block; loopArmed suppresses step changes just before the
    // loop end.
    AdvanceResult advance (int speed, int direction, int size, double ppq, const MidiTriggerState& trigger,
                           bool& stop, bool& endTies, int restartOffset, bool loopArmed, int n) noexcept;

    // A chainer step starts this many samples after the sample at which the
    // phase enters its raw step.
    static constexpr int stepDelay = 5;

    bool resyncRequested = true;
    // A step whose start falls past the end of the block in which its raw
    // boundary was found: its offset in the next block (-1: none) and the
    // chainer step it plays.
    int pendingOffset = -1;
    int pendingStep = 0;
    NoteLengthTable timing { true };
    std::vector<double> phaseBuffer;
    int currentEntry = 0;
    const std::array<int, 7> speedEntries { 9, 12, 15, 18, 21, 22, 23 };
};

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
    JUCE_DECLARE_NON_COPYABLE (BlockChainerPlayer)
};
