#include "dialogs/CoreSettingsRules.h"

#include "core/Resolution.h"
#include "core/SensorModels.h"

#include <algorithm>

Calibration toCalibration(const ProbeCalibration& c)
{
    Calibration out;
    switch (c.kind) {
    case ProbeCalibration::Kind::None:
        break;
    case ProbeCalibration::Kind::Offset:
        out.kind = Calibration::Kind::Offset;
        out.offset = c.offset;
        break;
    case ProbeCalibration::Kind::TwoPoints:
        out.kind = Calibration::Kind::TwoPoints;
        out.raw1 = c.raw1;
        out.true1 = c.true1;
        out.raw2 = c.raw2;
        out.true2 = c.true2;
        break;
    }
    return out;
}

ProbeCalibration toProbeCalibration(const Calibration& c)
{
    ProbeCalibration out;
    switch (c.kind) {
    case Calibration::Kind::None:
        break;
    case Calibration::Kind::Offset:
        out.kind = ProbeCalibration::Kind::Offset;
        out.offset = c.offset;
        break;
    case Calibration::Kind::TwoPoints:
        out.kind = ProbeCalibration::Kind::TwoPoints;
        out.raw1 = c.raw1;
        out.true1 = c.true1;
        out.raw2 = c.raw2;
        out.true2 = c.true2;
        break;
    }
    return out;
}

QString CoreSettingsRules::calibrationRefusal(const ProbeCalibration& calibration) const
{
    return ::calibrationRefusal(toCalibration(calibration));
}

double CoreSettingsRules::corrected(const ProbeCalibration& calibration, double raw) const
{
    return toCalibration(calibration).apply(raw);
}

double CoreSettingsRules::conversionMs(std::uint8_t type, int bits) const
{
    const SensorModel& model = modelOf(type);
    return model.setUpTo12Bits ? std::min(model.conversionMs, conversionMsAt(bits)) : model.conversionMs;
}
