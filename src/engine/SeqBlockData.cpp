/*
 * Holds the step patterns of one sequencer block as snapshots of atomic fields and moves them
 * between parameter values and a ValueTree. setParameterAt writes single fields of the selected
 * snapshot, and getParameterValueAt reads them back by the same positions. saveState writes the
 * snapshots into the children of stateTree, and loadState reads them from a copy of a given tree;
 * both hold stateLock. buildStateTree or loadState must have supplied those children first, since
 * a save skips a snapshot that has no child. The selected snapshot index is neither saved nor
 * loaded.
 */
#include "engine/SeqBlockData.h"

#include "core/StateText.h"
#include "core/TreeProperties.h"

#include <cmath>

namespace
{
// Fields are independent values, so relaxed order suffices. It promises nothing about the order in
// which another thread sees changes to two different fields.
constexpr auto rlx = std::memory_order_relaxed;

// Atomics cannot be assigned as a whole array, so the values go across one by one; a reader
// running alongside can see some steps already new and others still old.
template <typename T>
void copyArray (std::array<std::atomic<T>, SeqBlockSnapshot::numSteps>& dst,
                const std::array<std::atomic<T>, SeqBlockSnapshot::numSteps>& src) noexcept
{
    for (size_t s = 0; s < dst.size(); ++s)
        dst[s].store (src[s].load (rlx), rlx);
}

// Floats are compared exactly, without a tolerance, so a tiny difference in one step makes the
// arrays unequal.
template <typename T>
bool equalArray (const std::array<std::atomic<T>, SeqBlockSnapshot::numSteps>& a,
                 const std::array<std::atomic<T>, SeqBlockSnapshot::numSteps>& b) noexcept
{
    for (size_t s = 0; s < a.size(); ++s)
        if (a[s].load (rlx) != b[s].load (rlx))
            return false;
    return true;
}

// The fraction is dropped, not rounded: with hi = 7, 2.9 gives 2, 12 gives 7 and -3 gives 0.
int truncClamped (float v, int hi) noexcept
{
    // v is finite here; clamp before the conversion so it is always defined.
    return (int) juce::jlimit (0.0f, (float) hi, v);
}

float unitClamped (float v) noexcept
{
    return juce::jlimit (0.0f, 1.0f, v);
}

// A snapshot's property names under a block prefix: direction, divide, size,
// then the eight steps of each step row. Making a name pools it, which costs
// more than reading or writing its value, so the names every block uses are
// made once.
constexpr int numStepRows = 8;
using SnapshotPropertyIds = std::array<juce::Identifier, 3 + numStepRows * SeqBlockSnapshot::numSteps>;

// The three leading slots hold direction, divide and size, and the rows follow. With eight steps,
// row 2 and step 4 give 3 + 16 + 4 = 23, and the last slot is 3 + 56 + 7 = 66.
constexpr size_t stepPropertyIndex (size_t row, size_t st) noexcept
{
    return 3 + row * (size_t) SeqBlockSnapshot::numSteps + st;
}

// Indices count from 0 but names count from 1: block 0, row 0, step 0 becomes blk1_pitch_stp1.
// Only eight of the nine suffixes are used, so lock steps get no name here.
SnapshotPropertyIds makeSnapshotPropertyIds (int propertyBlockIndex)
{
    const auto p = "blk" + juce::String (propertyBlockIndex + 1);
    SnapshotPropertyIds ids;
    ids[0] = p + "_seqdir";
    ids[1] = p + "_seqdiv";
    ids[2] = p + "_seqsize";
    for (size_t row = 0; row < (size_t) numStepRows; ++row)
        for (size_t st = 0; st < (size_t) SeqBlockSnapshot::numSteps; ++st)
            ids[stepPropertyIndex (row, st)] = p + SeqBlockData::stepSuffixes[row] + juce::String ((int) st + 1);
    return ids;
}

// The result refers either to the shared table or to the caller's `other`, so `other` must outlive
// the use of the returned reference. For index 0 `other` is left untouched.
const SnapshotPropertyIds& snapshotPropertyIds (int propertyBlockIndex, SnapshotPropertyIds& other)
{
    static const SnapshotPropertyIds shared = makeSnapshotPropertyIds (0);
    if (propertyBlockIndex == 0)
        return shared;
    other = makeSnapshotPropertyIds (propertyBlockIndex);
    return other;
}
} // namespace

