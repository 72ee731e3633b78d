/*
 * Sets parameters by index on a processor and checks that each value lands in the right field of
 * the right record. Most tests build a fresh Noxdrav2AudioProcessor, call setParameterByIndex and
 * read the record's fields back, so none depends on another's state. The last test drives
 * ParameterRoutes alone, with small records that log each store. Indices are written out as
 * numbers, so reordering the parameters breaks these tests.
 */
#include "core/ParameterRoutes.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// The two id patterns the first test expects no record to hold; "_slfo_lk" is matched anywhere, so
// whatever follows it does not matter.
bool isEditorOnlyStepLfoId (const juce::String& id)
{
    return id.endsWith ("_slfo_wave") || id.contains ("_slfo_lk");
}
} // namespace

TEST (Routing, EveryParameterReachesARecordExceptTheEditorOnlyOnes)
{
    Noxdrav2AudioProcessor p;
    int routed = 0;
    for (int i = 0; i < 1373; ++i)
    {
        const auto& id = p.paramIds[i];
        if (isEditorOnlyStepLfoId (id))
            EXPECT_FALSE (p.isRoutedParameter (id)) << id;
        else
        {
            EXPECT_TRUE (p.isRoutedParameter (id)) << id;
            ++routed;
        }
    }
    // 4 * 17 = 68 ids are exempt, which leaves 1305; the count fails if the exempt set grows or
    // shrinks, even where each id's own check still passes.
    EXPECT_EQ (routed, 1373 - 4 * 17);
    EXPECT_FALSE (p.isRoutedParameter ("no_such_id"));
}

TEST (Routing, ChainerChangesGoToTheCurrentSnapshot)
{
    Noxdrav2AudioProcessor p;
    auto& d = p.blockChainerData;

    p.setParameterByIndex (763, 2.0f);        // bc_seqsnap
    // Ids count steps from 1 and the array from 0: index 632 + 4 - 1 = 635 is step 4, stored in
    // stepBlock[3]. It lands in snapshot 2 because 763 was set first.
    p.setParameterByIndex (632 + 4 - 1, 9.0f); // bc_stpblk4
    EXPECT_EQ (d.snapshots[2].stepBlock[3].load(), 9);
    EXPECT_EQ (d.snapshots[0].stepBlock[3].load(), 3);

    p.setParameterByIndex (763, 5.0f);
    // Cleared first, so that the flag found set below can only come from a later write.
    d.speedChanged = false;
    p.setParameterByIndex (762, 3.0f); // bc_seqspd
    EXPECT_EQ (d.snapshots[5].speed.load(), 3);
    EXPECT_EQ (d.snapshots[2].speed.load(), 0);
    EXPECT_TRUE (d.speedChanged.load());

    p.setParameterByIndex (631, 0.0f);
    EXPECT_FALSE (d.onOff.load());
}

