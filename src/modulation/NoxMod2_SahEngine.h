#pragma once

#include "modulation/NoxMod2_EngineBase.h"

#include <array>

struct SahParams;

// Engine 4 of every modulator unit: a sample and hold. A source oscillator
// (seven table waves and a noise wave, free or synced rate, phase offset) runs
// continuously; a sampling clock (free or synced rate) decides when the source
// is sampled, and the value is held until the next clock cycle.
class NoxMod2_SahEngine : public NoxMod2_EngineBase
{
public:
    static constexpr int numTableWaves = 7;
    static constexpr int noiseWave = 7;
    // Curve shapes of source waves 0..6: "Sin", "Tri", "Up", "Down", "Curv1",
    // "Curv2", "UpDown"; wave 7 is "Noise".
    static constexpr std::array<int, numTableWaves> waveShapes { 0, 2, 6, 9, 7, 10, 12 };

    NoxMod2_SahEngine (int unitIndex, SahParams& params);
    ~NoxMod2_SahEngine() override;

    void reset() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void renderBlock (const ModRenderContext& context) override;
    void advanceUnread (const ModRenderContext& context) override;
    void buildWaveTables() override;
    void setBpm (float newBpm) override;
    void syncToPosition (float ppqPosition) override;

    void updateSourceRate() noexcept;
    void updateRates() noexcept;

    const ModulatorPhasor& getSourcePhasor() const noexcept { return sourcePhasor; }
    const ModulatorPhasor& getClockPhasor() const noexcept { return clockPhasor; }
    float getHeldValue() const noexcept { return heldValue; }
    int getPublishInterval() const noexcept { return publishInterval; }
    // The source wave of the last block (for the noise wave: of the block in
    // which it was last drawn).
    const float* getWaveBuffer() const noexcept { return waveBuffer.getReadPointer (0); }

private:
    void beginBlock (const ModRenderContext& context) noexcept;
    // The block's samples and the states that depend on them, after beginBlock.
    void renderSamples (const ModRenderContext& context, int n) noexcept;
    // The steps of renderSamples: the source wave into waveBuffer, then the
    // output, which takes the source's value where the clock wraps.
    void writeSourceWave (int n) noexcept;
    void holdOnClock (float* out, int n) noexcept;
    // Counts the block down to the next level publish; out (n samples) is read
    // only while a display shows the unit.
    void publishDue (const ModRenderContext& context, const float* out, int n) noexcept;
    float sourceFrequency() const noexcept;
    float clockFrequency() const noexcept;

    std::array<NoxMod2_WaveTable, numTableWaves> waveTables;
    float previousSourcePhase = 1.0f;
    ModulatorPhasor sourcePhasor;
    juce::AudioBuffer<float> waveBuffer;
    ModulatorPhasor clockPhasor;
    float heldValue = 0.0f;
    // The source phase of the last block whose table wave was not written
    // into the buffer (unwrittenLength samples; 0: the buffer is up to date).
    struct SourceSnapshot : PhaseGenerator<float>
    {
        using PhaseGenerator<float>::step;
    };
    SourceSnapshot unwrittenSource;
    float unwrittenSourceOffset = 0.0f;
    int unwrittenWave = 0;
    int unwrittenLength = 0;
    float previousClockPhase = 1.0f;
    int publishCountdown = 0;
    int publishInterval = 1000;
    SahParams& params;

    // Synced frequencies are computed for a tempo; a tempo change recomputes
    // them in the next block.

    JUCE_DECLARE_NON_COPYABLE (NoxMod2_SahEngine)
};
