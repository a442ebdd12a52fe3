#pragma once

#include "core/Types.h"

// The thermometer paint box (73 x 157) drawn over the fixed thermometer picture: the track, the bulb,
// its shadow and the column, in the paint box's own coordinates. Pure functions and constants.
namespace ThermometerGeometry {

inline constexpr int kWidth = 73;
inline constexpr int kHeight = 157;

// The thermometer picture beneath the paint box (53 x 156), at (10, 0) in paint-box coordinates.
inline constexpr int kPictureWidth = 53;
inline constexpr int kPictureHeight = 156;
inline constexpr int kPictureX = 10;
inline constexpr int kPictureY = 0;

// The track: the tube's empty inside, drawn first on every refresh.
inline constexpr int kTubeX = 53;
inline constexpr int kTrackBottom = 145;
inline constexpr int kTubeTop = 7; // row of 125 °C, and the end of the track
inline constexpr int kTrackWidth = 3;

// The column starts one row lower than the track, next to the bulb.
inline constexpr int kColumnBottom = 146;
inline constexpr int kColumnWidth = 3;

// The bulb, a filled ellipse whose right and bottom edges are exclusive: (W - 29, H - 10) to
// (W - 10, H - 1). Its shadow lies one pixel right of and below it.
inline constexpr int kBulbLeft = kWidth - 29;
inline constexpr int kBulbTop = kHeight - 10;
inline constexpr int kBulbRight = kWidth - 10;
inline constexpr int kBulbBottom = kHeight - 1;
inline constexpr int kShadowOffset = 1;

// The column maps the sensor's 180 degrees onto 141 rows: 125 °C on row 7, -55 °C on row 148.
inline constexpr double kRowsPerDegree = 47.0 / 60.0;
inline constexpr double kScaleSpan = 180.0;

// End row of the column for T: 7 above 125 °C, else 7 + Round((180 - (T + 55)) x 47/60), halves to
// even. There is no clamp below: under -55 °C the row lies below 148 and the column runs down into
// the bulb.
int columnTop(double T);

// Row of a temperature on the picture's scale (the column's rule without the cut above 125 °C).
int scaleRow(double T);

// Colour of the column and the bulb: lime, or with the permitted range watched blue below it and red
// above it.
TColor columnColor(double T, bool controlT, double LoL, double HiL);

} // namespace ThermometerGeometry
