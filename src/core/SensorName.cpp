#include "SensorName.h"

#include "Texts.h"
#include "Types.h"

QString sensorName(std::uint8_t sensorType)
{
    switch (sensorType) {
    case kSensorDS1820:
        return Texts::DS1820;
    case kSensorDS18S20:
        return Texts::DS18S20;
    case kSensorDS18B20:
        return Texts::DS18B20;
    default:
        return Texts::UnknownDevice;
    }
}
