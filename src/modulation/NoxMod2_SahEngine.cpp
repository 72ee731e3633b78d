#include "modulation/NoxMod2_SahEngine.h"

#include "modulation/ModSlotParams.h"
#include "modulation/SahParams.h"
#include "core/UnitWrap.h"

#include <cmath>

NoxMod2_SahEngine::NoxMod2_SahEngine (int unit, SahParams& p)
    : params (p)
{
    buildWaveTables();
}

NoxMod2_SahEngine::~NoxMod2_SahEngine() = default;

void NoxMod2_SahEngine::buildWaveTables()
{
    initWaveTables (waveTables, waveShapes);
}

void NoxMod2_SahEngine::reset()
{
    previousSourcePhase = 1.0f;
    sourcePhasor.phase = 0.0f;
    clockPhasor.phase = 0.0f;
}

void NoxMod2_SahEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    processSpec.numChannels = 1;
    publishInterval = (int) (spec.sampleRate * 0.001 * 11.9);

    const int maxBlock = juce::jmax (1, (int) spec.maximumBlockSize);
    sourcePhasor.allocate (1, maxBlock);
    waveBuffer.setSize (1, maxBlock, false, true, false);
    waveBuffer.clear();
    clockPhasor.allocate (1, maxBlock);

    unwrittenLength = 0;

    sourcePhasor.prepare (spec);
    clockPhasor.prepare (spec);
    reset();
}

void NoxMod2_SahEngine::setBpm (float newBpm)
{
    const float tempo = acceptTempo (newBpm, sourcePhasor.bpm);
    acceptTempo (newBpm, clockPhasor.bpm);
    sourcePhasor.setBpm (tempo);
    clockPhasor.setBpm (tempo);
}

void NoxMod2_SahEngine::syncToPosition (float ppqPosition)
{
    if (sourcePhasor.synced)
        sourcePhasor.syncToPosition (ppqPosition);
    if (clockPhasor.synced)
        clockPhasor.syncToPosition (ppqPosition);
}

float NoxMod2_SahEngine::sourceFrequency() const noexcept
{
    const float rate = params.sourceRate.load (std::memory_order_relaxed);
    return sourcePhasor.synced ? std::abs (syncRateToHz (rate, sourcePhasor.bpm) * 1.0001f)
                               : std::abs (freeRateToHz (0.01f, 20.0f, rate));
}

float NoxMod2_SahEngine::clockFrequency() const noexcept
{
    const float rate = params.clockRate.load (std::memory_order_relaxed);
    return clockPhasor.synced ? std::abs (syncRateToHz (rate, clockPhasor.bpm) * 1.0001f)
                              : std::abs (freeRateToHz (0.1f, 20.0f, rate));
}

void NoxMod2_SahEngine::updateSourceRate() noexcept
{
    sourcePhasor.synced = params.sourceSync.load (std::memory_order_relaxed);
    sourcePhasor.setFrequency (sourceFrequency());
}

void NoxMod2_SahEngine::updateRates() noexcept
{
    sourcePhasor.synced = params.sourceSync.load (std::memory_order_relaxed);
    clockPhasor.synced = params.clockSync.load (std::memory_order_relaxed);
    sourcePhasor.setFrequency (sourceFrequency());
    clockPhasor.setFrequency (clockFrequency());
}

// Both the rendering and the unread path take the block's rates, position and
// phase offset through this, before the phases move.
void NoxMod2_SahEngine::beginBlock (const ModRenderContext& context) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    if (takeTempoChange())
    {
        if (sourcePhasor.synced)
            sourcePhasor.setFrequency (sourceFrequency());
        if (clockPhasor.synced)
            clockPhasor.setFrequency (clockFrequency());
    }

    if (context.playing)
        syncToPosition (context.ppqPosition);

    if (params.sourceChanged.exchange (false, relaxed))
        updateSourceRate();
    if (params.clockChanged.exchange (false, relaxed))
        updateRates();

    sourcePhasor.setPhaseOffset (params.sourcePhase.load (relaxed));
}

namespace
{
// Where a phasor at a steady frequency ends after n samples, computed as its
// generate computes it.
float steadyPhaseAfter (const ModulatorPhasor& p, int n) noexcept
{
    return wrapToUnit (p.phase + (float) n * (p.getTargetFrequency() * p.inverseSampleRate));
}
} // namespace

