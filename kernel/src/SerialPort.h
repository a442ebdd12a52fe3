#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include <sys/types.h>
#include <termios.h>

namespace kp36kernel {

using Deadline = std::chrono::steady_clock::time_point;

enum class IoStatus {
    Ok,
    Timeout, // the device did not answer in time
    Lost,    // the device went away (unplugged, hung up, or another device now sits at the path)
};

// One serial device, opened exclusively in raw 8N1 mode. The settings it had before are put back on
// close(). When the device goes away the port remembers its path, and ensureOpen() opens it again once
// it is back, so a replugged adapter is picked up without the caller choosing the port anew.
class SerialPort
{
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Closes whatever is open, then opens path. False when it is missing, busy, not a terminal or refused.
    bool open(const std::string& path);
    // Restores the saved settings and closes. Harmless when nothing is open.
    void close();

    // True when the device is open, reopening the remembered path first if it had gone away.
    bool ensureOpen();
    // Counts the openings, reopenings included: whatever was learnt of the adapter before a change of
    // this number may be about another one.
    std::uint64_t openings() const { return m_openings; }

    IoStatus setSpeed(speed_t speed);
    // Drops unread input and unsent output, so a late reply cannot be taken for the next one.
    void discardPending();
    // Drops unread input only: what was written last still goes out, even if nothing answers it.
    void discardInput();
    // Writes all of out, then reads exactly in.size() bytes, giving up at deadline.
    IoStatus transfer(std::span<const std::uint8_t> out, std::span<std::uint8_t> in, Deadline deadline);
    // Waits until the driver has sent everything written, or the deadline. The last character may still
    // be leaving the UART.
    IoStatus waitUntilSent(Deadline deadline);

private:
    bool openDevice();
    void markLost();
    IoStatus writeAll(std::span<const std::uint8_t> out, Deadline deadline);
    IoStatus readAll(std::span<std::uint8_t> in, Deadline deadline);
    IoStatus timedOut();

    std::string m_path;
    bool m_selected = false; // a port was opened by open() and not yet closed by close()
    int m_fd = -1;
    termios m_saved{};
    speed_t m_speed = 0;
    dev_t m_rdev = 0;
    std::uint64_t m_openings = 0;
};

} // namespace kp36kernel
