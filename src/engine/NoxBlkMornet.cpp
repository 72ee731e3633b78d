#include "engine/NoxBlkMornet.h"

#include "core/UnitWrap.h"
#include "engine/StepDirections.h"

#include <cmath>

using nox::positiveMod;

NoxDRAV2_SeqBlockEngineBase::NoxDRAV2_SeqBlockEngineBase() = default;

void NoxDRAV2_SeqBlockEngineBase::seedRandom (std::uint64_t seed) noexcept
{
    seedStreams (seed, 0);
}

void NoxDRAV2_SeqBlockEngineBase::reshuffle (int count) noexcept
{
    shuffleFirst (count);
}

int NoxDRAV2_SeqBlockEngineBase::pickStep (int tick, int kind, int base, int count, int wraps, const int* values) noexcept
{
    count = juce::jlimit (1, maxTableSteps, count);
    const int c = tick + 16 * wraps;
    const int picked = nox::stepIndexForDirection (c, kind, base, count, random, shuffleOrder.data(),
                                                   juce::jmin (count, maxShuffleSteps));
    return values[(size_t) positiveMod (picked >= 0 ? picked : c, numStepValues)];
}

NoxBlkMornet::NoxBlkMornet() = default;

void NoxBlkMornet::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 1000.0;
    invSampleRate = 1.0 / sampleRate;
    phaseBuffer.assign ((size_t) juce::jmax (1, 5 * (int) spec.maximumBlockSize), 0.0);
    updateRate();
}

void NoxBlkMornet::setBpm (float newBpm)
{
    bpm = (double) newBpm;
    updateRate();
}

void NoxBlkMornet::updateRate() noexcept
{
    samplesPerBeat = bpm > 0.0 ? sampleRate * 60.0 / bpm : 0.0;
    lengthTable.update (sampleRate, bpm, speedTable[(size_t) speedIndex]);
    lengthTable.samplesPerBeat = samplesPerBeat;
}

void NoxBlkMornet::reset()
{
    currentTick = -1;
    stepsStarted = 0;
    lengthTable.phase = 0.0;
}

void NoxBlkMornet::syncToPosition (double ppq)
{
    lengthTable.syncToPpq (ppq);
}

double NoxBlkMornet::slotOffset (int numSteps, int repeats, float swing, const std::array<float, 8>& shifts) const noexcept
{
    const int slot = positiveMod (currentTick + 1, numSteps);

    const float s = (float) ((double) shifts[(size_t) slot] * 1.3 - 0.65);
    const float o = std::copysign (std::pow (std::abs (s), 1.38f), s);
    const double u = sizeFactors[(size_t) (numSteps - 1)] / (double) repeats * 0.8;
    const double curved = std::copysign (std::pow ((double) std::abs (o), 1.3), (double) o) * 0.45;
    double w = juce::jlimit (-u, u, (curved + (double) swing * swingByParity[(size_t) (slot % 2)]) * u);

    // A delay may not carry the tick past the end of its chainer step: the
    // next chainer step resets the clock and the step would never sound. Keep
    // half a tick of room.
    if (w > 0.0)
    {
        const int ticksPerChainerStep = numSteps * repeats;
        const double room = ((double) (ticksPerChainerStep - (currentTick + 1)) - 0.5) / 32.0;
        w = juce::jmin (w, juce::jmax (room, 0.0));
    }
    return w;
}

void NoxBlkMornet::advance (double increment, int start, int direction, int numSteps, int repeats,
                            float swing, const std::array<float, 8>& shifts, StepQueue& queue, int count) noexcept
{
    const TickLayout layout { juce::jlimit (1, 8, numSteps), juce::jlimit (1, 4, repeats), swing, shifts };
    direction = juce::jlimit (0, 3, direction);
    count = juce::jlimit (0, (int) phaseBuffer.size(), count);

    const double phaseBefore = lengthTable.phase;
    writeBlockPhases (increment, count);
    if (count <= 0 || stepsStarted >= layout.ticksPerChainerStep())
        return;

    // A block of 32 ticks reaches the phase 1 on the last sample of its
    // chainer step and wraps there, so the end of the call does not tell
    // whether a delayed tick was reached: the phase before any wrap does.
    const double w = slotOffset (layout.numSteps, layout.repeats, swing, shifts);
    if (phaseBefore + (double) count * increment - w < 0.0)
        return;

    queueStartingTicks (layout, directionKinds[(size_t) direction], start, count, w, phaseBefore, queue);
}

void NoxBlkMornet::writeBlockPhases (double increment, int count) noexcept
{
    lengthTable.phaseIncrement = increment;

    // The increment is added before each sample's phase is written, so sample j
    // holds the phase after j + 1 steps.
    double phase = lengthTable.phase;
    for (int j = 0; j < count; ++j)
    {
        phase += increment;
        phaseBuffer[(size_t) j] = wrapToUnit (phase);
    }
    lengthTable.phase = wrapToUnit (phase);
}

void NoxBlkMornet::queueStartingTicks (const TickLayout& layout, int kind, int start, int count, double w,
                                       double phaseBefore, StepQueue& queue) noexcept
{
    double previous = phaseBefore;
    for (int j = 0; j < count; ++j)
    {
        // A wrap counts at its own sample while ticks are still to come, so
        // the count, and the steps it picks later, do not depend on where
        // the host's blocks begin.
        if (phaseBuffer[(size_t) j] < previous)
            ++wrapCount;
        previous = phaseBuffer[(size_t) j];

        // No clamp at 0: a delayed tick 0 starts at the sample where the shifted
        // phase crosses zero, not at the first sample of the host block. The
        // tiny margin lets a tick that falls exactly on a sample start there,
        // as exact arithmetic would, instead of one sample later when the
        // accumulated phase comes out a last bit short.
        const double x = (phaseBuffer[(size_t) j] - w) * 32.0 + 1.0e-9;

        // floor (x) > currentTick needs x >= currentTick + 1: most samples
        // start no tick and are passed over without the floor.
        if (! (x >= (double) (currentTick + 1)))
            continue;

        const int t = juce::jmin ((int) std::floor (x), 32);
        if (t <= currentTick)
            continue;

        startTick (t, layout.numSteps, kind, start + j, queue);

        // Several ticks can start in one long host block: each further one
        // takes the shift and swing of its own slot, as it would in a block
        // of its own.
        if (stepsStarted >= layout.ticksPerChainerStep())
            return;
        w = slotOffset (layout.numSteps, layout.repeats, layout.swing, layout.shifts);
    }
}

void NoxBlkMornet::startTick (int tick, int numSteps, int kind, int sampleOffset, StepQueue& queue) noexcept
{
    ++stepsStarted;
    currentTick = tick;
    if (tick == 0)
        reshuffle (numSteps);
    const int step = numSteps == 1 ? 0 : pickStep (tick, kind, 0, numSteps, wrapCount, stepValues.data());
    queue.push ({ sampleOffset, step });
}
