#include "sensor/Adapter.h"

#include "core/Texts.h"

QString adapterKindText(AdapterKind kind)
{
    switch (kind) {
    case AdapterKind::Passive:
        return Texts::AdapterPassive;
    case AdapterKind::Ds2480b:
        return Texts::AdapterDs2480b;
    case AdapterKind::KernelBus:
        return Texts::AdapterKernelBus;
    case AdapterKind::Unknown:
        break;
    }
    return {};
}
