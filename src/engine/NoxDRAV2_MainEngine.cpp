#include "engine/NoxDRAV2_MainEngine.h"

NoxDRAV2_MainEngine::NoxDRAV2_MainEngine (BlockChainerData&,
                                          std::array<SeqBlockData, 8>&,
                                          SeqGlobals&,
                                          PublishedValue<int>& chainerPosition,
                                          PublishedValue<int>& sequencePosition,
                                          ModSlotParams&,
                                          std::array<LfoParams, 4>&,
                                          std::array<ProbLfoParams, 4>&,
                                          std::array<PallikParams, 4>&,
                                          std::array<MpeEnvParams, 4>&,
                                          std::array<SahParams, 4>&,
                                          std::array<ModMatrixRow, 8>&,
                                          MidiInputSettings&,
                                          juce::ValueTree,
                                          MidiRecData&)
    : sequencePositionValue (sequencePosition),
      chainerPositionValue (chainerPosition)
{
}

NoxDRAV2_MainEngine::~NoxDRAV2_MainEngine() = default;

void NoxDRAV2_MainEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
}

void NoxDRAV2_MainEngine::process (juce::MidiBuffer&,
                                   juce::MidiBuffer&,
                                   NoxRootScaleHandler&,
                                   ModDisplayValues*,
                                   TransposeEvents&,
                                   SnapshotSelection& snapshotSelection,
                                   const juce::Optional<juce::AudioPlayHead::PositionInfo>&,
                                   int&)
{
    snapshotSelection = { -1, -1 };
}
