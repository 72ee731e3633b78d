// Edit operations of the parameter base: snapshot recall, rotations,
// randomisation and clearing of rows and the uistate setters. The processor's
// snapshot copies, which write through them, are in
// PluginProcessor_SnapshotCopies.cpp.
//
// Undo: the value-tree state records parameter changes only when it writes
// them into its tree, which it does later on its own timer, inside whatever
// transaction is open then. So each user edit flushes what was pending before
// it opens its transaction and flushes its own writes before it returns, which
// makes one click exactly one undo step. Writes made on behalf of a snapshot
// (recall, push, copy, state load) are flushed and then the history is dropped:
// undoing them would store old step values into the snapshot that is current
// now and so rewrite a snapshot the user never touched.
#include "processor/PluginProcessor.h"

#include "engine/SeqBlockData.h"
#include "core/StateText.h"
#include "processor/ParameterTreeFlush.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rotation amount for a length n = s + 1: mode 0 one step to the left, mode 1
// one step to the right, any other mode none.
int rotationAmount (int s, int mode) noexcept
{
    const int n = s + 1;
    int k = 0;
    if (mode == 0)
        k = s >= 1 ? s : 1;
    else if (mode == 1)
        k = 1;
    return n > 0 ? k % n : 0;
}

// w[j] = v[(j - k) mod n], in place by three reversals.
void rotate (float* v, int n, int k) noexcept
{
    if (n <= 0)
        return;
    std::reverse (v, v + n);
    std::reverse (v, v + k);
    std::reverse (v + k, v + n);
}

bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

//==============================================================================
void NoxParamBase::commitWithoutUndo()
{
    if (! onMessageThread())
    {
        undoFlushRequested.store (true, std::memory_order_release);
        return;
    }
    undoFlushRequested.store (false, std::memory_order_relaxed);
    if (valueTreeState != nullptr)
        flushParameterValuesToTree (*valueTreeState);
    undoManager.clearUndoHistory();
}

namespace
{
// Brackets one user edit as one undo transaction.
struct ScopedEdit
{
    explicit ScopedEdit (NoxParamBase& p) : base (p)
    {
        flush();
        base.beginNewTransaction();
    }
    ~ScopedEdit()
    {
        flush();
        base.beginNewTransaction();
    }
    void flush()
    {
        if (auto* vts = base.getValueTreeState())
            flushParameterValuesToTree (*vts);
    }
    NoxParamBase& base;
};
} // namespace

//==============================================================================
void NoxParamBase::recallBlockSnapshot (int block, int snapshot, SeqBlockData& record)
{
    if (! juce::isPositiveAndBelow (block, 8) || ! juce::isPositiveAndBelow (snapshot, SeqBlockData::numSnapshots))
        return;

    // Take the values first: every write re-enters the routing, which stores
    // into the record's current snapshot.
    std::array<float, numSnapshotOffsets> values {};
    const auto& snap = record.snapshots[(size_t) snapshot];
    for (int i = 0; i < numSnapshotOffsets; ++i)
        values[(size_t) i] = record.getParameterValueAt (snap, snapshotOffset (i));

    for (int i = 0; i < numSnapshotOffsets; ++i)
        setParameterByIndex (ParameterLayout::blockBase (block) + snapshotOffset (i), values[(size_t) i]);

    if (! deferUndoCommit)
        commitWithoutUndo();
}

void NoxParamBase::shiftBlockSteps (int block, int mode)
{
    if (! juce::isPositiveAndBelow (block, 8))
        return;
    const ScopedEdit edit (*this);

    const int s = (int) getParameterByIndex (blockSizeParam (block));
    if (s <= 0)
        return;
    const int n = juce::jmin (s + 1, 8);
    const int k = rotationAmount (n - 1, mode);

    for (int row = 0; row < 9; ++row)
    {
        const int first = blockFirstStepParam (block) + 8 * row;
        for (int j = 0; j < n; ++j)
            rotationScratch[(size_t) j] = getParameterByIndex (first + j);
        rotate (rotationScratch.data(), n, k);
        for (int j = 0; j < n; ++j)
            setParameterByIndex (first + j, rotationScratch[(size_t) j]);
    }
}

