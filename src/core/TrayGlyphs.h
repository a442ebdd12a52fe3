#pragma once

#include "core/Types.h"
#include "core/Units.h"

#include <QImage>

#include <array>
#include <cstddef>
#include <cstdint>

// The tray icon's temperature digits: 11 glyphs ('0'..'9' and a bar for the minus sign) of 5 columns
// each; bit i of a column's word is pixel row i.
inline constexpr std::size_t kGlyphCount = 11;
inline constexpr int kGlyphColumns = 5;
extern const std::array<std::uint16_t, kGlyphCount * kGlyphColumns> DigitGlyphs;

// Size of the tray icon the digits are drawn into.
inline constexpr int kTrayIconSize = 16;

// The 16 x 16 tray picture of a reading: its whole degrees (truncated toward zero) in digits 6 pixels
// apart from the left edge, in hiColor above zero and loColor at or below it, on a transparent ground.
// `temp` is in °C; the digits show it in `unit` (three digits or a sign and two fit: 257 °F, -67 °F),
// while the colour still tells frost from thaw by whole degrees Celsius.
QImage trayTemperatureImage(double temp, TColor loColor, TColor hiColor, TempUnit unit = TempUnit::Celsius);
