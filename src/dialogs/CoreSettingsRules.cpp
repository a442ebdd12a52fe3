#include "dialogs/CoreSettingsRules.h"

#include "core/Resolution.h"
#include "core/SensorModels.h"

#include <algorithm>

QString CoreSettingsRules::calibrationRefusal(const ProbeCalibration& calibration) const
{
    return ::calibrationRefusal(calibration);
}

double CoreSettingsRules::corrected(const ProbeCalibration& calibration, double raw) const
{
    return calibration.apply(raw);
}

double CoreSettingsRules::conversionMs(std::uint8_t type, int bits) const
{
    const SensorModel& model = modelOf(type);
    return model.setUpTo12Bits ? std::min(model.conversionMs, conversionMsAt(bits)) : model.conversionMs;
}
