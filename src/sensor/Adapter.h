#pragma once

#include <QString>

#include "KP36Kernel.h"

#include <cstdint>

// The kinds of adapter a port can be, by the library's codes.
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
};

// The kind of adapter as the status bar's hint names it; empty when not known.
QString adapterKindText(AdapterKind kind);
