#pragma once

// FakeW1Tree: a stand-in for the kernel's /sys/bus/w1/devices in a temporary folder, shown to the adapter
// library through KP36_W1_ROOT for the life of the object.
//
//     FakeW1Tree tree;
//     tree.addDevice("28-0000075d0a1b",
//                    FakeW1Tree::w1Slave({0x91, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0F, 0x10}));
//     kpInit(97); // the first thermometer folder, in the order of the names
//
// Files are plain files; a test that needs the kernel's blocking read puts a FIFO in place of w1_slave.

#include "BusSimulator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

class FakeW1Tree
{
public:
    FakeW1Tree()
    {
        char base[] = "/tmp/kp36-w1-XXXXXX";
        m_base = ::mkdtemp(base) ? base : "";
        m_root = m_base + "/devices";
        std::filesystem::create_directories(m_root);
        std::filesystem::create_directories(m_base + "/attic");
        ::setenv("KP36_W1_ROOT", m_root.c_str(), 1);
    }
    ~FakeW1Tree()
    {
        ::unsetenv("KP36_W1_ROOT");
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }
    FakeW1Tree(const FakeW1Tree&) = delete;
    FakeW1Tree& operator=(const FakeW1Tree&) = delete;

    const std::string& root() const { return m_root; }
    std::string path(const std::string& device, const std::string& file = {}) const
    {
        return m_root + '/' + device + (file.empty() ? "" : '/' + file);
    }

    // A device folder holding w1_slave with this text (none when empty); its path.
    std::string addDevice(const std::string& device, const std::string& w1SlaveText = {})
    {
        std::filesystem::create_directories(path(device));
        if (!w1SlaveText.empty())
            write(device, "w1_slave", w1SlaveText);
        return path(device);
    }
    void write(const std::string& device, const std::string& file, const std::string& text) const
    {
        std::ofstream(path(device, file), std::ios::binary | std::ios::trunc) << text;
    }
    std::string read(const std::string& device, const std::string& file) const
    {
        std::ifstream in(path(device, file), std::ios::binary);
        if (!in)
            return "<missing>";
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The kernel drops the folder of a sensor it no longer finds, and shows it again once it does.
    void unplug(const std::string& device) const
    {
        std::filesystem::rename(path(device), m_base + "/attic/" + device);
    }
    void replug(const std::string& device) const
    {
        std::filesystem::rename(m_base + "/attic/" + device, path(device));
    }

    // A w1_slave text as the kernel writes it: the nine bytes read with the verdict on their CRC, then
    // the bytes again with the temperature in thousandths of a degree (DS18B20 scale).
    static std::string w1Slave(const std::array<std::uint8_t, 8>& bytes, const char* verdict = "YES")
    {
        std::array<std::uint8_t, 9> pad{};
        std::copy(bytes.begin(), bytes.end(), pad.begin());
        pad[8] = BusSimulator::crc8(bytes);
        return w1SlaveOf(pad, verdict);
    }
    // What w1_slave shows of a DS18B20 that powered up and has not converted since: 85.0 with byte 6 at
    // 0x0C, its power-up signature (the kernel shows the bytes as read), and the configuration from its
    // EEPROM.
    static std::string powerUpW1Slave(std::uint8_t config = 0x7F)
    {
        return w1Slave({0x50, 0x05, 0x4B, 0x46, config, 0xFF, 0x0C, 0x10});
    }
    static std::string w1SlaveOf(const std::array<std::uint8_t, 9>& pad, const char* verdict)
    {
        std::string hex;
        char digits[4];
        for (std::uint8_t b : pad) {
            std::snprintf(digits, sizeof digits, "%02x ", b);
            hex += digits;
        }
        char crc[3];
        std::snprintf(crc, sizeof crc, "%02x", BusSimulator::crc8(std::span(pad).first(8)));
        const int millis = static_cast<std::int16_t>(pad[0] | pad[1] << 8) * 1000 / 16;
        return hex + ": crc=" + crc + ' ' + verdict + '\n' + hex + "t=" + std::to_string(millis) + '\n';
    }

private:
    std::string m_base;
    std::string m_root;
};
