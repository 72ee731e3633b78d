/*
 * Names MIDI keys with the octave numbering of the host, adding the offset from noteNameOffset to
 * the key's own octave.
 */
#include "gui/toolkit/NoxNoteNames.h"

#include <cstdlib>

int noteNameOffset (NoteNameTable table, juce::PluginHostType::HostType host) noexcept
{
    using H = juce::PluginHostType;
    const bool cakewalk = host == H::CakewalkSonar8 || host == H::CakewalkSonarGeneric || host == H::CakewalkByBandlab;
    if (host == H::AvidProTools || host == H::Reaper)
        return -1;
    if (host == H::FruityLoops)
        return 0;
    // Only for these hosts does the table change the result.
    if (cakewalk)
        return table == NoteNameTable::transposer ? -1 : 0;
    return -2;
}

juce::String noxNoteName (int key, NoteNameTable table, juce::PluginHostType::HostType host)
{
    static const char* const letters[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const int k = juce::jlimit (0, 127, key);
    // Key 60 in Reaper gives 5 - 1, hence "C4". Key 5 in an unlisted host gives 0 - 2, hence
    // "-F2".
    const int octave = k / 12 + noteNameOffset (table, host);
    return juce::String (octave < 0 ? "-" : "") + letters[k % 12] + juce::String (std::abs (octave));
}

juce::PluginHostType::HostType currentHostType()
{
    return juce::PluginHostType().type;
}
