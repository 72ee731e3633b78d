#pragma once

#include "core/ParameterLayout.h"
#include "processor/NoxValueTreeHandler.h"

#include <array>

class SeqBlockData;

// The parameter base of the processor: creates the host parameters from the
// table, gives index-based access to them, and carries the processor's
// multi-timer and parameter-listener interfaces.
class NoxParamBase : public NoxValueTreeHandler,
                     public juce::MultiTimer,
                     public juce::AudioProcessorValueTreeState::Listener
{
public:
    NoxParamBase();
    ~NoxParamBase() override;

    juce::AudioProcessorValueTreeState* getValueTreeState() override { return valueTreeState.get(); }
    virtual void setMidiChannel (int channel) { juce::ignoreUnused (channel); }

    void timerCallback (int timerId) override { juce::ignoreUnused (timerId); }

    // Every processor timer id in use, so all of them can be stopped at once.
    static constexpr int maxTimerId = 9;
    void stopAllTimers()
    {
        for (int id = 0; id <= maxTimerId; ++id)
            stopTimer (id);
    }

    // Creates the parameters, the state root with its "uistate" child and the
    // "MidiBc" tree. Called once, after valueTreeState exists.
    void createParameters();

    void setParameterByIndex (int index, float value);
    float getParameterByIndex (int index) const;
    void resetAllParameters();

    juce::RangedAudioParameter* getParameterForIndex (int index) const;

    // Edit operations the editor calls (see NoxParamBase_EditOperations.cpp). Rotations and
    // randomisations are one undo step each; recalls, pushes, copies and state
    // loads leave no undo step behind.
    void recallBlockSnapshot (int block, int snapshot, SeqBlockData& record);
    void shiftBlockSteps (int block, int mode);
    void shiftChainerSteps (int mode);
    void shiftPallikSteps (int unit, int mode);
    void randomisePallikSteps (int unit, int row, int clear);
    void randomiseChainerSteps (int mode);
    void randomiseParameters (int block, int row, int clear);

    // "uistate" setters; none is undoable.
    void setRandomRange (int row, float value);
    void setSwingLock (bool on);
    void setOctaveLock (bool on);
    void setScrollPosition (int which, double position);
    void setWheelToSlider (bool on);
    void setChainerAutoScroll (bool on);
    void setScaleLock (bool on);
    void setModTab (int tab);
    void setMainTab (int tab);

    // Writes every pending parameter change into the value-tree state and drops
    // the undo history, so that parameter writes made on behalf of a snapshot
    // (recall, push, copy, state load) can never be undone into a snapshot they
    // do not belong to. Message thread; from any other thread it only raises
    // undoFlushRequested for the processor's housekeeping timer.
    void commitWithoutUndo();
    std::atomic<bool> undoFlushRequested { false };
    // Set while a state load pushes snapshots, which commits once at its end.
    bool deferUndoCommit = false;

    // Edit-operation tables.
    static constexpr std::array<float, 11> rowClearValues { 0.0f, 1.0f, 2.0f, 0.945f, 0.5f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.5f };
    static constexpr int pallikBase (int unit) noexcept { return ParameterLayout::modUnitBase (unit); }
    static constexpr std::array<int, 7> pallikOffsets { 33, 34, 36, 37, 85, 101, 117 };
    static constexpr std::array<int, 6> pallikRowOffsets { 37, 53, 69, 85, 101, 117 };
    static constexpr int pallikIndex (int unit, int column) noexcept { return pallikBase (unit) + pallikOffsets[(size_t) column]; }
    static constexpr int pallikRowStart (int unit, int row) noexcept { return pallikBase (unit) + pallikRowOffsets[(size_t) row]; }
    static constexpr int blockSizeParam (int block) noexcept { return ParameterLayout::blockBase (block) + 2; }
    static constexpr int blockSnapParam (int block) noexcept { return ParameterLayout::blockBase (block) + 3; }
    static constexpr int blockFirstStepParam (int block) noexcept { return ParameterLayout::blockBase (block) + 4; }
    static constexpr int blockLockRowParam (int block) noexcept { return ParameterLayout::blockBase (block) + 68; }
    static constexpr int numSnapshotOffsets = 67;
    // Block-relative offsets a block snapshot covers: 0, 1, 2, then 4..67.
    static constexpr int snapshotOffset (int i) noexcept { return i < 3 ? i : i + 1; }
    std::array<float, 80> rotationScratch {};

    // One random value in [minimum, maximum]: the whole interval when range is
    // exactly 1, otherwise a step of at most range * (maximum - minimum) away
    // from current.
    static float randomiseValue (juce::Random& random, float current, float range, float minimum, float maximum);

    struct UiStateKey
    {
        float defaultValue;
        juce::String key;
    };
    static constexpr int numUiStateKeys = 16;
    const std::array<UiStateKey, numUiStateKeys> uiStateKeys;

    juce::Random random;
    juce::Random rowRandom;

    // Raw parameter value pointers by index, looked up once after creation so the
    // audio thread and state save never search by id.
    std::array<std::atomic<float>*, ParameterTable::numParameters> rawValues {};
    // The parameter objects by index, for the same reason.
    std::array<juce::RangedAudioParameter*, ParameterTable::numParameters> parameterObjects {};

private:
    static std::array<UiStateKey, numUiStateKeys> makeUiStateKeys();

    JUCE_DECLARE_NON_COPYABLE (NoxParamBase)
};
