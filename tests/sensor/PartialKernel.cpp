// An adapter library that lacks kpWriteScratchpadDS1820, to show the binding names what is missing.
#include <cstdint>

namespace {
// A zero-terminated UTF-16 string, "COM7". It has static storage, so the pointer that
// kpCOMPortList returns stays valid after the call.
const std::uint16_t kPorts[] = {'C', 'O', 'M', '7', 0};
}

extern "C" {
// Default visibility exports the symbol even in a build that hides symbols, and extern "C" keeps
// its name unmangled, so a lookup by plain name finds it.
__attribute__((visibility("default"))) const std::uint16_t* kpCOMPortList()
{
    return kPorts;
}
__attribute__((visibility("default"))) std::int32_t kpInit(std::int32_t)
{
    return 1;
}
__attribute__((visibility("default"))) std::int32_t kpDone()
{
    return 1;
}
__attribute__((visibility("default"))) const std::uint16_t* kpReadSN()
{
    return nullptr;
}
__attribute__((visibility("default"))) std::int32_t kpConvertTempDS1820()
{
    return 0;
}
__attribute__((visibility("default"))) std::int32_t kpReadMemDS1820(std::uint8_t*)
{
    return 0;
}
__attribute__((visibility("default"))) std::int32_t kpReadScratchpadDS1820(std::uint8_t*, std::uint8_t*,
                                                                           std::uint8_t*)
{
    return 0;
}
}
