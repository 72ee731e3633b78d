/*
 * Moves a note onto a scale: a built-in scale on a root, or a custom choice of pitch classes. A
 * setter stores its field first; a rebuild then works out new maps from the fields under mapLock,
 * and rebuildAside fills the map set that is not published and switches publishedSet to it.
 * quantise takes no lock: it loads that index once and looks the note up in that set. The mode
 * flags live outside the sets, so changing mode needs no rebuild. The setters raise namesChanged,
 * and getScaleNoteNames clears it.
 */
#include "engine/NoxRootScaleHandler.h"

#include <cmath>

namespace
{
// Relaxed order is enough for single fields and map entries; the ordering between a finished map
// set and its reader comes from the release and acquire on publishedSet.
constexpr auto rlx = std::memory_order_relaxed;

// The % operator keeps the sign of its left operand, so -1 % 12 is -1; adding 12 gives 11, a valid
// map index for notes below zero too.
constexpr int mod12 (int a) noexcept
{
    const int r = a % 12;
    return r < 0 ? r + 12 : r;
}

// Taking the remainder off first makes the division exact, so it rounds down and not toward zero:
// -1 gives (-1 - 11) / 12 = -1, where plain division gives 0.
constexpr int floorDiv12 (int a) noexcept
{
    return (a - mod12 (a)) / 12;
}

// A name's position is its scale index and must match the order of the rows in getBuiltInMaps.
const std::array<const char*, NoxScaleList::numScales> scaleNames {
    "Chromatic", "Major", "Double Major", "Double Minor", "Natural Minor", "Harmonic Minor",
    "Melodic Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Major Pentatonic",
    "Minor Pentatonic", "Overtone", "Tritone", "Wholetone", "Altered", "Blues",
    "Flamenco", "Gipsy", "Insen", "Iwato", "Ryukyu", "Ichikosucho",
    "Octatonic w-h", "Octatonic h-w"
};
} // namespace

//==============================================================================
const std::array<NoxScaleList::ScaleMap, NoxScaleList::numScales>& NoxScaleList::getBuiltInMaps() noexcept
{
    // Entries stay within 0..11 and can point up as well as down: Major sends offset 1 to 0, while
    // Melodic Minor sends 10 to 11.
    static const std::array<ScaleMap, numScales> maps { {
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 },  // Chromatic
        { 0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11 },   // Major
        { 0, 0, 1, 1, 4, 5, 5, 7, 7, 8, 8, 11 },   // Double Major
        { 0, 0, 2, 2, 3, 6, 6, 7, 7, 8, 8, 11 },   // Double Minor
        { 0, 0, 2, 3, 3, 5, 5, 7, 8, 8, 10, 10 },  // Natural Minor
        { 0, 0, 2, 3, 3, 5, 5, 7, 8, 8, 11, 11 },  // Harmonic Minor
        { 0, 0, 2, 3, 3, 5, 5, 7, 7, 9, 11, 11 },  // Melodic Minor
        { 0, 0, 2, 3, 3, 5, 5, 7, 7, 9, 10, 10 },  // Dorian
        { 0, 1, 1, 3, 3, 5, 5, 7, 8, 8, 10, 10 },  // Phrygian
        { 0, 0, 2, 2, 4, 4, 6, 7, 7, 9, 9, 11 },   // Lydian
        { 0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 10, 10 },  // Mixolydian
        { 0, 0, 2, 2, 4, 4, 4, 7, 7, 9, 9, 9 },    // Major Pentatonic
        { 0, 0, 0, 3, 3, 5, 5, 7, 7, 7, 10, 10 },  // Minor Pentatonic
        { 0, 0, 2, 2, 4, 6, 6, 7, 7, 9, 9, 10 },   // Overtone
        { 0, 1, 1, 1, 4, 4, 6, 6, 7, 7, 10, 10 },  // Tritone
        { 0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10 },  // Wholetone
        { 0, 1, 1, 3, 3, 4, 6, 6, 8, 8, 10, 10 },  // Altered
        { 0, 0, 0, 3, 3, 5, 6, 7, 7, 7, 10, 10 },  // Blues
        { 0, 1, 1, 4, 4, 5, 5, 7, 8, 8, 11, 11 },  // Flamenco
        { 0, 0, 2, 3, 3, 6, 6, 7, 8, 8, 10, 10 },  // Gipsy
        { 0, 1, 1, 5, 5, 5, 7, 7, 8, 8, 10, 10 },  // Insen
        { 0, 1, 1, 1, 5, 5, 6, 6, 6, 10, 10, 10 }, // Iwato
        { 0, 0, 4, 4, 4, 5, 5, 7, 7, 7, 11, 11 },  // Ryukyu
        { 0, 0, 2, 2, 4, 5, 6, 7, 7, 9, 9, 11 },   // Ichikosucho
        { 0, 0, 2, 3, 3, 5, 6, 6, 8, 9, 9, 11 },   // Octatonic w-h
        { 0, 1, 3, 3, 4, 6, 6, 7, 7, 9, 10, 10 }   // Octatonic h-w
    } };
    return maps;
}

