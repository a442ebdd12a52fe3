#pragma once

#include "KP36Kernel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// The library's text results are ASCII in UTF-16; this reads one back.
inline std::string asciiOf(const uint16_t* text)
{
    std::string s;
    for (; text && *text; ++text)
        s += static_cast<char>(*text);
    return s;
}

// Bytes as upper-case hex digits, two a byte: how the library writes serial numbers, and a readable
// way to compare scratchpads.
inline std::string hexOf(std::span<const std::uint8_t> bytes)
{
    std::string s;
    char digits[3];
    for (auto b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        s += digits;
    }
    return s;
}

// Sets KP36_PORTS for the life of a scope.
class PortsVariable
{
public:
    explicit PortsVariable(const std::string& value) { ::setenv("KP36_PORTS", value.c_str(), 1); }
    ~PortsVariable() { ::unsetenv("KP36_PORTS"); }
    PortsVariable(const PortsVariable&) = delete;
    PortsVariable& operator=(const PortsVariable&) = delete;
};

// Makes a file refuse writes, as the kernel does to a user without root, for the life of the object.
// Root writes past file modes, so for root a read-only bind mount does it.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(std::string path) : m_path(std::move(path))
    {
        if (::geteuid() != 0) {
            m_ok = ::chmod(m_path.c_str(), 0444) == 0;
            return;
        }
        m_bound = ::mount(m_path.c_str(), m_path.c_str(), nullptr, MS_BIND, nullptr) == 0;
        m_ok = m_bound &&
               ::mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFile()
    {
        if (m_bound)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool ok() const { return m_ok; }

private:
    std::string m_path;
    bool m_bound = false;
    bool m_ok = false;
};
