/*
 * Turns one host block of a chainer step into note starts for a sequence block. Each call to
 * process collects the modulation routings, restarts the step pattern if a chainer step begins,
 * lets the step sequencer queue the steps that start, and appends a held note for each one that
 * plays. The list of modulation values is shared scratch: it first holds the direction and swing
 * values for the whole host block, then is refilled for each queued step. That fixes the order:
 * queueing must precede the step loop, and a step's values must be sampled before its switch,
 * probability and note are worked out.
 */
#include "engine/SeqBlockPlayer.h"

#include "engine/NoxRootScaleHandler.h"
#include "engine/SeqBlockData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Truncates toward zero, so offsets of 0.9 and -0.9 both give 0. Non-finite values give 0 because
// converting them to int is undefined.
int truncToInt (float v) noexcept
{
    return std::isfinite (v) ? (int) v : 0;
}
} // namespace

SeqBlockPlayer::SeqBlockPlayer (SeqBlockData& d) : data (d)
{
    random.setSeed (1);
    random.setSeedRandomly();
    // Clearing keeps this capacity, so refilling the list for each step needs no allocation for up
    // to 32 values.
    modValues.reserve ((size_t) reservedRoutings);
    routings.ensureStorageAllocated (reservedRoutings);
}

void SeqBlockPlayer::seedRandom (std::uint64_t seed) noexcept
{
    // Different second arguments derive separate seeds for the probability draws and the sequencer
    // from one seed.
    random.setSeed ((juce::int64) nox::mixSeed (seed, 30));
    blockSequencer.seedRandom (nox::mixSeed (seed, 31));
}

