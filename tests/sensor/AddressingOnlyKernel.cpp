// An adapter library of the eight operations and the search and addressing group, built before the
// EEPROM's calls: the binding still addresses a bus through it, and leaves the EEPROM alone.
#include <cstdint>

#define KP36_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
const std::uint16_t kNothing[] = {0};
}

KP36_TEST_EXPORT const std::uint16_t* kpCOMPortList()
{
    return kNothing;
}
KP36_TEST_EXPORT std::int32_t kpInit(std::int32_t)
{
    return 1;
}
KP36_TEST_EXPORT std::int32_t kpDone()
{
    return 1;
}
KP36_TEST_EXPORT const std::uint16_t* kpReadSN()
{
    return kNothing;
}
KP36_TEST_EXPORT std::int32_t kpConvertTempDS1820()
{
    return 0;
}
KP36_TEST_EXPORT std::int32_t kpReadMemDS1820(std::uint8_t*)
{
    return 0;
}
KP36_TEST_EXPORT std::int32_t kpReadScratchpadDS1820(std::uint8_t*, std::uint8_t*, std::uint8_t*)
{
    return 0;
}
KP36_TEST_EXPORT std::int32_t kpWriteScratchpadDS1820(std::int32_t, std::int32_t, std::int32_t)
{
    return 0;
}
KP36_TEST_EXPORT const std::uint16_t* kpSearchROM()
{
    return kNothing;
}
KP36_TEST_EXPORT std::int32_t kpConvertAll()
{
    return 0;
}
KP36_TEST_EXPORT std::int32_t kpConvertROM(const std::uint16_t*)
{
    return 0;
}
KP36_TEST_EXPORT std::int32_t kpReadMemROM(const std::uint16_t*, std::uint8_t*)
{
    return 0;
}
KP36_TEST_EXPORT std::int32_t kpWriteScratchpadROM(const std::uint16_t*, std::int32_t, std::int32_t,
                                                   std::int32_t)
{
    return 0;
}
KP36_TEST_EXPORT std::int32_t kpPowerSupplyROM(const std::uint16_t*)
{
    return 0;
}
