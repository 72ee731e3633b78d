/*
 * Plays a pattern of steps, each with its own wave, level, on state and rate, in time with the
 * host. A loop phasor covers sixteen steps per cycle and decides which step is current, while a
 * second phasor, restarted at each step change, gives the reading position in that step's wave.
 * Both block calls end in runBlock, which syncs the loop, warps its phase for swing, looks for a
 * step change and renders around it. The current step, the last loop step and the wrap count carry
 * the place in the pattern from block to block.
 */
#include "modulation/NoxMod2_PallikEngine.h"

#include "modulation/ModSlotParams.h"
#include "modulation/PallikParams.h"

#include <cmath>

namespace
{
using NoteValue = NoxMod2_PallikEngine::NoteValue;

std::array<NoteValue, 25> makeSpeedTable()
{
    // Groups of three from 1/32 down: plain, triplet of twice the length,
    // dotted; then 4, 8, 16 and 32 bars. 0.67 is the dotted factor as used.
    std::array<NoteValue, 25> t {};
    // With j = 2 the scale is 1/4, which gives { 8, 1 }, { 4, 1.5 } and { 8, 0.67 }: an eighth, a
    // quarter triplet and a dotted eighth. At 120 BPM a bar lasts 2 s, so they run at 4, 3 and
    // 2.68 Hz.
    for (int j = 0; j < 7; ++j)
    {
        const float scale = 1.0f / (float) (1 << j);
        t[(size_t) (3 * j)] = { 32.0f * scale, 1.0f };
        t[(size_t) (3 * j + 1)] = { 16.0f * scale, 1.5f };
        t[(size_t) (3 * j + 2)] = { 32.0f * scale, 0.67f };
    }
    t[21] = { 0.25f, 1.0f };
    t[22] = { 0.125f, 1.0f };
    t[23] = { 0.0625f, 1.0f };
    t[24] = { 0.03125f, 1.0f };
    return t;
}

std::array<NoteValue, 25> makeStepRateTable()
{
    // Rate index r (1..25) reads entry r - 1: 1/64, 1/32 triplet, 1/64 dotted,
    // then the speed table from 1/32 on.
    const auto& speeds = NoxMod2_PallikEngine::getSpeedTable();
    std::array<NoteValue, 25> t {};
    t[0] = { 64.0f, 1.0f };
    t[1] = { 32.0f, 1.5f };
    t[2] = { 64.0f, 0.67f };
    // The three entries in front push the end of the speed table out: the last one copied is
    // speeds[21], four bars, so longer values exist only as speeds.
    for (int r = 4; r <= 25; ++r)
        t[(size_t) (r - 1)] = speeds[(size_t) (r - 4)];
    return t;
}
} // namespace

const std::array<NoteValue, 25>& NoxMod2_PallikEngine::getSpeedTable() noexcept
{
    static const auto table = makeSpeedTable();
    return table;
}

const std::array<NoteValue, 25>& NoxMod2_PallikEngine::getStepRateTable() noexcept
{
    static const auto table = makeStepRateTable();
    return table;
}

NoxMod2_PallikEngine::NoxMod2_PallikEngine (int unitIndex, PallikParams& p)
    : params (p)
{
    // Built here, on the message thread, so the audio thread never runs the
    // static initialisation.
    getSpeedTable();
    getStepRateTable();
    buildWaveTables();
    updateBaseRate();
}

NoxMod2_PallikEngine::~NoxMod2_PallikEngine() = default;

void NoxMod2_PallikEngine::buildWaveTables()
{
    // The order repeats the steps so that start plus position can be used as an index without
    // wrapping it. Both go up to numSteps - 1, so the array must hold at least 2 * numSteps - 1
    // entries.
    for (size_t k = 0; k < stepOrder.size(); ++k)
        stepOrder[k] = (int) (k % numSteps);
    initWaveTables (waveTables, waveShapes);
}

void NoxMod2_PallikEngine::reset()
{
    // No loop step equals -1, so the next search finds a change at once and starts its step. The
    // last phase of -1 lies below every real phase, so the first block does not count as a wrap.
    lastLoopStep = -1;
    wrapCount = 0;
    loopPhasor.setPhase (0.0);
    lastLoopPhase = -1.0f;
}

void NoxMod2_PallikEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    const int maxBlock = juce::jmax (1, (int) spec.maximumBlockSize);
    loopPhases.setSize (1, maxBlock, false, true, false);
    stepPhases.setSize (1, maxBlock, false, true, false);
    loopPhases.clear();
    stepPhases.clear();
    loopPhasor.prepare (spec);
    stepPhasor.prepare (spec);
    // Only the loop phasor is set from the host position; the step phasor runs freely and returns
    // to phase 0 at each step change.
    loopPhasor.synced = true;
    stepPhasor.synced = false;
    updateBaseRate();
}

void NoxMod2_PallikEngine::setBpm (float newBpm)
{
    const double tempo = juce::jmax ((double) newBpm, 10.0);
    loopPhasor.setBpm (tempo);
    stepPhasor.setBpm (tempo);
    updateBaseRate();
    // The base rate follows the tempo right away, but the rates of the single steps wait for the
    // next playing block, where beginBlock recomputes them.
    stepRatesDue = true;
}

