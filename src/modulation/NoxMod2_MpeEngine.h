#pragma once

#include "modulation/MpeEnvParams.h"
#include "modulation/NoxMod2_EngineBase.h"

#include <array>

// Engine 3 of every modulator unit: plays the unit's drawn envelope, a table
// of 1024 values in [0, 1], as an endless loop at a free rate (0.01..10 Hz) or
// a tempo-synced note length. The table arrives from the editor or the plug-in
// state through the unit's record; the engine takes it with a try-lock.
//
// The message-thread timer only raises the base's displayUpdateDue; the next
// rendered block publishes the loop position.
class NoxMod2_MpeEngine : public NoxMod2_EngineBase,
                          private juce::Timer
{
public:
    static constexpr int tableSize = MpeEnvParams::tableSize;
    static constexpr int displayIntervalMs = 45;

    NoxMod2_MpeEngine (int unitIndex, MpeEnvParams& params);
    ~NoxMod2_MpeEngine() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void renderBlock (const ModRenderContext& context) override;
    void advanceUnread (const ModRenderContext& context) override;
    void buildWaveTables() override;
    void setBpm (float newBpm) override;
    void syncToPosition (float ppqPosition) override;

    // Recomputes the loop frequency from the record.
    void updateRate() noexcept;

    const ModulatorPhasor& getPhasor() const noexcept { return phasor; }
    float getPlaybackEntry (int index) const noexcept { return playbackTable[(size_t) juce::jlimit (0, tableSize, index)]; }

    void timerCallback() override;

private:
    // The block's table, position and rate, before the phase moves.
    void beginBlock (const ModRenderContext& context) noexcept;
    void renderSamples (const ModRenderContext& context, int n) noexcept;
    void publishPosition (const ModRenderContext& context, float firstPhase) noexcept;

    ModulatorPhasor phasor;
    std::array<float, tableSize + 1> playbackTable {};
    float tableScale = (float) (tableSize - 1);
    MpeEnvParams::Table tableCopy {};
    MpeEnvParams& params;

    JUCE_DECLARE_NON_COPYABLE (NoxMod2_MpeEngine)
};
