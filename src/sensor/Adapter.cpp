#include "sensor/Adapter.h"

#include "core/Texts.h"

#include <algorithm>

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

bool isRomCode(const QString& rom)
{
    constexpr qsizetype kRomDigits = 16;
    if (rom.size() != kRomDigits)
        return false;
    return std::ranges::all_of(rom, [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
}