void NoxParamBase::shiftChainerSteps (int mode)
{
    const ScopedEdit edit (*this);

    const int s = juce::jlimit (0, 63, (int) getParameterByIndex (ParameterTable::chainerSizeIndex));
    const int n = s + 1;
    const int k = rotationAmount (s, mode);

    for (int j = 0; j < n; ++j)
        rotationScratch[(size_t) j] = getParameterByIndex (ParameterTable::chainerStepBlockBase + j);
    rotate (rotationScratch.data(), n, k);
    for (int j = 0; j < n; ++j)
        setParameterByIndex (ParameterTable::chainerStepBlockBase + j, rotationScratch[(size_t) j]);
}

void NoxParamBase::shiftPallikSteps (int unit, int mode)
{
    if (! juce::isPositiveAndBelow (unit, 4))
        return;
    const ScopedEdit edit (*this);

    const int start = juce::jlimit (0, 15, (int) getParameterByIndex (pallikIndex (unit, 0)));
    const int s = juce::jlimit (0, 15, (int) getParameterByIndex (pallikIndex (unit, 1)));
    const int n = s + 1;
    const int k = rotationAmount (s, mode);
    float* scratch = rotationScratch.data() + 64;

    for (int row = 0; row < 6; ++row)
    {
        const int first = pallikRowStart (unit, row);
        for (int j = 0; j < n; ++j)
            scratch[j] = getParameterByIndex (first + (start + j) % 16);
        rotate (scratch, n, k);
        for (int j = 0; j < n; ++j)
            setParameterByIndex (first + (start + j) % 16, scratch[j]);
    }
}

void NoxParamBase::randomisePallikSteps (int unit, int row, int clear)
{
    if (! juce::isPositiveAndBelow (unit, 4) || ! juce::isPositiveAndBelow (row, 3))
        return;
    const ScopedEdit edit (*this);

    const int start = juce::jlimit (0, 15, (int) getParameterByIndex (pallikIndex (unit, 0)));
    const int n = juce::jlimit (0, 15, (int) getParameterByIndex (pallikIndex (unit, 1))) + 1;
    const bool rateMode = getParameterByIndex (pallikIndex (unit, 2)) > 0.0f;
    const bool clearing = clear == 1;

    const int d = row == 0 ? pallikIndex (unit, 3)
                : row == 1 ? pallikIndex (unit, 4)
                           : pallikIndex (unit, rateMode ? 6 : 5);
    const float e = row == 0 ? rowClearValues[7]
                  : row == 1 ? rowClearValues[8]
                             : rowClearValues[rateMode ? 10 : 9];

    std::array<bool, 16> locked {};
    for (int i = 0; i < 16; ++i)
        locked[(size_t) i] = getParameterByIndex (pallikRowStart (unit, 2) + i) > 0.0f;

    for (int j = 0; j < n; ++j)
    {
        const int t = (start + j) % 16;
        if (locked[(size_t) t])
            continue;
        if (row == 0)
        {
            setParameterByIndex (d + t, clearing ? e : (float) random.nextInt (12));
            setParameterByIndex (d + t + 16, clearing ? 0.0f : random.nextFloat());
        }
        else if (row == 1)
        {
            setParameterByIndex (d + t, clearing ? e : (random.nextFloat() > 0.3f ? 1.0f : 0.0f));
        }
        else
        {
            const float rate = clearing ? e : (rateMode ? random.nextFloat() : (float) random.nextInt (25));
            setParameterByIndex (d + t, rate);
        }
    }
}

void NoxParamBase::randomiseChainerSteps (int mode)
{
    const ScopedEdit edit (*this);

    const int s = juce::jlimit (0, 63, (int) getParameterByIndex (ParameterTable::chainerSizeIndex));
    for (int i = 0; i <= s; ++i)
    {
        if (mode == 0)
        {
            setParameterByIndex (ParameterTable::chainerStepBlockBase + i, (float) random.nextInt (10));
        }
        else
        {
            setParameterByIndex (ParameterTable::chainerStepBlockBase + i, 0.0f);
            if (mode == 1)
                setParameterByIndex (ParameterTable::chainerStepSnapshotBase + i, 0.0f);
        }
    }
}