//==============================================================================
void SeqBlockSnapshot::setDefaults() noexcept
{
    direction.store (defaultDirection, rlx);
    sizeMinusOne.store (defaultSizeMinusOne, rlx);
    divide.store (defaultDivide, rlx);
    for (size_t s = 0; s < (size_t) numSteps; ++s)
    {
        pitch[s].store (defaultPitch, rlx);
        on[s].store (defaultOn, rlx);
        tie[s].store (defaultTie, rlx);
        octave[s].store (defaultOctave, rlx);
        velocity[s].store (defaultVelocity, rlx);
        gate[s].store (defaultGate, rlx);
        probability[s].store (defaultProbability, rlx);
        shift[s].store (defaultShift, rlx);
    }
}

void SeqBlockSnapshot::copyFrom (const SeqBlockSnapshot& other) noexcept
{
    if (&other == this)
        return;
    direction.store (other.direction.load (rlx), rlx);
    sizeMinusOne.store (other.sizeMinusOne.load (rlx), rlx);
    divide.store (other.divide.load (rlx), rlx);
    copyArray (pitch, other.pitch);
    copyArray (on, other.on);
    copyArray (tie, other.tie);
    copyArray (octave, other.octave);
    copyArray (velocity, other.velocity);
    copyArray (gate, other.gate);
    copyArray (probability, other.probability);
    copyArray (shift, other.shift);
}

// Only pattern values are compared; which snapshot is selected plays no part.
bool SeqBlockSnapshot::equals (const SeqBlockSnapshot& other) const noexcept
{
    return direction.load (rlx) == other.direction.load (rlx)
        && sizeMinusOne.load (rlx) == other.sizeMinusOne.load (rlx)
        && divide.load (rlx) == other.divide.load (rlx)
        && equalArray (pitch, other.pitch) && equalArray (on, other.on) && equalArray (tie, other.tie)
        && equalArray (octave, other.octave) && equalArray (velocity, other.velocity)
        && equalArray (gate, other.gate) && equalArray (probability, other.probability)
        && equalArray (shift, other.shift);
}

int SeqBlockSnapshot::numActiveSteps() const noexcept
{
    // The field holds the size less one, so a stored 3 means four steps. Limiting before the
    // addition keeps the result at 1 or more, whatever the field holds.
    return juce::jlimit (0, maxSizeMinusOne, sizeMinusOne.load (rlx)) + 1;
}

//==============================================================================
const std::array<const char*, 9> SeqBlockData::stepSuffixes {
    "_pitch_stp", "_onoff_stp", "_tie_stp", "_oct_stp", "_vel_stp", "_gate_stp", "_prob_stp", "_shift_stp", "_lock_stp"
};

SeqBlockData::SeqBlockData() noexcept
{
    // This sets field values only. The state tree stays empty until buildStateTree or loadState
    // fills it.
    resetDefaults();
    initDefaultSnapshot();
}

// The selected snapshot and the state tree are left as they are; the tree takes the new values at
// the next save.
void SeqBlockData::resetDefaults() noexcept
{
    for (auto& s : snapshots)
        s.setDefaults();
}

void SeqBlockData::initDefaultSnapshot() noexcept
{
    defaultSnapshot.setDefaults();
}

void SeqBlockData::initialiseAllSnapshots()
{
    const juce::ScopedLock sl (stateLock);
    currentSnapshot.store (0, rlx);
    // The values come from the defaultSnapshot record, not from setDefaults, so the snapshots
    // receive whatever that record holds at this moment.
    for (auto& s : snapshots)
        s.copyFrom (defaultSnapshot);
}

