#pragma once

#include "engine/NoteLengthTable.h"
#include "engine/StepPickingSource.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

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
    // What one host block asks of the stepper.
    struct BlockRequest
    {
        int speed = 0;     // index into speedEntries
        int direction = 0; // as pickStep takes it
        int size = 1;      // chainer steps in use
        double ppq = 0.0;  // host position at the block's first sample
        // A loop restart falls at this sample of the block; -1: none.
        int restartOffset = -1;
        // The loop end is near: no new step starts.
        bool loopArmed = false;
        // A MIDI trigger mode is on and the chainer is not running.
        bool heldByTrigger = false;
        int numSamples = 0;
    };

    struct AdvanceResult
    {
        double phaseIncrement = 0.0;
        int stepOffset = -1; // -1: no step starts
        int pickedStep = 0;
        bool newStep = false;
        // The trigger holds the chainer: nothing plays and tied notes end.
        bool stoppedByTrigger = false;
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

    // One host block: moves the phase on and reports the chainer step that
    // starts in it, if any.
    AdvanceResult advance (const BlockRequest& request) noexcept;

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

private:
    // The steps of advance, in order.
    void applySettings (int speed, int size) noexcept;
    void followHostPosition (double ppq, int restartOffset) noexcept;
    void fillPhases (int n) noexcept;
    void startAtRestart (int restartOffset, int direction, int size, int n, AdvanceResult& result) noexcept;
    bool startPendingStep (int n, AdvanceResult& result) noexcept;
    void startNextRawStep (int direction, int size, int n, AdvanceResult& result) noexcept;
    // Either reports a step starting at offset in this block or keeps it for
    // the next one.
    void scheduleStep (int step, int offset, int n, AdvanceResult& result) noexcept;
    void stopForTrigger (AdvanceResult& result) noexcept;
};
