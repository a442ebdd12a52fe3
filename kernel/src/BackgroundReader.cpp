#include "BackgroundReader.h"

#include "W1Sysfs.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace kp36kernel {
namespace {

// Sysfs hands out at most a page; anything longer is no w1_slave text.
constexpr std::size_t kMaxText = 4096;

std::optional<std::string> readText(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || text.size() + static_cast<std::size_t>(n) > kMaxText) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace

class BackgroundReader::Read
{
public:
    // Called once, by the read's thread.
    void finish(std::optional<std::string> text)
    {
        {
            std::lock_guard lock(m_mutex);
            m_text = std::move(text);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    std::optional<std::string> waitUntil(Deadline deadline)
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_until(lock, deadline, [this] { return m_finished; }))
            return std::nullopt;
        return m_text;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
    std::optional<std::string> m_text;
};

BackgroundReader::BackgroundReader() : m_underWay(std::make_shared<std::atomic<int>>(0)) {}

std::shared_ptr<BackgroundReader::Read> BackgroundReader::start(const std::string& path)
{
    return startThread([path] { return readText(path); });
}

std::shared_ptr<BackgroundReader::Read> BackgroundReader::startWrite(const std::string& path,
                                                                     const std::string& text)
{
    return startThread(
        [path, text] { return writeText(path, text) ? std::optional<std::string>("") : std::nullopt; });
}

std::shared_ptr<BackgroundReader::Read>
BackgroundReader::startThread(std::function<std::optional<std::string>()> work)
{
    if (m_underWay->fetch_add(1) >= kMostReadsUnderWay) {
        m_underWay->fetch_sub(1);
        return nullptr;
    }
    auto read = std::make_shared<Read>();
    try {
        // The thread holds its own shares of what it touches, and is never joined: a read the kernel
        // keeps for ever costs one blocked thread, not the caller's next readings or the program's end.
        std::thread thread([read, underWay = m_underWay, work = std::move(work)] {
            std::optional<std::string> text = work();
            // Counted out first, so that a caller that has its text may start the next read at once.
            underWay->fetch_sub(1);
            read->finish(std::move(text));
        });
        // Named before the request returns, so a stuck one is told apart from the program's other threads
        // (ps -L, a debugger) from the moment it counts as under way.
        pthread_setname_np(thread.native_handle(), kThreadName);
        thread.detach();
    } catch (const std::system_error&) {
        m_underWay->fetch_sub(1);
        return nullptr;
    }
    return read;
}

std::optional<std::string> BackgroundReader::collect(Read& read, Deadline deadline)
{
    return read.waitUntil(deadline);
}

} // namespace kp36kernel
