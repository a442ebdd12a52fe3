#include "core/SensorSettings.h"

#include "core/ProgramState.h"
#include "core/Resolution.h"
#include "core/Sensor.h"
#include "core/SensorName.h"
#include "core/Texts.h"

#include <algorithm>

QString resolutionRefusal(int bits)
{
    if (bits < kLeastResolution || bits > kDefaultResolution)
        return Texts::SensorResolutionRefused.arg(kLeastResolution).arg(kDefaultResolution);
    return {};
}

SensorSettings sensorSettings(const Sensor& sensor)
{
    SensorSettings s;
    s.place = SensorSettings::Place{sensor.Name, sensor.TempColor, sensor.ControlT != 0, sensor.LoL.load(),
                                    sensor.HiL.load()};
    s.calibration = sensor.calibration();
    s.resolution = sensor.Resolution;
    return s;
}

QString sensorSettingsRefusal(const SensorSettings& s)
{
    if (s.hasPlace) {
        if (QString why = sensorNameRefusal(s.place.name); !why.isEmpty())
            return why;
        const double lo = s.place.low;
        const double hi = s.place.high;
        if (!(lo >= kSensorMin && hi <= kSensorMax && hi - lo >= kRangeGap))
            return Texts::SensorRangeRefused.arg(kSensorMin).arg(kSensorMax).arg(kRangeGap);
    }
    if (QString why = calibrationRefusal(s.calibration); !why.isEmpty())
        return why;
    return resolutionRefusal(s.resolution);
}

void applySensorSettings(Sensor& sensor, const SensorSettings& s, bool withPlace)
{
    if (s.hasPlace && withPlace) {
        sensor.setName(s.place.name);
        sensor.TempColor = s.place.color;
        sensor.ControlT = s.place.watched ? 1 : 0;
        sensor.LoL = s.place.low;
        sensor.HiL = s.place.high;
    }
    sensor.setCalibration(s.calibration);
    sensor.Resolution = s.resolution;
}

QString setSensorSettings(ProgramState& state, const QString& rom, const SensorSettings& settings)
{
    if (QString why = sensorSettingsRefusal(settings); !why.isEmpty())
        return why;
    const std::optional<std::size_t> at = state.sensorIndex(rom);
    if (!at)
        return Texts::SensorNotListed.arg(rom);
    Sensor& sensor = state.Sensors[*at];
    applySensorSettings(sensor, settings);
    state.KnownSensors[sensor.SerialNumber.toUpper()] = sensorSettings(sensor);
    return {};
}

int busConversionMs(const ProgramState& state)
{
    int longest = 0;
    for (const Sensor& sensor : state.Sensors) {
        if (!sensor.found())
            continue;
        const SensorModel& model = sensor.model();
        longest = std::max(longest, model.setUpTo12Bits
                                        ? std::min(model.conversionMs, conversionMsAt(sensor.Resolution))
                                        : model.conversionMs);
    }
    return longest > 0 ? longest : kConversionMs12Bits;
}

QString shiftCalibrations(ProgramState& state, const std::vector<std::pair<QString, double>>& changes)
{
    std::vector<std::pair<Sensor*, Calibration>> shifted;
    for (const auto& [rom, change] : changes) {
        const std::optional<std::size_t> at = state.sensorIndex(rom);
        if (!at)
            return Texts::SensorNotListed.arg(rom);
        Sensor& sensor = state.Sensors[*at];
        CalibrationCheck check = shiftedCalibration(sensor.calibration(), change);
        if (!check.accepted())
            return check.refusal;
        shifted.emplace_back(&sensor, *check.calibration);
    }
    for (auto& [sensor, calibration] : shifted) {
        sensor->setCalibration(calibration);
        state.KnownSensors[sensor->SerialNumber.toUpper()] = sensorSettings(*sensor);
    }
    return {};
}
