#include "sensor/ConversionPlan.h"

#include <algorithm>

ConversionPlan conversionPlan(AdapterKind kind, std::span<const PowerSupply> supplies)
{
    const bool holdsPullUp = kind == AdapterKind::Ds2480b || kind == AdapterKind::KernelBus;
    const bool parasite = std::ranges::find(supplies, PowerSupply::Parasite) != supplies.end();
    return parasite && !holdsPullUp ? ConversionPlan::OneAfterAnother : ConversionPlan::Together;
}
