#pragma once

// Folder entries that are not regular files, for the tests of everything that
// lists or reads files: FIFOs, links to devices. A read that wrongly opens a
// FIFO blocks until a writer comes; the watchdog comes as that writer after a
// deadline, so such a fault fails its test instead of hanging it.
#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#if ! defined(_WIN32)
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace nox::test
{
#if ! defined(_WIN32)
inline bool makeFifo (const juce::File& fifo)
{
    return ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600) == 0;
}

inline bool makeLink (const juce::File& link, const juce::String& target)
{
    return ::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

class FifoWatchdog
{
public:
    explicit FifoWatchdog (juce::Array<juce::File> fifosToWatch, int deadlineMs = 20000)
        : fifos (std::move (fifosToWatch)), thread ([this, deadlineMs] { run (deadlineMs); })
    {
    }

    ~FifoWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    // True when something had opened a FIFO for reading and waited.
    bool hadToUnblock() const noexcept { return unblocked.load(); }

private:
    void run (int deadlineMs)
    {
        std::unique_lock<std::mutex> lock (mutex);
        if (wake.wait_for (lock, std::chrono::milliseconds (deadlineMs), [this] { return stopping; }))
            return;
        while (! stopping)
        {
            // Opening for writing without waiting succeeds only while a reader
            // has it open (or is waiting in its open).
            for (const auto& f : fifos)
            {
                const int fd = ::open (f.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                {
                    unblocked = true;
                    ::close (fd);
                }
            }
            wake.wait_for (lock, std::chrono::milliseconds (100), [this] { return stopping; });
        }
    }

    juce::Array<juce::File> fifos;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> unblocked { false };
    std::thread thread;
};
#endif
} // namespace nox::test
