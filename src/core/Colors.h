#pragma once

#include "core/Types.h"

#include <QColor>

#include <array>

// Named colours, as TColor (0x00BBGGRR, the byte order the colour settings are stored in).
namespace Colors {
inline constexpr TColor kBlack = 0x000000;
inline constexpr TColor kWhite = 0xFFFFFF;
inline constexpr TColor kGreen = 0x008000;
inline constexpr TColor kLime = 0x00FF00;
inline constexpr TColor kYellow = 0x00FFFF;
inline constexpr TColor kRed = 0x0000FF;
inline constexpr TColor kBlue = 0xFF0000;
inline constexpr TColor kSilver = 0xC0C0C0;
// The window background (button face) every surface is drawn on.
inline constexpr TColor kButtonFace = 0xF0F0F0;

// The thermometer: the tube's empty track and the empty bulb, and the bulb's shadow.
inline constexpr TColor ThermTrack = 0xE0E0E0;  // 14737632
inline constexpr TColor ThermShadow = 0x949494; // 9737364

// The history chart: the marks of failed readings under its time axis.
inline constexpr TColor HistoryFailureMark = kRed;
// The history chart's grid.
inline constexpr TColor HistoryGrid = 0x404040;
// The curves of the sensors beside the primary, by their place in the list: a sensor that joins takes the
// next until the user gives it another, and the history draws a sensor the program keeps no record of (one
// removed since) in its list place's. Bright on the black plot; none the primary's orange nor the permitted
// range's blue or red.
inline constexpr std::array<TColor, 8> SensorPalette = {
    0x00FF00, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF, 0x80FF80, 0xC080FF, 0xFFC080,
};

// The sensors panel: the row of the probe found by warming.
inline constexpr TColor FoundSensorRow = 0x80FFFF; // light yellow

// Defaults of the colour settings.
inline constexpr TColor DefaultTempColor = 0x0080FF;      // orange: the chart's temperature curve
inline constexpr TColor DefaultTempValueColor = 0x000000; // black: the indicator's text
inline constexpr TColor DefaultNormalColor = 0xC4FFC4;    // light green
inline constexpr TColor DefaultStopColor = 0xE7CEFF;      // pink
inline constexpr TColor DefaultErrorColor = 0xFFB7B7;     // lavender
inline constexpr TColor DefaultLoTColor = 0xFFA953;       // sky blue
inline constexpr TColor DefaultHiTColor = 0xB366FF;       // rose
inline constexpr TColor DefaultLPTColor = 0xFF0000;       // blue: the lower permitted limit
inline constexpr TColor DefaultHPTColor = 0x0000FF;       // red: the upper permitted limit
} // namespace Colors

// A TColor from red, green and blue (0..255 each; higher bits are dropped).
inline constexpr TColor tcolorFromRgb(int r, int g, int b)
{
    return static_cast<TColor>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}

inline QColor toQColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}
