// Edit operations of the parameter base: snapshot recall, rotations,
// randomisation and clearing of rows, snapshot copies and the uistate setters.
#include "processor/NoxParamBase.h"

#include "engine/SeqBlockData.h"

void NoxParamBase::recallBlockSnapshot (int block, int snapshot, SeqBlockData& record)
{
    juce::ignoreUnused (block, snapshot, record);
}
