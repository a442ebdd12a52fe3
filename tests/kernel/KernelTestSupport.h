#pragma once

#include "KP36Kernel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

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