NoxScaleList::NoxScaleList() = default;

juce::String NoxScaleList::getScaleName (int index)
{
    return juce::isPositiveAndBelow (index, numScales) ? juce::String (scaleNames[(size_t) index]) : juce::String();
}

juce::StringArray NoxScaleList::getScaleNames()
{
    juce::StringArray names;
    for (auto* n : scaleNames)
        names.add (n);
    return names;
}

//==============================================================================
NoxRootScaleHandler::NoxRootScaleHandler()
{
    // The list and its count must be filled before rebuildNormalMap runs below; with a count of 0
    // it would publish a map that sends every note to the root.
    scaleList = getBuiltInMaps();
    numScaleListEntries = numScales;

    for (auto& c : customNoteOn)
        c.store (true, rlx);
    // Both sets start as identity maps. With all custom notes on, identity is also the right
    // custom map, so no custom rebuild is needed here.
    for (auto& set : mapSets)
        for (int k = 0; k < 12; ++k)
        {
            set.scaleMap[(size_t) k].store (k, rlx);
            set.pitchClassMap[(size_t) k].store (k, rlx);
            set.customMap[(size_t) k].store (k, rlx);
        }
    rebuildNormalMap();
    namesChanged.store (false, rlx);
}

int NoxRootScaleHandler::quantise (int n) const noexcept
{
    const auto& maps = mapSets[(size_t) publishedSet.load (std::memory_order_acquire)];

    // The octave is that of the input note and only the pitch class is replaced. With only C and G
    // enabled, 62 is octave 5, class 2, which maps to 0 and gives 60.
    if (customMode.load (rlx))
        return 12 * floorDiv12 (n) + maps.customMap[(size_t) mod12 (n)].load (rlx);

    // The root is read from the same set as the maps, so it matches the root they were built with
    // even while a setter is storing a new one.
    const int r = maps.root.load (rlx);
    if (rootShift.load (rlx))
    {
        // Pitch class 0 of the input plays on the root; the octave is that of
        // the shifted note, so a mapped class across an octave boundary jumps
        // by an octave (root B, Major: 0 gives 11, 1 gives 23).
        const int m = n + r;
        return 12 * floorDiv12 (m) + maps.pitchClassMap[(size_t) mod12 (m)].load (rlx);
    }

    // Without shift the scale is measured from the root. Root 2 with Major: 63 gives d = 61,
    // offset 1 goes to 0, and the result is 2 + 0 + 60 = 62. Note 0 gives d = -2 and 2 + 9 - 12 =
    // -1, so the result can fall below zero.
    const int d = n - r;
    return r + maps.scaleMap[(size_t) mod12 (d)].load (rlx) + 12 * floorDiv12 (d);
}

template <typename Edit>
void NoxRootScaleHandler::rebuildAside (Edit&& edit) noexcept
{
    const int live = publishedSet.load (rlx);
    const int spare = 1 - live;
    auto& from = mapSets[(size_t) live];
    auto& to = mapSets[(size_t) spare];
    // An edit changes only some of the maps, so the rest must be carried over first; otherwise the
    // spare set would bring back their values from an earlier rebuild.
    for (size_t k = 0; k < 12; ++k)
    {
        to.scaleMap[k].store (from.scaleMap[k].load (rlx), rlx);
        to.pitchClassMap[k].store (from.pitchClassMap[k].load (rlx), rlx);
        to.customMap[k].store (from.customMap[k].load (rlx), rlx);
    }
    to.root.store (from.root.load (rlx), rlx);
    edit (to);
    // This store must stay last: its release order makes the writes above visible to a reader that
    // acquires the new index.
    publishedSet.store (spare, std::memory_order_release);
}

void NoxRootScaleHandler::rebuildNormalMap() noexcept
{
    const juce::ScopedLock sl (mapLock);
    // The field is public and can be written without going through setRoot, so it is limited again
    // here.
    const int r = juce::jlimit (0, 11, root.load (rlx));
    const int index = scaleIndex.load (rlx);

    ScaleMap map {};
    if (index >= 0 && index < numScaleListEntries)
        map = scaleList[(size_t) index];

    rebuildAside ([&] (MapSet& set) {
        set.root.store (r, rlx);
        for (int k = 0; k < 12; ++k)
        {
            set.scaleMap[(size_t) k].store (mod12 (map[(size_t) k]), rlx);
            // The same scale in absolute pitch classes. Root 2 with Major: k = 1 writes entry 3
            // with 2, and k = 11 writes entry 1 with 1.
            set.pitchClassMap[(size_t) mod12 (r + k)].store (mod12 (r + map[(size_t) k]), rlx);
        }
    });
}

