#pragma once

#include "BusMaster.h"
#include "Ds2480Link.h"
#include "KP36Kernel.h"
#include "OneWireLink.h"
#include "SerialPort.h"

#include <cstdint>
#include <string>

namespace kp36kernel {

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
    // The adapter found at the last opening: a KP36_ADAPTER_ code.
    std::int32_t kind() const;

private:
    void probe();

    SerialPort m_port;
    OneWireLink m_passive{m_port};
    Ds2480Link m_chip{m_port};
    std::uint64_t m_probedOpening = 0;
    bool m_isChip = false;
};

} // namespace kp36kernel
