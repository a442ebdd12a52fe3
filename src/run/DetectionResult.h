#pragma once

#include "core/Types.h"

#include <QString>

#include <cstdint>

// What one sensor search ended with. A search that gave way to a close request found nothing.
struct DetectionResult
{
    bool portOpen = false; // the port opened, so the device was asked for its serial number
    bool found = false;    // a device answered with its serial number
    std::uint8_t sensorType = kSensorUnknown; // the model told from the serial number
    QString serialNumber;                     // empty when nothing was found
};
