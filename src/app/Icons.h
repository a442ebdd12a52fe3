#pragma once

#include <QIcon>

// The program's pictures, drawn at start-up so they look the same on every desktop.
namespace Icons {
// Menu pictures by their image-list index.
enum Picture {
    Reset = 8,
    StartStop = 10,
    Exit = 11,
    AlarmOn = 12,
    AlarmOff = 13,
    Port = 14,
    Sensor = 15,
    Params = 16,
    Open = 17,
};
QIcon picture(Picture index);
// The window and tray icon: a thermometer.
QIcon windowIcon();
} // namespace Icons
