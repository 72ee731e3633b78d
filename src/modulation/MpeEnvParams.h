#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>

// The envelope settings of one modulator unit: its three parameters, the drawn
// table handed from the editor to the engine (with a copy kept for the plug-in
// state) and the editor's point tree.
//
// Table hand-off: writers (editor, state load) fill `engineTable` under
// `tableLock` and raise `tableChanged`; the engine takes the table with a
// try-lock on the audio thread and retries in its next block when the lock is
// busy. Storage is fixed, so no side allocates while holding the lock.
struct MpeEnvParams
{
    static constexpr int tableSize = 1024;
    static constexpr int tableBytes = tableSize * (int) sizeof (float);
    using Table = std::array<float, tableSize>;

    // Sync rate parameter steps: the value 0..27 is stored divided by 27.
    static constexpr float syncRateSteps = 27.0f;

    MpeEnvParams() noexcept;

    std::atomic<float> freeRate { 0.5f };
    std::atomic<float> syncRate { 12.0f / syncRateSteps }; // the parameter's default, a quarter note
    std::atomic<bool> syncOn { false };
    std::atomic<bool> rateChanged { false };

    juce::StringArray parameterIds;

    void buildParameterIdList (int unitIndex);
    void setParameterAt (int position, float value) noexcept;

    //==============================================================================
    // Message thread.

    // The editor's hand-off of a newly drawn table of exactly 1024 values.
    // Values are limited to [0, 1], non-finite ones become 0. Returns false
    // (and changes nothing) for any other size.
    bool pushTable (const juce::Array<float>& table);
    bool pushTable (const float* values, int count);

    // The value of the state attribute "mpetblstr" N: empty while the unit has
    // no table, else 1024 little-endian floats in the framework's base64 text
    // form ("4096." followed by 5462 characters).
    juce::String saveTable() const;

    // Takes a table from the state attribute. Only the exact form saveTable
    // writes is accepted; any other text (empty, short, other size prefix,
    // foreign characters) leaves both tables as they were and allocates
    // nothing. Returns true when a table was taken.
    bool loadTable (const juce::String& text);

    static bool isExactTableText (const juce::String& text) noexcept;

    bool hasTable() const;

    // The "mpe" N child of the plug-in state: a deep copy of the point tree for
    // saving, and the restore, which replaces the point tree by a deep copy of
    // a valid child of this unit's type (anything else is ignored).
    // The editor rewrites the point tree under tableLock, so the copy takes it too.
    juce::ValueTree copyPointTreeForState() const
    {
        const juce::ScopedLock sl (tableLock);
        return pointTree.createCopy();
    }
    bool restorePointTree (const juce::ValueTree& child);

    // A copy of the table the engine was last handed (false while there is none).
    bool copyTable (Table& destination) const;

    // Puts an earlier drawing back (an undo or redo of a drawing edit): the
    // point tree becomes a copy of tree (when it is of this unit's type) and,
    // when table is given, the engine gets that table again. Drawing listeners
    // hear of it afterwards, so an open editor shows it.
    void restoreDrawing (const juce::ValueTree& tree, const Table* table);

    struct DrawingListener
    {
        virtual ~DrawingListener() = default;
        virtual void drawingRestored() = 0;
    };
    void addDrawingListener (DrawingListener* listener) { drawingListeners.addIfNotAlreadyThere (listener); }
    void removeDrawingListener (DrawingListener* listener) { drawingListeners.removeAllInstancesOf (listener); }

    // Counts the states restored into this unit (any thread), so an undo step
    // made before a state load can tell that the drawing it knew is gone.
    std::atomic<int> stateRestores { 0 };

    //==============================================================================
    // Audio thread: copies a waiting table into destination. Returns false when
    // none waits or the lock is busy (the table then stays waiting).
    bool takeTable (Table& destination) noexcept;

    //==============================================================================
    std::atomic<bool> tableChanged { false };
    Table engineTable {};   // guarded by tableLock
    bool hasEngineTable = false;
    Table savedTable {};    // guarded by tableLock
    bool hasSavedTable = false;
    juce::ValueTree pointTree;
    juce::CriticalSection tableLock;
    int unit = 0;

private:
    void storeTable (const Table& table);

    juce::Array<DrawingListener*> drawingListeners;
};
