#pragma once

#include "engine/NoteLengthTable.h"
#include "engine/StepPickingSource.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// A step that starts inside the current host block.
struct StepStart
{
    int sampleOffset = 0;
    int step = 0;
};

// First-in first-out list of the steps that start in one host block. A call of
// the block sequencer starts at most 33 ticks (0..32), so a fixed capacity
// never overflows and nothing is allocated.
class StepQueue
{
public:
    static constexpr int capacity = 64;

    void clear() noexcept { count = 0; }
    bool isEmpty() const noexcept { return count == 0; }
    int size() const noexcept { return count; }
    void push (StepStart s) noexcept
    {
        if (count < capacity)
            items[(size_t) count++] = s;
    }
    const StepStart& operator[] (int i) const noexcept { return items[(size_t) i]; }
    const StepStart* begin() const noexcept { return items.data(); }
    const StepStart* end() const noexcept { return items.data() + count; }

private:
    std::array<StepStart, capacity> items {};
    int count = 0;
};

// Step-engine base of the sequence blocks: step picking by direction over up to
// 16 steps and the shuffled order.
class NoxDRAV2_SeqBlockEngineBase : public StepPickingSource<8>
{
public:
    static constexpr int maxTableSteps = 16;
    static constexpr int maxShuffleSteps = orderSize;

    NoxDRAV2_SeqBlockEngineBase();
    virtual ~NoxDRAV2_SeqBlockEngineBase() = default;

    virtual void setBpm (float newBpm) = 0;
    virtual void prepare (const juce::dsp::ProcessSpec&) {}
    virtual void reset() {}
    // A new uniform order of 0..count-1 in the first count entries of
    // shuffleOrder; the rest stays in template order.
    virtual void reshuffle (int count) noexcept;
    virtual void syncToPosition (double) {}
    // kind: 0 forward, 1 backward, 2 ping-pong, 3 ping-pong with repeated
    // ends, 4 random, 5 shuffled.
    virtual int pickStep (int tick, int kind, int base, int count, int wraps, const int* values) noexcept;

    // Makes the random and shuffled directions reproducible.
    void seedRandom (std::uint64_t seed) noexcept;

    double sampleRate = 1000.0;
    double invSampleRate = 0.001;
    double samplesPerBeat = 0.0;
    double bpm = 10.0;
    int currentTick = -1;
    int wrapCount = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (NoxDRAV2_SeqBlockEngineBase)
};

// The clock of one sequence block: advances the block phase from the chainer's
// rate, lays out the ticks with shift and swing and queues the steps that start.
class NoxBlkMornet : public NoxDRAV2_SeqBlockEngineBase
{
public:
    NoxBlkMornet();

    void setBpm (float newBpm) override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void syncToPosition (double ppq) override;

    // The provisional rate of the default length; the first advance sets the
    // real increment.
    void updateRate() noexcept;

    // Runs the block phase over count samples from sample start of the host
    // block, queueing every step that starts. shifts holds the eight shift
    // values; numSteps is 1..8, repeats (divide + 1) is 1..4.
    void advance (double increment, int start, int direction, int numSteps, int repeats,
                  float swing, const std::array<float, 8>& shifts, StepQueue& queue, int count) noexcept;

    // The tick offset (in block phase) of the time slot that follows the
    // current tick, with the delay limited so the tick still starts inside its
    // chainer step.
    double slotOffset (int numSteps, int repeats, float swing, const std::array<float, 8>& shifts) const noexcept;

    int preparedCapacity() const noexcept { return (int) phaseBuffer.size(); }

    NoteLengthTable lengthTable { false };
    std::vector<double> phaseBuffer;
    int stepsStarted = 0;
    int speedIndex = 0;
    const std::array<int, 7> speedTable { 9, 12, 15, 18, 21, 22, 23 };
    const std::array<double, 8> sizeFactors { 0.25, 0.125, 0.0833333333, 0.0625, 0.05, 0.041666666, 0.03571428571, 0.03125 };
    const std::array<int, 4> directionKinds { 0, 1, 4, 5 };
    const std::array<double, 2> swingByParity { 0.0, 0.5 };

private:
    // The time slots of one advance.
    struct TickLayout
    {
        int numSteps;
        int repeats;
        float swing;
        const std::array<float, 8>& shifts;

        int ticksPerChainerStep() const noexcept { return numSteps * repeats; }
    };

    // Sets the block phase increment and writes the phase of each of count
    // samples into phaseBuffer, moving the block phase on.
    void writeBlockPhases (double increment, int count) noexcept;
    // Queues every tick whose shifted phase is crossed in the count samples
    // and counts a wrap of the block phase among them; w is the offset of the
    // next tick's slot, phaseBefore the block phase before the first sample.
    void queueStartingTicks (const TickLayout& layout, int kind, int start, int count, double w,
                             double phaseBefore, StepQueue& queue) noexcept;
    // Makes tick the current one and queues its step.
    void startTick (int tick, int numSteps, int kind, int sampleOffset, StepQueue& queue) noexcept;
};
