// Many plays of our host in child processes while other threads keep every
// core busy: our host always exits once its play is written.
#include "HostedBundle.h"
#include "ReleaseUnderLoad.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nox::test::release;

// Keeps up to childrenAtOnce hosts playing one bar each under CPU load until childRuns of them
// have finished. The loop fills the free places, waits for the oldest child, checks its exit code
// and output file, then removes it, which frees a place for the next start.
TEST (ReleaseUnderLoad, OurHostExitsAfterEveryPlayThroughNoxhost)
{
    const CpuLoad load;
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());

    struct Child
    {
        // Held by pointer so that a Child can be moved into and within the vector.
        std::unique_ptr<juce::ChildProcess> process;
        juce::File output;
        juce::uint32 started = 0;
    };
    std::vector<Child> running;
    int started = 0, finished = 0;
    while (finished < childRuns)
    {
        // With 48 runs and 8 at once, the first pass starts 8 children and each later pass starts
        // one, until all 48 are started.
        while (started < childRuns && (int) running.size() < childrenAtOnce)
        {
            Child c;
            c.output = folder.getChildFile ("play-" + juce::String (started) + ".txt");
            c.process = std::make_unique<juce::ChildProcess>();
            const juce::StringArray command { nox::test::hostExecutable().getFullPathName(), "play",
                                              nox::test::builtBundle().getFullPathName(), "--bars", "1",
                                              "--out-txt", c.output.getFullPathName() };
            // Stream flags of 0 request no output pipe; the run is judged by its exit code and
            // file alone.
            ASSERT_TRUE (c.process->start (command, 0)) << "cannot start our host";
            c.started = juce::Time::getMillisecondCounter();
            running.push_back (std::move (c));
            ++started;
        }

        // The oldest child first; the others run on meanwhile.
        auto& c = running.front();
        // The deadline counts from the child's own start: after 119000 ms, 1000 ms remain. The
        // floor of 1 keeps an overdue child from producing a negative timeout, which would wait
        // forever.
        const auto waited = (int) (juce::Time::getMillisecondCounter() - c.started);
        if (! c.process->waitForProcessToFinish (juce::jmax (1, deadlineMs - waited)))
        {
            c.process->kill();
            FAIL() << "our host did not exit within " << deadlineMs / 1000 << " s after play; its output "
                   << (c.output.getSize() > 0 ? "was written" : "was not written");
        }
        EXPECT_EQ (c.process->getExitCode(), 0u);
        EXPECT_GT (c.output.getSize(), 0) << c.output.getFullPathName();
        // Erasing ends the life of the reference c, so this comes after its last use.
        running.erase (running.begin());
        ++finished;
    }
    folder.deleteRecursively();
}
