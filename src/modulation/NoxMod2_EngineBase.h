#pragma once

#include "core/UnhostedEngine.h"

#include "modulation/CurveShapeFactory.h"
#include "modulation/ModSlotParams.h"
#include "modulation/PhaseGenerator.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <utility>

// A wave lookup table: one curve shape sampled at 128 points over [0, 1].
using NoxMod2_WaveTable = juce::dsp::LookupTableTransform<float>;

// The points of a wave table (and its guard point) for reading whole blocks:
// lookUpBlock gives what the table's own reading gives, sample by sample.
struct NoxMod2_WavePoints
{
    static constexpr int numPoints = 128;
    std::array<float, numPoints + 1> points {};
};

//==============================================================================
// The wave phase of a modulator unit: phases in [0, 1) written into
// `phaseBuffer`, which the owning engine sizes in its prepare (one or two
// channels) through allocate().
class ModulatorPhasor : public PhaseGenerator<float>
{
public:
    // Sizes the phase buffer; call from the owning engine's prepare.
    void allocate (int numChannels, int maximumBlockSize);

    // Writes n phases into phaseBuffer and advances the phase. Returns true when
    // the phase wrapped inside the block (it ends lower than it started).
    bool generate (int n) noexcept;

    // a.generate (n) and b.generate (n) in one pass over the samples.
    static void generateTogether (ModulatorPhasor& a, ModulatorPhasor& b, int n) noexcept;

    // Moves the phase and the frequency glide on by n samples exactly as
    // generate (n) does, without writing the phases: for a block whose
    // phases nobody reads.
    void advance (int n) noexcept;

    // Sets the phase from a host position in quarter notes, using the target
    // (not the gliding) frequency.
    void syncToPosition (float ppq) noexcept;

    // Takes a phase offset parameter value, limited to [0, 0.9999]; an
    // unchanged value leaves the offset as it is.
    void setPhaseOffset (float x) noexcept
    {
        if (x != phaseOffset)
            phaseOffset = juce::jlimit (0.0f, 0.9999f, x);
    }

    const float* getPhases (int channel = 0) const noexcept { return phaseBuffer.getReadPointer (channel); }
    float* getPhasesForWriting (int channel = 0) noexcept { return phaseBuffer.getWritePointer (channel); }

    float phaseOffset = 0.0f;
    juce::AudioBuffer<float> phaseBuffer;

private:
    void copyToSecondChannel (int n) noexcept;
};

//==============================================================================
// The 10 Hz output smoother of a modulator unit: a first-order
// topology-preserving low-pass.
class OnePoleSmoother
{
public:
    void prepare (double newSampleRate) noexcept;

    // Filters every channel of the block in place (channel c uses state[c]).
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    void clear() noexcept { state[0] = state[1] = 0.0f; }

    // Leaves one channel's block to processPending, which smooths the units'
    // waiting blocks two at a time: the filter is one long chain of dependent
    // operations per sample, and two chains in one loop run side by side.
    void defer (juce::dsp::AudioBlock<float> block) noexcept;
    bool hasPending() const noexcept { return pendingData != nullptr; }

    // Filters every waiting block of the smoothers (as process would, in any
    // order: each has its own state) and clears them.
    static void processPending (OnePoleSmoother* smoothers, int numSmoothers) noexcept;

    static constexpr int chunkLength = 64;

    float sampleRate = 1000.0f;
    float inverseSampleRate = 0.0f;
    float state[2] { 0.0f, 0.0f };
    float coefficient = 0.0f;
    float cutoff = 10.0f;

private:
    // Filters n (at most chunkLength) samples in place from state s; returns
    // the state after them.
    float processChunk (float* data, int n, float s) const noexcept;
    // processChunk of two smoothers over n samples each, in one loop.
    static void processChunkPair (const OnePoleSmoother& a, float* dataA, float& stateA, const OnePoleSmoother& b,
                                  float* dataB, float& stateB, int n) noexcept;
    void flushTinyStates() noexcept;

    float* pendingData = nullptr;
    int pendingLength = 0;
};

//==============================================================================
// Base of the five modulator engine kinds, never hosted: the modulation engine
// drives the engine through reset() and the operations below, all on the
// audio side.
// One block of one unit, as the modulation engine hands it to the unit's
// engine kind.
struct ModRenderContext
{
    // One channel, numSamples long; rendering overwrites every sample.
    juce::dsp::AudioBlock<float> block;
    ModDisplayValues& displayValues;
    OnePoleSmoother& smoother;
    bool smoothingOn = false;
    float ppqPosition = 0.0f;
    bool playing = false;
    // The sample at which the host loop jumps back in this block; -1 when it
    // does not.
    int loopRestartSample = -1;
    // The host loop end is near and a wrap is expected.
    bool loopEndPending = false;
    int numSamples = 0;
    // A display shows the unit's values: only then are they rendered and
    // published. Read once per block, so one block sees one answer.
    bool displayShown = true;
    // The modulation engine smooths the units' blocks together after all of
    // them rendered, then calls finishBlock.
    bool smoothTogether = false;

    // The samples an engine prepared for `prepared` samples renders of this
    // block; 0 when the block has no channel.
    int samplesToRender (int prepared) const noexcept
    {
        return block.getNumChannels() == 0 ? 0 : juce::jmin (numSamples, (int) block.getNumSamples(), prepared);
    }
};

