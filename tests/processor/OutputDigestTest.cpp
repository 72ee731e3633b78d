// Pins every byte the plug-in writes: the MIDI of 16 bars (every event's
// sample position and bytes) for the default state, the full LFO load and the
// other engine kinds, at three block sizes, and the state text of a fresh and
// of a fully edited plug-in. The digests were taken from the engine before its
// cost was cut; any change to what is played or saved shows here.
#include "processor/PluginProcessor.h"
#include "support/FakePlayHead.h"
#include "processor/FullLoadTestSetup.h"
#include "modulation/NoxDRAV2_ModEngine.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

namespace
{
struct Digest
{
    std::uint64_t value = 1469598103934665603ull;

    void add (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void add (juce::int64 v) { add (&v, sizeof (v)); }
};

enum class Load { defaultState, fourLfos, otherKinds };

void applyLoad (Noxdrav2AudioProcessor& p, Load load)
{
    if (load == Load::defaultState)
        return;
    nox::test::fullload::setFullPattern (p);
    nox::test::fullload::setFourLfos (p);
    if (load == Load::otherKinds)
        nox::test::fullload::setOtherEngineKinds (p);
    nox::test::fullload::setEightRows (p);
}

std::uint64_t midiDigest (Load load, int blockSize)
{
    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead head;
    processor.setPlayHead (&head);
    processor.prepareToPlay (48000.0, blockSize);
    if (auto* engine = processor.getEngine())
        engine->seedRandomGenerators (77);
    applyLoad (processor, load);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (32768);
    Digest digest;
    constexpr juce::int64 sixteenBars = 16 * 96000; // 120 bpm, 48 kHz
    for (juce::int64 rendered = 0; rendered < sixteenBars; rendered += blockSize)
    {
        midi.clear();
        processor.processBlock (buffer, midi);
        for (const auto meta : midi)
        {
            digest.add (rendered + meta.samplePosition);
            digest.add (meta.data, (size_t) meta.numBytes);
        }
        head.advance (blockSize, 48000.0);
    }
    processor.setPlayHead (nullptr);
    return digest.value;
}

std::uint64_t stateDigest (const juce::MemoryBlock& state)
{
    Digest digest;
    digest.add (state.getData(), state.getSize());
    return digest.value;
}

std::string hex (std::uint64_t v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%016" PRIx64, v);
    return text;
}
} // namespace

TEST (OutputDigest, SixteenBarsOfMidiAreUnchanged)
{
    // The digests were taken with the GNU C library's maths functions. Other
    // maths libraries (MinGW-w64's on Windows) round sin, cos, exp, log and
    // pow differently in the last bit for some arguments. The waves and the
    // curves are built from those functions, so a value that lands next to a
    // step of the 14-bit pitch bend can come out one step apart: the four
    // LFOs at 64-sample blocks play one pitch bend one step lower there
    // (9812 instead of 9813, 8.7 s in), every other event the same. That case
    // is pinned where the digests were taken only; the other cases hold on
    // every platform.
#if defined(__GLIBC__)
    constexpr bool glibcMaths = true;
#else
    constexpr bool glibcMaths = false;
#endif
    struct Case { Load load; int blockSize; const char* digest; bool glibcOnly = false; };
    const Case cases[] = {
        { Load::defaultState, 64, "914a0b5274243257" },    { Load::defaultState, 512, "914a0b5274243257" }, { Load::defaultState, 2048, "914a0b5274243257" },
        { Load::fourLfos, 64, "6dacc0e3ab8d154b", true },  { Load::fourLfos, 512, "05990e6d627f6252" },     { Load::fourLfos, 2048, "383ba4f7b738871b" },
        { Load::otherKinds, 64, "da4d2db9d3a79ebc" },      { Load::otherKinds, 512, "5113505209884b48" },   { Load::otherKinds, 2048, "efda56fd600c86b9" },
    };
    for (const auto& c : cases)
    {
        if (c.glibcOnly && ! glibcMaths)
            continue;
        EXPECT_EQ (hex (midiDigest (c.load, c.blockSize)), c.digest) << "load " << (int) c.load << ", block " << c.blockSize;
    }
}

TEST (OutputDigest, SavedStateBytesAreUnchanged)
{
    struct Case { Load load; const char* digest; };
    const Case cases[] = { { Load::defaultState, "aadfc09254afdc5b" }, { Load::fourLfos, "7433cb87f96136b5" }, { Load::otherKinds, "aa243b010c0fa689" } };
    for (const auto& c : cases)
    {
        Noxdrav2AudioProcessor processor;
        applyLoad (processor, c.load);
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        EXPECT_EQ (hex (stateDigest (saved)), c.digest) << "load " << (int) c.load;

        // Loading the state into a fresh plug-in and saving it again writes the same bytes.
        Noxdrav2AudioProcessor restored;
        restored.setStateInformation (saved.getData(), (int) saved.getSize());
        juce::MemoryBlock again;
        restored.getStateInformation (again);
        EXPECT_TRUE (again == saved) << "load " << (int) c.load;
    }
}

TEST (OutputDigest, UnitsRoutedMidwayPlayAsIfAlwaysRendered)
{
    // The four LFOs run unread for three seconds, then the eight rows read
    // them: the MIDI matches a plug-in that rendered every unit in every block.
    const auto run = [] (bool skip, int blockSize) {
        Noxdrav2AudioProcessor processor;
        nox::test::FakePlayHead head;
        processor.setPlayHead (&head);
        processor.prepareToPlay (48000.0, blockSize);
        auto* engine = processor.getEngine();
        engine->seedRandomGenerators (77);
        engine->getModEngine().skipUnreadUnits = skip;
        nox::test::fullload::setFullPattern (processor);
        nox::test::fullload::setFourLfos (processor);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (32768);
        Digest digest;
        for (juce::int64 rendered = 0; rendered < 8 * 96000; rendered += blockSize)
        {
            if (rendered >= 3 * 48000 && rendered < 3 * 48000 + blockSize)
                nox::test::fullload::setEightRows (processor);
            midi.clear();
            processor.processBlock (buffer, midi);
            for (const auto meta : midi)
            {
                digest.add (rendered + meta.samplePosition);
                digest.add (meta.data, (size_t) meta.numBytes);
            }
            head.advance (blockSize, 48000.0);
        }
        processor.setPlayHead (nullptr);
        return digest.value;
    };
    for (const int blockSize : { 64, 512 })
        EXPECT_EQ (run (true, blockSize), run (false, blockSize)) << blockSize;
}