void NoxParamBase::randomiseParameters (int block, int row, int clear)
{
    if (! juce::isPositiveAndBelow (block, 8) || ! juce::isPositiveAndBelow (row, 7))
        return;
    const ScopedEdit edit (*this);

    const int n = juce::jlimit (0, 7, (int) getParameterByIndex (blockSizeParam (block))) + 1;
    const int first = blockFirstStepParam (block) + (row == 0 ? 0 : row == 1 ? 8 : 8 * row + 8);
    const bool clearing = clear == 1;

    float r = 1.0f;
    if (row != 1)
    {
        // The stored range is outside input (a state may carry anything), so it
        // is brought into 0..1 here, where it becomes an exponent base.
        const int k = row == 0 ? 1 : row;
        float v = 0.0f;
        if (valueTreeState != nullptr)
        {
            const auto ui = valueTreeState->state.getChildWithName ("uistate");
            const auto key = "rndrange" + juce::String (k);
            if (ui.hasProperty (key))
                v = (float) nox::statetext::parseDouble (ui[juce::Identifier (key)].toString());
        }
        v = std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
        r = std::pow (v, 1.8f);
    }

    for (int j = 0; j < n; ++j)
    {
        if (getParameterByIndex (blockLockRowParam (block) + j) > 0.0f)
            continue;
        const float x = getParameterByIndex (first + j);
        float y = 0.0f;
        switch (row)
        {
            case 0: y = 11.0f * randomiseValue (rowRandom, 0.09f * x, r, 0.0f, 1.0f); break;
            case 1: y = randomiseValue (rowRandom, x, 1.0f, 0.0f, 1.0f) >= 0.6f ? 1.0f : 0.0f; break;
            case 2: y = std::nearbyint (4.0f * randomiseValue (rowRandom, 0.25f * x, r, 0.0f, 1.0f)); break;
            default: y = randomiseValue (rowRandom, x, r, 0.0f, 1.0f); break;
        }
        if (clearing)
            y = rowClearValues[(size_t) row];
        setParameterByIndex (first + j, y);
    }
}

//==============================================================================
namespace
{
juce::ValueTree uiStateOf (NoxParamBase& base)
{
    if (auto* vts = base.getValueTreeState())
        return vts->state.getChildWithName ("uistate");
    return {};
}
} // namespace

void NoxParamBase::setRandomRange (int row, float value)
{
    if (! juce::isPositiveAndBelow (row, 6))
        return;
    if (auto ui = uiStateOf (*this); ui.isValid())
        ui.setProperty ("rndrange" + juce::String (row + 1), (double) value, nullptr);
}

void NoxParamBase::setSwingLock (bool on)
{
    if (auto ui = uiStateOf (*this); ui.isValid())
        ui.setProperty ("swinglock", on ? 1 : 0, nullptr);
}

void NoxParamBase::setOctaveLock (bool on)
{
    if (auto ui = uiStateOf (*this); ui.isValid())
        ui.setProperty ("octlock", on ? 1 : 0, nullptr);
}

void NoxParamBase::setScrollPosition (int which, double position)
{
    if (which != 0 && which != 1)
        return;
    if (auto ui = uiStateOf (*this); ui.isValid())
        ui.setProperty (which == 0 ? "mainscrollpos" : "bcscrollpos", position, nullptr);
}

void NoxParamBase::setWheelToSlider (bool on)
{
    if (auto ui = uiStateOf (*this); ui.isValid())
        ui.setProperty ("mwtoslider", on ? 1.0 : 0.0, nullptr);
}

void NoxParamBase::setChainerAutoScroll (bool on)
{
    if (auto ui = uiStateOf (*this); ui.isValid())
        ui.setProperty ("bcpanel_autoscroll", on ? 1.0 : 0.0, nullptr);
}

void NoxParamBase::setScaleLock (bool on)
{
    if (auto ui = uiStateOf (*this); ui.isValid())
        ui.setProperty ("scalelock", on ? 1.0 : 0.0, nullptr);
}

void NoxParamBase::setModTab (int tab)
{
    if (auto ui = uiStateOf (*this); ui.isValid())
        ui.setProperty ("modtab", tab, nullptr);
}

void NoxParamBase::setMainTab (int tab)
{
    if (auto ui = uiStateOf (*this); ui.isValid())
        ui.setProperty ("maintab", tab, nullptr);
}
