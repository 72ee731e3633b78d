/*
 * Passes finished takes between threads by swapping slot indices, and turns the newest one into a
 * juce::MidiMessageSequence. Writer, middle and reader each hold a different one of the three
 * indices, and a bit on the middle one marks a take not fetched yet.
 */
#include "engine/MidiRecData.h"

#include <cmath>

void MidiTakeExchange::publishWriterTake() noexcept
{
    // From the initial state, 0 | 4 goes in and 2 comes out as the writer's next slot. The mask
    // below also strips the bit of an unfetched take, whose slot is then reused.
    const int previous = middle.exchange (writerIndex | freshBit, std::memory_order_acq_rel);
    writerIndex = previous & (freshBit - 1);
    takes[(size_t) writerIndex].clear();
}

const MidiTake* MidiTakeExchange::acquireLatest() noexcept
{
    // Without the bit the middle slot holds nothing newer, so the reader keeps its slot and
    // returns the same take again.
    if ((middle.load (std::memory_order_acquire) & freshBit) != 0)
    {
        const int previous = middle.exchange (readerIndex, std::memory_order_acq_rel);
        readerIndex = previous & (freshBit - 1);
        readerHasTake = true;
    }
    return readerHasTake ? &takes[(size_t) readerIndex] : nullptr;
}

void MidiRecData::setParameterAt (int position, float value) noexcept
{
    if (position != recordLengthPosition || ! std::isfinite (value))
        return;
    // The inner float clamp keeps huge values within the range of the int cast.
    recordLength.store (juce::jlimit (0, 128, (int) juce::jlimit (-1.0f, 129.0f, value)), std::memory_order_relaxed);
}

bool MidiRecData::getFinishedTake (juce::MidiMessageSequence& take)
{
    take.clear();

    const juce::ScopedLock sl (readerLock);

    // A new take that has started clears the offer of the previous one.
    if (! hasRecording.load (std::memory_order_acquire))
        return false;

    const auto* finished = takes.acquireLatest();
    if (finished == nullptr)
        return false;

    if (finished->tempoMicrosPerQuarter > 0)
    {
        // High byte first: 500000 is 0x07a120 and becomes 07 a1 20.
        const int t = finished->tempoMicrosPerQuarter;
        const juce::uint8 tempo[] = { 0xff, 0x51, 0x03,
                                      (juce::uint8) ((t >> 16) & 0xff),
                                      (juce::uint8) ((t >> 8) & 0xff),
                                      (juce::uint8) (t & 0xff) };
        take.addEvent (juce::MidiMessage (tempo, (int) sizeof (tempo), 0.0));
    }

    const int n = juce::jlimit (0, MidiTake::capacity, finished->numEvents);
    for (int i = 0; i < n; ++i)
    {
        const auto& e = finished->events[(size_t) i];
        take.addEvent (juce::MidiMessage (e.bytes, (int) e.size, e.tick));
    }
    return true;
}
