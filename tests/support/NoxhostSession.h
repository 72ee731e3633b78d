#pragma once

// End-to-end editor tests: the real VST3 module in our host (`noxhost
// interact`), playing in real time with its editor in a window on $DISPLAY,
// driven by real X input events (xdotool, which this class runs; it needs no
// X itself).
//
//   nox::test::NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE, { "--set", "12=3" });
//   ASSERT_TRUE (host.isReady()) << host.describeFailure();
//   host.click (120, 40);                      // editor-relative pixels
//   host.drag ({ 954, 599 }, { 1194, 750 }, 8);
//   ASSERT_TRUE (host.waitIdle());             // sync after input events
//   EXPECT_EQ (host.command ("size"), "width 1200 height 756 x 41 y 60");
//   const auto out = host.quit();              // waits for the host to exit
//   ASSERT_EQ (out.exitCode, 0);               // out.state, out.mid, out.txt
//
// The host inherits the test process's HOME and TMPDIR (so it reads and
// writes the test's settings file) and its output goes to the test's output.
// Every wait is for a condition with a deadline (30 s for ready and for each
// command); input calls return false when xdotool fails. After input events
// call waitIdle() (the host's "wait-idle") before looking at the effect; an
// effect the plug-in stores later (a settings file) is still to be polled for
// with a deadline. Positions are editor-relative and taken from the editor's
// screen position in "ready"; call refreshGeometry() after a change that
// moves the editor's window. The out files live in the session's folder under
// TMPDIR, which goes with the session: read them before it is destroyed.
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

namespace nox::test
{
class NoxhostSession
{
public:
    enum Modifiers
    {
        noModifiers = 0,
        shift = 1,
        ctrl = 2,
        alt = 4
    };

    struct Outputs
    {
        int exitCode = -1;  // -1: did not exit in time (then killed)
        juce::File state, mid, txt;
    };

    // Starts `noxhost interact <bundle> --control <dir> --out-state ...
    // --out-mid ... --out-txt ... <extraArgs>` with the folder and the out
    // files in a fresh folder under TMPDIR, and waits for "ready".
    NoxhostSession (const juce::String& hostExe, const juce::String& bundle, const juce::StringArray& extraArgs = {});

    // Ends a host still running (SIGTERM, then SIGKILL after 30 s).
    ~NoxhostSession();

    bool isReady() const noexcept { return ready; }
    juce::String describeFailure() const { return failure; }

    // From "ready" (and refreshGeometry): the editor on screen.
    juce::uint64 getWindowId() const noexcept { return windowId; }
    juce::Rectangle<int> getEditorScreenBounds() const noexcept { return editorBounds; }
    juce::File getControlFolder() const { return folder.getChildFile ("control"); }

    // Mouse and keyboard, positions relative to the editor's top-left.
    bool click (int x, int y, int modifiers = noModifiers);
    bool doubleClick (int x, int y, int modifiers = noModifiers);
    bool rightClick (int x, int y, int modifiers = noModifiers);
    // Button 1 down at `from`, `steps` moves to `to`, button up there.
    bool drag (juce::Point<int> from, juce::Point<int> to, int steps = 8, int modifiers = noModifiers);
    bool scroll (int x, int y, bool up, int clicks = 1, int modifiers = noModifiers);
    // An xdotool key name ("Return", "Escape", "z", "Delete"), sent to the
    // window that has the keyboard focus (click into the editor first).
    bool key (const juce::String& name, int modifiers = noModifiers);
    bool typeText (const juce::String& text);

    // Writes cmd-N, waits for done-N and returns what it holds ("ok",
    // "error <text>", the reply of "size"); empty when the host did not
    // answer within 30 s.
    juce::String command (const juce::String& line);

    bool waitIdle() { return command ("wait-idle") == "ok"; }

    // How many samples the host has played ("position"); -1 when it does not
    // answer.
    juce::int64 playedSamples()
    {
        const auto reply = command ("position");
        return reply.startsWith ("samples ") ? reply.fromFirstOccurrenceOf (" ", false, false).getLargeIntValue()
                                             : (juce::int64) -1;
    }

    // Waits until the host has played more than `samples`; false after the
    // deadline (a stalled machine only makes a test slower).
    bool waitUntilPlayed (juce::int64 samples, int timeoutMs = 60000)
    {
        for (const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
             juce::Time::getMillisecondCounter() < deadline;)
            if (playedSamples() > samples)
                return true;
        return playedSamples() > samples;
    }
    bool screenshot (const juce::File& png) { return command ("screenshot " + png.getFullPathName()) == "ok"; }
    bool saveState (const juce::File& file) { return command ("save-state " + file.getFullPathName()) == "ok"; }

    // The editor's screen bounds by the "size" command (also updates the
    // origin the input calls use). Empty when the command failed.
    juce::Rectangle<int> refreshGeometry();

    // Sends "quit", waits for the host to exit (30 s) and returns its out files.
    Outputs quit();

    // Runs xdotool with the arguments, waiting for it to finish (30 s).
    static bool xdotool (const juce::StringArray& args);

private:
    juce::StringArray pressModifiers (int modifiers, bool down) const;
    juce::StringArray moveTo (int x, int y) const;
    bool waitForExit (int timeoutMs);

    juce::File folder;
    pid_t pid = -1;
    int exitCode = -1;
    bool ready = false;
    juce::String failure;
    juce::uint64 windowId = 0;
    juce::Rectangle<int> editorBounds;
    int nextCommand = 1;
};
} // namespace nox::test