int SeqBlockData::currentSnapshotIndex() const noexcept
{
    // Limited so that the result can index the snapshots directly.
    return juce::jlimit (0, numSnapshots - 1, currentSnapshot.load (rlx));
}

namespace
{
// Writes a snapshot's values into one child under the names `ids`, in their
// order.
void writeSnapshot (juce::ValueTree& child, const SeqBlockSnapshot& s, const SnapshotPropertyIds& ids)
{
    nox::treeproperties::OrderedSetter setter (child);
    // ids holds direction, divide, size, in that order; loadState reads the same slots, so both
    // must change together.
    setter.set (ids[0], s.direction.load (rlx));
    setter.set (ids[1], s.divide.load (rlx));
    setter.set (ids[2], s.sizeMinusOne.load (rlx));
    // The last suffix is the lock row, which has no field in a snapshot, so the loop stops one
    // short. The case numbers follow the order of stepSuffixes.
    for (size_t row = 0; row + 1 < SeqBlockData::stepSuffixes.size(); ++row)
    {
        for (size_t st = 0; st < (size_t) SeqBlockSnapshot::numSteps; ++st)
        {
            const auto& id = ids[stepPropertyIndex (row, st)];
            switch (row)
            {
                case 0: setter.set (id, s.pitch[st].load (rlx)); break;
                case 1: setter.set (id, s.on[st].load (rlx)); break;
                case 2: setter.set (id, s.tie[st].load (rlx)); break;
                case 3: setter.set (id, s.octave[st].load (rlx)); break;
                case 4: setter.set (id, (double) s.velocity[st].load (rlx)); break;
                case 5: setter.set (id, (double) s.gate[st].load (rlx)); break;
                case 6: setter.set (id, (double) s.probability[st].load (rlx)); break;
                case 7: setter.set (id, (double) s.shift[st].load (rlx)); break;
                default: break;
            }
        }
    }
}

// A block's ids and its snapshot child as every instance starts with them,
// and for blocks other than the first, what a save makes of such a child
// under the first block's names (they are added after the block's own, in
// the order of the names): a child that holds no more than the start gets
// those properties in one copy instead of one search and insertion each.
struct BlockStateLayout
{
    juce::StringArray ids;
    juce::ValueTree child;
    // Stays an invalid tree for block 0, whose own names already are the first block's, so anyone
    // using it has to check isValid.
    juce::ValueTree firstSaved;
};

BlockStateLayout makeBlockStateLayout (int blockIndex)
{
    BlockStateLayout layout;
    const auto blk = "blk" + juce::String (blockIndex + 1);
    // A ValueTree is a handle to shared data, and templ is a reference to the layout's own handle,
    // so the properties set below end up in layout.child.
    auto& templ = layout.child = juce::ValueTree ("seqblk" + juce::String (blockIndex + 1));
    // The head ids come first in the list and the step ids follow row by row. A size of 3 means
    // four steps, as the stored value is one less than the count.
    const std::array<std::pair<const char*, int>, 4> heads { { { "_seqdir", 0 }, { "_seqdiv", 0 }, { "_seqsize", 3 }, { "_snap", 0 } } };
    for (const auto& [suffix, value] : heads)
    {
        layout.ids.add (blk + suffix);
        templ.setProperty (blk + suffix, value, nullptr);
    }

    for (size_t row = 0; row < SeqBlockData::stepSuffixes.size(); ++row)
    {
        for (int s = 1; s <= SeqBlockSnapshot::numSteps; ++s)
        {
            const auto id = blk + SeqBlockData::stepSuffixes[row] + juce::String (s);
            // Ids are listed for all nine rows, including the lock row, although the switch gives
            // lock steps no property in the child.
            layout.ids.add (id);
            switch (row)
            {
                case 0: templ.setProperty (id, SeqBlockSnapshot::defaultPitch, nullptr); break;
                case 1: templ.setProperty (id, SeqBlockSnapshot::defaultOn, nullptr); break;
                case 2: templ.setProperty (id, SeqBlockSnapshot::defaultTie, nullptr); break;
                case 3: templ.setProperty (id, SeqBlockSnapshot::defaultOctave, nullptr); break;
                case 4: templ.setProperty (id, (double) SeqBlockSnapshot::defaultVelocity, nullptr); break;
                case 5: templ.setProperty (id, (double) SeqBlockSnapshot::defaultGate, nullptr); break;
                case 6: templ.setProperty (id, (double) SeqBlockSnapshot::defaultProbability, nullptr); break;
                case 7: templ.setProperty (id, (double) SeqBlockSnapshot::defaultShift, nullptr); break;
                default: break; // lock steps exist only as parameters
            }
        }
    }
    if (blockIndex > 0)
    {
        SnapshotPropertyIds otherIds;
        // createCopy is deep, so the first block's names are added to the copy only and
        // layout.child keeps just the block's own names. For block index 2 the copy holds its blk3
        // properties first and then blk1 ones with default values.
        layout.firstSaved = templ.createCopy();
        const SeqBlockSnapshot defaults;
        writeSnapshot (layout.firstSaved, defaults, snapshotPropertyIds (0, otherIds));
    }
    return layout;
}

// The ids, the child and the saved child are the same in every instance:
// they are made once per process, and each instance copies them. They are
// never changed after they are made, so copies of them may be taken on any
// thread.
const BlockStateLayout& blockStateLayout (int blockIndex)
{
    // A function-local static is initialised once, even when several threads arrive together;
    // later callers find the finished array.
    static const auto layouts = [] {
        std::array<BlockStateLayout, 8> made;
        for (int b = 0; b < 8; ++b)
            made[(size_t) b] = makeBlockStateLayout (b);
        return made;
    }();
    return layouts[(size_t) juce::jlimit (0, 7, blockIndex)];
}
} // namespace

