#pragma once

#include <QIcon>

// The program's pictures, drawn at start-up so they look the same on every desktop.
namespace Icons {
// The menu pictures.
enum Picture {
    Reset,
    StartStop,
    Exit,
    AlarmOn,
    AlarmOff,
    Port,
    Sensor,
    Params,
    Open,
};
QIcon picture(Picture which);
// The window and tray icon: a thermometer.
QIcon windowIcon();
} // namespace Icons
