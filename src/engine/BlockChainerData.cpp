/*
 * Holds the chainer's settings twice: as atomic fields, which setParameterAt changes one at a
 * time, and as a value tree with one child per snapshot, used for saving and loading.
 * buildStateTree comes first, since it makes the id list, the default tree and the template that
 * loadState pads with. saveState copies the fields into the tree and loadState does the reverse,
 * both under the lock. Neither of them touches the on/off switch or the current snapshot's number.
 */
#include "engine/BlockChainerData.h"

#include "core/StateText.h"
#include "core/TreeProperties.h"

#include <cmath>

namespace
{
// A snapshot's property names: direction, size, speed, then the 64 steps'
// blocks and the 64 steps' snapshots. Made once: making a name pools it,
// which costs more than reading or writing its value.
struct ChainerPropertyIds
{
    juce::Identifier direction { "bc_seqdir" }, size { "bc_seqsize" }, speed { "bc_seqspd" };
    std::array<juce::Identifier, ChainerSnapshot::numSteps> stepBlock, stepSnapshot;

    ChainerPropertyIds()
    {
        // Names count from 1 and the arrays from 0, so stepBlock[0] is bc_stpblk1; the names must
        // match those in buildStateTree.
        for (int k = 0; k < ChainerSnapshot::numSteps; ++k)
        {
            stepBlock[(size_t) k] = "bc_stpblk" + juce::String (k + 1);
            stepSnapshot[(size_t) k] = "bc_stpsnap" + juce::String (k + 1);
        }
    }
};

const ChainerPropertyIds& chainerPropertyIds()
{
    static const ChainerPropertyIds ids;
    return ids;
}
} // namespace

// The order of the add calls is a contract with setParameterAt, which knows an id only by its
// position: on/off 0, blocks 1 to 64, snapshots 65 to 128, direction 129, size 130, speed 131,
// snapshot choice 132.
void BlockChainerData::buildStateTree()
{
    acceptedIds.clear();
    juce::ValueTree chainer ("chainer");

    acceptedIds.add ("bc_onoff");
    for (int k = 1; k <= ChainerSnapshot::numSteps; ++k)
    {
        const auto id = "bc_stpblk" + juce::String (k);
        acceptedIds.add (id);
        chainer.setProperty (id, (k - 1) % 4, nullptr);
    }
    for (int k = 1; k <= ChainerSnapshot::numSteps; ++k)
    {
        const auto id = "bc_stpsnap" + juce::String (k);
        acceptedIds.add (id);
        chainer.setProperty (id, 0, nullptr);
    }
    acceptedIds.add ("bc_seqdir");
    chainer.setProperty ("bc_seqdir", 0, nullptr);
    acceptedIds.add ("bc_seqsize");
    chainer.setProperty ("bc_seqsize", 7, nullptr);
    acceptedIds.add ("bc_seqspd");
    chainer.setProperty ("bc_seqspd", 0, nullptr);
    acceptedIds.add ("bc_seqsnap");

    stateTree = juce::ValueTree ("bc");
    // A tree node can have only one parent, so each snapshot gets its own copy.
    for (int i = 0; i < numSnapshots; ++i)
        stateTree.appendChild (chainer.createCopy(), nullptr);
    childTemplate = chainer;
}