void SeqBlockData::buildStateTree (int index)
{
    // Eight layouts exist, so an index outside 0..7 takes the nearest one instead of failing.
    blockIndex = juce::jlimit (0, 7, index);

    const auto& layout = blockStateLayout (blockIndex);

    parameterIds = layout.ids;
    // The shared layout must not change, so this instance works on its own deep copy.
    const auto templ = layout.child.createCopy();
    // The parent has the same type name as its children: for index 2, a seqblk3 tree that holds
    // seqblk3 children.
    juce::ValueTree tree (templ.getType());
    // A tree node can have only one parent, so a fresh copy is needed for each snapshot. Child k
    // belongs to snapshot k, which saving and loading rely on.
    for (int k = 0; k < numSnapshots; ++k)
        tree.addChild (templ.createCopy(), k, nullptr);
    stateTree = tree;
    // Kept without a parent for two uses: saveState compares children with it to find unchanged
    // ones, and loadState pads short states with copies of it.
    childTemplate = templ;
}

void SeqBlockData::setParameterAt (int position, float value) noexcept
{
    if (! std::isfinite (value) || position < 0 || position >= numParameters)
        return;

    // Handled before the rest because it selects a snapshot and belongs to the block, not to a
    // snapshot. Later values go to the snapshot chosen here, so a selection has to arrive before
    // the values meant for it.
    if (position == posSnap)
    {
        currentSnapshot.store (truncClamped (value, numSnapshots - 1), rlx);
        return;
    }

    // Fetched once, so the change lands in one snapshot even if the selection moves during the
    // call.
    auto& snap = current();
    const auto step = [position] (int base) { return (size_t) (position - base); };

    // The step tests check only an upper bound, so they depend on their order and on the rows
    // following each other by position. For posOn + 2 the pitch test fails, the next one holds,
    // and on[2] is written.
    if (position == posDirection)
        snap.direction.store (truncClamped (value, SeqBlockSnapshot::maxDirection), rlx);
    else if (position == posDivide)
        snap.divide.store (truncClamped (value, SeqBlockSnapshot::maxDivide), rlx);
    else if (position == posSize)
        snap.sizeMinusOne.store (truncClamped (value, SeqBlockSnapshot::maxSizeMinusOne), rlx);
    else if (position < posOn)
        snap.pitch[step (posPitch)].store (truncClamped (value, SeqBlockSnapshot::maxPitch), rlx);
    else if (position < posTie)
        snap.on[step (posOn)].store (value > 0.0f, rlx);
    else if (position < posOctave)
        snap.tie[step (posTie)].store (value > 0.0f, rlx);
    else if (position < posVelocity)
        snap.octave[step (posOctave)].store (truncClamped (value, SeqBlockSnapshot::maxOctave), rlx);
    else if (position < posGate)
        snap.velocity[step (posVelocity)].store (unitClamped (value), rlx);
    else if (position < posProbability)
        snap.gate[step (posGate)].store (unitClamped (value), rlx);
    else if (position < posShift)
        snap.probability[step (posProbability)].store (unitClamped (value), rlx);
    else if (position < posLock)
        snap.shift[step (posShift)].store (unitClamped (value), rlx);
    // Lock steps: the id is the block's, but the lock lives only in its parameter.
}

