#include "SensorName.h"

#include "SensorModels.h"

QString sensorName(std::uint8_t sensorType)
{
    return *modelOf(sensorType).name;
}
