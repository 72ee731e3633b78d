#pragma once

#include <vector>

// A note the engine produces or keeps sounding. Positions count in samples
// from the start of the current host block.
struct HeldNote
{
    int note = -1;          // 0..127; negative: the step produces no note
    float velocity = 0.0f;  // 0..1
    int remaining = 0;      // samples from the block start to the end of the note; below 0 once ended
    bool tie = false;       // waits for the next note: its time counts down to 0 and holds there
    int channel = 1;        // 1..16, the channel the note-on went out on

    // Sample offset of the step that produced the note, in the block in which
    // the note begins. Each note is placed at its own step, so several steps in
    // one host block keep their spacing.
    int stepOffset = 0;
    // Sample of the note-on in the current block, -1 once the note has
    // outlived that block. A note-off is never placed before it.
    int onPosition = -1;
};

// Kept as a vector: its capacity is reserved once and never shrinks, so
// clearing and compacting it on the audio thread allocates nothing.
using HeldNoteList = std::vector<HeldNote>;