TEST (Routing, GlobalsScaleMidiInputAndSlotsAreStored)
{
    Noxdrav2AudioProcessor p;
    p.setParameterByIndex (624, 4.0f);
    p.setParameterByIndex (625, 0.25f);
    p.setParameterByIndex (627, 20.0f);
    p.setParameterByIndex (628, 1.0f);
    EXPECT_EQ (p.seqGlobals.octave.load(), 4);
    EXPECT_FLOAT_EQ (p.seqGlobals.swing.load(), 0.25f);
    EXPECT_EQ (p.seqGlobals.transpose.load(), 20);
    EXPECT_EQ (p.seqGlobals.transposeOrder.load(), 1);

    p.scaleHandler.namesChanged = false;
    p.setParameterByIndex (608, 1.0f);
    p.setParameterByIndex (609, 7.0f);
    p.setParameterByIndex (611, 13.0f);
    p.setParameterByIndex (612 + 3, 0.0f);
    EXPECT_TRUE (p.scaleHandler.customMode.load());
    EXPECT_EQ (p.scaleHandler.root.load(), 7);
    EXPECT_EQ (p.scaleHandler.scaleIndex.load(), 13);
    EXPECT_FALSE (p.scaleHandler.customNoteOn[3].load());
    EXPECT_TRUE (p.scaleHandler.customNoteOn[2].load());
    EXPECT_TRUE (p.scaleHandler.namesChanged.load());

    p.setParameterByIndex (626, 1.0f);
    p.setParameterByIndex (629, 1.0f);
    p.setParameterByIndex (630, 1.0f);
    EXPECT_TRUE (p.midiInputSettings.transposeByMidi.load());
    EXPECT_TRUE (p.midiInputSettings.triggerOn.load());
    EXPECT_EQ (p.midiInputSettings.triggerMode.load(), 1);

    auto& slot = p.modSlotParams.slots[2];
    slot.engineChanged = false;
    // Each slot takes 142 indices from 764 on, so slot 2 starts at 1048 with its engine, and 1049
    // is its smoothing.
    p.setParameterByIndex (764 + 142 * 2, 3.0f);
    EXPECT_EQ (slot.engine.load(), 3);
    EXPECT_TRUE (slot.engineChanged.load());
    p.setParameterByIndex (764 + 142 * 2 + 1, 0.3f);
    EXPECT_FLOAT_EQ (slot.smoothing.load(), 0.3f);
    EXPECT_TRUE (slot.smoothingOn.load());
    // One parameter drives two fields: 0.3 stores the amount and turns smoothing on, 0 turns it
    // off.
    p.setParameterByIndex (764 + 142 * 2 + 1, 0.0f);
    EXPECT_FALSE (slot.smoothingOn.load());

    p.setParameterByIndex (1372, 16.0f);
    EXPECT_EQ (p.midiRecData.recordLength.load(), 16);
}

TEST (Routing, AllDefaultsReachTheirRecordsAtCreation)
{
    Noxdrav2AudioProcessor p;
    // Values whose record defaults differ from the parameter defaults would
    // show here; these are the ones routed beyond the first 730 indices.
    EXPECT_EQ (p.midiRecData.recordLength.load(), 0);
    EXPECT_EQ (p.blockChainerData.snapshots[0].sizeMinus1.load(), 7);
    EXPECT_TRUE (p.blockChainerData.onOff.load());
    for (auto& s : p.modSlotParams.slots)
        EXPECT_FALSE (s.smoothingOn.load());
}

namespace
{
// A record that notes every store it is given.
struct NotingRecord
{
    juce::StringArray parameterIds;
    std::vector<std::pair<int, float>> stores;

    void setParameterAt (int position, float value) noexcept { stores.emplace_back (position, value); }
};
} // namespace

TEST (Routing, AnIdGoesToTheFirstRecordHoldingItAtItsPosition)
{
    NotingRecord first, second;
    first.parameterIds = { "a", "shared" };
    second.parameterIds = { "shared", "b", "c" };
    ParameterRoutes routes;
    routes.add (first);
    routes.add (second);

    // Both records hold this id, at position 1 in the first and 0 in the second; the one added
    // first must win.
    const auto* route = routes.apply ("shared", 0.5f);
    ASSERT_NE (route, nullptr);
    EXPECT_TRUE (route->isTo (&first));
    EXPECT_EQ (route->position, 1);

    route = routes.apply ("c", 2.0f);
    ASSERT_NE (route, nullptr);
    EXPECT_TRUE (route->isTo (&second));
    EXPECT_EQ (route->position, 2);

    EXPECT_EQ (routes.apply ("d", 3.0f), nullptr);
    EXPECT_FALSE (routes.contains ("d"));
    // One store each: "shared" never reached the second record, and the unknown "d" reached
    // neither.
    EXPECT_EQ (first.stores, (std::vector<std::pair<int, float>> { { 1, 0.5f } }));
    EXPECT_EQ (second.stores, (std::vector<std::pair<int, float>> { { 2, 2.0f } }));
}
