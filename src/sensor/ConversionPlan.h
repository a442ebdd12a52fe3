#pragma once

#include "sensor/Adapter.h"

#include <span>

// How a cycle converts a bus of several sensors.
enum class ConversionPlan {
    // CONVERT T for every sensor at once (SKIP ROM), one wait for the whole bus.
    Together,
    // CONVERT T for each sensor addressed (MATCH ROM), each conversion waited out before the next.
    OneAfterAnother,
};

// A parasite-powered sensor draws its conversion current through the data line, which needs a strong
// pull-up for the whole conversion. The DS2480B can hold one for the bus and the kernel's bus master does
// its own, so their buses convert together; a passive adapter (and one of a kind not known, which may be
// one) cannot, so with a parasite sensor on it the sensors convert one after another, where one sensor's
// current is what the line's resistor gives. A sensor whose supply is not known goes as one with its own
// supply: a conversion that browns out answers with the power-up signature, which each sensor's reading
// policy converts again, alone.
ConversionPlan conversionPlan(AdapterKind kind, std::span<const PowerSupply> supplies);
