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
    // outlived that block. A note-off is never placed before it. A note-on
    // that waits for a later block (onCarried) counts on past the block's end.
    int onPosition = -1;
    // Where the note starts when no block boundary holds it back: its step's
    // offset plus one, or plus two after the legato rule ended the previous
    // note; counted from the current block's start, so it goes negative once
    // the note has outlived its block (held at -2, below any step's interest).
    // The legato rule compares the next step with it, so that a collision is
    // found wherever the host's blocks begin.
    int start = 0;
    // The note-on is sent at onPosition of a later block.
    bool onCarried = false;
    // The note has been ended by the next note's start, which lies past the
    // end of the block: its note-off goes out at `remaining` in a later block.
    bool offCarried = false;
};

// Kept as a vector: its capacity is reserved once and never shrinks, so
// clearing and compacting it on the audio thread allocates nothing.
using HeldNoteList = std::vector<HeldNote>;
