#pragma once

#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// Holds the value-tree state with its parameters, the undo manager that records
// parameter edits, the parameter ids in index order and the "MidiBc" tree.
class NoxValueTreeHandler
{
public:
    NoxValueTreeHandler() = default;
    virtual ~NoxValueTreeHandler() = default;

    virtual juce::AudioProcessorValueTreeState* getValueTreeState() = 0;

    void beginNewTransaction() { undoManager.beginNewTransaction (juce::String()); }
    void undo()
    {
        if (undoManager.canUndo())
            undoManager.undo();
    }
    void redo()
    {
        if (undoManager.canRedo())
            undoManager.redo();
    }

    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    juce::UndoManager undoManager;
    ParameterTable parameterTable;
    std::atomic<bool> parametersReady { false };
    juce::StringArray paramIds;
    juce::ValueTree midiBcTree;
    juce::CriticalSection lock;

private:
    JUCE_DECLARE_NON_COPYABLE (NoxValueTreeHandler)
};