int NoxRootScaleHandler::findNearestEnabled (int c) const noexcept
{
    // Six steps each way reach all the other pitch classes. c itself is not tested, so the caller
    // handles an enabled c. With C and E on, D finds E, because up is tried first.
    for (int d = 1; d <= 6; ++d)
    {
        if (customNoteOn[(size_t) mod12 (c + d)].load (rlx))
            return mod12 (c + d);
        if (customNoteOn[(size_t) mod12 (c - d)].load (rlx))
            return mod12 (c - d);
    }
    return 0;
}

void NoxRootScaleHandler::rebuildCustomMap() noexcept
{
    const juce::ScopedLock sl (mapLock);
    bool anyOn = false;
    for (const auto& c : customNoteOn)
        anyOn = anyOn || c.load (rlx);

    std::array<int, 12> map {};
    // With no note enabled the map is the identity, so notes pass unchanged instead of all falling
    // to pitch class 0.
    for (int c = 0; c < 12; ++c)
        map[(size_t) c] = (! anyOn || customNoteOn[(size_t) c].load (rlx)) ? c : findNearestEnabled (c);

    rebuildAside ([&] (MapSet& set) {
        for (size_t c = 0; c < 12; ++c)
            set.customMap[c].store (map[c], rlx);
    });
}

void NoxRootScaleHandler::setCustomMode (bool on) noexcept
{
    customMode.store (on, rlx);
    namesChanged.exchange (true);
}

void NoxRootScaleHandler::setRoot (int newRoot) noexcept
{
    root.store (juce::jlimit (0, 11, newRoot), rlx);
    rebuildNormalMap();
    namesChanged.exchange (true);
}

void NoxRootScaleHandler::setRootShift (bool on) noexcept
{
    rootShift.store (on, rlx);
    namesChanged.exchange (true);
}

void NoxRootScaleHandler::setScale (int index) noexcept
{
    // The field must be stored before the rebuild, which reads it back to choose the map.
    scaleIndex.store (juce::jlimit (0, numScales - 1, index), rlx);
    rebuildNormalMap();
    namesChanged.exchange (true);
}

void NoxRootScaleHandler::setCustomNoteEnabled (int pitchClass, bool on) noexcept
{
    // A pitch class outside 0..11 changes no note, yet the names are still marked as changed.
    if (juce::isPositiveAndBelow (pitchClass, 12))
    {
        customNoteOn[(size_t) pitchClass].store (on, rlx);
        rebuildCustomMap();
    }
    namesChanged.exchange (true);
}

void NoxRootScaleHandler::buildParameterIdList()
{
    // Clearing first keeps a repeated call from doubling the list. The order here is the position
    // that setParameterAt decodes, so position 4 is scaler_c_b1 and pitch class 0.
    parameterIds.clear();
    parameterIds.addArray ({ "scaler_mode", "scaler_n_root", "scaler_n_shift", "scaler_n_scale" });
    for (int i = 1; i <= 12; ++i)
        parameterIds.add ("scaler_c_b" + juce::String (i));
}

void NoxRootScaleHandler::setParameterAt (int position, float value) noexcept
{
    if (! std::isfinite (value))
        return;
    if (position == 0)
        setCustomMode (value > 0.0f);
    else if (position == 1)
        setRoot ((int) value);
    else if (position == 2)
        setRootShift (value > 0.0f);
    else if (position == 3)
        setScale ((int) value);
    else if (position >= 4 && position < 16)
        setCustomNoteEnabled (position - 4, value > 0.0f);
}

void NoxRootScaleHandler::getScaleNoteNames (juce::StringArray& names)
{
    const auto& maps = publishedMaps();
    const bool custom = customMode.load (rlx);
    const bool shifted = rootShift.load (rlx);
    const int r = maps.root.load (rlx);

    names.clearQuick();
    for (int i = 0; i < 12; ++i)
    {
        // These lookups mirror quantise without the octave. Root 2 with Major: input class 0 reads
        // entry 2 and names D when shifted, but reads entry 0 and names B when not.
        int pc;
        if (custom)
            pc = maps.customMap[(size_t) i].load (rlx);
        else if (shifted)
            pc = maps.pitchClassMap[(size_t) mod12 (r + i)].load (rlx);
        else
            pc = maps.pitchClassMap[(size_t) i].load (rlx);
        names.add (noteNames[(size_t) mod12 (pc)]);
    }
    namesChanged.exchange (false);
}
