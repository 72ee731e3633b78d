/*
 * Samples the routings on a fixed grid that runs on across block borders, sums them and writes the
 * changed values as MIDI events. Each call to emit first places the grid points, then handles
 * pitch bend, then the controllers. The last values sent and the two active flags carry over
 * between blocks: the former suppress repeats, the latter trigger one return message when a
 * routing disappears.
 */
#include "modulation/ModMidiOutput.h"

#include <algorithm>
#include <cmath>

namespace
{
void addThreeBytes (juce::MidiBuffer& output, int status, int data1, int data2, int samplePosition)
{
    const juce::uint8 bytes[3] = { (juce::uint8) status, (juce::uint8) (data1 & 0x7f), (juce::uint8) (data2 & 0x7f) };
    output.addEvent (bytes, 3, samplePosition);
}
} // namespace

ModMidiOutput::ModMidiOutput()
{
    // No controller value is -1, so the first value of each controller counts as changed.
    lastControllerValue.fill (-1);
    controllerRoutings.ensureStorageAllocated (32);
    prepare (4096);
}

void ModMidiOutput::prepare (int maximumBlockSize)
{
    // A 4096-sample block needs at most 31 points and gets room for 4096 / 135 + 2 = 32.
    emissionPositions.ensureStorageAllocated (juce::jmax (0, maximumBlockSize) / emissionInterval + 2);
}

void ModMidiOutput::reset() noexcept
{
    lastPitchBend = -1.0f;
    lastControllerValue.fill (-1);
}

// Here c is the number of samples left after each grid point. With n = 256 and countdown 0 the
// points are 0 and 135; the next step leaves c = -14, so countdown becomes 14 and the next block
// starts at sample 14, keeping the spacing of 135.
void ModMidiOutput::computeEmissionPositions (int n) noexcept
{
    emissionPositions.clearQuick();
    int c = n;
    if (n > 0)
    {
        for (;;)
        {
            const int d = countdown;
            countdown = emissionInterval;
            c -= d;
            if (c <= 0)
                break;
            emissionPositions.add (n - c);
        }
    }
    countdown = std::abs (c);
}

void ModMidiOutput::emit (juce::MidiBuffer& output,
                          const juce::dsp::AudioBlock<float>& controlBuffer,
                          const ModRoutingList& pitchBendList,
                          ModRoutingList& controllerList,
                          int midiChannel,
                          int numSamples)
{
    const int n = juce::jmax (0, numSamples);

    // With both lists empty the grid stands still and later resumes from the countdown it had.
    if (! pitchBendList.isEmpty() || ! controllerList.isEmpty())
        computeEmissionPositions (n);

    const int ch = juce::jlimit (0, 15, midiChannel - 1);
    const int resetPosition = juce::jmax (0, n - 1);

    if (! pitchBendList.isEmpty())
    {
        emitPitchBend (output, controlBuffer, pitchBendList, ch);
        pitchBendActive = true;
    }
    else if (pitchBendActive)
    {
        // Data bytes 0x00 and 0x40 form the 14-bit value 8192, the centre.
        addThreeBytes (output, 0xe0 | ch, 0x00, 0x40, resetPosition);
        lastPitchBend = 8192.0f; // a routing coming back with its old value must be sent again
        pitchBendActive = false;
    }

    if (! controllerList.isEmpty())
    {
        // Swapping gives this object a list it may sort without copying the entries.
        controllerRoutings.swapWith (controllerList);
        if (controllerRoutings.size() > 1)
            std::sort (controllerRoutings.begin(), controllerRoutings.end(),
                       [] (const ModRouting& a, const ModRouting& b)
                       {
                           // Brings rows of one controller together, as emitControllers needs.
                           // Ties fall back to the full row order, so the limited sum below does
                           // not depend on the order in which the rows arrived.
                           if (a.target != b.target)
                               return a.target < b.target;
                           return a < b;
                       });
        emitControllers (output, controlBuffer, ch);
    }
    else if (modWheelActive)
    {
        addThreeBytes (output, 0xb0 | ch, 0x01, 0x00, resetPosition);
        // Counts as sent, so a wheel routing that returns at 0 adds no message.
        lastControllerValue[1] = 0;
        modWheelActive = false;
    }
}

void ModMidiOutput::emitPitchBend (juce::MidiBuffer& output, const juce::dsp::AudioBlock<float>& controlBuffer,
                                   const ModRoutingList& pitchBendList, int ch) noexcept
{
    for (const int p : emissionPositions)
    {
        float sum = 0.0f;
        // The sum is limited after every row, so order matters: 0.8 + 0.5 - 0.5 ends at 0.5, not
        // 0.8.
        for (const auto& r : pitchBendList)
            sum = juce::jlimit (-1.0f, 1.0f, sum + r.valueAt (controlBuffer, p));

        // Maps -1 to 0, 0 to 8192 and 1 to 16383; flooring 8191.99 keeps the top value inside 14
        // bits.
        const float scaled = std::floor (sum * 8191.99f) + 8192.0f;
        const int v = std::isfinite (scaled) ? juce::jlimit (0, 16383, (int) scaled) : 8192;
        if ((float) v == lastPitchBend)
            continue;

        lastPitchBend = (float) v;
        // The low seven bits go first, as MIDI pitch bend requires.
        addThreeBytes (output, 0xe0 | ch, v & 0x7f, (v >> 7) & 0x7f, p);
    }
}

void ModMidiOutput::emitControllers (juce::MidiBuffer& output, const juce::dsp::AudioBlock<float>& controlBuffer,
                                     int ch) noexcept
{
    const int count = controllerRoutings.size();

    for (const int p : emissionPositions)
    {
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            const auto& r = controllerRoutings.getReference (i);
            const int k = juce::jlimit (0, 127, r.target);
            // Remembered so that emit can return the wheel to 0 once the controller list is empty.
            if (k == 1)
                modWheelActive = true;

            // Neighbours are compared after limiting, so the run is judged by the controller
            // number really sent. A new number restarts the sum at 0.
            const bool sameAsPrevious = i > 0 && juce::jlimit (0, 127, controllerRoutings.getReference (i - 1).target) == k;
            sum = juce::jlimit (0.0f, 1.0f, (sameAsPrevious ? sum : 0.0f) + r.valueAt (controlBuffer, p));

            // Only the last row of a run holds the complete sum; sending earlier would emit
            // partial values.
            const bool lastOfRun = i == count - 1 || juce::jlimit (0, 127, controllerRoutings.getReference (i + 1).target) != k;
            if (! lastOfRun)
                continue;

            const float scaled = std::floor (sum * 127.99f);
            const int v = std::isfinite (scaled) ? juce::jlimit (0, 127, (int) scaled) : 0;
            if (v == lastControllerValue[(size_t) k])
                continue;

            lastControllerValue[(size_t) k] = v;
            addThreeBytes (output, 0xb0 | ch, k, v, p);
        }
    }
}
