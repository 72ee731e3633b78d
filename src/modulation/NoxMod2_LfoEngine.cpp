#include "modulation/NoxMod2_LfoEngine.h"

#include "modulation/LfoParams.h"
#include "modulation/ModSlotParams.h"

#include <cmath>

NoxMod2_LfoEngine::NoxMod2_LfoEngine (int unitIndex, LfoParams& lfoParams)
    : params (lfoParams)
{
    jitterRandom.setSeedRandomly();
    buildWaveTables();
}

NoxMod2_LfoEngine::~NoxMod2_LfoEngine() = default;

void NoxMod2_LfoEngine::buildWaveTables()
{
    initWaveTables (waveTables, waveShapes);
    for (size_t i = 0; i < wavePoints.size(); ++i)
        initWavePoints (wavePoints[i], waveShapes[i]);
}

void NoxMod2_LfoEngine::setRandomSeed (juce::int64 seed)
{
    NoxMod2_EngineBase::setRandomSeed (seed);
    jitterRandom.setSeed (seed ^ 0x5a5a5a5a5a5aLL);
}

void NoxMod2_LfoEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    publishInterval = (int) (spec.sampleRate * 0.001 * 13.9);

    const auto maxBlock = (int) juce::jmax<juce::uint32> (1, spec.maximumBlockSize);
    mainPhasor.allocate (1, maxBlock);
    jitterPhasor.allocate (1, maxBlock);

    // The jitter generator keeps the seed it got at construction (or from the
    // test seam), so a prepare does not change the sequence it draws.
    jitterPhasor.prepare (spec);
    mainPhasor.prepare (spec);
    updateRate();
    reset();
}

void NoxMod2_LfoEngine::reset()
{
    previousPhase = 1.0f;
    mainPhasor.phase = 0.0f;
}

void NoxMod2_LfoEngine::setBpm (float newBpm)
{
    mainPhasor.setBpm (newBpm >= 10.0f ? newBpm : 10.0f);

    // A synced rate follows the tempo at once, so the LFO stays on the beat
    // after a tempo change.
    if (mainPhasor.synced || params.rateSync.load (std::memory_order_relaxed))
        updateRate();
}

void NoxMod2_LfoEngine::syncToPosition (float ppqPosition)
{
    if (mainPhasor.synced)
        mainPhasor.syncToPosition (ppqPosition);
}

void NoxMod2_LfoEngine::updateRate() noexcept
{
    const float rate = params.rate.load (std::memory_order_relaxed);
    mainPhasor.synced = params.rateSync.load (std::memory_order_relaxed);

    const float hz = mainPhasor.synced ? std::abs (syncRateToHz (rate, mainPhasor.bpm) * 1.0001f)
                                       : std::abs (freeRateToHz (0.01f, 20.0f, rate));
    mainPhasor.setFrequency (std::isfinite (hz) ? hz : 0.0f);
}

// Both the rendering and the unread path step the unit's state through these,
// in this order, so a unit that is read again continues exactly where full
// rendering would have left it. The jitter generator (stepped when `jitter` is
// above 0) is independent of the oscillator and runs alongside it.
void NoxMod2_LfoEngine::stepPhase (float ppqPosition, bool playing, int n, bool withSamples, float jitter) noexcept
{
    if (playing)
        syncToPosition (ppqPosition);

    mainPhasor.setPhaseOffset (params.phaseParam.load (std::memory_order_relaxed));

    const bool jittering = jitter > 0.0f;
    if (jittering)
        setJitterRate (jitter);

    if (withSamples && jittering)
        ModulatorPhasor::generateTogether (mainPhasor, jitterPhasor, n);
    else if (withSamples)
        mainPhasor.generate (n);
    else
    {
        mainPhasor.advance (n);
        if (jittering)
            jitterPhasor.advance (n);
    }

    if (jittering)
        drawJitterTargetOnWrap();

    // Taken and cleared in one step, so a change arriving meanwhile is kept
    // for the next block.
    if (params.rateChanged.exchange (false, std::memory_order_acq_rel))
        updateRate();
}

bool NoxMod2_LfoEngine::randomWaveWrapped (float& drawn) noexcept
{
    const float p = mainPhasor.phase;
    const bool wrapped = p < previousPhase;
    if (wrapped)
        drawn = random.nextFloat();
    previousPhase = p;
    return wrapped;
}

void NoxMod2_LfoEngine::setJitterRate (float jitter) noexcept
{
    const float amount = jitter * jitter * 100.0f;
    jitterPhasor.setFrequency (std::abs (amount));
    jitterGain = amount * 0.0066666f;
}

void NoxMod2_LfoEngine::drawJitterTargetOnWrap() noexcept
{
    if (jitterPhasor.phase < jitterLastPhase)
    {
        jitterPrevious = jitterTarget;
        jitterTarget = (jitterRandom.nextFloat() - 0.5f) * 2.0f;
    }
    jitterLastPhase = jitterPhasor.phase;
}

