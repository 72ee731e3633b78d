// The audio the module returns through the VST3 boundary: whatever the host's
// buffers held before the call (noise, NaNs, subnormals) and whatever memory
// the framework's wrapper works in, every output sample is 0, with the
// plug-in's bypass on or off, at every rate and block size.
#include "HostedBundle.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Fills every channel with what an uninitialised or reused host buffer may
// hold: quiet and signalling NaNs, infinities, subnormals and random values.
void fillWithNoise (juce::AudioBuffer<float>& audio, juce::Random& random)
{
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::signaling_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               1.0e-40f,
                               std::numeric_limits<float>::max() };
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        auto* samples = audio.getWritePointer (ch);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const int pick = random.nextInt (12);
            samples[i] = pick < 8 ? specials[pick] : random.nextFloat() * 2.0f - 1.0f;
        }
    }
}

// Index of the first sample that is not exactly +0 or -0, or -1. Compared
// bit by bit, so a NaN cannot pass as "not different".
int firstNonZeroSample (const juce::AudioBuffer<float>& audio, int channel)
{
    const auto* samples = audio.getReadPointer (channel);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        juce::uint32 bits = 0;
        std::memcpy (&bits, samples + i, sizeof (bits));
        if ((bits & 0x7fffffffu) != 0)
            return i;
    }
    return -1;
}
} // namespace

TEST (BundleSilentOutput, NoisyHostBuffersComeBackAsZerosBypassedOrNot)
{
    struct Case
    {
        double sampleRate;
        int blockSize;
        bool bypassed;
    };
    const Case cases[] = {
        { 44100.0, 64, true },  { 44100.0, 64, false },  { 48000.0, 512, true },
        { 48000.0, 512, false }, { 96000.0, 4096, true }, { 96000.0, 4096, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, " + juce::String (c.blockSize) + " samples, "
                      + (c.bypassed ? "bypassed" : "not bypassed"));
        auto instance = nox::test::createHostedInstance (c.sampleRate, c.blockSize);
        ASSERT_NE (instance, nullptr);
        auto* bypass = instance->getBypassParameter();
        ASSERT_NE (bypass, nullptr);

        nox::test::FakePlayHead playHead;
        instance->setPlayHead (&playHead);
        // Bypassed from the first block on, as a host restores a bypassed
        // track: the wrapper's working memory has never been written then.
        bypass->setValueNotifyingHost (c.bypassed ? 1.0f : 0.0f);
        instance->prepareToPlay (c.sampleRate, c.blockSize);

        juce::Random random (c.blockSize);
        juce::AudioBuffer<float> audio (2, c.blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < 12; ++block)
        {
            // The last blocks are shorter than the announced maximum.
            const int n = block < 10 ? c.blockSize : c.blockSize / 2 + block;
            audio.setSize (2, n, false, false, true);
            fillWithNoise (audio, random);
            midi.clear();
            instance->processBlock (audio, midi);
            playHead.advance (n, c.sampleRate);

            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            {
                const int bad = firstNonZeroSample (audio, ch);
                ASSERT_EQ (bad, -1) << "block " << block << " channel " << ch << " sample " << bad << " is "
                                    << audio.getSample (ch, juce::jmax (0, bad));
            }
        }
        EXPECT_EQ (bypass->getValue() >= 0.5f, c.bypassed) << "the bypass stayed as the host set it";

        instance->releaseResources();
        instance->setPlayHead (nullptr);
    }
}
