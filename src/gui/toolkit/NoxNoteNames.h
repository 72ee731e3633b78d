#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Where a note name is shown: each place names the octaves after its own
// table of hosts.
enum class NoteNameTable
{
    midiMap,    // the MIDI input map window
    trigger,    // the trigger key text
    transposer  // the transposer's key labels
};

// The octave offset a place uses in a host: key 60 is C(5 + offset).
int noteNameOffset (NoteNameTable table, juce::PluginHostType::HostType host) noexcept;
// The name of MIDI key 0..127, e.g. "C3", "-F2", "C#4": a minus sign before a
// negative octave, then the letter, then the octave's digits.
juce::String noxNoteName (int key, NoteNameTable table, juce::PluginHostType::HostType host);
// The host this plug-in runs in.
juce::PluginHostType::HostType currentHostType();
