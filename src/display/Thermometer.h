#pragma once

#include "core/Units.h"

#include <QImage>

// The thermometer paint box's drawing (73 x 157, transparent where nothing is drawn), which lies over
// the fixed thermometer picture.
namespace Thermometer {

// Not measuring or nothing held: the empty track, the bulb's shadow and the empty bulb.
QImage composePassive();

// A reading T: the track, then the bulb and the column up to its end row, lime, or with the permitted
// range watched blue below it and red above it.
QImage composeNormal(double T, bool controlT, double LoL, double HiL);

// The fixed picture beneath the paint box (53 x 156): the glass tube with its bulb and a scale in
// degrees that matches the column's rows: in °C a tick every 10 and a number every 30; in °F a tick
// every 25 and a number every 50, each on the row its °C value reaches.
QImage picture(TempUnit unit = TempUnit::Celsius);

} // namespace Thermometer
