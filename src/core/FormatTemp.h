#pragma once

#include <QString>

// A temperature as text: one decimal, "." whatever the locale, halves away from zero after the
// value has been expanded to 18 significant digits, and never "-0.0".
QString formatTemp(double value);
