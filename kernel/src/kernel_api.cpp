// Placeholder entry points; the serial port and 1-Wire layers replace these.
#include "KP36Kernel.h"

namespace {
const uint16_t kEmpty[1] = {0};
}

extern "C" {
const uint16_t* kpCOMPortList(void) { return kEmpty; }
int32_t kpInit(int32_t) { return 0; }
int32_t kpDone(void) { return 0; }
const uint16_t* kpReadSN(void) { return kEmpty; }
int32_t kpConvertTempDS1820(void) { return 0; }
int32_t kpReadMemDS1820(uint8_t*) { return 0; }
int32_t kpReadScratchpadDS1820(uint8_t*, uint8_t*, uint8_t*) { return 0; }
int32_t kpWriteScratchpadDS1820(int32_t, int32_t, int32_t) { return 0; }
}
