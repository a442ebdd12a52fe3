#include "core/Units.h"

#include "core/Types.h"

double toShownUnit(double celsius, TempUnit unit)
{
    if (unit == TempUnit::Celsius || isFailedReading(celsius))
        return celsius;
    // Multiplied before divided, so the range's ends and every whole multiple of 5 °C come out exact
    // (-55 -> -67, 125 -> 257).
    return celsius * 9.0 / 5.0 + 32.0;
}

double fromShownUnit(double value, TempUnit unit)
{
    if (unit == TempUnit::Celsius || isFailedReading(value))
        return value;
    // Scaled before shifted: a tenth of a °F times 5 is nearer a whole number than the tenth minus 32, so
    // "33.8" comes back as 1 °C exactly rather than a hair below.
    return (value * 5.0 - 160.0) / 9.0;
}

QString unitSymbol(TempUnit unit)
{
    return unit == TempUnit::Fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C");
}
