#include "core/Sensor.h"

#include "core/SensorName.h"

QString Sensor::name() const
{
    return Name.isEmpty() ? sensorName(SensorType) : Name;
}

void Sensor::takeOver(const Sensor& other)
{
    if (&other == this)
        return;
    SensorFound = other.SensorFound.load();
    SensorType = other.SensorType.load();
    SerialNumber = other.SerialNumber;
    Name = other.Name;
    TempColor = other.TempColor;
    ControlT = other.ControlT.load();
    LoL = other.LoL.load();
    HiL = other.HiL.load();
    AlarmColor = other.AlarmColor;
    Resolution = other.Resolution.load();
    ChartOverlay = other.ChartOverlay;
    WindowAlarm = other.WindowAlarm;
    const HistoryGroup history = other.copyHistory();
    const Calibration calibration = other.calibration();
    std::lock_guard lock(HistoryLock);
    History = history;
    Calib = calibration;
}
