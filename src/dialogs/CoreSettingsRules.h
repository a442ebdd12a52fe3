#pragma once

#include "core/Calibration.h"
#include "dialogs/SensorSettingsModel.h"

// The sensor dialog's rules, as the measuring loop follows them: the calibration rule of core/Calibration
// and the conversion times of core/Resolution.

class CoreSettingsRules : public SensorSettingsRules
{
public:
    QString calibrationRefusal(const ProbeCalibration& calibration) const override;
    double corrected(const ProbeCalibration& calibration, double raw) const override;
    // A model whose resolution the loop sets takes conversionMsAt(bits); any other its model's time.
    double conversionMs(std::uint8_t type, int bits) const override;
};
