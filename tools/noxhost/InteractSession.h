#pragma once

#include "PlaySession.h"
#include "PluginLoader.h"

#include <optional>

namespace noxhost
{
struct InteractOptions
{
    PlayOptions play;
    std::vector<TimedEvent> input;
    juce::File controlFolder;
    std::optional<juce::File> outState, outMid, outTxt;
};

// `noxhost interact`: plays the plug-in in real time with its editor open in
// a top-level window, so that a test can drive the editor with real input
// events. The session talks through the control folder:
//
//   ready      written once the window is mapped at the editor's size and the
//              editor has painted: "window <id>", "x <X>", "y <Y>",
//              "width <W>", "height <H>" (the editor's area on screen).
//   cmd-<N>    one command line from the test, N = 1, 2, 3 ... in order;
//   done-<N>   "ok" or "error <text>" once command N has run.
//
// Commands: "screenshot <png>", "save-state <file>", "wait-idle",
// "size" (done holds "width W height H x X y Y"), "position" (done holds
// "samples N"), "transport stop", "transport play [Q]" (start at quarter
// note Q, default 0; done holds "samples N", the first sample of the block
// the change took effect in), "quit". SIGTERM and SIGINT
// quit too. Every file is written to a temporary name and renamed, so a file
// that exists is complete.
//
// On quit the transport stops for one block (held notes end), the state and
// everything played since the start are written like `save-state` and `play`
// write them, and the editor closes. Returns the exit code.
int runInteractSession (LoadedPlugin& plugin, const InteractOptions& options);
} // namespace noxhost
