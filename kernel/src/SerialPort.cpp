#include "SerialPort.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kp36kernel {
namespace {

int millisecondsUntil(Deadline deadline)
{
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::open(const std::string& path)
{
    close();
    m_path = path;
    m_selected = openDevice();
    return m_selected;
}

void SerialPort::close()
{
    if (m_fd >= 0) {
        // Flush rather than drain: a stalled device must not keep us here.
        ::tcflush(m_fd, TCIOFLUSH);
        ::tcsetattr(m_fd, TCSANOW, &m_saved);
        // Exclusive mode outlives our descriptor while anyone else holds the terminal open.
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
        m_fd = -1;
    }
    m_selected = false;
    m_path.clear();
}

bool SerialPort::ensureOpen()
{
    if (m_fd >= 0)
        return true;
    return m_selected && openDevice();
}

bool SerialPort::openDevice()
{
    const int fd = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    termios saved{};
    struct stat st
    {
    };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::tcgetattr(fd, &saved) != 0 || ::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    // Keeps other programs off the line while we use it; flock alone only stops those that ask.
    ::ioctl(fd, TIOCEXCL);
    // Every transaction waits for the adapter's answer, so a USB bridge's habit of holding received
    // bytes back (16 ms by default on FTDI chips) would cost that much each round trip: 20 sensors
    // make over 40 a cycle. The low-latency flag is the user's to set; a device without it (a pty, a
    // real UART) refuses or ignores it, which changes nothing.
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) == 0 && (serial.flags & ASYNC_LOW_LATENCY) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &serial);
    }

    termios raw = saved;
    ::cfmakeraw(&raw);
    raw.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    raw.c_cflag |= CS8 | CREAD | CLOCAL;
    raw.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN 0 a read of an idle line returns 0 just as one of a hung-up line; with VMIN 1 it fails
    // with EAGAIN (the descriptor is non-blocking) and 0 means only the hang-up.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return false;
    }

    m_fd = fd;
    m_saved = saved;
    m_speed = B9600;
    m_rdev = st.st_rdev;
    ++m_openings;
    return true;
}

void SerialPort::markLost()
{
    // The device is gone; its settings cannot be restored and its lock goes with the descriptor.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

IoStatus SerialPort::setSpeed(speed_t speed)
{
    if (m_fd < 0)
        return IoStatus::Lost;
    if (m_speed == speed)
        return IoStatus::Ok;
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0) {
        markLost();
        return IoStatus::Lost;
    }
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) {
        markLost();
        return IoStatus::Lost;
    }
    m_speed = speed;
    return IoStatus::Ok;
}

void SerialPort::discardPending()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIOFLUSH);
}

void SerialPort::discardInput()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}

IoStatus SerialPort::transfer(std::span<const std::uint8_t> out, std::span<std::uint8_t> in,
                              Deadline deadline)
{
    if (m_fd < 0)
        return IoStatus::Lost;
    const IoStatus written = writeAll(out, deadline);
    if (written != IoStatus::Ok)
        return written;
    return readAll(in, deadline);
}

IoStatus SerialPort::waitUntilSent(Deadline deadline)
{
    if (m_fd < 0)
        return IoStatus::Lost;
    // Polled rather than tcdrain(), which a stalled device could hold up for ever.
    for (;;) {
        int queued = 0;
        if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0) {
            markLost();
            return IoStatus::Lost;
        }
        if (queued == 0)
            return IoStatus::Ok;
        if (std::chrono::steady_clock::now() >= deadline)
            return timedOut();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

IoStatus SerialPort::writeAll(std::span<const std::uint8_t> out, Deadline deadline)
{
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(m_fd, out.data() + done, out.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && !wouldBlock(errno)) {
            markLost();
            return IoStatus::Lost;
        }
        pollfd pfd{m_fd, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, millisecondsUntil(deadline));
        if (ready == 0)
            return timedOut();
        if (ready > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            markLost();
            return IoStatus::Lost;
        }
    }
    return IoStatus::Ok;
}

IoStatus SerialPort::readAll(std::span<std::uint8_t> in, Deadline deadline)
{
    std::size_t done = 0;
    bool hungUp = false;
    while (done < in.size()) {
        const ssize_t n = ::read(m_fd, in.data() + done, in.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // A terminal in non-blocking mode reads 0 bytes only after a hang-up.
        if (n == 0 || !wouldBlock(errno) || hungUp) {
            markLost();
            return IoStatus::Lost;
        }
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, millisecondsUntil(deadline));
        if (ready == 0)
            return timedOut();
        if (ready > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)))
            hungUp = true; // read once more: whatever arrived before the hang-up still counts
    }
    return IoStatus::Ok;
}

IoStatus SerialPort::timedOut()
{
    // A silent line may mean the adapter was swapped under the same path: then reopen next time.
    struct stat st
    {
    };
    if (::stat(m_path.c_str(), &st) != 0 || st.st_rdev != m_rdev) {
        markLost();
        return IoStatus::Lost;
    }
    return IoStatus::Timeout;
}

} // namespace kp36kernel
