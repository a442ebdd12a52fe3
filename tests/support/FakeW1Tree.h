#pragma once

// FakeW1Tree: a stand-in for the kernel's /sys/bus/w1/devices in a temporary folder, shown to the adapter
// library through KP36_W1_ROOT for the life of the object.
//
//     FakeW1Tree tree;
//     tree.addDevice("28-0000075d0a1b",
//                    FakeW1Tree::w1Slave({0x91, 0x01, 0x4B, 0x46, 0x7F, 0xFF, 0x0F, 0x10}));
//     kpInit(97); // the first thermometer folder, in the order of the names
//
// A bus master holds its devices' folders, and the devices folder lists them as links, as sysfs does:
//
//     tree.addMaster(1);
//     tree.addDevice("28-0000075d0a1b", FakeW1Tree::w1Slave(...), 1);
//     tree.writeMaster(1, "therm_bulk_read", "0\n"); // a kernel that converts the bus at once
//     kpInit(129); // w1 bus 1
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
#include <map>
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

    // The folder of bus master n (w1_bus_master<n>), listed in the devices folder by a link; its path
    // there.
    std::string addMaster(int n)
    {
        const std::string name = masterName(n);
        std::filesystem::create_directories(m_base + "/masters/" + name);
        std::filesystem::create_directory_symlink("../masters/" + name, m_root + '/' + name);
        return m_root + '/' + name;
    }
    std::string masterPath(int n, const std::string& file = {}) const
    {
        return m_root + '/' + masterName(n) + (file.empty() ? "" : '/' + file);
    }
    void writeMaster(int n, const std::string& file, const std::string& text) const
    {
        std::ofstream(masterPath(n, file), std::ios::binary | std::ios::trunc) << text;
    }
    std::string readMaster(int n, const std::string& file) const { return readFile(masterPath(n, file)); }

    // A device folder holding w1_slave with this text (none when empty), in the devices folder itself or,
    // with a master, in the master's folder and listed by a link; its path in the devices folder.
    std::string addDevice(const std::string& device, const std::string& w1SlaveText = {}, int master = 0)
    {
        if (master == 0) {
            std::filesystem::create_directories(path(device));
        } else {
            std::filesystem::create_directories(masterPath(master, device));
            std::filesystem::create_directory_symlink("../masters/" + masterName(master) + '/' + device,
                                                      path(device));
            m_masterOf[device] = master;
        }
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
        return readFile(path(device, file));
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return "<missing>";
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The kernel drops the folder of a sensor it no longer finds, and shows it again once it does.
    // The kernel drops both the folder under the master and the link to it.
    void unplug(const std::string& device) const
    {
        if (const auto master = m_masterOf.find(device); master != m_masterOf.end()) {
            std::filesystem::rename(masterPath(master->second, device), m_base + "/attic/" + device);
            std::filesystem::rename(path(device), m_base + "/attic/" + device + ".link");
            return;
        }
        std::filesystem::rename(path(device), m_base + "/attic/" + device);
    }
    void replug(const std::string& device) const
    {
        if (const auto master = m_masterOf.find(device); master != m_masterOf.end()) {
            std::filesystem::rename(m_base + "/attic/" + device, masterPath(master->second, device));
            std::filesystem::rename(m_base + "/attic/" + device + ".link", path(device));
            return;
        }
        std::filesystem::rename(m_base + "/attic/" + device, path(device));
    }

    // The ROM code of a device folder "ff-<48-bit serial>", family first.
    static std::array<std::uint8_t, 8> romOf(const std::string& device)
    {
        const auto family = static_cast<std::uint8_t>(std::stoul(device.substr(0, 2), nullptr, 16));
        return BusSimulator::makeRom(family, std::stoull(device.substr(3), nullptr, 16));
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
    static std::string masterName(int n) { return "w1_bus_master" + std::to_string(n); }

    std::string m_base;
    std::string m_root;
    std::map<std::string, int> m_masterOf; // the master of each device added under one
};
