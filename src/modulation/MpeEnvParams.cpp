/*
 * Keeps a unit's envelope as a point tree and a value table, and moves the table between editor,
 * saved text and engine. Tables that are pushed, loaded or restored all pass through storeTable,
 * which fills the engine's copy and the saved copy under one lock and raises tableChanged.
 * takeTable collects the engine's copy without waiting, while saving and copying read the saved
 * one. The point tree is replaced under the same lock.
 */
#include "modulation/MpeEnvParams.h"

#include <cmath>
#include <cstring>

namespace
{
// The framework writes the byte count and a dot ahead of the encoded data.
constexpr const char* tablePrefix = "4096.";
constexpr int tablePrefixLength = 5;
// Six bits per character: ceil (4096 * 8 / 6).
constexpr int tablePayloadLength = (MpeEnvParams::tableBytes * 8 + 5) / 6;

static_assert (tablePayloadLength == 5462);

// The framework's own base64 alphabet (not standard Base64).
bool isBase64Character (juce::juce_wchar c) noexcept
{
    return c == '.' || c == '+' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

float sanitise (float v) noexcept
{
    // The limit below lets NaN through, so it has to be caught here.
    if (! std::isfinite (v))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, v);
}
} // namespace

MpeEnvParams::MpeEnvParams() noexcept
{
    engineTable.fill (0.0f);
    savedTable.fill (0.0f);
}

void MpeEnvParams::buildParameterIdList (int unitIndex)
{
    unit = unitIndex;
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    for (auto* s : { "_corvel_frate", "_corvel_srate", "_corvel_sync" })
        parameterIds.add (u + s);
    // The type name, "mpe1" for unit 0, is what later decides whether a restored tree belongs to
    // this unit.
    pointTree = juce::ValueTree ("mpe" + juce::String (unitIndex + 1));
}

void MpeEnvParams::setParameterAt (int position, float value) noexcept
{
    if (! std::isfinite (value))
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    switch (position)
    {
        case 0: freeRate.exchange (juce::jlimit (0.0f, 1.0f, value), relaxed); break;
        // Stored as a fraction of syncRateSteps, so both rates are held in 0..1.
        case 1: syncRate.exchange (juce::jlimit (0.0f, syncRateSteps, value) / syncRateSteps, relaxed); break;
        case 2: syncOn.exchange (value > 0.0f, relaxed); break;
        // Returns before the flag, so an unknown position does not announce a rate change.
        default: return;
    }
    rateChanged.exchange (true, relaxed);
}

bool MpeEnvParams::pushTable (const juce::Array<float>& table)
{
    return pushTable (table.getRawDataPointer(), table.size());
}

bool MpeEnvParams::pushTable (const float* values, int count)
{
    if (values == nullptr || count != tableSize)
        return false;

    // Values are cleaned into a local table before the lock is taken, which keeps the time short
    // in which takeTable would be turned away.
    Table t;
    for (int i = 0; i < tableSize; ++i)
        t[(size_t) i] = sanitise (values[i]);

    storeTable (t);
    return true;
}

void MpeEnvParams::storeTable (const Table& table)
{
    // Lowered first so that takeTable stops trying while the table is replaced, and raised last,
    // still under the lock, when both copies are complete.
    tableChanged.exchange (false);
    const juce::ScopedLock sl (tableLock);
    engineTable = table;
    hasEngineTable = true;
    savedTable = table;
    hasSavedTable = true;
    tableChanged.exchange (true);
}

bool MpeEnvParams::hasTable() const
{
    const juce::ScopedLock sl (tableLock);
    return hasSavedTable;
}

