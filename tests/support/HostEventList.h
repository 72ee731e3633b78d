#pragma once

// What our host writes after playing: the event list (one line per MIDI event,
// "sample<TAB>status<TAB>data1<TAB>data2<TAB>text", '#' lines for comments, the
// first line naming the played "length") and the host's state file.
#include "support/NoxhostSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace nox::test
{
struct HostNoteOn
{
    juce::int64 sample = 0;
    int note = 0, velocity = 0;
};

// The note-ons of an event list, in order.
inline std::vector<HostNoteOn> hostNoteOns (const juce::File& eventList)
{
    std::vector<HostNoteOn> notes;
    for (const auto& line : juce::StringArray::fromLines (eventList.loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        if (line.startsWith ("#") || fields.size() != 5)
            continue;
        if ((fields[1].getHexValue32() & 0xf0) == 0x90 && fields[3].getIntValue() > 0)
            notes.push_back ({ fields[0].getLargeIntValue(), fields[2].getIntValue(), fields[3].getIntValue() });
    }
    return notes;
}

// The number of samples the host played, from the event list's first line.
inline juce::int64 hostPlayedLength (const juce::File& eventList)
{
    const auto header = juce::StringArray::fromLines (eventList.loadFileAsString())[0];
    return header.fromFirstOccurrenceOf ("length ", false, false).getLargeIntValue();
}

#if defined(NOX_HOST_EXE) && defined(NOX_VST3_BUNDLE)
// Plays bars of the built module offline through our host (`noxhost play`,
// with extra arguments such as "--set" and "--state") into an event list;
// true when the host played and exited cleanly.
inline bool playOffline (const juce::File& eventList, int bars, const juce::StringArray& extraArguments = {})
{
    juce::StringArray args { NOX_HOST_EXE, "play", NOX_VST3_BUNDLE, "--bars", juce::String (bars), "--out-txt",
                             eventList.getFullPathName() };
    args.addArray (extraArguments);
    juce::ChildProcess play;
    if (! play.start (args, juce::ChildProcess::wantStdErr))
        return false;
    play.readAllProcessOutput();
    return play.waitForProcessToFinish (60000) && play.getExitCode() == 0;
}
#endif

// The plug-in's own state XML inside a state file the host wrote.
inline std::unique_ptr<juce::XmlElement> pluginStateInHostStateFile (const juce::File& hostStateFile)
{
    juce::MemoryBlock hostState;
    if (! hostStateFile.loadFileAsData (hostState))
        return nullptr;
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock blob;
    if (component == nullptr || ! blob.fromBase64Encoding (component->getAllSubText()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

// What a host left when it quit: its out files and the plug-in state in the
// state file it wrote (null when it did not exit cleanly or wrote none).
struct HostExit
{
    NoxhostSession::Outputs out;
    std::unique_ptr<juce::XmlElement> state;
};

inline HostExit quitAndReadState (NoxhostSession& host)
{
    auto out = host.quit();
    auto state = out.exitCode == 0 ? pluginStateInHostStateFile (out.state) : nullptr;
    return { out, std::move (state) };
}
} // namespace nox::test
