#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kp36kernel {

// Port numbers the user sees as "COMn" and the devices behind them:
// COM1-32 /dev/ttyS0-31 (only those with a real UART), COM33-64 /dev/ttyUSB0-31, COM65-96 /dev/ttyACM0-31,
// COM97-128 the thermometers on the kernel's 1-Wire bus (sysfs folders, in the order of their names), and
// any number up to 128 taken from the KP36_PORTS variable ("COM7=/dev/serial/by-id/...;COM8=/tmp/sim",
// "COM100=/sys/bus/w1/devices/28-0000075d0a1b"). A thermometer named there keeps that number, and the
// others fill the numbers from 97 that the variable leaves free.
// COM129-255 are the kernel's bus masters, each a port of all the devices on its bus: w1_bus_masterN is
// COM(128 + N), so a master keeps its number whatever the sensors do (the kernel gives a master the
// lowest number free, from 1). The port list names them "w1 bus N" (kpCOMPortList's "COM129=w1 bus 1").
constexpr int kFirstW1Port = 97;
constexpr int kHighestPort = 128;
constexpr int kFirstW1BusPort = 129;
constexpr int kHighestW1BusPort = 255;

// Entries of a KP36_PORTS text by port number; malformed entries are skipped and a later entry wins.
std::map<int, std::string> parsePortOverrides(std::string_view text);

// The device path or sensor folder of a port number, KP36_PORTS first; empty when the number maps to
// nothing.
std::string portPath(int port);

// Numbers of the ports whose device, sensor folder or bus master folder is present now, in ascending
// order.
std::vector<int> availablePorts();

// The name a port is shown by beside its number: "w1 bus N" for the port of bus master N, empty for
// every other port.
std::string portName(int port);

} // namespace kp36kernel
