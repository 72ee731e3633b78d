#include "engine/BlockChainerPlayer.h"

#include "core/UnitWrap.h"

#include "engine/BlockChainerData.h"
#include "engine/NoxDRAV2_MidiInputProcessor.h"
#include "engine/StepDirections.h"

#include <cmath>

namespace
{
// Raw step of a phase. The boundaries of the default rates fall exactly on
// sample boundaries, where the last bit of the accumulated phase would decide
// between two samples; a margin far below one sample makes such a step start
// where exact arithmetic puts it, whatever the host block size.
int rawStepOf (double phase) noexcept
{
    return juce::jmin ((int) std::floor (juce::jmax (phase, 0.0) * 64.0 + 1.0e-9), 63);
}

using nox::positiveMod;
} // namespace

//==============================================================================
NoxDRAV2_BcEngineBase::NoxDRAV2_BcEngineBase() = default;

void NoxDRAV2_BcEngineBase::seedRandom (std::uint64_t seed) noexcept
{
    seedStreams (seed, 10);
}

void NoxDRAV2_BcEngineBase::reshuffle (int size) noexcept
{
    shuffleFirst (size);
}

int NoxDRAV2_BcEngineBase::pickStep (int counter, int direction, int base, int size, int cycles, const int* values) noexcept
{
    size = juce::jlimit (1, numRawSteps, size);
    const int c = counter + numRawSteps * cycles;
    const int picked = nox::stepIndexForDirection (c, direction, base, size, random, shuffleOrder.data(), size);
    return values[(size_t) positiveMod (picked >= 0 ? picked : base + positiveMod (c, size), numStepValues)];
}

//==============================================================================
NoxMornet::NoxMornet() = default;

void NoxMornet::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 1000.0;
    inverseSampleRate = 1.0 / sampleRate;
    phaseBuffer.assign ((size_t) juce::jmax (1, (int) spec.maximumBlockSize), 0.0);
    recomputeIncrements();
}

void NoxMornet::setBpm (float newBpm)
{
    bpm = (double) newBpm;
    recomputeIncrements();
}

void NoxMornet::recomputeIncrements() noexcept
{
    timing.update (sampleRate, bpm, currentEntry);
    samplesPerBeat = timing.samplesPerBeat;
}

void NoxMornet::reset()
{
    currentStep = -1;
    cycleCount = 0;
    timing.phase = 0.0;
    pendingOffset = -1;
    reshufflePending = true;
    resyncRequested = true;
}

void NoxMornet::syncToPosition (double ppq)
{
    timing.syncToPpq (ppq);
}

void NoxMornet::syncForRestart (double ppq, int restartOffset) noexcept
{
    if (! std::isfinite (ppq) || ppq < 0.0)
        return;
    timing.syncToPpq (ppq);
    // The phase is read after each sample's increment, so moving the phase at
    // the block start back by the samples before the restart puts the restart
    // sample where a resync at that sample would put it.
    const double back = timing.phase - (double) juce::jmax (restartOffset, 0) * timing.phaseIncrement;
    timing.phase = back - std::floor (back);
    if (timing.phase >= 1.0)
        timing.phase = 0.0;
}

NoxMornet::AdvanceResult NoxMornet::advance (int speed, int direction, int size, double ppq,
                                             const MidiTriggerState& trigger, bool& stop, bool& endTies,
                                             int restartOffset, bool loopArmed, int n) noexcept
{
    AdvanceResult result;
    size = juce::jlimit (1, numRawSteps, size);
    direction = juce::jlimit (0, 5, direction);
    n = juce::jlimit (0, (int) phaseBuffer.size(), n);

    const int entry = speedEntries[(size_t) juce::jlimit (0, 6, speed)];
    if (entry != currentEntry)
    {
        currentEntry = entry;
        recomputeIncrements();
    }

    if (reshufflePending)
    {
        reshuffle (size);
        reshufflePending = false;
    }

    // While the request stands, every block re-derives the phase from the host
    // position; only a loop restart clears it.
    if (restartOffset != -1)
        resyncRequested = false;
    else if (resyncRequested)
        syncToPosition (ppq);

    result.phaseIncrement = timing.phaseIncrement;
    if (n <= 0)
        return result;

    // The increment is added before each sample's phase is written: sample i
    // holds the phase after i + 1 steps.
    double accumulated = timing.phase;
    for (int i = 0; i < n; ++i)
    {
        accumulated += timing.phaseIncrement;
        phaseBuffer[(size_t) i] = wrapToUnit (accumulated);
    }
    timing.phase = wrapToUnit (accumulated);

    const int last = rawStepOf (phaseBuffer[(size_t) n - 1]);

    if (restartOffset != -1)
    {
        pendingOffset = -1;
        // The raw step that holds the restart sample, found as the scan finds
        // raw steps: a loop start inside a chainer step restarts that step.
        const int s = rawStepOf (phaseBuffer[(size_t) juce::jlimit (0, n - 1, restartOffset)]);
        cycleCount = 0;
        currentStep = s;
        reshuffle (size);
        const int k = pickStep (s, direction, 0, size, 0, stepValues.data());
        // Like any other step, one that would start past the block's end
        // starts in the next block at its exact sample.
        const int offset = restartOffset + stepDelay + 1;
        if (offset < n)
        {
            result.pickedStep = k;
            result.stepOffset = offset;
            result.newStep = true;
        }
        else
        {
            pendingOffset = offset - n;
            pendingStep = k;
        }
    }
    else
    {
        // A step found near the end of the previous block starts here, at the
        // exact sample: five samples after its raw boundary, whatever the
        // host block size.
        bool reported = false;
        if (pendingOffset >= 0)
        {
            if (pendingOffset < n)
            {
                result.stepOffset = pendingOffset;
                result.pickedStep = pendingStep;
                result.newStep = true;
                reported = true;
                pendingOffset = -1;
            }
            else
            {
                pendingOffset -= n;
            }
        }

        if (! reported && ! loopArmed && last != currentStep && pendingOffset < 0)
        {
            for (int j = 0; j < n; ++j)
            {
                const int s = rawStepOf (phaseBuffer[(size_t) j]);
                if (s == currentStep)
                    continue;
                if (currentStep > s)
                {
                    ++cycleCount;
                    reshuffle (size);
                }
                currentStep = s;
                const int k = pickStep (s, direction, 0, size, cycleCount, stepValues.data());
                if (j + stepDelay < n)
                {
                    result.stepOffset = j + stepDelay;
                    result.pickedStep = k;
                    result.newStep = true;
                }
                else
                {
                    pendingOffset = j + stepDelay - n;
                    pendingStep = k;
                }
                break;
            }
        }
    }

    if (trigger.mode >= 0 && ! trigger.running)
    {
        pendingOffset = -1;
        stop = true;
        endTies = true;
        result.newStep = false;
        result.stepOffset = -1;
    }
    return result;
}

