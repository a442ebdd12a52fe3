#pragma once

#include "SerialPort.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kp36kernel {

// Reads small files, each on a thread of its own. A read of a thermometer's w1_slave blocks in the kernel
// for the whole conversion; started here when the conversion is asked for, it runs while the caller
// waits out the conversion time instead of after it. A bus master's bulk conversion blocks its writer
// the same way, so a write can go the same road.
//
// The kernel may never let a read return (a stuck bus). Such a read must hold up neither the readings
// after it nor the end of the program: its caller gives up at its deadline, the next request starts
// afresh on a new thread, and the stuck thread is left behind, never joined. Each read owns a share of
// the state its thread writes, so the thread may outlive its caller and the reader alike. Reads of one
// sensor may so run side by side; the kernel lets one at a time onto its bus.
class BackgroundReader
{
public:
    // At most this many reads run at once, counting those whose caller gave up; a request beyond them
    // fails at once, so that a bus stuck for days does not gather a thread for every reading.
    static constexpr int kMostReadsUnderWay = 4;
    // The name each read's thread goes by (at most 15 characters, the system's limit).
    static constexpr const char* kThreadName = "kp36-w1-read";

    // One read, shared by its thread and whoever waits for its text.
    class Read;

    BackgroundReader();
    // Reads under way are not waited for; they end unseen, whenever the kernel lets them.
    ~BackgroundReader() = default;
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Starts reading the file at path; null when kMostReadsUnderWay reads are under way already or no
    // thread could be started.
    std::shared_ptr<Read> start(const std::string& path);
    // Writes text to the file at path in one write, as `echo text > path` does; the read's text is empty
    // once it is written whole, nullopt when the file refused it. Counted with the reads.
    std::shared_ptr<Read> startWrite(const std::string& path, const std::string& text);
    // The text of a read, waiting for it until deadline; nullopt when the file could not be read or the
    // read is still under way at deadline.
    static std::optional<std::string> collect(Read& read, Deadline deadline);

private:
    std::shared_ptr<Read> startThread(std::function<std::optional<std::string>()> work);

    // Counted by the threads themselves, which is why they share it.
    std::shared_ptr<std::atomic<int>> m_underWay;
};

} // namespace kp36kernel
