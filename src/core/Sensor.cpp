#include "core/Sensor.h"

#include "core/SensorName.h"

QString Sensor::name() const
{
    return sensorName(SensorType);
}
