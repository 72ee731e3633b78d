#pragma once

#include "modulation/DoublePhasor.h"
#include "modulation/NoxMod2_EngineBase.h"
#include "modulation/SwingTable.h"

#include <array>

struct PallikParams;

// Engine 2 of every modulator unit: a step LFO that plays a loop of up to 16
// steps in time with the host. Each step lasts one period of the unit's speed
// and plays one of 13 waves, scaled by the step's value, at a rate of its own.
//
// Two double-precision phasors drive it: the loop phasor runs once per 16
// speed periods, tied to the host position; its phase, warped by the swing
// table, decides which step plays. The step phasor runs at the playing step's
// rate and restarts at every step change; its phase drives the step's wave.
class NoxMod2_PallikEngine : public NoxMod2_EngineBase
{
public:
    static constexpr int numSteps = 16;
    static constexpr int numWaves = 13;
    // Curve shapes of waves 0..12: "Sin", "SinRev", "Tri", "TriRev", "Up",
    // "Down", "UpC1", "DownC1", "UpC2", "DownC2", "RectUp", "RectDown", "Bias".
    static constexpr std::array<int, numWaves> waveShapes { 0, 1, 2, 3, 6, 9, 7, 10, 12, 13, 15, 14, 17 };

    struct NoteValue
    {
        float divisionsPerBar;
        float factor;
    };

    NoxMod2_PallikEngine (int unitIndex, PallikParams& params);
    ~NoxMod2_PallikEngine() override;

    void reset() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void renderBlock (const ModRenderContext& context) override;
    // Runs the loop and step phases as renderBlock does, without the block's
    // samples.
    void advanceUnread (const ModRenderContext& context) override;
    void buildWaveTables() override;
    void setBpm (float newBpm) override;
    void syncToPosition (float ppqPosition) override;

    // Speed rate from the speed index and the loop phasor's tempo, given to
    // both phasors (the loop phasor at a sixteenth of it).
    void updateBaseRate() noexcept;

    static const std::array<NoteValue, 25>& getSpeedTable() noexcept;
    static const std::array<NoteValue, 25>& getStepRateTable() noexcept;

    int getCurrentStep() const noexcept { return currentStep; }
    int getWrapCount() const noexcept { return wrapCount; }
    float getBaseRateHz() const noexcept { return baseRateHz; }
    const DoublePhasor& getLoopPhasor() const noexcept { return loopPhasor; }
    const DoublePhasor& getStepPhasor() const noexcept { return stepPhasor; }
    const SwingTable& getSwingTable() const noexcept { return swingTable; }
    // Sample of the last block's step change, -1 when it had none.
    int getLastStepChangeSample() const noexcept { return lastStepChange; }

private:
    void runBlock (const ModRenderContext& context, bool withSamples);

    // What one step plays: its wave, whether it is on, its level.
    struct StepLook
    {
        int wave = 0;
        bool on = true;
        float value = 0.0f;
    };

    // The steps of runBlock, in order.
    // Takes the host position and the changed speed and step rates.
    void beginBlock (float ppqPosition) noexcept;
    StepLook lookOf (int step) const noexcept;
    // The loop phase over the block, warped by the swing.
    void advanceLoopPhase (float swing, int n) noexcept;
    // The step after a host loop restart; returns the sample at which it
    // starts, -1 when it continues the playing one.
    int restartStep (int restartSample, int start, int length, int n) noexcept;
    // The step at the block's end; returns the sample at which it starts,
    // -1 when the block has no step change.
    int findStepChange (int start, int length, int n) noexcept;
    // The step phase over the block and, withSamples, the samples: the
    // playing step's look up to the change, the new step's from there.
    void renderSteps (float* out, StepLook look, int change, bool withSamples, int n) noexcept;
    void updateStepRates() noexcept;
    float stepRate (int step) const noexcept;

    PallikParams& params;
    std::array<NoxMod2_WaveTable, numWaves> waveTables;
    int wrapCount = 0;
    DoublePhasor loopPhasor;
    juce::AudioBuffer<double> loopPhases;
    int lastLoopStep = -1;
    int currentStep = 0;
    float lastLoopPhase = -1.0f;
    DoublePhasor stepPhasor;
    juce::AudioBuffer<double> stepPhases;
    float baseRateHz = 0.1f;
    std::array<int, 64> stepOrder {};
    SwingTable swingTable;

    // The note-value rates of rate mode 0 are computed for a tempo; a tempo
    // change recomputes them in the next block.
    bool stepRatesDue = true;
    int lastStepChange = -1;

    JUCE_DECLARE_NON_COPYABLE (NoxMod2_PallikEngine)
};
