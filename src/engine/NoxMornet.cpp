#include "engine/NoxMornet.h"

#include "core/UnitWrap.h"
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

NoxMornet::AdvanceResult NoxMornet::advance (const BlockRequest& request) noexcept
{
    AdvanceResult result;
    const int size = juce::jlimit (1, numRawSteps, request.size);
    const int direction = juce::jlimit (0, 5, request.direction);
    const int n = juce::jlimit (0, (int) phaseBuffer.size(), request.numSamples);

    applySettings (request.speed, size);
    followHostPosition (request.ppq, request.restartOffset);

    result.phaseIncrement = timing.phaseIncrement;
    if (n <= 0)
        return result;

    fillPhases (n);

    if (request.restartOffset != -1)
        startAtRestart (request.restartOffset, direction, size, n, result);
    else if (! startPendingStep (n, result) && ! request.loopArmed && pendingOffset < 0)
        startNextRawStep (direction, size, n, result);

    if (request.heldByTrigger)
        stopForTrigger (result);
    return result;
}

void NoxMornet::applySettings (int speed, int size) noexcept
{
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
}

void NoxMornet::followHostPosition (double ppq, int restartOffset) noexcept
{
    // While the request stands, every block re-derives the phase from the host
    // position; only a loop restart clears it.
    if (restartOffset != -1)
        resyncRequested = false;
    else if (resyncRequested)
        syncToPosition (ppq);
}

void NoxMornet::fillPhases (int n) noexcept
{
    // The increment is added before each sample's phase is written: sample i
    // holds the phase after i + 1 steps.
    // Locals: a store through the buffer could otherwise alias the increment.
    const double increment = timing.phaseIncrement;
    double* phases = phaseBuffer.data();
    double accumulated = timing.phase;
    for (int i = 0; i < n; ++i)
    {
        accumulated += increment;
        phases[i] = wrapToUnit (accumulated);
    }
    timing.phase = wrapToUnit (accumulated);
}

void NoxMornet::startAtRestart (int restartOffset, int direction, int size, int n, AdvanceResult& result) noexcept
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
    scheduleStep (k, restartOffset + stepDelay + 1, n, result);
}

bool NoxMornet::startPendingStep (int n, AdvanceResult& result) noexcept
{
    // A step found near the end of the previous block starts here, at the
    // exact sample: five samples after its raw boundary, whatever the host
    // block size.
    if (pendingOffset < 0)
        return false;
    if (pendingOffset >= n)
    {
        pendingOffset -= n;
        return false;
    }
    result.stepOffset = pendingOffset;
    result.pickedStep = pendingStep;
    result.newStep = true;
    pendingOffset = -1;
    return true;
}

void NoxMornet::startNextRawStep (int direction, int size, int n, AdvanceResult& result) noexcept
{
    if (rawStepOf (phaseBuffer[(size_t) n - 1]) == currentStep)
        return;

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
        scheduleStep (pickStep (s, direction, 0, size, cycleCount, stepValues.data()), j + stepDelay, n, result);
        return;
    }
}

void NoxMornet::scheduleStep (int step, int offset, int n, AdvanceResult& result) noexcept
{
    if (offset < n)
    {
        result.pickedStep = step;
        result.stepOffset = offset;
        result.newStep = true;
    }
    else
    {
        pendingOffset = offset - n;
        pendingStep = step;
    }
}

void NoxMornet::stopForTrigger (AdvanceResult& result) noexcept
{
    pendingOffset = -1;
    result.stoppedByTrigger = true;
    result.newStep = false;
    result.stepOffset = -1;
}
