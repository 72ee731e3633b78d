/*
 * Decides for one host block which block and which of its snapshots play, and at which sample the
 * step falls. process reads the current ChainerSnapshot, lets the stepper advance over the samples
 * from the aligned start on, and turns a picked step into a block through blockOfStep.
 * currentBlock carries the choice over to later host blocks, which report it until a new step
 * comes. While the transport or the chainer is off, that memory is dropped and the result reports
 * no block.
 */
#include "engine/BlockChainerPlayer.h"

#include "core/UnitWrap.h"

#include "engine/BlockChainerData.h"
#include "engine/NoxDRAV2_MidiInputProcessor.h"
#include "engine/StepDirections.h"

#include <cmath>

//==============================================================================
BlockChainerPlayer::BlockChainerPlayer (BlockChainerData& d, PublishedValue<int>& position)
    : chainerPosition (position), data (d)
{
    blockRandom.setSeedRandomly();
}

void BlockChainerPlayer::seedRandom (std::uint64_t seed) noexcept
{
    blockRandom.setSeed ((juce::int64) nox::mixSeed (seed, 20));
    stepper.seedRandom (seed);
}

void BlockChainerPlayer::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    stepper.prepare (spec);
    stepper.reset();
}

int BlockChainerPlayer::blockOfStep (int value) noexcept
{
    if (value >= 0 && value <= 7)
        return value;
    if (value == 8)
        return blockRandom.nextInt (8);
    return -1;
}

ChainerStepResult BlockChainerPlayer::process (bool playing, double ppq, int alignOffset, const MidiTriggerState& trigger,
                                               const SnapshotSelection& snapshotSelection, bool& endTies,
                                               int restartOffset, bool loopArmed, int n) noexcept
{
    ChainerStepResult result;
    const bool on = data.onOff.load (std::memory_order_relaxed);
    const bool running = playing && on;
    int block = currentBlock;

    if (running)
    {
        // A negative value asks for no change. The store comes before data.current() below, so a
        // switch already applies to this host block.
        if (snapshotSelection.second >= 0)
            data.currentSnapshot.store (juce::jlimit (0, BlockChainerData::numSnapshots - 1, snapshotSelection.second),
                                        std::memory_order_relaxed);

        const auto& snap = data.current();
        const int speed = juce::jlimit (0, 6, snap.speed.load (std::memory_order_relaxed));
        // The stored size is one below the step count: the default 7 gives 8 steps.
        const int size = juce::jlimit (1, 64, snap.sizeMinus1.load (std::memory_order_relaxed) + 1);
        const int direction = juce::jlimit (0, 5, snap.direction.load (std::memory_order_relaxed));
        // Stored 0 becomes -1, and 1..8 become the snapshots 0..7.
        auto stepSnapshot = [&snap] (int k) {
            return juce::jlimit (0, 8, snap.stepSnapshot[(size_t) k].load (std::memory_order_relaxed)) - 1;
        };

        result.rateMultiplier = rateMultipliers[(size_t) speed];
        result.snapshot = stepSnapshot (0);

        // An aligned start runs the chainer from its first sample; everything
        // the stepper reports is then moved by that offset.
        const int offset = juce::jlimit (0, juce::jmax (n - 1, 0), alignOffset);
        // The stepper counts from the aligned start: with offset 100, a restart at 228 becomes 128
        // and one at 40 becomes 0, while -1 still means no restart.
        const int restart = restartOffset >= 0 ? juce::jmax (restartOffset - offset, 0) : -1;

        const bool heldByTrigger = trigger.mode >= 0 && ! trigger.running;
        const auto advanced
            = stepper.advance ({ speed, direction, size, ppq, restart, loopArmed, heldByTrigger, n - offset });
        if (advanced.stoppedByTrigger)
            endTies = true;
        result.phaseIncrement = advanced.phaseIncrement;

        int o = advanced.stepOffset;
        // Back to host block samples: offset 100 and step offset 28 give 128. A negative offset
        // means no step and must stay negative.
        if (o >= 0 && offset > 0)
            o = juce::jlimit (0, juce::jmax (n - 1, 0), o + offset);

        if (advanced.newStep && advanced.pickedStep >= 0)
        {
            const int k = juce::jlimit (0, 63, advanced.pickedStep);
            result.snapshot = stepSnapshot (k);
            const int chosen = blockOfStep (snap.stepBlock[(size_t) k].load (std::memory_order_relaxed));
            block = chosen;
            // With no samples the choice is reported but not remembered or shown.
            if (n > 0)
            {
                currentBlock = chosen;
                if (o < n)
                    chainerPosition.publish (k);
            }
        }

        // Comes after the step handling because a stop overrides a block picked in the same call.
        if (advanced.stoppedByTrigger)
            block = -1;
        result.stepOffset = o;
    }
    else
    {
        chainerPosition.publish (-1);
        currentBlock = -1;
        result.snapshot = -1;
        result.stepOffset = -1;
        result.phaseIncrement = 0.0;
        result.rateMultiplier = 1.0f;
    }

    result.chainerOn = on;
    result.block = block;
    return result;
}
