#pragma once

#include <QString>
#include <QStringList>

#include "KP36Kernel.h"

#include <cstdint>
#include <optional>

// The kinds of adapter a port can be, by the library's codes.
// What a device supplies itself from, as READ POWER SUPPLY tells, by the library's codes.
enum class PowerSupply : std::int32_t {
    Unknown = KP36_POWER_UNKNOWN,
    External = KP36_POWER_EXTERNAL,
    Parasite = KP36_POWER_PARASITE,
};

enum class AdapterKind : std::int32_t {
    Unknown = KP36_ADAPTER_NONE,
    Passive = KP36_ADAPTER_PASSIVE,
    Ds2480b = KP36_ADAPTER_DS2480B,
    KernelBus = KP36_ADAPTER_KERNEL_BUS,
};

// The adapter library's eight operations. The program calls them from one thread at a time.
// Nonzero results mean success; text results are already copied.
class Adapter
{
public:
    virtual ~Adapter() = default;
    virtual QString kpCOMPortList() = 0;
    virtual std::int32_t kpInit(std::int32_t port) = 0;
    virtual std::int32_t kpDone() = 0;
    virtual QString kpReadSN() = 0;
    virtual std::int32_t kpConvertTempDS1820() = 0;
    virtual std::int32_t kpReadMemDS1820(std::uint8_t* buf8) = 0;
    virtual std::int32_t kpReadScratchpadDS1820(std::uint8_t* th, std::uint8_t* tl, std::uint8_t* config) = 0;
    virtual std::int32_t kpWriteScratchpadDS1820(std::uint8_t th, std::uint8_t tl, std::uint8_t config) = 0;

    // Beside the eight, and not required of a library: the kind of adapter found on the open port.
    virtual AdapterKind kpAdapterKind() { return AdapterKind::Unknown; }

    // Beside the eight, for a bus of several devices, and not required of a library either: whether the
    // library has them (a library without them serves one sensor through the eight).
    virtual bool addressesDevices() const { return false; }
    // ROM codes of every device found by SEARCH ROM (bad CRCs left out), in the search's order; empty when
    // none answers. nullopt: the library cannot search.
    virtual std::optional<QStringList> kpSearchROM() { return std::nullopt; }
    // CONVERT T on every device at once (SKIP ROM), and on one device (MATCH ROM).
    virtual std::int32_t kpConvertAll() { return kpConvertTempDS1820(); }
    virtual std::int32_t kpConvertROM(const QString& /*rom*/) { return 0; }
    // Scratchpad bytes 0..7 of one device (TH, TL and the configuration are bytes 2..4).
    virtual std::int32_t kpReadMemROM(const QString& /*rom*/, std::uint8_t* /*buf8*/) { return 0; }
    virtual std::int32_t kpWriteScratchpadROM(const QString& /*rom*/, std::uint8_t /*th*/,
                                              std::uint8_t /*tl*/, std::uint8_t /*config*/)
    {
        return 0;
    }
    virtual PowerSupply kpPowerSupplyROM(const QString& /*rom*/) { return PowerSupply::Unknown; }

    // Beside those, a group of its own (a library with the search and addressing but not these still
    // serves a bus of several): a thermometer's EEPROM. Whether the library has them.
    virtual bool reachesEeprom() const { return false; }
    // COPY SCRATCHPAD: the scratchpad's TH, TL and configuration into one device's EEPROM (returns after
    // its write time); RECALL E²: the EEPROM's back into its scratchpad. Nonzero when the command went
    // out; only a read after a recall tells what the EEPROM holds.
    virtual std::int32_t kpCopyScratchpadROM(const QString& /*rom*/) { return 0; }
    virtual std::int32_t kpRecallEepromROM(const QString& /*rom*/) { return 0; }
};

// The kind of adapter as the status bar's hint names it; empty when not known.
QString adapterKindText(AdapterKind kind);

// A ROM code as the library gives it: 16 hex digits, the family code first.
bool isRomCode(const QString& rom);