juce::String MpeEnvParams::saveTable() const
{
    Table copy;
    {
        // Only the copy happens under the lock; encoding allocates.
        const juce::ScopedLock sl (tableLock);
        if (! hasSavedTable)
            return {};
        copy = savedTable;
    }

    juce::MemoryBlock block ((size_t) tableBytes, false);
    auto* bytes = static_cast<char*> (block.getData());
    for (int i = 0; i < tableSize; ++i)
    {
        float v = copy[(size_t) i];
        if (! std::isfinite (v))
            v = 0.0f;
        juce::uint32 bits;
        // Copies the bit pattern through memcpy, because reading a float through an integer
        // pointer is undefined.
        std::memcpy (&bits, &v, sizeof (bits));
        bits = juce::ByteOrder::swapIfBigEndian (bits); // stored little-endian on every machine
        std::memcpy (bytes + i * 4, &bits, sizeof (bits));
    }
    return block.toBase64Encoding();
}

bool MpeEnvParams::isExactTableText (const juce::String& text) noexcept
{
    // Checked before anything is decoded: the decoder would otherwise allocate
    // whatever byte count the text claims.
    if (text.length() != tablePrefixLength + tablePayloadLength || ! text.startsWith (tablePrefix))
        return false;

    auto p = text.getCharPointer();
    p += tablePrefixLength;
    for (int i = 0; i < tablePayloadLength; ++i)
        if (! isBase64Character (p.getAndAdvance()))
            return false;

    return true;
}

bool MpeEnvParams::loadTable (const juce::String& text)
{
    if (! isExactTableText (text))
        return false;

    juce::MemoryBlock block;
    // The decoded size is checked again because the loop below reads tableBytes bytes without
    // further tests.
    if (! block.fromBase64Encoding (text) || block.getSize() != (size_t) tableBytes)
        return false;

    Table t;
    const auto* bytes = static_cast<const char*> (block.getData());
    for (int i = 0; i < tableSize; ++i)
    {
        const juce::uint32 bits = juce::ByteOrder::littleEndianInt (bytes + i * 4);
        float v;
        std::memcpy (&v, &bits, sizeof (v));
        // Text can encode any bit pattern, NaN included, so loaded values get the same treatment
        // as pushed ones.
        t[(size_t) i] = sanitise (v);
    }

    storeTable (t);
    return true;
}

bool MpeEnvParams::restorePointTree (const juce::ValueTree& child)
{
    // Counted even when the tree is then refused, so drawing steps recorded before this call no
    // longer apply.
    stateRestores.fetch_add (1);
    if (! child.isValid() || ! pointTree.isValid() || ! child.hasType (pointTree.getType()))
        return false;

    // The deep copy is made before locking because it allocates, and it keeps later edits of the
    // caller's tree out of this record.
    auto copy = child.createCopy();
    const juce::ScopedLock sl (tableLock);
    pointTree = copy;
    return true;
}

bool MpeEnvParams::copyTable (Table& destination) const
{
    const juce::ScopedLock sl (tableLock);
    if (! hasSavedTable)
        return false;
    destination = savedTable;
    return true;
}

// Leaves stateRestores alone, unlike restorePointTree, so the other steps in the undo history stay
// usable. The tree and the table are replaced under separate locks, and listeners are called with
// neither held, so they may read the record.
void MpeEnvParams::restoreDrawing (const juce::ValueTree& tree, const Table* table)
{
    if (tree.isValid() && pointTree.isValid() && tree.hasType (pointTree.getType()))
    {
        auto copy = tree.createCopy();
        const juce::ScopedLock sl (tableLock);
        pointTree = copy;
    }
    if (table != nullptr)
        storeTable (*table);
    // A listener may go away while the others hear of it.
    const auto listeners = drawingListeners;
    for (auto* l : listeners)
        if (drawingListeners.contains (l))
            l->drawingRestored();
}

bool MpeEnvParams::takeTable (Table& destination) noexcept
{
    // Spares the lock when nothing new has been stored.
    if (! tableChanged.load())
        return false;

    // The caller never waits: if the lock is held, the flag stays raised and a later call tries
    // again.
    const juce::ScopedTryLock stl (tableLock);
    if (! stl.isLocked())
        return false;

    destination = engineTable;
    // Cleared before the lock is released; afterwards it could wipe out the flag of a table stored
    // in between.
    tableChanged.exchange (false);
    return true;
}