// Appends to modValues without clearing it; the callers clear it first.
void SeqBlockPlayer::sampleModulation (const juce::dsp::AudioBlock<float>& modBuffer, int mode, int index, int n) noexcept
{
    const int available = (int) modBuffer.getNumSamples();
    for (const auto& r : routings)
    {
        if (mode == 0)
        {
            if (r.target != modTargetDir && r.target != modTargetSwing)
                continue;
            // Sources count from 1. Source 0 would wrap to a huge channel number, so the test
            // below checks the source as well, and an unusable source is treated as a signal of 0.
            const auto channel = (size_t) (r.source - 1);
            const int count = juce::jmin (n, available);
            float s = 0.0f;
            if (r.source >= 1 && channel < modBuffer.getNumChannels() && count > 0)
            {
                // This is the midpoint of the extremes, not the average: a signal running from
                // -0.2 to 0.6 gives 0.2 however long it stays at either end.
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
        // The factor just under 4 makes a value of 1 add 3 and a value of 0.5 add 1. Clamping
        // after each routing makes list order matter: from direction 3, +0.5 then -0.5 ends at 2,
        // the reverse order at 3.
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

    const bool hasModulation = takeRoutings (host, blockRoutings, routingsTaken);

    // A non-negative offset means the chainer step begins in this host block. This comes before
    // the snapshot is read because it may change activeSnapshot.
    if (chainerStep.stepOffset >= 0)
        beginChainerStep (chainerStep);

    const auto& S = data.snapshots[(size_t) activeSnapshot];
    // Both fields are stored one below their meaning: a stored size of 3 gives 4 steps and a
    // stored divide of 0 gives 1 repeat. After clamping neither can be zero, so both can serve as
    // divisors.
    const StepGrid grid { juce::jlimit (0, SeqBlockSnapshot::maxSizeMinusOne, S.sizeMinusOne.load (relaxed)) + 1,
                          juce::jlimit (0, SeqBlockSnapshot::maxDivide, S.divide.load (relaxed)) + 1 };
    queueSteps (host, chainerStep, S, grid, sampleLimit);

    for (const auto& started : stepQueue)
    {
        const int C = started.sampleOffset;
        int B = juce::jlimit (0, SeqBlockSnapshot::numSteps - 1, started.step);
        if (hasModulation)
            B = stepMovedByModulation (host, C, B, grid.numSteps);

        // Set before the play test, so a step that is switched off or loses its probability draw
        // is still reported as started.
        result = { C, B, true };

        if (stepPlays (S, B))
            playStep (host, chainerStep, S, grid, C, B);
    }

    return result;
}

bool SeqBlockPlayer::takeRoutings (const HostBlock& host, ModRoutingList& blockRoutings, bool routingsTaken) noexcept
{
    modValues.clear();

    if (routingsTaken)
    {
        if (routings.isEmpty())
            return false;
        sampleModulation (host.modBuffer, 0, 0, host.n);
        return true;
    }

    if (blockRoutings.isEmpty() && host.globalRoutings.isEmpty())
    {
        // Emptied so that a later call for the same host block finds no routings instead of those
        // of an earlier block.
        routings.clearQuick();
        return false;
    }

    // The caller's list now holds the player's previous routings, so another call for this host
    // block has to pass routingsTaken, or the old ones would be swapped back in.
    routings.swapWith (blockRoutings);
    // The block values come from the block's own routings; the global ones
    // join the list after them.
    sampleModulation (host.modBuffer, 0, 0, host.n);
    for (const auto& r : host.globalRoutings)
        routings.add (r);
    return true;
}

void SeqBlockPlayer::beginChainerStep (const ChainerStepResult& chainerStep) noexcept
{
    // The choice holds until the next chainer step begins, so selecting another snapshot meanwhile
    // has no effect yet. A negative snapshot number falls back to the block's current one.
    activeSnapshot = chainerStep.snapshot >= 0 ? chainerStep.snapshot : data.currentSnapshotIndex();
    activeSnapshot = juce::jlimit (0, SeqBlockData::numSnapshots - 1, activeSnapshot);
    blockSequencer.reset();
}

void SeqBlockPlayer::queueSteps (const HostBlock& host, const ChainerStepResult& chainerStep, const SeqBlockSnapshot& S,
                                 StepGrid grid, int sampleLimit) noexcept
{
    int direction = juce::jlimit (0, SeqBlockSnapshot::maxDirection, S.direction.load (relaxed));
    const double increment = (double) grid.numSteps * chainerStep.phaseIncrement * 2.0 * (double) grid.repeats;

    // Modulation changes local copies only; the snapshot and the host's swing keep their values.
    float swing = host.swing;
    applyBlockModulation (direction, swing);

    for (size_t i = 0; i < shiftCopy.size(); ++i)
        shiftCopy[i] = S.shift[i].load (relaxed);

    stepQueue.clear();

    // With 512 samples and no limit, a chainer step starting at 100 runs for 412 samples. A limit
    // at or before the start gives a count of 0.
    const int start = chainerStep.stepOffset >= 0 ? chainerStep.stepOffset : 0;
    const int end = sampleLimit >= 0 ? juce::jmin (sampleLimit, host.n) : host.n;
    const int count = juce::jmax (end - start, 0);
    blockSequencer.advance (increment, start, direction, grid.numSteps, grid.repeats, swing, shiftCopy, stepQueue,
                            count);
}

int SeqBlockPlayer::stepMovedByModulation (const HostBlock& host, int sampleOffset, int step, int numSteps) noexcept
{
    // The values of this step replace the host block's.
    modValues.clear();
    // Read five samples after the step starts, but within the block: a start at 510 of 512 reads
    // sample 511.
    sampleModulation (host.modBuffer, 1, juce::jmin (sampleOffset + 5, host.n - 1), host.n);

    float sum = 0.0f;
    for (const auto& m : modValues)
        if (m.kind == modTargetStepPos)
            sum = juce::jlimit (-0.95f, 0.95f, sum + m.value);
    // A negative offset folds back at step 0 rather than wrapping.
    const float moved = std::abs ((float) step + sum * ((float) numSteps - 0.001f));
    // The position values are used up here. The remaining ones keep their order, which matters
    // because later sums are clamped one routing at a time.
    modValues.erase (std::remove_if (modValues.begin(), modValues.end(),
                                     [] (const ModValue& m) { return m.kind == modTargetStepPos; }),
                     modValues.end());
    return ((int) moved) % numSteps;
}

bool SeqBlockPlayer::stepPlays (const SeqBlockSnapshot& S, int step) noexcept
{
    bool on = S.on[(size_t) step].load (relaxed);
    float probability = S.probability[(size_t) step].load (relaxed);
    if (! modValues.empty())
    {
        // The switch counts as 1 or 0 before the offsets are added: -0.6 turns an on step off
        // (0.4), and 0.5 turns an off step on.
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

    // Drawn for every step below certainty, on or off, so the sequence of
    // draws does not depend on the on switches.
    if (probability < 1.0f)
    {
        float r = random.nextFloat();
        if (r >= 1.0f)
            r = 0.99999988f;
        // At probability 0.25 a draw of 0.2 leaves the switch as it is and 0.3 silences the step.
        if (r > probability)
            on = false;
    }

    return on;
}

SeqBlockPlayer::StepNote SeqBlockPlayer::modulatedStep (const HostBlock& host, const SeqBlockSnapshot& S,
                                                        int step) const noexcept
{
    StepNote s;
    s.pitch = juce::jlimit (0, SeqBlockSnapshot::maxPitch, S.pitch[(size_t) step].load (relaxed));
    s.octave = juce::jlimit (0, SeqBlockSnapshot::maxOctave, S.octave[(size_t) step].load (relaxed));
    s.tie = S.tie[(size_t) step].load (relaxed);
    s.velocity = juce::jlimit (0.0f, 1.0f, S.velocity[(size_t) step].load (relaxed));
    s.gate = juce::jlimit (0.0f, 1.0f, S.gate[(size_t) step].load (relaxed));
    s.globalOctave = juce::jlimit (-2, 2, host.globalOctave);
    s.transpose = juce::jlimit (-12, 12, host.transpose);

    for (const auto& m : modValues)
    {
        const float v = m.value;
        switch (m.kind)
        {
            case modTargetPitch:     s.pitch = juce::jlimit (0, 11, s.pitch + truncToInt (v * 11.9999f)); break;
            // Strictly above 0.5, unlike the on switch: adding exactly 0.5 to an untied step
            // leaves it untied.
            case modTargetSlur:      s.tie = ((s.tie ? 1.0f : 0.0f) + v) > 0.5f; break;
            case modTargetOct:       s.octave = juce::jlimit (0, 4, s.octave + truncToInt (v * 4.9999f)); break;
            case modTargetVelo:      s.velocity = juce::jlimit (0.0f, 1.0f, s.velocity + v); break;
            case modTargetGate:      s.gate = juce::jlimit (0.0f, 1.0f, s.gate + v); break;
            case modTargetGlobalOct: s.globalOctave = juce::jlimit (-2, 2, s.globalOctave + truncToInt (v * 2.9999f)); break;
            case modTargetTranspose: s.transpose = juce::jlimit (-12, 12, s.transpose + truncToInt (v * 12.9999f)); break;
            default: break;
        }
    }
    return s;
}

int SeqBlockPlayer::noteNumber (const HostBlock& host, const StepNote& s) noexcept
{
    // Pitch 0 in octave 2 with no global octave gives 12 * 5 = 60. The sum runs from 1 to 9, so
    // notes lie between 12 and 119 before transposing.
    const int o = s.octave + s.globalOctave + 3;
    if (host.transposeAfterScale == 0)
        return juce::jlimit (0, 127, host.scale.quantise (juce::jlimit (0, 127, s.pitch + 12 * o + s.transpose)));
    // The shift follows quantising here, so the shifted note is not quantised again.
    return juce::jlimit (0, 127, host.scale.quantise (juce::jlimit (0, 127, s.pitch + 12 * o)) + s.transpose);
}

void SeqBlockPlayer::playStep (const HostBlock& host, const ChainerStepResult& chainerStep, const SeqBlockSnapshot& S,
                               StepGrid grid, int sampleOffset, int step) const noexcept
{
    const StepNote s = modulatedStep (host, S, step);
    const int note = noteNumber (host, s);
    if (s.gate <= 0.0f)
        return;

    const float invSteps = 1.0f / (float) grid.numSteps;
    // At 24000 samples per beat, 4 steps, a rate multiplier of 1, gate 0.5 and one repeat, the
    // note lasts 24000 * 0.25 * 0.5 = 3000 samples.
    const double length = blockSequencer.samplesPerBeat * (double) invSteps * (double) chainerStep.rateMultiplier
                        * (double) s.gate / (double) grid.repeats;
    const int L = (int) (float) length;

    HeldNote held;
    held.note = note;
    held.velocity = s.velocity;
    // Counted from the start of the host block, not of the note: a 3000-sample note starting at
    // 100 gets 3100.
    held.remaining = sampleOffset + L;
    held.tie = s.tie;
    held.channel = 1;
    held.stepOffset = sampleOffset;
    host.newNotes.push_back (held);
}