class NoxMod2_EngineBase : public UnhostedEngine
{
public:
    NoxMod2_EngineBase();
    ~NoxMod2_EngineBase() override;

    // Store the process spec, size buffers, prepare the phasors and compute
    // the display publish interval.
    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;

    // Render one block of the unit's control signal into the context's block.
    virtual void renderBlock (const ModRenderContext& context);

    // The same block for a unit whose signal no matrix row reads: the engine
    // keeps every state that later blocks and the display depend on (phases,
    // random draws, smoother, display values) exactly as renderBlock would,
    // but may leave the block's samples unwritten. This default renders.
    virtual void advanceUnread (const ModRenderContext& context)
    {
        renderBlock (context);
    }

    // Fill the engine's wave tables; each engine's constructor calls it once, last.
    virtual void buildWaveTables() = 0;

    // Engine-local parameter hook; the system delivers values through the
    // processor-owned records and never calls it.
    virtual void parameterChanged (const juce::String& parameterId, float value);

    // After the modulation engine smoothed the units' blocks together:
    // publishes a level that waited for its smoothed sample.
    void finishBlock (ModDisplayValues& display, const float* channel) noexcept
    {
        if (pendingLevelIndex < 0)
            return;
        display.level.publish (channel[pendingLevelIndex] - pendingLevelOffset);
        pendingLevelIndex = -1;
    }

    virtual void setBpm (float newBpm);
    virtual void syncToPosition (float ppqPosition);

    // Test seam: makes every random source of the engine deterministic. Engines
    // with further generators override it (and call the base).
    virtual void setRandomSeed (juce::int64 seed);

    // Normalised sync value (27 note values, 16 bars .. 1/64) to Hz.
    static float syncRateToHz (float x, float bpm) noexcept;
    // Logarithmic free rate: exp(ln lo + (ln hi - ln lo) * x).
    static float freeRateToHz (float lo, float hi, float x) noexcept;

    // Reads a table at phase x in [0, 1) without range checks.
    static float lookUp (const NoxMod2_WaveTable& table, float x) noexcept { return table.processSampleUnchecked (x); }

    // out[i] = lookUp (the table of these points, x[i]) for phases in [0, 1),
    // four samples at a time where the processor allows.
    static void lookUpBlock (const NoxMod2_WavePoints& table, const float* x, float* out, int n) noexcept;

    // The saturation stage: out[i] = tanh (2 out[i]) by the fast rational
    // approximation, inline so that the loop vectorises.
    static void saturate (float* out, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            out[i] = juce::dsp::FastMathApproximations::tanh (out[i] * 2.0f);
    }

    void reset() override {}

    juce::dsp::ProcessSpec processSpec { 10000.0, 10, 2 };
    std::atomic<bool> displayUpdateDue { false };
    juce::Random random;
    juce::SharedResourcePointer<CurveShapeFactory> shapes;


protected:
    // The level display's publish of one block: the random offset is drawn
    // whether or not a display shows the unit, so the engine's random
    // sequence (and with it every later random wave) does not depend on the
    // editor. out[index] is read only while a display shows the unit (the block's
    // displayShown); a sample still to be smoothed is read in finishBlock.
    void publishLevel (const ModRenderContext& context, const float* out, int index) noexcept
    {
        const float offset = random.nextFloat() * 0.00001f;
        if (! context.displayShown)
            return;
        if (context.smoother.hasPending())
        {
            pendingLevelIndex = index;
            pendingLevelOffset = offset;
            return;
        }
        context.displayValues.level.publish (out[index] - offset);
    }

    // The unit's smoothing of the block's first n samples: now, or with the
    // other units' when the modulation engine smooths them together.
    static void smooth (const ModRenderContext& context, int n) noexcept
    {
        const auto block = context.block.getSubBlock (0, (size_t) n);
        if (context.smoothTogether)
            context.smoother.defer (block);
        else
            context.smoother.process (block);
    }

    // The tempo a phasor runs at: at least 10 BPM. A change from the phasor's
    // tempo `current` is kept for takeTempoChange.
    float acceptTempo (float newBpm, float current) noexcept
    {
        const float tempo = juce::jmax (newBpm, 10.0f);
        if (tempo != current)
            tempoChangePending = true;
        return tempo;
    }

    // True once after a tempo change: the next block recomputes its synced
    // rates before it takes the phase from the host position, so both use the
    // new tempo.
    bool takeTempoChange() noexcept { return std::exchange (tempoChangePending, false); }

    // Builds `table` from curve shape `shapeIndex` over [0, 1] with 128 points.
    void initWaveTable (NoxMod2_WaveTable& table, int shapeIndex);

    // The points that initWaveTable gives `table` for the same shape.
    void initWavePoints (NoxMod2_WavePoints& table, int shapeIndex);

    // Builds every table from the curve shape at the same position.
    template <size_t N>
    void initWaveTables (std::array<NoxMod2_WaveTable, N>& tables, const std::array<int, N>& shapeIndices)
    {
        for (size_t i = 0; i < N; ++i)
            initWaveTable (tables[i], shapeIndices[i]);
    }

private:
    bool tempoChangePending = false;
    int pendingLevelIndex = -1;
    float pendingLevelOffset = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_EngineBase)
};
