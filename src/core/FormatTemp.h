#pragma once

#include "core/Units.h"

#include <QString>

// A temperature as text: one decimal, "." whatever the locale, halves away from zero after the
// value has been expanded to 18 significant digits, and never "-0.0".
QString formatTemp(double value);
// A reading as it is, for other programs (a broker, a command's environment): the shortest digits that
// read back to the same number, at least one decimal, "." whatever the locale, never an exponent and
// never "-0.0" ("31.5", "-10.0625", "30.0").
QString exactTemp(double value);
// A temperature kept in °C as the unit shows it, by formatTemp's rule: every place that shows a
// temperature (the indicator, the readouts, the scales, the editors, the title and the tray's hint) takes
// its text from here. With Celsius it is formatTemp(celsius) exactly.
QString formatTemp(double celsius, TempUnit unit);
