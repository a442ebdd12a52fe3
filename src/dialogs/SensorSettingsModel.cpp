#include "dialogs/SensorSettingsModel.h"

#include "core/Sensor.h"

SensorSettingsModel placeSettingsOf(const Sensor& sensor)
{
    SensorSettingsModel model;
    model.rom = sensor.romCode();
    model.type = sensor.SensorType;
    model.name = sensor.Name;
    model.color = sensor.TempColor;
    model.low = sensor.LoL;
    model.high = sensor.HiL;
    model.watched = sensor.ControlT != 0;
    // The probe's own: they stay with it when the place moves to another.
    model.calibration = sensor.calibration();
    model.resolutionBits = sensor.Resolution;
    return model;
}
