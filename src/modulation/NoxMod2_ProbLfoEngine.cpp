/*
 * Turns one phasor into a modulation signal whose wave is redrawn whenever a block ends at a lower
 * phase than the block before it. A block first takes tempo, host position and changed parameters,
 * then moves the phase, draws a new cycle if due, writes and shapes the samples, and counts
 * towards the next level publish. The unread path makes the same state changes without samples, so
 * phase, random draws and countdown stay in step with a rendered block. prepare has to come first,
 * because it sizes the phase buffer that limits a block's length.
 */
#include "modulation/NoxMod2_ProbLfoEngine.h"

#include "modulation/ModSlotParams.h"
#include "modulation/ProbLfoParams.h"

#include <cmath>

NoxMod2_ProbLfoEngine::NoxMod2_ProbLfoEngine (int unitIndex, ProbLfoParams& p)
    : params (p)
{
    // Equal weights keep the draw uniform until the first weightsChanged flag replaces them.
    intWeights.fill (50);
    buildWaveTables();
}

NoxMod2_ProbLfoEngine::~NoxMod2_ProbLfoEngine() = default;

void NoxMod2_ProbLfoEngine::buildWaveTables()
{
    initWaveTables (waveTables, waveShapes);
}

void NoxMod2_ProbLfoEngine::reset()
{
    phasor.phase = 0.0f;
    // An end phase below 1 then counts as a wrap, so the first block after a reset starts a cycle
    // through that test as well.
    lastPhase = 1.0f;
    currentWave = -1;
}

void NoxMod2_ProbLfoEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    phasor.allocate (1, (int) spec.maximumBlockSize);
    // The fraction is cut off: at 44100 Hz, 793.8 becomes 793 samples.
    publishInterval = (int) (spec.sampleRate * 0.001 * 18.0);
    phasor.prepare (spec);
    currentWave = -1;
    reset();
}

void NoxMod2_ProbLfoEngine::setBpm (float newBpm)
{
    phasor.setBpm (acceptTempo (newBpm, phasor.bpm));
}

void NoxMod2_ProbLfoEngine::syncToPosition (float ppqPosition)
{
    if (phasor.synced)
        phasor.syncToPosition (ppqPosition);
}

void NoxMod2_ProbLfoEngine::updateRate() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    phasor.synced = params.sync.load (relaxed);
    const float rate = params.rate.load (relaxed);
    const float hz = phasor.synced ? std::abs (syncRateToHz (rate, phasor.bpm) * 1.0001f)
                                   : std::abs (freeRateToHz (0.01f, 20.0f, rate));
    phasor.setFrequency (hz);
    // From here a tempo change recomputes the rate from the rate parameter, no longer from a drawn
    // value.
    rateFromRange = false;
}

void NoxMod2_ProbLfoEngine::applyRateRange() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    if (! params.rateRangeOn.load (relaxed))
    {
        updateRate();
        return;
    }

    const float lo = params.rateRangeMin.load (relaxed);
    const float hi = params.rateRangeMax.load (relaxed);
    // With a range of 0.2 to 0.6 and a draw of 0.5, x is 0.4, which gives 8.006 Hz when free. A
    // minimum above the maximum still works, as the span is then negative.
    const float x = juce::jlimit (0.0f, 1.0f, lo + random.nextFloat() * (hi - lo));

    // Synced: one of the note values; free: linear from 0.01 to 20 Hz.
    const float hz = phasor.synced ? std::abs (syncRateToHz (x, phasor.bpm)) : std::abs (x * 19.99f + 0.01f);
    phasor.setFrequency (hz);
    rateFromRange = true;
    rangeRateValue = x;
}

float NoxMod2_ProbLfoEngine::phaseRangeOffset() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    if (! params.phaseRangeOn.load (relaxed))
        return params.phase.load (relaxed);

    const float lo = params.phaseRangeMin.load (relaxed);
    const float hi = params.phaseRangeMax.load (relaxed);
    return juce::jlimit (0.0f, 1.0f, lo + random.nextFloat() * (hi - lo));
}

int NoxMod2_ProbLfoEngine::chooseWave() noexcept
{
    // The exchange clears the flag as it reads it, so the weights are converted once per change.
    // The cast truncates: 0.5 becomes 50, and 0.009 becomes 0.
    if (params.weightsChanged.exchange (false, std::memory_order_relaxed))
        for (size_t i = 0; i < intWeights.size(); ++i)
            intWeights[i] = (int) (params.weight[i].load (std::memory_order_relaxed) * 100.0f);

    int total = 0;
    for (auto w : intWeights)
        total += juce::jmax (0, w);

    if (total <= 0)
        return random.nextInt (numWaves);

    // Wave i owns the interval [sum of the weights before it, that sum + its
    // weight); a weight of 0 owns an empty interval and never wins.
    const int r = random.nextInt (total);
    // With weights 50, 0, 25 and the rest 0, r runs from 0 to 74: 49 picks wave 0, while 50 passes
    // waves 0 and 1 and picks wave 2.
    int upper = 0;
    for (int i = 0; i < numWaves; ++i)
    {
        upper += juce::jmax (0, intWeights[(size_t) i]);
        if (r < upper)
            return i;
    }
    return numWaves - 1;
}

void NoxMod2_ProbLfoEngine::startCycle() noexcept
{
    // The generator is seeded once at construction; reseeding per cycle would
    // add nothing but make the sequence untestable.
    currentWave = chooseWave();
    // Drawn even when a table wave was chosen. All draws share one generator, so reordering them
    // changes the sequence a given seed produces.
    randomLevel = random.nextFloat();
    if (params.rateRangeOn.load (std::memory_order_relaxed))
        applyRateRange();
    phasor.setPhaseOffset (phaseRangeOffset());
    ++cycleCount;
}

