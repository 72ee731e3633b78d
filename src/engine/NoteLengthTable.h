#pragma once

#include <array>

// The 24 note lengths of a step sequencer (1/32 note to sixteen bars, straight,
// triplet and dotted) with the owner's running phase. The record belongs to
// one step sequencer and is used only where that sequencer runs (audio thread
// and prepare); it has no lock and never allocates.
struct NoteLengthTable
{
    static constexpr int numEntries = 24;
    // The dotted divisor is this decimal constant, not two thirds: stored
    // patterns and their timing depend on it.
    static constexpr double dottedDivisor = 0.666667;
    static constexpr double tripletDivisor = 1.5;

    struct Length
    {
        double multiplier; // length = multiplier / divisor sixteenth notes
        double divisor;
    };

    // quadrupleCycle: one phase cycle spans 64 entry lengths (the chainer)
    // instead of 16 (the blocks).
    explicit NoteLengthTable (bool quadrupleCycle) noexcept;

    // Length of an entry in sixteenth notes (entry clamped to 0..23).
    double sixteenthsOf (int entry) const noexcept;

    // Recomputes samplesPerBeat and phaseIncrement for the given tempo, sample
    // rate and entry. The entry is clamped to the table; a tempo or sample rate
    // that is not positive and finite leaves the phase standing
    // (phaseIncrement 0, samplesPerBeat 0).
    void update (double sampleRate, double bpm, int entry) noexcept;

    // Sets the phase the cycle would have reached had it started at position 0
    // at the current tempo; a negative (or non-finite) ppq leaves it unchanged.
    void syncToPpq (double ppq) noexcept;

    // One sample: phase += phaseIncrement, keeping the fractional part.
    void advance() noexcept
    {
        phase += phaseIncrement;
        if (phase >= 1.0)
            phase -= (double) (long long) phase;
    }

    double phase = 0.0;
    double phaseIncrement = 0.0;
    double samplesPerBeat = 0.0;
    std::array<Length, numEntries> lengths {};
    double cycleFactor = 1.0;
};