void NoxMod2_LfoEngine::advanceUnread (const ModRenderContext& context)
{
    const int requested = juce::jlimit (0, (int) context.block.getNumSamples(), context.numSamples);
    const int n = juce::jmin (requested, mainPhasor.phaseBuffer.getNumSamples());

    // The smoother's state depends on every sample, and a shown display
    // value is read from one: such blocks are rendered in full.
    const bool publishDue = publishCountdown - requested <= 0;
    if (context.smoothingOn || n <= 0 || (publishDue && context.displayShown))
    {
        renderBlock (context);
        return;
    }

    // What follows is renderBlock's state, step by step in its order, without
    // its samples.
    stepPhase (context.ppqPosition, context.playing, n, false, params.jitter.load (std::memory_order_relaxed));

    const int wave = juce::jlimit (0, randomWave, params.wave.load (std::memory_order_relaxed));
    float drawn = 0.0f;
    if (wave == randomWave && randomWaveWrapped (drawn))
        heldValue = drawn;

    publishCountdown -= requested;
    if (publishDue)
    {
        publishLevel (context, nullptr, 0);
        publishCountdown = publishInterval;
    }
}

void NoxMod2_LfoEngine::renderBlock (const ModRenderContext& context)
{
    const int requested = juce::jlimit (0, (int) context.block.getNumSamples(), context.numSamples);
    // A block longer than prepared is rendered up to the prepared length and
    // held from there; the processor re-prepares before such blocks.
    const int n = juce::jmin (requested, mainPhasor.phaseBuffer.getNumSamples());

    // No samples, no jitter step: the jitter generator stands still then.
    const float jitter = n > 0 ? params.jitter.load (std::memory_order_relaxed) : 0.0f;
    stepPhase (context.ppqPosition, context.playing, n, true, jitter);

    if (n <= 0)
        return;

    auto* out = context.block.getChannelPointer (0);
    writeWave (out, n);
    if (params.invert.load (std::memory_order_relaxed))
        for (int i = 0; i < n; ++i)
            out[i] = 1.0f - out[i];
    if (jitter > 0.0f)
        addJitter (out, n);
    shapeOutput (out, n);

    if (requested > n)
        juce::FloatVectorOperations::fill (out + n, out[n - 1], requested - n);

    if (context.smoothingOn)
        smooth (context, requested);

    publishDueLevel (context, out, requested);
}

void NoxMod2_LfoEngine::writeWave (float* out, int n) noexcept
{
    const int wave = juce::jlimit (0, randomWave, params.wave.load (std::memory_order_relaxed));
    if (wave < randomWave)
    {
        lookUpBlock (wavePoints[(size_t) wave], mainPhasor.getPhases (0), out, n);
        return;
    }

    float t = 0.0f;
    if (! randomWaveWrapped (t))
    {
        juce::FloatVectorOperations::fill (out, heldValue, n);
        return;
    }

    juce::FloatVectorOperations::fill (out, t, n);
    // Samples since the wrap keep the previous level.
    const float p = mainPhasor.phase;
    const float increment = mainPhasor.inverseSampleRate * mainPhasor.getTargetFrequency();
    const float sinceWrap = increment > 0.0f ? p / increment : (float) n;
    const int u = std::isfinite (sinceWrap) ? (int) juce::jlimit (0.0f, (float) (n - 1), sinceWrap) : n - 1;
    juce::FloatVectorOperations::fill (out, heldValue, u);
    heldValue = t;
}

void NoxMod2_LfoEngine::addJitter (float* out, int n) const noexcept
{
    // The jitter's glide between its last two targets, scaled by its gain
    // and added, in one pass.
    const auto* q = jitterPhasor.getPhases (0);
    const float span = jitterTarget - jitterPrevious, from = jitterPrevious, gain = jitterGain;
    for (int i = 0; i < n; ++i)
    {
        const float v = span * q[i] + from;
        const float w = v == v ? v : 0.0f; // NaN to 0, written so that the loop vectorises
        out[i] = out[i] + w * gain;
    }
}

void NoxMod2_LfoEngine::shapeOutput (float* out, int n) const noexcept
{
    if (params.square.load (std::memory_order_relaxed))
        juce::FloatVectorOperations::multiply (out, out, n);

    if (params.saturate.load (std::memory_order_relaxed))
        saturate (out, n);

    const float offset = params.offset.load (std::memory_order_relaxed);
    if (offset != 0.0f)
        juce::FloatVectorOperations::add (out, offset, n);

    juce::FloatVectorOperations::clip (out, out, 0.0f, 1.0f, n);
}

void NoxMod2_LfoEngine::publishDueLevel (const ModRenderContext& context, const float* out, int requested) noexcept
{
    const int c = publishCountdown;
    publishCountdown = c - requested;
    if (publishCountdown > 0)
        return;

    publishLevel (context, out, juce::jlimit (0, requested - 1, c));
    publishCountdown = publishInterval;
}
