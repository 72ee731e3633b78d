#include "modulation/NoxMod2_SahEngine.h"

#include "modulation/ModSlotParams.h"
#include "modulation/SahParams.h"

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

void NoxMod2_SahEngine::renderBlock (const ModRenderContext& context)
{
    const int n = context.samplesToRender (waveBuffer.getNumSamples());
    if (n <= 0)
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    auto* out = context.block.getChannelPointer (0);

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

    sourcePhasor.generate (n);

    auto* wave = waveBuffer.getWritePointer (0);
    const int waveIndex = juce::jlimit (0, noiseWave, params.sourceWave.load (relaxed));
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
        heldValue = wave[k];
        juce::FloatVectorOperations::fill (out + k, heldValue, n - k);
    }
    previousClockPhase = c;

    if (context.smoothingOn)
        context.smoother.process (context.block.getSubBlock (0, (size_t) n));

    const int d = publishCountdown;
    publishCountdown = d - n;
    if (publishCountdown > 0)
        return;

    context.displayValues.level.publish (out[juce::jlimit (0, n - 1, d)] - random.nextFloat() * 0.00001f);
    publishCountdown = publishInterval;
}
