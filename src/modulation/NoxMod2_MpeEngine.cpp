/*
 * Plays a stored table as a loop: one phasor supplies the phase, and each output sample is
 * interpolated between two neighbouring table entries. Every block with samples first passes
 * through beginBlock, which settles table, host position and rate; the phase then moves either
 * with samples in renderSamples or without them in advanceUnread. The timer and the audio side
 * share only an atomic flag, which requests one publish of the block's first phase.
 */
#include "modulation/NoxMod2_MpeEngine.h"

#include "modulation/ModSlotParams.h"

#include <cmath>

NoxMod2_MpeEngine::NoxMod2_MpeEngine (int unit, MpeEnvParams& p)
    : params (p)
{
    buildWaveTables();
    startTimer (displayIntervalMs);
}

NoxMod2_MpeEngine::~NoxMod2_MpeEngine()
{
    // Stopped before any member is destroyed, so no callback can reach a half-destroyed engine.
    stopTimer();
}

void NoxMod2_MpeEngine::buildWaveTables()
{
    // No wave tables: the drawn table plays instead. Until one arrives the
    // engine plays silence.
    playbackTable.fill (0.0f);
    tableScale = (float) (tableSize - 1);
    playbackTable[(size_t) tableSize] = playbackTable[(size_t) tableSize - 1];
    tableCopy.fill (0.0f);
    updateRate();
}

void NoxMod2_MpeEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    phasor.prepare (spec);
    phasor.allocate (1, (int) spec.maximumBlockSize);
    phasor.phase = 0.0f;
    updateRate();
}

void NoxMod2_MpeEngine::setBpm (float newBpm)
{
    // A tempo of zero, below zero or NaN becomes 120 BPM; a positive one under 10 is raised to 10.
    const float tempo = newBpm > 0.0f ? juce::jmax (newBpm, 10.0f) : 120.0f;
    phasor.setBpm (tempo);
    if (phasor.synced)
        updateRate();
}

void NoxMod2_MpeEngine::syncToPosition (float ppqPosition)
{
    if (phasor.synced)
        phasor.syncToPosition (ppqPosition);
}

void NoxMod2_MpeEngine::timerCallback()
{
    displayUpdateDue.store (true);
}

void NoxMod2_MpeEngine::updateRate() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    phasor.synced = params.syncOn.load (relaxed);

    // The sync value counts note lengths up from 1/64, the sync table down
    // from 16 bars, hence 1 - value. The last value, beyond the table's
    // longest length, is twice that: 32 bars.
    const float syncValue = params.syncRate.load (relaxed);
    // At 120 BPM sixteen bars last 32 s, so the last sync value gives about 0.0156 Hz, a loop of
    // 64 s. The half-step margin absorbs rounding in the normalised value.
    float hz;
    if (! phasor.synced)
        hz = std::abs (freeRateToHz (0.01f, 10.0f, params.freeRate.load (relaxed)));
    else if (syncValue * MpeEnvParams::syncRateSteps > MpeEnvParams::syncRateSteps - 0.5f)
        hz = std::abs (syncRateToHz (0.0f, phasor.bpm) * 0.5f * 1.0001f);
    else
        hz = std::abs (syncRateToHz (1.0f - syncValue, phasor.bpm) * 1.0001f);
    phasor.setFrequency (hz);
}

void NoxMod2_MpeEngine::advanceUnread (const ModRenderContext& context)
{
    const int n = context.samplesToRender (phasor.phaseBuffer.getNumSamples());
    // Smoothing needs every sample, and with a phase offset the block's first phase is no longer
    // the phasor's bare phase, so both cases render in full.
    if (n <= 0 || context.smoothingOn || phasor.phaseOffset != 0.0f)
    {
        renderBlock (context);
        return;
    }

    beginBlock (context);
    // The position display shows the block's first phase: where the phase
    // stands before it moves.
    const float first = phasor.phase;
    phasor.advance (n);
    publishPosition (context, first);
}

void NoxMod2_MpeEngine::publishPosition (const ModRenderContext& context, float firstPhase) noexcept
{
    // The exchange comes first, so a request is used up even while no display is shown.
    if (displayUpdateDue.exchange (false) && context.displayShown)
        context.displayValues.position.publish (firstPhase);
}

void NoxMod2_MpeEngine::renderBlock (const ModRenderContext& context)
{
    const int n = context.samplesToRender (phasor.phaseBuffer.getNumSamples());
    if (n <= 0)
        return;

    beginBlock (context);
    renderSamples (context, n);
}

void NoxMod2_MpeEngine::beginBlock (const ModRenderContext& context) noexcept
{
    // A waiting table is taken when the lock is free, else in a later block.
    if (params.takeTable (tableCopy))
    {
        // The playback table is one entry longer than the copy; that entry repeats the first
        // value, so interpolation past the end leads back to the loop's start.
        std::copy (tableCopy.begin(), tableCopy.end(), playbackTable.begin());
        playbackTable[(size_t) tableSize] = tableCopy[0];
    }

    if (context.playing)
        syncToPosition (context.ppqPosition);

    if (params.rateChanged.exchange (false, std::memory_order_relaxed))
        updateRate();
}

void NoxMod2_MpeEngine::renderSamples (const ModRenderContext& context, int n) noexcept
{
    phasor.generate (n);
    const float* phases = phasor.getPhases();
    auto* out = context.block.getChannelPointer (0);

    for (int i = 0; i < n; ++i)
    {
        // With 1024 entries a phase of 0.5 gives p = 511.5, hence k = 511 and a value halfway
        // between entries 511 and 512.
        const float p = phases[i] * tableScale;
        const int k = juce::jlimit (0, tableSize - 1, (int) p);
        const float a = playbackTable[(size_t) k];
        const float b = playbackTable[(size_t) k + 1];
        out[i] = a + (b - a) * (p - (float) k);
    }

    if (context.smoothingOn)
        smooth (context, n);

    publishPosition (context, phases[0]);
}
