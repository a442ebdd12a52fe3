#include "SerialBus.h"

namespace kp36kernel {
namespace {

// The whole search for a DS2480B: up to three probes of 100 ms each.
constexpr auto kProbeBudget = std::chrono::milliseconds(400);

} // namespace

bool SerialBus::open(const std::string& path)
{
    close();
    if (!m_port.open(path))
        return false;
    probe();
    return true;
}

void SerialBus::close()
{
    m_chip.release();
    m_port.close();
    m_isChip = false;
    m_probedOpening = 0;
}

BusMaster* SerialBus::bus()
{
    if (!m_port.ensureOpen())
        return nullptr;
    if (m_port.openings() != m_probedOpening)
        probe();
    return m_isChip ? static_cast<BusMaster*>(&m_chip) : &m_passive;
}

std::int32_t SerialBus::kind() const
{
    if (m_probedOpening == 0)
        return KP36_ADAPTER_NONE;
    return m_isChip ? KP36_ADAPTER_DS2480B : KP36_ADAPTER_PASSIVE;
}

void SerialBus::probe()
{
    m_probedOpening = m_port.openings();
    m_isChip = m_chip.detect(std::chrono::steady_clock::now() + kProbeBudget) == LinkStatus::Ok;
}

} // namespace kp36kernel