//==============================================================================
BlockChainerPlayer::BlockChainerPlayer (BlockChainerData& d, PublishedValue<int>& position)
    : chainerPosition (position), data (d)
{
    blockRandom.setSeedRandomly();
}

void BlockChainerPlayer::seedRandom (std::uint64_t seed) noexcept
{
    blockRandom.setSeed ((juce::int64) nox::mixSeed (seed, 20));
    stepper.seedRandom (seed);
}

void BlockChainerPlayer::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    stepper.prepare (spec);
    stepper.reset();
}

ChainerStepResult BlockChainerPlayer::process (bool playing, double ppq, int alignOffset, const MidiTriggerState& trigger,
                                               const SnapshotSelection& snapshotSelection, bool& endTies,
                                               int restartOffset, bool loopArmed, int n) noexcept
{
    ChainerStepResult result;
    const bool on = data.onOff.load (std::memory_order_relaxed);
    const bool running = playing && on;
    int block = currentBlock;

    if (running)
    {
        if (snapshotSelection.second >= 0)
            data.currentSnapshot.store (juce::jlimit (0, BlockChainerData::numSnapshots - 1, snapshotSelection.second),
                                        std::memory_order_relaxed);

        const auto& snap = data.current();
        const int speed = juce::jlimit (0, 6, snap.speed.load (std::memory_order_relaxed));
        const int size = juce::jlimit (1, 64, snap.sizeMinus1.load (std::memory_order_relaxed) + 1);
        const int direction = juce::jlimit (0, 5, snap.direction.load (std::memory_order_relaxed));
        auto stepSnapshot = [&snap] (int k) {
            return juce::jlimit (0, 8, snap.stepSnapshot[(size_t) k].load (std::memory_order_relaxed)) - 1;
        };

        result.rateMultiplier = rateMultipliers[(size_t) speed];
        result.snapshot = stepSnapshot (0);

        // An aligned start runs the chainer from its first sample; everything
        // the stepper reports is then moved by that offset.
        const int offset = juce::jlimit (0, juce::jmax (n - 1, 0), alignOffset);
        const int restart = restartOffset >= 0 ? juce::jmax (restartOffset - offset, 0) : -1;

        bool stop = false;
        const auto advanced = stepper.advance (speed, direction, size, ppq, trigger, stop, endTies, restart, loopArmed, n - offset);
        result.phaseIncrement = advanced.phaseIncrement;

        int o = advanced.stepOffset;
        if (o >= 0 && offset > 0)
            o = juce::jlimit (0, juce::jmax (n - 1, 0), o + offset);

        if (advanced.newStep && advanced.pickedStep >= 0)
        {
            const int k = juce::jlimit (0, 63, advanced.pickedStep);
            result.snapshot = stepSnapshot (k);
            const int v = snap.stepBlock[(size_t) k].load (std::memory_order_relaxed);
            int chosen = -1;
            if (v >= 0 && v <= 7)
                chosen = v;
            else if (v == 8)
                chosen = blockRandom.nextInt (8);
            block = chosen;
            if (n > 0)
            {
                currentBlock = chosen;
                if (o < n)
                    chainerPosition.publish (k);
            }
        }

        if (stop)
            block = -1;
        result.stepOffset = o;
    }
    else
    {
        chainerPosition.publish (-1);
        currentBlock = -1;
        result.snapshot = -1;
        result.stepOffset = -1;
        result.phaseIncrement = 0.0;
        result.rateMultiplier = 1.0f;
    }

    result.chainerOn = on;
    result.block = block;
    return result;
}
