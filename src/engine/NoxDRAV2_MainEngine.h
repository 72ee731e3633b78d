#pragma once

#include "engine/NoxAudioProcBase.h"
#include "engine/PublishedValue.h"

#include <array>

class BlockChainerData;
class SeqBlockData;
struct SeqGlobals;
struct ModSlotParams;
struct LfoParams;
struct ProbLfoParams;
struct PallikParams;
struct MpeEnvParams;
struct SahParams;
struct ModMatrixRow;
struct MidiInputSettings;
class MidiRecData;

// The per-block MIDI engine: follows the host transport, runs the chainer and
// the block players, the modulation engine and the recorder, and emits notes.
class NoxDRAV2_MainEngine : public NoxAudioProcBase
{
public:
    NoxDRAV2_MainEngine (BlockChainerData& chainerData,
                         std::array<SeqBlockData, 8>& blockData,
                         SeqGlobals& globals,
                         PublishedValue<int>& chainerPosition,
                         PublishedValue<int>& sequencePosition,
                         ModSlotParams& slotParams,
                         std::array<LfoParams, 4>& lfoParams,
                         std::array<ProbLfoParams, 4>& probLfoParams,
                         std::array<PallikParams, 4>& pallikParams,
                         std::array<MpeEnvParams, 4>& mpeEnvParams,
                         std::array<SahParams, 4>& sahParams,
                         std::array<ModMatrixRow, 8>& matrixRows,
                         MidiInputSettings& midiInputSettings,
                         juce::ValueTree midiMapState,
                         MidiRecData& midiRecData);
    ~NoxDRAV2_MainEngine() override;

    void reset() override {}
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (juce::MidiBuffer& hostMidi,
                  juce::MidiBuffer& output,
                  NoxRootScaleHandler& scale,
                  ModDisplayValues* displayValues,
                  TransposeEvents& transposeEvents,
                  SnapshotSelection& snapshotSelection,
                  const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                  int& numSamples) override;

private:
    PublishedValue<int>& sequencePositionValue;
    PublishedValue<int>& chainerPositionValue;

    JUCE_DECLARE_NON_COPYABLE (NoxDRAV2_MainEngine)
};