void NoxMod2_PallikEngine::syncToPosition (float ppqPosition)
{
    loopPhasor.syncToPosition (ppqPosition);
}

void NoxMod2_PallikEngine::updateBaseRate() noexcept
{
    const int speed = juce::jlimit (0, 24, params.speed.load (std::memory_order_relaxed));
    const auto& nv = getSpeedTable()[(size_t) speed];
    const double bar = 60.0 / loopPhasor.getBpm() * 4.0;
    double hz = 1.0 / (bar / (double) nv.divisionsPerBar) * (double) nv.factor;
    if (! std::isfinite (hz))
        hz = 1.0e-7;

    // The step phasor only lends its target frequency here, as renderSteps sets it anew for every
    // block. The loop runs at a sixteenth of the base rate: at 4 Hz per step, one loop takes 4 s.
    stepPhasor.setFrequency (std::abs (hz));
    baseRateHz = (float) stepPhasor.getTargetFrequency();
    loopPhasor.setFrequency (std::abs (hz) * 0.0625);
}

void NoxMod2_PallikEngine::updateStepRates() noexcept
{
    const auto& table = getStepRateTable();
    const float bpm = (float) stepPhasor.getBpm();
    for (size_t k = 0; k < (size_t) numSteps; ++k)
    {
        // Index 0 means no rate of its own: it stores 0 Hz, which stepRate replaces by the base
        // rate. Index 4 reads { 32, 1 }, which is 16 Hz at 120 BPM.
        const int r = juce::jlimit (0, 25, params.rateIndex[k].load (std::memory_order_relaxed));
        float hz = 0.0f;
        if (r > 0)
        {
            const auto& nv = table[(size_t) (r - 1)];
            hz = 1.0f / (60.0f / bpm * 4.0f / nv.divisionsPerBar) * nv.factor;
            if (! std::isfinite (hz))
                hz = 1.0f;
        }
        params.stepRateHz[k].exchange (hz, std::memory_order_relaxed);
    }
}

float NoxMod2_PallikEngine::stepRate (int step) const noexcept
{
    const auto s = (size_t) juce::jlimit (0, numSteps - 1, step);
    constexpr auto relaxed = std::memory_order_relaxed;
    const float rate = params.rateMode.load (relaxed) == 0 ? params.stepRateHz[s].load (relaxed)
                                                           : params.rateFactor[s].load (relaxed) * baseRateHz;
    // A rate of 0 in either mode falls back to the base rate, at which the wave runs once per
    // unswung step. Twice the base rate plays it twice within the step.
    return rate == 0.0f ? baseRateHz : rate;
}

void NoxMod2_PallikEngine::renderBlock (const ModRenderContext& context)
{
    runBlock (context, true);
}

void NoxMod2_PallikEngine::advanceUnread (const ModRenderContext& context)
{
    // The smoother's state depends on every sample, so an unread block still writes its samples
    // while smoothing is on.
    runBlock (context, context.smoothingOn);
}

void NoxMod2_PallikEngine::runBlock (const ModRenderContext& context, bool withSamples)
{
    // Stopped: the channel keeps what was last rendered into it and nothing
    // advances.
    const int n = context.samplesToRender (loopPhases.getNumSamples());
    if (! context.playing || n <= 0)
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    lastStepChange = -1;
    beginBlock (context.ppqPosition);

    // Taken before the search below moves currentStep on, because the samples up to the change
    // still belong to the old step.
    const auto look = lookOf (juce::jmax (currentStep, 0));
    const int start = juce::jlimit (0, numSteps - 1, params.start.load (relaxed));
    // The length is at least 1, so the modulo operations on it never divide by zero.
    const int length = juce::jlimit (0, numSteps - 1, params.sizeMinusOne.load (relaxed)) + 1;
    advanceLoopPhase (params.swing.load (relaxed), n);

    int change = -1;
    // While a loop end is pending no change is searched for: the sounding step is held, so the
    // step after the loop's end does not start just before the jump back.
    if (context.loopRestartSample != -1)
        change = restartStep (context.loopRestartSample, start, length, n);
    else if (! context.loopEndPending)
        change = findStepChange (start, length, n);

    renderSteps (context.block.getChannelPointer (0), look, change, withSamples, n);

    if (withSamples && context.smoothingOn)
        smooth (context, n);

    if (change >= 0)
    {
        lastStepChange = change;
        if (context.displayShown)
            context.displayValues.position.publish ((float) currentStep);
    }
}

void NoxMod2_PallikEngine::beginBlock (float ppqPosition) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    syncToPosition (ppqPosition);

    if (params.speedChanged.exchange (false, relaxed))
        updateBaseRate();
    // The flag is cleared before the indices are read, so an index changed during the update
    // raises it again for a later block. Were stepRatesDue set too, one update serves both.
    if (params.rateIndexChanged.exchange (false, relaxed) || stepRatesDue)
    {
        stepRatesDue = false;
        updateStepRates();
    }
}

