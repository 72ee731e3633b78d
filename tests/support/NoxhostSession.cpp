/*
 * Starts a host program as a child process and drives its editor window from outside: mouse and
 * key input goes through separate xdotool runs, while commands and their answers pass as files in
 * a control folder. The constructor launches the host and waits for its ready file, whose window
 * id and bounds the input methods and command build on. Every wait polls, and those on the host
 * also collect its exit code, which ends them early if it dies. That code can be collected once
 * only, so it is kept in exitCode and looked at before polling again.
 */
#include "NoxhostSession.h"

#include <csignal>

#if defined(_WIN32)
 #include <map>
 #include <windows.h>
#else
 #include <spawn.h>
 #include <sys/wait.h>
 #include <unistd.h>

// POSIX leaves this declaration to the program; it hands the children this process's own
// environment.
extern char** environ;
#endif

namespace nox::test
{
namespace
{
constexpr int deadlineMs = 30000;

// The condition is tested before the clock, so even a timeout of 0 gets one try. It may have side
// effects, as reap does: polling stops at the first true.
template <typename Condition>
bool waitFor (Condition&& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep (10);
    }
    return true;
}

#if defined(_WIN32)
// The children's process handles by their ids, kept until reaped so that their
// exit codes stay readable.
std::map<pid_t, HANDLE>& childHandles()
{
    static std::map<pid_t, HANDLE> handles;
    return handles;
}

pid_t spawn (const juce::StringArray& args)
{
    juce::String commandLine;
    for (const auto& a : args)
        commandLine << (commandLine.isEmpty() ? "" : " ") << a.quoted();
    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION info {};
    auto line = commandLine.toWideCharPointer();
    // CreateProcessW may write into its command line, so it gets a buffer of its own.
    std::wstring mutableLine (line);
    if (! CreateProcessW (nullptr, mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    CloseHandle (info.hThread);
    const auto id = (pid_t) info.dwProcessId;
    childHandles()[id] = info.hProcess;
    return id;
}

// Polls without blocking. True comes once per child: the handle is then closed and forgotten, and
// later calls return false.
bool reap (pid_t child, int& exitCode)
{
    const auto found = childHandles().find (child);
    if (found == childHandles().end() || WaitForSingleObject (found->second, 0) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess (found->second, &code);
    CloseHandle (found->second);
    childHandles().erase (found);
    exitCode = (int) code;
    return true;
}

// Windows has no polite stop signal for a windowed process; both end it.
void stopChild (pid_t child, bool /*force*/)
{
    const auto found = childHandles().find (child);
    // 128 + 15 gives 143, the code the POSIX branch reports for a child ended by SIGTERM.
    if (found != childHandles().end())
        TerminateProcess (found->second, 128 + SIGTERM);
}

// Blocks without a limit and drops the exit code, so the child must have been killed first.
void waitUntilGone (pid_t child)
{
    const auto found = childHandles().find (child);
    if (found == childHandles().end())
        return;
    WaitForSingleObject (found->second, INFINITE);
    CloseHandle (found->second);
    childHandles().erase (found);
}
#else
pid_t spawn (const juce::StringArray& args)
{
    std::vector<std::string> storage;
    for (const auto& a : args)
        storage.push_back (a.toStdString());
    std::vector<char*> argv;
    // Pointers are taken only once storage is complete: a string added later could move the others
    // and leave argv dangling.
    for (auto& s : storage)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    pid_t child = -1;
    // The p variant searches PATH, which lets xdotool be given by its bare name.
    if (posix_spawnp (&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return child;
}

// Some waits for the child: its exit code, or -1 while it runs.
bool reap (pid_t child, int& exitCode)
{
    int status = 0;
    // With WNOHANG the result is 0 while the child runs. Once collected, the id no longer belongs
    // to a child and the call yields -1, so reap returns false from then on.
    const auto r = waitpid (child, &status, WNOHANG);
    if (r != child)
        return false;
    // A plain exit with 3 gives 3; a child killed by SIGKILL (9) gives 137.
    exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
    return true;
}

void stopChild (pid_t child, bool force) { kill (child, force ? SIGKILL : SIGTERM); }
void waitUntilGone (pid_t child) { waitpid (child, nullptr, 0); }
#endif

// The text is written under a temporary name in the same folder and then renamed, so a reader
// waiting for the final name does not find half a command.
void writeAtomically (const juce::File& file, const juce::String& text)
{
    const auto temp = file.getSiblingFile ("." + file.getFileName() + ".part");
    temp.replaceWithText (text + "\n", false, false, "\n");
    temp.moveFileTo (file);
}
} // namespace

// Problems are not thrown: the reason is left in failure, and ready becomes true only after the
// ready file gave a usable window.
NoxhostSession::NoxhostSession (const juce::String& hostExe, const juce::String& bundle, const juce::StringArray& extraArgs)
{
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("noxhost-session", "", false);
    folder.createDirectory();
    getControlFolder().createDirectory();

    juce::StringArray args { hostExe, "interact", bundle, "--control", getControlFolder().getFullPathName(),
                             "--out-state", folder.getChildFile ("out.state").getFullPathName(),
                             "--out-mid", folder.getChildFile ("out.mid").getFullPathName(),
                             "--out-txt", folder.getChildFile ("out.txt").getFullPathName() };
    args.addArray (extraArgs);

    pid = spawn (args);
    if (pid <= 0)
    {
        failure = "cannot start " + hostExe;
        return;
    }

    const auto readyFile = getControlFolder().getChildFile ("ready");
    const auto done = waitFor ([&] { return readyFile.existsAsFile() || reap (pid, exitCode); }, deadlineMs);
    // The wait also ends when the host exits, so the file itself decides whether the start
    // succeeded.
    if (! readyFile.existsAsFile())
    {
        failure = exitCode >= 0 ? "noxhost interact exited with " + juce::String (exitCode) + " before it was ready"
                                : juce::String (done ? "noxhost interact failed" : "noxhost interact was not ready within 30 s");
        return;
    }

    juce::StringPairArray values;
    // Each line is a key and a value split at the first space: "width 960" stores 960 under width.
    // A missing key reads as 0, which for window, width or height fails the check below.
    for (const auto& line : juce::StringArray::fromLines (readyFile.loadFileAsString()))
        values.set (line.upToFirstOccurrenceOf (" ", false, false), line.fromFirstOccurrenceOf (" ", false, false).trim());
    windowId = (juce::uint64) values["window"].getLargeIntValue();
    editorBounds = { values["x"].getIntValue(), values["y"].getIntValue(), values["width"].getIntValue(),
                     values["height"].getIntValue() };
    ready = windowId != 0 && ! editorBounds.isEmpty();
    if (! ready)
        failure = "unreadable ready file: " + readyFile.loadFileAsString();
}

// Asks the host to stop, and kills it if it is still there after the deadline. The folder goes
// last, so the files named by quit() must be read while the session lives.
NoxhostSession::~NoxhostSession()
{
    if (pid > 0 && exitCode < 0 && ! reap (pid, exitCode))
    {
        stopChild (pid, false);
        if (! waitForExit (deadlineMs))
        {
            stopChild (pid, true);
            waitUntilGone (pid);
        }
    }
    folder.deleteRecursively();
}

bool NoxhostSession::waitForExit (int timeoutMs)
{
    if (pid <= 0)
        return true;
    // The stored code comes first, since reap would not report the same child twice.
    return exitCode >= 0 || waitFor ([&] { return reap (pid, exitCode); }, timeoutMs);
}

bool NoxhostSession::xdotool (const juce::StringArray& args)
{
    juce::StringArray all { "xdotool" };
    all.addArray (args);
    const auto child = spawn (all);
    if (child <= 0)
        return false;
    int code = -1;
    if (! waitFor ([&] { return reap (child, code); }, deadlineMs))
    {
        stopChild (child, true);
        waitUntilGone (child);
        return false;
    }
    return code == 0;
}

juce::StringArray NoxhostSession::pressModifiers (int modifiers, bool down) const
{
    juce::StringArray args;
    for (auto [flag, name] : { std::pair { (int) shift, "shift" }, std::pair { (int) ctrl, "ctrl" }, std::pair { (int) alt, "alt" } })
        if ((modifiers & flag) != 0)
            args.addArray ({ down ? "keydown" : "keyup", name });
    return args;
}

// Takes editor coordinates: with the editor at (100, 50), the point (20, 30) becomes 120 80 on
// screen. If the window moves or is resized, refreshGeometry must run first.
juce::StringArray NoxhostSession::moveTo (int x, int y) const
{
    return { "mousemove", "--sync", juce::String (editorBounds.getX() + x), juce::String (editorBounds.getY() + y) };
}

// Move, modifiers and click form one xdotool call, and the modifiers are released in that same
// call.
bool NoxhostSession::click (int x, int y, int modifiers)
{
    auto args = moveTo (x, y);
    args.addArray (pressModifiers (modifiers, true));
    args.addArray ({ "click", "1" });
    args.addArray (pressModifiers (modifiers, false));
    return xdotool (args);
}

bool NoxhostSession::doubleClick (int x, int y, int modifiers)
{
    auto args = moveTo (x, y);
    args.addArray (pressModifiers (modifiers, true));
    args.addArray ({ "click", "--repeat", "2", "--delay", "60", "1" });
    args.addArray (pressModifiers (modifiers, false));
    return xdotool (args);
}

bool NoxhostSession::rightClick (int x, int y, int modifiers)
{
    auto args = moveTo (x, y);
    args.addArray (pressModifiers (modifiers, true));
    args.addArray ({ "click", "3" });
    args.addArray (pressModifiers (modifiers, false));
    return xdotool (args);
}

bool NoxhostSession::drag (juce::Point<int> from, juce::Point<int> to, int steps, int modifiers)
{
    // At least one step, which also keeps the division below from being by zero.
    steps = juce::jmax (1, steps);
    auto args = moveTo (from.x, from.y);
    args.addArray (pressModifiers (modifiers, true));
    args.addArray ({ "mousedown", "1" });
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step land exactly on the target: 10 to 20 in
        // 4 steps visits 12, 15, 17 and 20.
        const auto p = from + (to - from) * i / steps;
        args.addArray (moveTo (p.x, p.y));
    }
    args.addArray ({ "mouseup", "1" });
    args.addArray (pressModifiers (modifiers, false));
    return xdotool (args);
}

bool NoxhostSession::scroll (int x, int y, bool up, int clicks, int modifiers)
{
    auto args = moveTo (x, y);
    args.addArray (pressModifiers (modifiers, true));
    // X11 reports the wheel as buttons: 4 is up, 5 is down.
    args.addArray ({ "click", "--repeat", juce::String (juce::jmax (1, clicks)), "--delay", "30", up ? "4" : "5" });
    args.addArray (pressModifiers (modifiers, false));
    return xdotool (args);
}

bool NoxhostSession::key (const juce::String& name, int modifiers)
{
    auto args = pressModifiers (modifiers, true);
    args.addArray ({ "key", name });
    args.addArray (pressModifiers (modifiers, false));
    return xdotool (args);
}

bool NoxhostSession::typeText (const juce::String& text)
{
    return xdotool ({ "type", "--delay", "20", text });
}

// Command 7 is written as cmd-7 and answered in done-7. The result is empty when the session is
// not ready, or the host exits or lets the deadline pass without answering.
juce::String NoxhostSession::command (const juce::String& line)
{
    if (! ready)
        return {};
    const auto n = juce::String (nextCommand++);
    const auto doneFile = getControlFolder().getChildFile ("done-" + n);
    writeAtomically (getControlFolder().getChildFile ("cmd-" + n), line);
    // The second look at the file accepts an answer written just before the host exited.
    if (! waitFor ([&] { return doneFile.existsAsFile() || reap (pid, exitCode); }, deadlineMs) || ! doneFile.existsAsFile())
        return {};
    return doneFile.loadFileAsString().trim();
}

juce::Rectangle<int> NoxhostSession::refreshGeometry()
{
    const auto tokens = juce::StringArray::fromTokens (command ("size"), " ", "");
    // Expects a reply such as "width 960 height 605 x 100 y 50". Anything else returns an empty
    // rectangle and keeps the old bounds.
    if (tokens.size() != 8 || tokens[0] != "width" || tokens[2] != "height" || tokens[4] != "x" || tokens[6] != "y")
        return {};
    editorBounds = { tokens[5].getIntValue(), tokens[7].getIntValue(), tokens[1].getIntValue(), tokens[3].getIntValue() };
    return editorBounds;
}

NoxhostSession::Outputs NoxhostSession::quit()
{
    Outputs out;
    if (pid > 0 && exitCode < 0)
    {
        // Waiting for this answer may already collect the exit code; waitForExit then returns at
        // once.
        if (ready)
            command ("quit");
        else
            stopChild (pid, false);
        waitForExit (deadlineMs);
    }
    // Still below zero if the host has not ended by the deadline. The files are only named here,
    // not checked for existence.
    out.exitCode = exitCode;
    out.state = folder.getChildFile ("out.state");
    out.mid = folder.getChildFile ("out.mid");
    out.txt = folder.getChildFile ("out.txt");
    return out;
}
} // namespace nox::test
