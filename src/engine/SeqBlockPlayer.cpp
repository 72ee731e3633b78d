#include "engine/SeqBlockPlayer.h"

#include "engine/NoxRootScaleHandler.h"
#include "engine/SeqBlockData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

int truncToInt (float v) noexcept
{
    return std::isfinite (v) ? (int) v : 0;
}
} // namespace

SeqBlockPlayer::SeqBlockPlayer (SeqBlockData& d) : data (d)
{
    random.setSeed (1);
    random.setSeedRandomly();
    modValues.reserve ((size_t) reservedRoutings);
    routings.ensureStorageAllocated (reservedRoutings);
}

void SeqBlockPlayer::seedRandom (std::uint64_t seed) noexcept
{
    random.setSeed ((juce::int64) nox::mixSeed (seed, 30));
    blockSequencer.seedRandom (nox::mixSeed (seed, 31));
}

void SeqBlockPlayer::sampleModulation (const juce::dsp::AudioBlock<float>& modBuffer, int mode, int index, int n) noexcept
{
    const int available = (int) modBuffer.getNumSamples();
    for (const auto& r : routings)
    {
        if (mode == 0)
        {
            if (r.target != modTargetDir && r.target != modTargetSwing)
                continue;
            const auto channel = (size_t) (r.source - 1);
            const int count = juce::jmin (n, available);
            float s = 0.0f;
            if (r.source >= 1 && channel < modBuffer.getNumChannels() && count > 0)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (modBuffer.getChannelPointer (channel), count);
                s = (range.getStart() + range.getEnd()) * 0.5f;
            }
            modValues.push_back ({ r.valueFor (s), r.target });
        }
        else
        {
            modValues.push_back ({ r.valueAt (modBuffer, index), r.target });
        }
    }
}

void SeqBlockPlayer::applyBlockModulation (int& direction, float& swing) const noexcept
{
    for (const auto& m : modValues)
    {
        if (m.kind == modTargetDir)
            direction = juce::jlimit (0, 3, direction + truncToInt (m.value * 3.9999f));
        else if (m.kind == modTargetSwing)
            swing = juce::jlimit (-0.9f, 0.9f, swing + m.value);
    }
}