// The values come from the snapshot passed in, which need not be the selected one. The exception
// is posSnap, which reports the block's own selection whatever snap is.
float SeqBlockData::getParameterValueAt (const SeqBlockSnapshot& snap, int position) const noexcept
{
    const auto step = [position] (int base) { return (size_t) (position - base); };
    if (position == posDirection) return (float) snap.direction.load (rlx);
    if (position == posDivide) return (float) snap.divide.load (rlx);
    if (position == posSize) return (float) snap.sizeMinusOne.load (rlx);
    if (position == posSnap) return (float) currentSnapshot.load (rlx);
    // The head positions are answered above, so what is left outside the step rows, lock steps
    // included, reads as 0. This also keeps the array indices below in range.
    if (position < posPitch || position >= posLock) return 0.0f;
    if (position < posOn) return (float) snap.pitch[step (posPitch)].load (rlx);
    if (position < posTie) return snap.on[step (posOn)].load (rlx) ? 1.0f : 0.0f;
    if (position < posOctave) return snap.tie[step (posTie)].load (rlx) ? 1.0f : 0.0f;
    if (position < posVelocity) return (float) snap.octave[step (posOctave)].load (rlx);
    if (position < posGate) return snap.velocity[step (posVelocity)].load (rlx);
    if (position < posProbability) return snap.gate[step (posGate)].load (rlx);
    if (position < posShift) return snap.probability[step (posProbability)].load (rlx);
    return snap.shift[step (posShift)].load (rlx);
}

juce::ValueTree SeqBlockData::saveState()
{
    const juce::ScopedLock sl (stateLock);
    SnapshotPropertyIds otherIds;
    // propertyBlockIndex picks the name prefix, while blockIndex picks the tree type and parameter
    // ids. With 0 and 2, the values are saved under blk1 names inside seqblk3 children.
    const auto& ids = snapshotPropertyIds (propertyBlockIndex, otherIds);

    for (int k = 0; k < numSnapshots; ++k)
    {
        // child is a handle into stateTree, so what is written through it changes the stored tree.
        auto child = stateTree.getChild (k);
        if (! child.isValid())
            continue;
        // This shortcut applies only while a child is still exactly the starting one. After the
        // swap it holds the blk1 names as well and no longer equals the template, so later saves
        // write straight into it.
        if (propertyBlockIndex == 0 && blockIndex > 0 && child.isEquivalentTo (childTemplate))
        {
            const auto& firstSaved = blockStateLayout (blockIndex).firstSaved;
            if (firstSaved.isValid() && firstSaved.getType() == child.getType())
            {
                // The handle is pointed at the copy before the swap, so writeSnapshot below fills
                // the node that is now in the tree. Removing and adding at the same k keeps
                // children and snapshots paired.
                child = firstSaved.createCopy();
                stateTree.removeChild (k, nullptr);
                stateTree.addChild (child, k, nullptr);
            }
        }
        // Needed after the shortcut too, because the copied properties hold default values and not
        // this snapshot's.
        writeSnapshot (child, snapshots[(size_t) k], ids);
    }
    // The caller gets a deep copy, so later saves do not change what it holds, and its edits do
    // not reach stateTree.
    return stateTree.createCopy();
}

