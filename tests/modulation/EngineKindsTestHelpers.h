#pragma once

#include "modulation/ModSlotParams.h"
#include "modulation/NoxMod2_EngineBase.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace nox::test
{
// Drives one modulator engine block by block the way the modulation engine
// does, with a host position that advances by the block length while playing.
struct EngineDriver
{
    EngineDriver (NoxMod2_EngineBase& e, double rate = 48000.0, int block = 512)
        : engine (e), sampleRate (rate), blockSize (block), buffer (1, block)
    {
        engine.prepare ({ sampleRate, (juce::uint32) blockSize, 1 });
        smoother.prepare (sampleRate);
        buffer.clear();
    }

    // Renders one block of n samples (the whole block by default) and moves
    // the host position on when playing.
    const float* render (int n = -1, int loopRestartSample = -1, bool loopEndPending = false)
    {
        if (n < 0)
            n = blockSize;
        juce::dsp::AudioBlock<float> block (buffer);
        engine.renderBlock ({ block.getSubBlock (0, (size_t) n), display, smoother, smoothingOn, (float) ppq, playing,
                              loopRestartSample, loopEndPending, n });
        if (playing)
            ppq += n * bpm / (60.0 * sampleRate);
        return buffer.getReadPointer (0);
    }

    std::vector<float> renderSamples (int numBlocks)
    {
        std::vector<float> all;
        all.reserve ((size_t) (numBlocks * blockSize));
        for (int b = 0; b < numBlocks; ++b)
        {
            const float* out = render();
            all.insert (all.end(), out, out + blockSize);
        }
        return all;
    }

    void setBpm (double newBpm)
    {
        bpm = newBpm;
        engine.setBpm ((float) newBpm);
    }

    NoxMod2_EngineBase& engine;
    double sampleRate;
    int blockSize;
    juce::AudioBuffer<float> buffer;
    ModDisplayValues display;
    OnePoleSmoother smoother;
    bool smoothingOn = false;
    bool playing = true;
    double ppq = 0.0;
    double bpm = 120.0;
};
} // namespace nox::test
