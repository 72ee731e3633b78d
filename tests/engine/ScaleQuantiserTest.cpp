/*
 * Checks how a note number is moved onto a scale, either a built-in one placed on a root or a
 * custom choice of pitch classes. The setters bring the maps up to date themselves, while code
 * that writes the fields directly has to call the rebuilds. Setters also raise namesChanged, which
 * fetching the names clears. The last tests hold quantise to running without allocation and beside
 * a thread that changes the scale.
 */
#include "engine/NoxRootScaleHandler.h"

#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
// Fetching the names also clears namesChanged, so calling this has a side effect on the handler.
juce::StringArray namesOf (NoxRootScaleHandler& h)
{
    juce::StringArray names;
    h.getScaleNoteNames (names);
    return names;
}

juce::StringArray split (const char* text)
{
    return juce::StringArray::fromTokens (text, " ", "");
}
} // namespace

TEST (ScaleQuantiser, DefaultMapsEveryNoteToItself)
{
    NoxRootScaleHandler h;
    // The range runs past both ends of 0 to 127, so negative notes are covered too.
    for (int n = -24; n < 152; ++n)
        EXPECT_EQ (h.quantise (n), n);
    EXPECT_EQ (namesOf (h), split ("C C# D D# E F F# G G# A A# B"));
}

TEST (ScaleQuantiser, BuiltInScalesAndNames)
{
    NoxRootScaleHandler h;
    ASSERT_EQ (h.numScaleListEntries, 26);
    EXPECT_EQ (NoxScaleList::getScaleName (0), "Chromatic");
    EXPECT_EQ (NoxScaleList::getScaleName (22), "Ryukyu");
    EXPECT_EQ (NoxScaleList::getScaleName (25), "Octatonic h-w");
    EXPECT_EQ (NoxScaleList::getScaleNames().size(), 26);
    // Ryukyu moves offset 2 up to 4.
    EXPECT_EQ (h.scaleList[22][2], 4);
    for (const auto& map : h.scaleList)
        for (int v : map)
            EXPECT_TRUE (v >= 0 && v < 12);
}

TEST (ScaleQuantiser, NotesForATableOfRootsScalesAndShifts)
{
    struct Case { int scale, root; bool shift; int in, out; };
    // Normal mode maps the offset above the root: 60 on root 2 is offset 10, scale 1 turns it into
    // 9, and 50 + 9 is 59. With root shift, 1 on root 11 shifts to 12, which sets the octave; its
    // class maps to 0, which plays as class 11, giving 23. Results are not limited to 0 to 127, as
    // -1 and 138 show.
    const Case cases[] = {
        // Normal mode.
        { 1, 2, false, 60, 59 }, { 1, 2, false, 61, 61 }, { 1, 2, false, 63, 62 },
        { 1, 2, false, 0, -1 },  { 1, 0, false, 61, 60 }, { 1, 0, false, 127, 127 },
        { 4, 9, false, 70, 69 }, { 22, 0, false, 62, 64 }, { 12, 5, false, 13, 12 },
        { 0, 7, false, 33, 33 },
        // Root shift: the input's class 0 plays on the root, octave of the shifted note.
        { 1, 11, true, 0, 11 },  { 1, 11, true, 1, 23 }, { 1, 11, true, 127, 138 },
        { 1, 0, true, 61, 60 },  { 0, 5, true, 60, 65 }, { 1, 2, true, 60, 62 },
        { 1, 2, true, 61, 62 },  { 1, 2, true, -1, 1 },
    };
    for (const auto& c : cases)
    {
        NoxRootScaleHandler h;
        h.setScale (c.scale);
        h.setRoot (c.root);
        h.setRootShift (c.shift);
        EXPECT_EQ (h.quantise (c.in), c.out) << "scale " << c.scale << " root " << c.root << " shift " << c.shift << " in " << c.in;
    }
}

TEST (ScaleQuantiser, NoteNamesForATableOfSettings)
{
    struct Case { int scale, root; bool shift; const char* names; };
    // Name n is what pitch class n turns into, so names repeat where classes share a target.
    const Case cases[] = {
        { 1, 2, false, "B C# D D E E F# G G A A B" },
        { 1, 0, false, "C C D D E F F G G A A B" },
        { 1, 11, true, "B B C# C# D# E E F# F# G# G# A#" },
        { 0, 3, true, "D# E F F# G G# A A# B C C# D" },
        { 12, 9, false, "C C D D E E E G G A A A" },
    };
    for (const auto& c : cases)
    {
        NoxRootScaleHandler h;
        h.setScale (c.scale);
        h.setRoot (c.root);
        h.setRootShift (c.shift);
        EXPECT_EQ (namesOf (h).joinIntoString (" "), juce::String (c.names)) << c.scale << "/" << c.root << "/" << c.shift;
    }
}

