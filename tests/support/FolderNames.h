// The names in a folder, sorted, links not followed: what a preset folder
// holds after a save, a rename or a refused write.
#pragma once

#include <juce_core/juce_core.h>

namespace nox::test
{
inline juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}
} // namespace nox::test