BlockStepResult SeqBlockPlayer::process (const HostBlock& host, const ChainerStepResult& chainerStep,
                                         ModRoutingList& blockRoutings, int sampleLimit, bool routingsTaken) noexcept
{
    BlockStepResult result;
    if (! host.playing)
        return result;

    modValues.clear();

    bool hasModulation;
    if (routingsTaken)
    {
        hasModulation = ! routings.isEmpty();
        if (hasModulation)
            sampleModulation (host.modBuffer, 0, 0, host.n);
    }
    else
    {
        hasModulation = ! (blockRoutings.isEmpty() && host.globalRoutings.isEmpty());
        if (! hasModulation)
        {
            routings.clearQuick();
        }
        else
        {
            routings.swapWith (blockRoutings);
            sampleModulation (host.modBuffer, 0, 0, host.n);
            for (const auto& r : host.globalRoutings)
                routings.add (r);
        }
    }

    const bool chainerStepBegins = chainerStep.stepOffset >= 0;
    if (chainerStepBegins)
    {
        activeSnapshot = chainerStep.snapshot >= 0 ? chainerStep.snapshot : data.currentSnapshotIndex();
        activeSnapshot = juce::jlimit (0, SeqBlockData::numSnapshots - 1, activeSnapshot);
        blockSequencer.reset();
    }

    const auto& S = data.snapshots[(size_t) activeSnapshot];
    const int numSteps = juce::jlimit (0, SeqBlockSnapshot::maxSizeMinusOne, S.sizeMinusOne.load (relaxed)) + 1;
    const int repeats = juce::jlimit (0, SeqBlockSnapshot::maxDivide, S.divide.load (relaxed)) + 1;
    int direction = juce::jlimit (0, SeqBlockSnapshot::maxDirection, S.direction.load (relaxed));
    const double increment = (double) numSteps * chainerStep.phaseIncrement * 2.0 * (double) repeats;

    float swing = host.swing;
    applyBlockModulation (direction, swing);

    for (size_t i = 0; i < shiftCopy.size(); ++i)
        shiftCopy[i] = S.shift[i].load (relaxed);

    stepQueue.clear();

    const int start = chainerStepBegins ? chainerStep.stepOffset : 0;
    const int end = sampleLimit >= 0 ? juce::jmin (sampleLimit, host.n) : host.n;
    const int count = juce::jmax (end - start, 0);
    blockSequencer.advance (increment, start, direction, numSteps, repeats, swing, shiftCopy, stepQueue, count);

    if (stepQueue.isEmpty())
        return result;

    for (const auto& started : stepQueue)
    {
        const int C = started.sampleOffset;
        int B = juce::jlimit (0, SeqBlockSnapshot::numSteps - 1, started.step);

        if (hasModulation)
        {
            modValues.clear();
            sampleModulation (host.modBuffer, 1, juce::jmin (C + 5, host.n - 1), host.n);

            float sum = 0.0f;
            for (const auto& m : modValues)
                if (m.kind == modTargetStepPos)
                    sum = juce::jlimit (-0.95f, 0.95f, sum + m.value);
            // A negative offset folds back at step 0 rather than wrapping.
            const float moved = std::abs ((float) B + sum * ((float) numSteps - 0.001f));
            B = ((int) moved) % numSteps;
            modValues.erase (std::remove_if (modValues.begin(), modValues.end(),
                                           [] (const ModValue& m) { return m.kind == modTargetStepPos; }),
                            modValues.end());
        }

        result = { C, B, true };

        bool on = S.on[(size_t) B].load (relaxed);
        float probability = S.probability[(size_t) B].load (relaxed);
        if (! modValues.empty())
        {
            float onSum = on ? 1.0f : 0.0f;
            for (const auto& m : modValues)
            {
                if (m.kind == modTargetOnOff)
                    onSum += m.value;
                else if (m.kind == modTargetProb)
                    probability = juce::jlimit (0.0f, 1.0f, probability + m.value);
            }
            on = onSum >= 0.5f;
        }

        if (probability < 1.0f)
        {
            float r = random.nextFloat();
            if (r >= 1.0f)
                r = 0.99999988f;
            if (r > probability)
                on = false;
        }

        if (! on)
            continue;

        int pitch = juce::jlimit (0, SeqBlockSnapshot::maxPitch, S.pitch[(size_t) B].load (relaxed));
        int octave = juce::jlimit (0, SeqBlockSnapshot::maxOctave, S.octave[(size_t) B].load (relaxed));
        bool tie = S.tie[(size_t) B].load (relaxed);
        float velocity = juce::jlimit (0.0f, 1.0f, S.velocity[(size_t) B].load (relaxed));
        float gate = juce::jlimit (0.0f, 1.0f, S.gate[(size_t) B].load (relaxed));
        int g = juce::jlimit (-2, 2, host.globalOctave);
        int tr = juce::jlimit (-12, 12, host.transpose);

        for (const auto& m : modValues)
        {
            const float v = m.value;
            switch (m.kind)
            {
                case modTargetPitch:     pitch = juce::jlimit (0, 11, pitch + truncToInt (v * 11.9999f)); break;
                case modTargetSlur:      tie = ((tie ? 1.0f : 0.0f) + v) > 0.5f; break;
                case modTargetOct:       octave = juce::jlimit (0, 4, octave + truncToInt (v * 4.9999f)); break;
                case modTargetVelo:      velocity = juce::jlimit (0.0f, 1.0f, velocity + v); break;
                case modTargetGate:      gate = juce::jlimit (0.0f, 1.0f, gate + v); break;
                case modTargetGlobalOct: g = juce::jlimit (-2, 2, g + truncToInt (v * 2.9999f)); break;
                case modTargetTranspose: tr = juce::jlimit (-12, 12, tr + truncToInt (v * 12.9999f)); break;
                default: break;
            }
        }

        const int o = octave + g + 3;
        int note;
        if (host.transposeAfterScale == 0)
            note = juce::jlimit (0, 127, host.scale.quantise (juce::jlimit (0, 127, pitch + 12 * o + tr)));
        else
            note = juce::jlimit (0, 127, host.scale.quantise (juce::jlimit (0, 127, pitch + 12 * o)) + tr);

        if (gate > 0.0f)
        {
            const float invSteps = 1.0f / (float) numSteps;
            const double length = blockSequencer.samplesPerBeat * (double) invSteps * (double) chainerStep.rateMultiplier
                                * (double) gate / (double) repeats;
            const int L = (int) (float) length;

            HeldNote held;
            held.note = note;
            held.velocity = velocity;
            held.remaining = C + L;
            held.tie = tie;
            held.channel = 1;
            held.stepOffset = C;
            host.newNotes.push_back (held);
        }
    }

    return result;
}
