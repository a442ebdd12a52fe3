#pragma once

#include <QString>

#include <cstdint>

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
};