void BlockChainerData::setParameterAt (int position, float value) noexcept
{
    // Converting NaN to int is undefined, and clamping would not remove it.
    if (! std::isfinite (value))
        return;
    // Each field is kept inside its parameter's range: the chainer player uses
    // them as table indices and as the divisor of its step counter.
    const auto clampedInt = [value] (int hi) { return (int) juce::jlimit (0.0f, (float) hi, value); };
    auto& snap = current();
    if (position == 0)
        onOff.store (value > 0.0f, std::memory_order_relaxed);
    else if (position >= 1 && position <= 64)
        snap.stepBlock[(size_t) (position - 1)].store (clampedInt (10), std::memory_order_relaxed);
    else if (position >= 65 && position <= 128)
        snap.stepSnapshot[(size_t) (position - 65)].store (clampedInt (8), std::memory_order_relaxed);
    else if (position == 129)
        snap.direction.store (clampedInt (5), std::memory_order_relaxed);
    else if (position == 130)
        snap.sizeMinus1.store (clampedInt (63), std::memory_order_relaxed);
    else if (position == 131)
    {
        snap.speed.store (clampedInt (6), std::memory_order_relaxed);
        // Raised after the speed is stored, so a thread that takes the flag with acquire ordering
        // also sees the new speed.
        speedChanged.exchange (true);
    }
    else if (position == snapshotPosition)
        currentSnapshot.store (clampedInt (numSnapshots - 1), std::memory_order_relaxed);
}

juce::ValueTree BlockChainerData::saveState()
{
    const juce::ScopedLock sl (lock);
    for (int i = 0; i < numSnapshots; ++i)
    {
        auto child = stateTree.getChild (i);
        if (! child.isValid())
            continue;
        const auto& s = snapshots[(size_t) i];
        const auto& ids = chainerPropertyIds();
        // In a tree built by buildStateTree, direction, size and speed are entries 128 to 130.
        // Only direction needs a long search; the first step block is then found at entry 0, and
        // the rest follow in order.
        nox::treeproperties::OrderedSetter setter (child);
        setter.set (ids.direction, s.direction.load());
        setter.set (ids.size, s.sizeMinus1.load());
        setter.set (ids.speed, s.speed.load());
        for (size_t k = 0; k < (size_t) ChainerSnapshot::numSteps; ++k)
            setter.set (ids.stepBlock[k], s.stepBlock[k].load());
        for (size_t k = 0; k < (size_t) ChainerSnapshot::numSteps; ++k)
            setter.set (ids.stepSnapshot[k], s.stepSnapshot[k].load());
    }
    // A copy, so later saves do not alter the tree the caller holds.
    return stateTree.createCopy();
}

void BlockChainerData::loadState (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return;
    const juce::ScopedLock sl (lock);
    stateTree = tree.createCopy();
    // Counted before the padding below: a tree with 3 children loads snapshots 0 to 2, and the
    // fields of the others keep their present values.
    const int numLoaded = juce::jmin (stateTree.getNumChildren(), numSnapshots);
    // Appending an invalid tree adds nothing, so without this check the loop would never end.
    if (childTemplate.isValid())
        while (stateTree.getNumChildren() < numSnapshots)
            stateTree.appendChild (childTemplate.createCopy(), nullptr);
    // Values are clamped to their parameter ranges: the chainer player uses them
    // as table indices and divisors.
    auto readInt = [] (const juce::ValueTree& t, const juce::Identifier& key, int lo, int hi) {
        // For a step block, "12" gives 10 and "3.7" gives 3; a missing property has no digits and
        // gives 0.
        return nox::statetext::parseIntClamped (t.getProperty (key).toString(), lo, hi);
    };
    for (int i = 0; i < numLoaded; ++i)
    {
        const auto child = stateTree.getChild (i);
        if (! child.isValid())
            continue;
        auto& s = snapshots[(size_t) i];
        const auto& ids = chainerPropertyIds();
        s.direction.store (readInt (child, ids.direction, 0, 5));
        s.sizeMinus1.store (readInt (child, ids.size, 0, 63));
        s.speed.store (readInt (child, ids.speed, 0, 6));
        for (size_t k = 0; k < (size_t) ChainerSnapshot::numSteps; ++k)
        {
            s.stepBlock[k].store (readInt (child, ids.stepBlock[k], 0, 10));
            s.stepSnapshot[k].store (readInt (child, ids.stepSnapshot[k], 0, 8));
        }
    }
    // Raised once all the fields are stored, even if no speed differs from before.
    speedChanged.exchange (true);
}
