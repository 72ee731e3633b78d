#include "gui/toolkit/NoxFolders.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <string>
 #include <sys/stat.h>
 #include <sys/wait.h>
 #include <unistd.h>
 #include <vector>

extern char** environ;
#endif

namespace nox::folders
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The program's full path from PATH; empty when it is not there. Empty PATH
// entries (the current folder) are not searched.
std::string findOnPath (const char* program)
{
    const char* path = std::getenv ("PATH");
    if (path == nullptr)
        return {};
    for (const auto& dir : juce::StringArray::fromTokens (path, ":", ""))
    {
        if (! juce::File::isAbsolutePath (dir))
            continue;
        const auto candidate = juce::File (dir).getChildFile (program).getFullPathName().toStdString();
        struct stat info;
        if (::stat (candidate.c_str(), &info) == 0 && S_ISREG (info.st_mode) && ::access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

void closeQuietly (int fd)
{
    if (fd >= 0)
        ::close (fd);
}

// Starts the program with the arguments in a grandchild that the system
// adopts: the child in between leaves at once and is reaped here. A pipe that
// closes on exec tells whether the program started. Everything the children
// need is made before forking; after it they call only what is safe there.
bool startDetached (const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back (const_cast<char*> (program.c_str()));
    for (const auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    const int devNull = ::open ("/dev/null", O_RDWR | O_CLOEXEC);
    int status[2] = { -1, -1 };
    if (devNull < 0 || ::pipe2 (status, O_CLOEXEC) != 0)
    {
        closeQuietly (devNull);
        return false;
    }

    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close (status[0]);
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit (grandchild < 0 ? 1 : 0);

        // Its own session, so the host's terminal signals do not reach it;
        // none of the host's files, and no output into the host's.
        ::setsid();
        ::dup2 (devNull, 0);
        ::dup2 (devNull, 1);
        ::dup2 (devNull, 2);
       #ifdef CLOSE_RANGE_CLOEXEC
        ::close_range (3, ~0u, CLOSE_RANGE_CLOEXEC);
       #endif
        ::execve (program.c_str(), argv.data(), environ);
        const int error = errno;
        [[maybe_unused]] const auto written = ::write (status[1], &error, sizeof (error));
        ::_exit (127);
    }

    ::close (status[1]);
    ::close (devNull);
    if (child < 0)
    {
        ::close (status[0]);
        return false;
    }

    int childStatus = 0;
    pid_t reaped;
    do
        reaped = ::waitpid (child, &childStatus, 0);
    while (reaped < 0 && errno == EINTR);
    // A host that ignores SIGCHLD has its children reaped by the system.
    const bool childLeft = reaped == child ? (WIFEXITED (childStatus) && WEXITSTATUS (childStatus) == 0)
                                           : errno == ECHILD;

    // Ends when the program has started (the pipe closed on exec) or has
    // failed to (its error arrives).
    int error = 0;
    ssize_t got;
    do
        got = ::read (status[0], &error, sizeof (error));
    while (got < 0 && errno == EINTR);
    ::close (status[0]);

    return childLeft && got == 0;
}
} // namespace
#endif

bool openInFileBrowser (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;
#if JUCE_LINUX || JUCE_BSD
    const auto opener = findOnPath ("xdg-open");
    return ! opener.empty() && startDetached (opener, { folder.getFullPathName().toStdString() });
#else
    return folder.startAsProcess();
#endif
}

bool createIfMissing (const juce::File& folder)
{
    if (folder == juce::File() || ! juce::File::isAbsolutePath (folder.getFullPathName()))
        return false;
    if (! folder.exists())
        folder.createDirectory();
    return folder.isDirectory();
}
} // namespace nox::folders
