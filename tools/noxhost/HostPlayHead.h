#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace noxhost
{
// The transport of our host: 4/4, a fixed tempo, a position in quarter notes
// that moves on block by block, and an optional loop that wraps the position
// back to its start the way a DAW's cycle does (at a block boundary, keeping
// the part of the block that ran past the loop end).
class HostPlayHead : public juce::AudioPlayHead
{
public:
    HostPlayHead (double sampleRate, double bpm) : rate (sampleRate), tempo (bpm) {}

    void setLoop (double startPpq, double endPpq)
    {
        looping = true;
        loopStart = startPpq;
        loopEnd = endPpq;
    }

    void setPlaying (bool shouldPlay) noexcept { playing = shouldPlay; }
    void setPpq (double newPpq) noexcept { ppq = newPpq; }
    bool isPlaying() const noexcept { return playing; }
    double getPpq() const noexcept { return ppq; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setIsRecording (false);
        info.setBpm (tempo);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setBarCount ((juce::int64) std::floor (ppq / 4.0));
        const auto seconds = ppq * 60.0 / tempo;
        info.setTimeInSeconds (seconds);
        info.setTimeInSamples ((juce::int64) std::llround (seconds * rate));
        info.setIsLooping (looping);
        if (looping)
            info.setLoopPoints (LoopPoints { loopStart, loopEnd });
        return info;
    }

    // Moves on by one block that has just been processed.
    void advance (int numSamples) noexcept
    {
        if (! playing)
            return;
        ppq += numSamples * tempo / (60.0 * rate);
        if (looping && loopEnd > loopStart && ppq >= loopEnd)
            ppq = loopStart + std::fmod (ppq - loopEnd, loopEnd - loopStart);
    }

private:
    double rate;
    double tempo;
    double ppq = 0.0;
    bool playing = true;
    bool looping = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
};
} // namespace noxhost