void NoxMod2_SahEngine::advanceUnread (const ModRenderContext& context)
{
    const int n = context.samplesToRender (waveBuffer.getNumSamples());
    // The smoother's state depends on every sample, and a shown display
    // value is read from one: such blocks are rendered in full.
    if (n <= 0 || context.smoothingOn || (publishCountdown - n <= 0 && context.displayShown))
    {
        renderBlock (context);
        return;
    }

    beginBlock (context);

    // A clock cycle ending in this block samples the source, and a noise
    // source draws its values when its cycle ends: those blocks keep their
    // samples. Otherwise the phases only move on, as renderBlock moves them.
    const bool noise = juce::jlimit (0, noiseWave, params.sourceWave.load (std::memory_order_relaxed)) == noiseWave;
    const bool steady = ! sourcePhasor.isGliding() && ! clockPhasor.isGliding();
    if (! steady || steadyPhaseAfter (clockPhasor, n) < previousClockPhase
        || (noise && steadyPhaseAfter (sourcePhasor, n) < previousSourcePhase))
    {
        renderSamples (context, n);
        return;
    }

    if (! noise)
    {
        // renderBlock would have left this block's source wave in the buffer,
        // which a noise source that has not yet drawn samples from later: it is
        // written then, from the phase this block started at.
        static_cast<PhaseGenerator<float>&> (unwrittenSource) = sourcePhasor;
        unwrittenSourceOffset = sourcePhasor.phaseOffset;
        unwrittenWave = juce::jlimit (0, noiseWave, params.sourceWave.load (std::memory_order_relaxed));
        unwrittenLength = n;
    }
    sourcePhasor.advance (n);
    if (noise)
        previousSourcePhase = sourcePhasor.phase;
    clockPhasor.advance (n);
    previousClockPhase = clockPhasor.phase;
    publishDue (context, nullptr, n);
}

void NoxMod2_SahEngine::publishDue (const ModRenderContext& context, const float* out, int n) noexcept
{
    const int d = publishCountdown;
    publishCountdown = d - n;
    if (publishCountdown > 0)
        return;

    publishLevel (context, out, juce::jlimit (0, n - 1, d));
    publishCountdown = publishInterval;
}

void NoxMod2_SahEngine::renderBlock (const ModRenderContext& context)
{
    const int n = context.samplesToRender (waveBuffer.getNumSamples());
    if (n <= 0)
        return;

    beginBlock (context);
    renderSamples (context, n);
}

void NoxMod2_SahEngine::renderSamples (const ModRenderContext& context, int n) noexcept
{
    auto* out = context.block.getChannelPointer (0);
    writeSourceWave (n);
    holdOnClock (out, n);

    if (context.smoothingOn)
        smooth (context, n);

    publishDue (context, out, n);
}

void NoxMod2_SahEngine::writeSourceWave (int n) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    sourcePhasor.generate (n);

    auto* wave = waveBuffer.getWritePointer (0);
    const int waveIndex = juce::jlimit (0, noiseWave, params.sourceWave.load (relaxed));
    if (waveIndex == noiseWave && unwrittenLength > 0)
    {
        unwrittenSource.step (wave, unwrittenLength, unwrittenSourceOffset);
        const auto& table = waveTables[(size_t) unwrittenWave];
        for (int i = 0; i < unwrittenLength; ++i)
            wave[i] = lookUp (table, wave[i]);
    }
    unwrittenLength = 0;

    if (waveIndex < noiseWave)
    {
        const auto& table = waveTables[(size_t) waveIndex];
        const float* phases = sourcePhasor.getPhases();
        for (int i = 0; i < n; ++i)
            wave[i] = lookUp (table, phases[i]);
    }
    else
    {
        // Noise is drawn anew only when the source cycle ended in this block;
        // otherwise the buffer keeps the last drawn values.
        const float p = sourcePhasor.phase;
        if (p < previousSourcePhase)
            for (int i = 0; i < n; ++i)
                wave[i] = random.nextFloat();
        previousSourcePhase = p;
    }
}

void NoxMod2_SahEngine::holdOnClock (float* out, int n) noexcept
{
    clockPhasor.generate (n);
    const float c = clockPhasor.phase;

    juce::FloatVectorOperations::fill (out, juce::jmax (heldValue, 0.0f), n);

    if (c < previousClockPhase)
    {
        // One sample per block at most, at the samples counted since the
        // clock wrapped (counted from the block start).
        const float inc = clockPhasor.inverseSampleRate * clockPhasor.getTargetFrequency();
        int k = 0;
        if (inc > 0.0f)
            k = (int) juce::jlimit (0.0f, (float) (n - 1), std::fmod (c, 1.0f) / inc);
        heldValue = waveBuffer.getReadPointer (0)[k];
        juce::FloatVectorOperations::fill (out + k, heldValue, n - k);
    }
    previousClockPhase = c;
}