TEST (ScaleQuantiser, CustomMode)
{
    struct Case { std::vector<int> enabled; int in, out; };
    // The nearest enabled class wins and a tie goes up: with 0 and 4 enabled, 62 becomes 64. The
    // result stays in the input's octave, so 71 with only 0 enabled drops to 60 instead of rising
    // to 72. With nothing enabled, notes pass unchanged.
    const Case cases[] = {
        { { 0 }, 71, 60 }, { { 0 }, 66, 60 }, { { 0 }, 61, 60 },
        { { 0, 4 }, 62, 64 }, { { 0, 4 }, 63, 64 }, { { 0, 4 }, 61, 60 },
        { {}, 61, 61 }, { {}, 5, 5 },
        { { 11 }, 0, 11 }, // stays in the octave of the input
        { { 1, 6, 9 }, -5, -6 },
    };
    for (const auto& c : cases)
    {
        NoxRootScaleHandler h;
        h.setCustomMode (true);
        for (int pc = 0; pc < 12; ++pc)
            h.setCustomNoteEnabled (pc, std::find (c.enabled.begin(), c.enabled.end(), pc) != c.enabled.end());
        EXPECT_EQ (h.quantise (c.in), c.out) << c.in;
    }

    NoxRootScaleHandler h;
    h.setCustomMode (true);
    // Class 0 keeps its default, which is enabled. Distance runs round the octave: class 8 is four
    // away from both E and the next C, and the tie goes up to C.
    for (int pc = 1; pc < 12; ++pc)
        h.setCustomNoteEnabled (pc, pc == 4);
    EXPECT_EQ (namesOf (h), split ("C C E E E E E E C C C C"));
}

TEST (ScaleQuantiser, RoutingFieldsAndRebuildAgreeWithSetters)
{
    // The processor's routing writes the fields and calls the rebuilds itself.
    NoxRootScaleHandler h;
    h.root.store (2);
    h.rebuildNormalMap();
    h.scaleIndex.store (1);
    h.rebuildNormalMap();
    EXPECT_EQ (h.quantise (63), 62);
    // With only class 1 off, 61 is one away from both 60 and 62 and goes up. The map is rebuilt
    // before the mode is switched on, so it is current when custom mode takes effect.
    h.customNoteOn[1].store (false);
    h.rebuildCustomMap();
    h.customMode.store (true);
    EXPECT_EQ (h.quantise (61), 62);

    // An index past the list maps every note to the root at or below it.
    NoxRootScaleHandler z;
    z.scaleIndex.store (40);
    z.root.store (3);
    z.rebuildNormalMap();
    // 62 is offset 11 above the root at 51, and 64 is offset 1 above the root at 63.
    EXPECT_EQ (z.quantise (62), 51);
    EXPECT_EQ (z.quantise (64), 63);
}

TEST (ScaleQuantiser, SettersRaiseNamesChangedAndFetchClearsIt)
{
    NoxRootScaleHandler h;
    EXPECT_FALSE (h.namesChanged.load());
    // Each call passes the value already set, so the flag has to rise even when nothing changes.
    const std::function<void()> setters[] = {
        [&] { h.setCustomMode (false); }, [&] { h.setRoot (0); }, [&] { h.setRootShift (false); },
        [&] { h.setScale (0); }, [&] { h.setCustomNoteEnabled (3, true); },
    };
    for (const auto& set : setters)
    {
        set();
        EXPECT_TRUE (h.namesChanged.load());
        namesOf (h);
        EXPECT_FALSE (h.namesChanged.load());
    }
}

TEST (ScaleQuantiser, QuantiseNeverAllocates)
{
    NoxRootScaleHandler h;
    h.setScale (5);
    h.setRoot (7);
    int sum = 0;
    {
        nox::test::ScopedAllocationCount guard;
        for (int n = 0; n < 128; ++n)
            sum += h.quantise (n);
        EXPECT_EQ (guard.allocations(), 0u);
    }
    EXPECT_GT (sum, 0);
}

TEST (ScaleQuantiser, ReaderAlwaysSeesACompleteMapWhileSettersRun)
{
    // While another thread switches between two scales, every result must be a
    // note one of the two settings can produce.
    NoxRootScaleHandler h;
    h.setScale (1);
    std::atomic<bool> stop { false };
    std::thread writer ([&] {
        for (int i = 0; i < 20000; ++i)
            h.setScale ((i & 1) ? 1 : 11);
        stop = true;
    });
    // The writer never touches these two, so they give fixed answers to compare with.
    NoxRootScaleHandler major, penta;
    major.setScale (1);
    penta.setScale (11);
    int bad = 0;
    while (! stop.load())
        for (int n = 0; n < 128; ++n)
        {
            const int q = h.quantise (n);
            if (q != major.quantise (n) && q != penta.quantise (n))
                ++bad;
        }
    // The thread has to be joined before it goes out of scope, since destroying a joinable
    // std::thread ends the process. An assertion that returns early must not be put above this
    // line.
    writer.join();
    EXPECT_EQ (bad, 0);
}
