#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace nox::test
{
// A host transport that tests move by hand: playing or stopped, tempo, ppq and
// loop points, advanced block by block like a real host's play head.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    bool playing = true;
    double bpm = 120.0;
    double ppq = 0.0;
    bool looping = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    juce::int64 timeInSamples = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setTimeInSamples (timeInSamples);
        info.setTimeInSeconds ((double) timeInSamples / 48000.0);
        info.setTimeSignature (TimeSignature { timeSigNumerator, timeSigDenominator });
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setIsLooping (looping);
        if (looping)
            info.setLoopPoints (LoopPoints { loopStart, loopEnd });
        return info;
    }

    // Moves the transport on by one block of n samples at the given sample rate,
    // wrapping at the loop end when looping. Like a host that does not split
    // its blocks at the loop end, the next block starts where the samples past
    // the loop end have taken the position, more than one pass on when the
    // loop is shorter than the block.
    void advance (int numSamples, double sampleRate)
    {
        if (! playing)
            return;
        timeInSamples += numSamples;
        ppq += numSamples * bpm / (60.0 * sampleRate);
        if (looping && loopEnd > loopStart && ppq >= loopEnd)
            ppq = loopStart + std::fmod (ppq - loopEnd, loopEnd - loopStart);
    }
};
} // namespace nox::test
