#pragma once

#include "modulation/NoxMod2_EngineBase.h"

#include <array>

struct LfoParams;

// Engine 0 of every modulator unit: a low-frequency oscillator with seven table
// waves and a stepped random wave, free (0.01..20 Hz) or tempo-synced rate,
// phase offset, inversion, random jitter, squaring, saturation and DC offset.
class NoxMod2_LfoEngine : public NoxMod2_EngineBase
{
public:
    static constexpr int numTableWaves = 7;
    static constexpr int randomWave = 7;
    // Curve shapes of the table waves 0..6.
    static constexpr std::array<int, numTableWaves> waveShapes { 0, 2, 5, 6, 7, 12, 15 };

    NoxMod2_LfoEngine (int unitIndex, LfoParams& params);
    ~NoxMod2_LfoEngine() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void setBpm (float newBpm) override;
    void syncToPosition (float ppqPosition) override;
    void buildWaveTables() override;
    void setRandomSeed (juce::int64 seed) override;

    void renderBlock (const ModRenderContext& context) override;

    void advanceUnread (const ModRenderContext& context) override;

    // For tests and the display: the oscillator's phase generator.
    const ModulatorPhasor& getMainPhasor() const noexcept { return mainPhasor; }
    const ModulatorPhasor& getJitterPhasor() const noexcept { return jitterPhasor; }
    float getJitterGain() const noexcept { return jitterGain; }
    int getPublishInterval() const noexcept { return publishInterval; }
    const NoxMod2_WaveTable& getWaveTable (int wave) const noexcept { return waveTables[(size_t) wave]; }
    const NoxMod2_WavePoints& getWavePoints (int wave) const noexcept { return wavePoints[(size_t) wave]; }

private:
    void updateRate() noexcept;
    void stepPhase (float ppqPosition, bool playing, int n, bool withSamples, float jitter) noexcept;
    // True when the phase wrapped since the last block; the random wave's next
    // level is then drawn into `drawn`.
    bool randomWaveWrapped (float& drawn) noexcept;
    void setJitterRate (float jitter) noexcept;
    // A new jitter target when the jitter generator wrapped since the last block.
    void drawJitterTargetOnWrap() noexcept;

    // The steps of renderBlock after the phase step, in order.
    void writeWave (float* out, int n) noexcept;
    void addJitter (float* out, int n) const noexcept;
    // Squaring, saturation and offset, then the clip to 0..1.
    void shapeOutput (float* out, int n) const noexcept;
    void publishDueLevel (const ModRenderContext& context, const float* out, int requested) noexcept;

    LfoParams& params;
    std::array<NoxMod2_WaveTable, numTableWaves> waveTables;
    std::array<NoxMod2_WavePoints, numTableWaves> wavePoints;
    float heldValue = 0.0f;
    float previousPhase = 1.0f;
    ModulatorPhasor mainPhasor;
    ModulatorPhasor jitterPhasor;
    float jitterLastPhase = 0.0f;
    float jitterPrevious = 0.0f;
    float jitterTarget = 0.0f;
    juce::Random jitterRandom;
    float jitterGain = 0.0f;
    int publishCountdown = 0;
    int publishInterval = 1000;

    JUCE_DECLARE_NON_COPYABLE (NoxMod2_LfoEngine)
};
