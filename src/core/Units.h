#pragma once

#include <QString>

#include <cstdint>

// The unit temperatures are shown in ("Единицы" in the options). Display only: the data files, the broker
// and the settings keep degrees Celsius, whatever is shown.
enum class TempUnit : std::uint8_t { Celsius = 0, Fahrenheit = 1 };

// A temperature in °C as the unit shows it; a failed reading (kNoReading and above) passes unchanged, so
// every test for one still holds on the shown value. Celsius is returned exactly as it is.
double toShownUnit(double celsius, TempUnit unit);
// A value typed or shown in the unit, back in °C (the inverse of toShownUnit).
double fromShownUnit(double value, TempUnit unit);
// "°C" or "°F".
QString unitSymbol(TempUnit unit);
