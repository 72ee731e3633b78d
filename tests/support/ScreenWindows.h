// The windows on the test display as xdotool finds them: what our host's
// editor opened (menus, dialogs) seen from outside the host.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace nox::test
{
// Runs xdotool and returns what it printed.
inline juce::String xdotoolOutput (const juce::StringArray& args)
{
    juce::ChildProcess tool;
    juce::StringArray all { "xdotool" };
    all.addArray (args);
    if (! tool.start (all, juce::ChildProcess::wantStdOut))
        return {};
    const auto out = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (30000);
    return out;
}

// The visible windows whose name matches the pattern, in screen coordinates.
inline std::vector<juce::Rectangle<int>> windowsNamed (const juce::String& pattern)
{
    std::vector<juce::Rectangle<int>> windows;
    for (const auto& id : juce::StringArray::fromLines (xdotoolOutput ({ "search", "--onlyvisible", "--name", pattern })))
    {
        if (id.trim().isEmpty())
            continue;
        // "X=..", "Y=..", "WIDTH=..", "HEIGHT=.." lines.
        juce::StringPairArray values;
        for (const auto& line : juce::StringArray::fromLines (xdotoolOutput ({ "getwindowgeometry", "--shell", id.trim() })))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
        windows.emplace_back (values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
                              values["HEIGHT"].getIntValue());
    }
    return windows;
}
} // namespace nox::test