float NoxMod2_ProbLfoEngine::waveValue (int wave, float x) const noexcept
{
    if (wave == randomWave)
        return randomLevel;
    // The random wave has no table, so it must return before this lookup; the clamp keeps other
    // indices inside the array.
    return lookUp (waveTables[(size_t) juce::jlimit (0, numTableWaves - 1, wave)], x);
}

// Both the rendering and the unread path take the block's rate, position and
// phase offset through this, before the phase moves.
void NoxMod2_ProbLfoEngine::beginBlock (const ModRenderContext& context) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    if (takeTempoChange())
    {
        if (phasor.synced)
        {
            // A drawn rate still in force is converted again from its stored value, so a tempo
            // change uses up no random number.
            if (rateFromRange && params.rateRangeOn.load (relaxed))
                phasor.setFrequency (std::abs (syncRateToHz (rangeRateValue, phasor.bpm)));
            else
                updateRate();
        }
    }

    if (context.playing)
        syncToPosition (context.ppqPosition);

    if (params.rateRangeChanged.exchange (false, relaxed))
        applyRateRange();

    if (params.phaseRangeChanged.exchange (false, relaxed))
        phasor.setPhaseOffset (phaseRangeOffset());

    // Coming after the range, a changed rate parameter replaces a rate drawn just above, until the
    // next cycle draws again.
    if (params.rateChanged.exchange (false, relaxed))
        updateRate();

    if (! params.phaseRangeOn.load (relaxed))
        phasor.setPhaseOffset (params.phase.load (relaxed));
}

void NoxMod2_ProbLfoEngine::publishDue (const ModRenderContext& context, const float* out, int n) noexcept
{
    // With a countdown of 100 and blocks of 64, the first block leaves 36 and the second publishes
    // sample 36. The full interval then restarts at the block's end, and the overshoot is dropped.
    const int c = publishCountdown;
    publishCountdown = c - n;
    if (publishCountdown > 0)
        return;

    publishLevel (context, out, juce::jlimit (0, n - 1, c));
    publishCountdown = publishInterval;
}

void NoxMod2_ProbLfoEngine::advanceUnread (const ModRenderContext& context)
{
    const int n = context.samplesToRender (phasor.phaseBuffer.getNumSamples());
    // The smoother's state depends on every sample, and a shown display
    // value is read from one: such blocks are rendered in full.
    if (n <= 0 || context.smoothingOn || (publishCountdown - n <= 0 && context.displayShown))
    {
        renderBlock (context);
        return;
    }

    // renderBlock's state changes, in its order, without its samples.
    beginBlock (context);
    phasor.advance (n);
    if (currentWave == -1)
        startCycle();
    const float p = phasor.phase;
    if (lastPhase > p)
        startCycle();
    lastPhase = p;
    // No samples are needed: a publish due while the display is shown was sent to renderBlock
    // above.
    publishDue (context, nullptr, n);
}

void NoxMod2_ProbLfoEngine::renderBlock (const ModRenderContext& context)
{
    const int n = context.samplesToRender (phasor.phaseBuffer.getNumSamples());
    if (n <= 0)
        return;

    auto* out = context.block.getChannelPointer (0);

    beginBlock (context);
    phasor.generate (n);
    if (currentWave == -1)
        startCycle();

    writeWave (out, n);
    shapeOutput (out, n);

    if (context.smoothingOn)
        smooth (context, n);

    // Publishing comes last so that a shown level includes shaping and smoothing.
    publishDue (context, out, n);
}

void NoxMod2_ProbLfoEngine::writeWave (float* out, int n) noexcept
{
    const float* phases = phasor.getPhases();
    for (int i = 0; i < n; ++i)
        out[i] = waveValue (currentWave, phases[i]);

    const float p = phasor.phase;
    if (lastPhase > p)
    {
        // The phase wrapped in this block: the new cycle's wave starts at its
        // phase offset and runs to the end of the block.
        startCycle();

        // Read after startCycle, so a newly drawn rate already sets the step. A step of 0 skips
        // the division below.
        const float inc = phasor.inverseSampleRate * phasor.getTargetFrequency();
        int k = 0;
        if (inc > 0.0f)
            k = (int) juce::jlimit (0.0f, (float) (n - 1), std::fmod (p, 1.0f) / inc);

        int s = k;
        while (s >= 0 && phases[s] < 0.1f)
            --s;
        const int start = juce::jmax (s, 0);

        for (int i = 0; i < n - start; ++i)
        {
            // Counting from start makes the new wave begin at its offset: with offset 0.25 and a
            // step of 0.001, sample 800 reaches 1.05 and wraps to 0.05.
            const float x = juce::jlimit (0.0f, 1.0f, std::fmod ((float) i * inc + phasor.phaseOffset, 1.0f));
            out[start + i] = waveValue (currentWave, x);
        }
    }
    lastPhase = p;
}

void NoxMod2_ProbLfoEngine::shapeOutput (float* out, int n) const noexcept
{
    // The order matters: 0.25 inverted and then squared gives 0.5625, while squaring first would
    // give 0.9375.
    constexpr auto relaxed = std::memory_order_relaxed;
    if (params.phaseInvert.load (relaxed))
        for (int i = 0; i < n; ++i)
            out[i] = 1.0f - out[i];

    // The parameter named "_plfo_sat" squares ...
    if (params.saturationSwitch.load (relaxed))
        for (int i = 0; i < n; ++i)
            out[i] = out[i] * out[i];

    // ... and the one named "_plfo_squ" saturates.
    if (params.squareSwitch.load (relaxed))
        saturate (out, n);
}