NoxMod2_PallikEngine::StepLook NoxMod2_PallikEngine::lookOf (int step) const noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto s = (size_t) juce::jlimit (0, numSteps - 1, step);
    return { juce::jlimit (0, numWaves - 1, params.wave[s].load (relaxed)), params.on[s].load (relaxed) > 0.0f,
             params.value[s].load (relaxed) };
}

void NoxMod2_PallikEngine::advanceLoopPhase (float swing, int n) noexcept
{
    // Exactly 0.5 means straight time and skips the warp. Other values map linearly, from 0.3 at
    // swing 0 to 1.8 at swing 1.
    const double swingPoint = swing == 0.5f ? 1.0 : (double) (swing * 1.5f + 0.3f);
    swingTable.setSwingPoint (swingPoint);

    juce::dsp::AudioBlock<double> loopBlock (loopPhases);
    loopPhasor.generate (loopBlock, n);
    // A block that ends at a lower phase than the one before has wrapped. The comparison uses the
    // phasor's own phase, not the warped buffer, so swing does not affect the count.
    if ((double) lastLoopPhase > loopPhasor.getPhase())
        ++wrapCount;
    lastLoopPhase = (float) loopPhasor.getPhase();

    if (swing != 0.5f)
        swingTable.apply (loopBlock, n);
}

int NoxMod2_PallikEngine::restartStep (int restartSample, int start, int length, int n) noexcept
{
    // The host loop jumped back: find the step from the unwarped loop phase
    // at the end of the block; the change falls on the restart sample only
    // when that phase lies close to a step boundary.
    const float q = std::fmod ((float) (loopPhasor.getPhase() + 0.001), 1.0f);
    // A phase of 0.25 gives r of about 4.016, so step 4 with a distance of 0.016: the change falls
    // on the restart sample. A phase of 0.28 gives about 4.496, still step 4 but far from a
    // boundary, so -1 is returned and the step's wave is not restarted. Positions up to 0.1 before
    // a boundary count as close too.
    const float r = q * 16.001f;
    float f = std::fmod (r, 1.0f);
    if (f > 0.9f)
        f = 1.0f - f;
    const int s = (int) std::floor (r + 0.5f);
    lastLoopStep = s;
    wrapCount = 0;
    currentStep = stepOrder[(size_t) (s % length + start)];
    return f < 0.15f ? juce::jlimit (0, n - 1, restartSample) : -1;
}

int NoxMod2_PallikEngine::findStepChange (int start, int length, int n) noexcept
{
    const double* loop = loopPhases.getReadPointer (0);
    // The factor lies just under 16, so a phase close to 1 stays in step 15 instead of giving 16.
    const int endStep = juce::jlimit (0, numSteps - 1, (int) (loop[n - 1] * 15.9995));
    if (lastLoopStep == endStep)
        return -1;

    // The new step starts 30 samples before the warped loop phase enters
    // it, but never before the block.
    int change = -1;
    int reference = lastLoopStep;
    for (int j = 0; j < n; ++j)
    {
        const int t = (int) std::floor (juce::jmax (loop[j], 0.0) * 15.9995);
        if (t != reference)
        {
            change = juce::jlimit (0, n - 1, j - 30);
            // From here on samples are compared with the block's final step, so a single crossing
            // sets the change only once.
            reference = endStep;
            lastLoopStep = endStep;
        }
    }
    // Counting wraps lets a length that does not divide sixteen run on across the loop. With
    // length 5, loop step 15 is position 0, and step 0 after the first wrap is 16 % 5 = 1. The
    // 64-bit product keeps a large wrap count from overflowing.
    const auto position = ((juce::int64) wrapCount * numSteps + endStep) % length;
    currentStep = stepOrder[(size_t) (position + start)];
    return change;
}

void NoxMod2_PallikEngine::renderSteps (float* out, StepLook look, int change, bool withSamples, int n) noexcept
{
    juce::dsp::AudioBlock<double> stepBlock (stepPhases);
    stepPhasor.setFrequency (std::abs ((double) stepRate (currentStep)));
    stepPhasor.generate (stepBlock, n);

    const double* stepPhase = stepPhases.getReadPointer (0);
    // Without samples only the phasor's final state matters: it must end n - change samples after
    // phase 0, just as the rendering loop below leaves it.
    if (! withSamples && change >= 0 && change < n)
    {
        stepPhasor.setPhase (0.0);
        stepPhasor.generate (stepBlock, n - change);
    }
    int p = 0;
    for (int i = 0; withSamples && i < n; ++i)
    {
        // The phases are written again from the buffer's start, so p returns to 0 as well. With n
        // = 64 and change = 10, samples 10 to 63 read the new entries 0 to 53.
        if (i == change)
        {
            look = lookOf (currentStep);
            stepPhasor.setPhase (0.0);
            stepPhasor.generate (stepBlock, n - change);
            p = 0;
        }
        out[i] = look.on ? lookUp (waveTables[(size_t) look.wave], (float) stepPhase[p]) * look.value : 0.0f;
        ++p;
    }
}
