#pragma once

#include "BusMaster.h"
#include "Ds2480Link.h"
#include "OneWireLink.h"
#include "SerialPort.h"

#include <cstdint>
#include <string>

namespace kp36kernel {

// The kinds of adapter a port can be, as kpAdapterKind() reports them.
enum class AdapterKind : std::int32_t {
    None = 0,      // no port open, or the open one is gone
    Passive = 1,   // a UART whose transmit and receive lines share the data line
    Ds2480b = 2,   // a DS2480B line driver chip
    KernelBus = 3, // a thermometer on the kernel's own 1-Wire bus
};

// The 1-Wire bus on a serial port, driven the way its adapter needs: each opening of the device, a
// reopening after it came back included, finds out anew whether a DS2480B answers on it.
class SerialBus
{
public:
    // Opens path and finds out its adapter. False when the port cannot be opened.
    bool open(const std::string& path);
    void close();
    // The bus, after reopening a port that went away; nullptr when it cannot be reopened.
    BusMaster* bus();
    // The adapter found at the last opening.
    AdapterKind kind() const;

private:
    void probe();

    SerialPort m_port;
    OneWireLink m_passive{m_port};
    Ds2480Link m_chip{m_port};
    std::uint64_t m_probedOpening = 0;
    bool m_isChip = false;
};

} // namespace kp36kernel
