#pragma once

#include "modulation/NoxMod2_EngineBase.h"

#include <array>

struct ProbLfoParams;

// Engine 1 of every modulator unit: an LFO that picks anew at the start of
// every cycle which of its eight waves it plays, by the waves' probability
// weights. Each cycle also draws a level for its stepped random wave and,
// when switched on, a random rate from a rate range and a random phase offset
// from a phase range.
class NoxMod2_ProbLfoEngine : public NoxMod2_EngineBase
{
public:
    static constexpr int numWaves = 8;
    static constexpr int numTableWaves = 7;
    static constexpr int randomWave = 7;
    // Curve shapes of the table waves 0..6 ("Sin", "Tri", "ExpLog", "Up",
    // "UpC1", "UpDown", "RectUp"); wave 7 ("Rnd") holds a random level.
    static constexpr std::array<int, numTableWaves> waveShapes { 0, 2, 5, 6, 7, 12, 15 };

    NoxMod2_ProbLfoEngine (int unitIndex, ProbLfoParams& params);
    ~NoxMod2_ProbLfoEngine() override;

    void reset() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void renderBlock (const ModRenderContext& context) override;
    void advanceUnread (const ModRenderContext& context) override;
    void buildWaveTables() override;
    void setBpm (float newBpm) override;
    void syncToPosition (float ppqPosition) override;

    // Draws the wave of a new cycle by the weights (uniform when they are all
    // below 0.01).
    int chooseWave() noexcept;

    int getCurrentWave() const noexcept { return currentWave; }
    float getRandomLevel() const noexcept { return randomLevel; }
    const ModulatorPhasor& getPhasor() const noexcept { return phasor; }
    int getPublishInterval() const noexcept { return publishInterval; }
    int getCycleCount() const noexcept { return cycleCount; }

private:
    void beginBlock (const ModRenderContext& context) noexcept;
    // The steps of renderBlock after the phase step: the wave of the current
    // cycle (a new one from a wrap in the block on), then inversion, squaring
    // and saturation.
    void writeWave (float* out, int n) noexcept;
    void shapeOutput (float* out, int n) const noexcept;
    // Counts the block down to the next level publish; out (n samples) is read
    // only while a display shows the unit.
    void publishDue (const ModRenderContext& context, const float* out, int n) noexcept;
    void updateRate() noexcept;
    void applyRateRange() noexcept;
    float phaseRangeOffset() noexcept;
    void startCycle() noexcept;
    float waveValue (int wave, float x) const noexcept;

    ProbLfoParams& params;
    int currentWave = -1;
    std::array<NoxMod2_WaveTable, numTableWaves> waveTables;
    float randomLevel = 0.0f;
    float lastPhase = 1.0f;
    ModulatorPhasor phasor;
    std::array<int, numWaves> intWeights;
    int publishCountdown = 0;
    int publishInterval = 1000;

    // A synced rate was computed for the tempo at that moment; a tempo change
    // recomputes it in the next block. The rate drawn from the rate range is
    // remembered so that the recomputation keeps the cycle's draw.
    bool rateFromRange = false;
    float rangeRateValue = 0.0f;
    int cycleCount = 0;

    JUCE_DECLARE_NON_COPYABLE (NoxMod2_ProbLfoEngine)
};
