#include "run/OpenPort.h"

#include "core/Texts.h"
#include "platform/MessageBoxes.h"
#include "sensor/Adapter.h"

bool openPort(std::uint8_t p, Adapter& adapter, MessageBoxes& messages)
{
    adapter.kpDone();
    if (p == 0)
        return false;
    if (adapter.kpInit(p) != 0)
        return true;
    messages.show(MsgIcon::Error, Texts::PortUnavailable.arg(int{p}));
    return false;
}