void SeqBlockData::loadState (const juce::ValueTree& tree)
{
    using namespace nox::statetext;
    // An invalid tree leaves both the patterns and the stored tree as they were.
    if (! tree.isValid())
        return;
    const juce::ScopedLock sl (stateLock);
    stateTree = tree.createCopy();
    // Counted before the padding below. Padded children hold starting values, and reading them
    // would overwrite snapshots that the state does not mention. Children beyond numSnapshots are
    // not read.
    const int numLoaded = juce::jmin (stateTree.getNumChildren(), numSnapshots);
    // The padding gives the missing snapshots a child to be saved into. It needs the template, so
    // it happens only once buildStateTree has run.
    if (childTemplate.isValid())
        while (stateTree.getNumChildren() < numSnapshots)
            stateTree.appendChild (childTemplate.createCopy(), nullptr);
    SnapshotPropertyIds otherIds;
    const auto& ids = snapshotPropertyIds (propertyBlockIndex, otherIds);

    // Stored text is outside input: every value is brought into its field's
    // range (the player uses them as indices and divisors), a non-finite
    // fraction falls back to the field's default, and a snapshot or property
    // that the state lacks keeps what the record held, so a partial state
    // never wipes patterns it does not mention (nor drops them from the next
    // save).
    for (int k = 0; k < numLoaded; ++k)
    {
        const auto child = stateTree.getChild (k);
        if (! child.isValid())
            continue;
        auto& s = snapshots[(size_t) k];

        // A missing property gives a null pointer and leaves the field alone. Going through text
        // lets one parser handle both typed values and values stored as strings.
        const auto readInt = [&child] (const juce::Identifier& id, std::atomic<int>& field, int hi) {
            if (const auto* v = child.getPropertyPointer (id))
                field.store (parseIntClamped (v->toString(), 0, hi), rlx);
        };
        // A bool turns into the text 1 or 0, so a saved flag comes back the same; any number above
        // 0 counts as on.
        const auto readBool = [&child] (const juce::Identifier& id, std::atomic<bool>& field) {
            if (const auto* v = child.getPropertyPointer (id))
                field.store (parseInt (v->toString()) > 0, rlx);
        };
        const auto readFloat = [&child] (const juce::Identifier& id, std::atomic<float>& field, float fallback) {
            if (const auto* v = child.getPropertyPointer (id))
                field.store (parseUnitFloat (v->toString(), 0.0f, 1.0f, fallback), rlx);
        };

        readInt (ids[0], s.direction, SeqBlockSnapshot::maxDirection);
        readInt (ids[1], s.divide, SeqBlockSnapshot::maxDivide);
        readInt (ids[2], s.sizeMinusOne, SeqBlockSnapshot::maxSizeMinusOne);
        // Rows and cases must stay in the order writeSnapshot uses, or a row would be read into
        // another row's field. The lock row is left out here as well.
        for (size_t row = 0; row + 1 < stepSuffixes.size(); ++row)
        {
            for (size_t st = 0; st < (size_t) SeqBlockSnapshot::numSteps; ++st)
            {
                const auto& id = ids[stepPropertyIndex (row, st)];
                switch (row)
                {
                    case 0: readInt (id, s.pitch[st], SeqBlockSnapshot::maxPitch); break;
                    case 1: readBool (id, s.on[st]); break;
                    case 2: readBool (id, s.tie[st]); break;
                    case 3: readInt (id, s.octave[st], SeqBlockSnapshot::maxOctave); break;
                    case 4: readFloat (id, s.velocity[st], SeqBlockSnapshot::defaultVelocity); break;
                    case 5: readFloat (id, s.gate[st], SeqBlockSnapshot::defaultGate); break;
                    case 6: readFloat (id, s.probability[st], SeqBlockSnapshot::defaultProbability); break;
                    case 7: readFloat (id, s.shift[st], SeqBlockSnapshot::defaultShift); break;
                    default: break;
                }
            }
        }
    }
}
