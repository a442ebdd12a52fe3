#include "core/SensorName.h"

#include "core/SensorModels.h"

QString sensorName(std::uint8_t sensorType)
{
    return *modelOf(sensorType).name;
}
