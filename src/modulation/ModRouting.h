#pragma once

#include "core/ParameterLayout.h"

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <tuple>

// Target kinds of a modulation matrix row.
enum ModTargetKind : int
{
    modTargetNone = 0,
    modTargetPitch = 1,
    modTargetOnOff = 2,
    modTargetSlur = 3,
    modTargetOct = 4,
    modTargetVelo = 5,
    modTargetGate = 6,
    modTargetProb = 7,
    modTargetPlaceholder = 8, // an entry of the target menu without a parameter
    modTargetDir = 9,
    modTargetSwing = 10,
    modTargetStepPos = 11,
    modTargetGlobalOct = 12,
    modTargetTranspose = 13,
    modTargetPitchBend = 14,
    modTargetModWheel = 15,
    modTargetControlChange = 16
};

// Which routing list a row feeds.
enum ModRoutingClass : int
{
    modRoutingNone = -1,     // no source, depth exactly 0, or no target
    // 0..7: kinds 1..11 on that block
    modRoutingAllBlocks = 8, // kinds 1..11 on every block
    modRoutingGlobal = 9,    // kinds 12 and 13
    modRoutingPitchOrWheel = 10, // kind 14 (pitch-bend list) or 15 (controller list, controller 1)
    modRoutingController = 11    // kind 16
};

// One entry of a routing list, rebuilt every block from the matrix rows.
// `target` is the kind (1..14) in block, global and pitch-bend lists and the
// controller number (0..127) in the controller list.
struct ModRouting
{
    int row = 0;
    int source = 1; // modulator unit 1..4; control channel source - 1
    int target = 0;
    float depth = 0.0f;
    float minimum = 0.0f;
    float range = 1.0f;

    // The source value s scaled into [minimum, minimum + (1 - minimum) * range]
    // and multiplied by the bipolar depth.
    float valueFor (float s) const noexcept { return ((1.0f - minimum) * s * range + minimum) * depth; }

    // The routing value at sample `index` of the control buffer. A source
    // channel the buffer does not have reads as 0.
    float valueAt (const juce::dsp::AudioBlock<float>& controlBuffer, int index) const noexcept
    {
        const auto channel = (size_t) (source - 1);
        if (source < 1 || channel >= controlBuffer.getNumChannels()
            || index < 0 || (size_t) index >= controlBuffer.getNumSamples())
            return valueFor (0.0f);
        return valueFor (controlBuffer.getSample ((int) channel, index));
    }

    auto asTuple() const noexcept { return std::tie (row, source, target, depth, minimum, range); }
    bool operator< (const ModRouting& other) const noexcept { return asTuple() < other.asTuple(); }
    bool operator== (const ModRouting& other) const noexcept { return asTuple() == other.asTuple(); }
    bool operator!= (const ModRouting& other) const noexcept { return ! operator== (other); }
};

// A routing list: reserved once, cleared (never freed) every block.
using ModRoutingList = juce::Array<ModRouting>;

// Decoding of the matrix row parameters.
namespace ModMatrixDecoding
{
struct Target
{
    int kind = modTargetNone;
    int targetBlock = -1; // kinds 1..11: block 0..7, or 8 for all blocks
    int ccNumber = -1;    // kind 16: controller 0..127
};

// The highest target parameter value, which names no target.
constexpr int lastTargetValue = ParameterLayout::lastMatrixTarget;

// Target parameter value (0..232, truncated) to kind, block and controller:
//   0 none; 1..99 eleven kinds per group (1..11 all blocks, 12..22 block 1, ..,
//   89..99 block 8); 100..103 Global Oct, Transpose, PitchBend, ModWheel;
//   104..231 controllers 0..127; 232 and above none.
Target decodeTarget (int c) noexcept;

// Depth parameter (0..1, 0.5 = none) to the curved bipolar depth
// sign(a) * |a|^1.6 with a = (v - 0.5) * 2.
float curvedDepth (float value) noexcept;

// The routing class of a row (see ModRoutingClass).
int routingClassFor (int source, int kind, float depth, int targetBlock) noexcept;
} // namespace ModMatrixDecoding
