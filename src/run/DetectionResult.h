#pragma once

#include "core/Types.h"

#include <QString>

#include <cstdint>
#include <vector>

// One device a search found on the bus.
struct DetectedDevice
{
    QString rom;                              // its ROM code
    std::uint8_t sensorType = kSensorUnknown; // its model, told from the ROM code's family
    // A thermometer the program measures: a model with a row of its own. Any other device is listed and
    // never measured.
    bool measured() const { return sensorType != kSensorUnknown; }
};

// What one sensor search ended with. A search that gave way to a close request found nothing.
struct DetectionResult
{
    bool portOpen = false; // the port opened, so the device was asked for its serial number
    bool found = false;    // a device answered with its serial number
    // The first device found, as a one-sensor program tells it: the model told from its serial number,
    // and the serial number (empty when nothing was found).
    std::uint8_t sensorType = kSensorUnknown;
    QString serialNumber;
    // Every device found, in the search's order (the first one above among them); a library that cannot
    // search gives the one device that answered.
    std::vector<DetectedDevice> devices;
};
