#include "core/ProgramState.h"

#include "core/Colors.h"
#include "core/SensorName.h"

#include <algorithm>

std::optional<std::size_t> ProgramState::sensorIndex(const QString& rom) const
{
    if (rom.isEmpty())
        return std::nullopt;
    for (std::size_t i = 0; i < Sensors.size(); ++i)
        if (Sensors[i].SerialNumber.compare(rom, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

std::size_t ProgramState::foundSensorCount() const
{
    std::size_t n = 0;
    for (const Sensor& s : Sensors)
        n += s.found() ? 1 : 0;
    return n;
}

Sensor& ProgramState::addSensor(const QString& rom, std::uint8_t sensorType)
{
    if (const std::optional<std::size_t> i = sensorIndex(rom)) {
        Sensor& known = Sensors[*i];
        known.SensorFound = 1;
        known.SensorType = sensorType;
        return known;
    }
    Sensor& first = Sensors.front();
    const bool asPrimary = !first.found() && first.SerialNumber.isEmpty();
    Sensor& s = asPrimary ? first : Sensors.emplace_back();
    s.SensorFound = 1;
    s.SensorType = sensorType;
    s.SerialNumber = rom;
    s.Name = initialSensorName(sensorType, rom, asPrimary);
    if (asPrimary) {
        PrimarySN = rom;
    } else {
        // Its own curve colour, so a chart or a panel of several tells them apart from the start.
        s.TempColor = Colors::SensorPalette.at((Sensors.size() - 2) % Colors::SensorPalette.size());
        s.AlarmColor = first.AlarmColor;
        s.ControlT = first.ControlT.load();
        s.LoL = first.LoL.load();
        s.HiL = first.HiL.load();
    }
    if (const auto known = KnownSensors.find(rom.toUpper()); known != KnownSensors.end()) {
        SensorSettings settings = known->second;
        if (asPrimary && settings.hasPlace) {
            // The primary's place is the store's own keys', already loaded; only a name of its own
            // comes from its section.
            if (!settings.place.name.isEmpty())
                s.Name = settings.place.name;
            settings.hasPlace = false;
        }
        applySensorSettings(s, settings);
        if (s.Name.isEmpty())
            s.Name = initialSensorName(sensorType, rom, asPrimary);
    }
    return s;
}

bool ProgramState::removeSensor(const QString& rom)
{
    const std::optional<std::size_t> at = sensorIndex(rom);
    if (!at || *at == 0)
        return false;
    const QString key = Sensors[*at].SerialNumber.toUpper();
    SensorSettings probe = sensorSettings(Sensors[*at]);
    probe.hasPlace = false;
    KnownSensors[key] = probe;
    if (!ForgottenPlaces.contains(key))
        ForgottenPlaces << key;
    // Records are not moved (both threads hold them by reference): each one after the removed record
    // takes over from its successor, and the last goes.
    for (std::size_t i = *at; i + 1 < Sensors.size(); ++i)
        Sensors[i].takeOver(Sensors[i + 1]);
    Sensors.pop_back();
    if (ShownSensor == *at)
        ShownSensor = 0;
    else if (ShownSensor > *at)
        --ShownSensor;
    return true;
}

bool ProgramState::replaceProbe(const QString& from, const QString& to)
{
    const std::optional<std::size_t> place = sensorIndex(from);
    const std::optional<std::size_t> probe = sensorIndex(to);
    if (!place || !probe || *place == *probe || *probe == 0 ||
        Sensors[*place].SensorType != Sensors[*probe].SensorType)
        return false;
    const std::uint8_t found = Sensors[*probe].SensorFound;
    // Calibration and resolution belong to the probes: the new one brings its own, and the old one's stay
    // under its ROM code (as a removed place's probe does) for when it is measured again.
    const Calibration newCalibration = Sensors[*probe].calibration();
    const std::uint8_t newResolution = Sensors[*probe].Resolution;
    SensorSettings oldProbe = sensorSettings(Sensors[*place]);
    oldProbe.hasPlace = false;
    const QString oldKey = from.toUpper();
    KnownSensors[oldKey] = oldProbe;
    if (!ForgottenPlaces.contains(oldKey))
        ForgottenPlaces << oldKey;
    removeSensor(to);
    Sensor& moved = Sensors.at(*sensorIndex(from));
    moved.SerialNumber = to;
    moved.SensorFound = found;
    moved.setCalibration(newCalibration);
    moved.Resolution = newResolution;
    if (&moved == &primary())
        PrimarySN = to;
    return true;
}

void ProgramState::resizeSensors(std::size_t count)
{
    count = std::max<std::size_t>(count, 1);
    while (Sensors.size() > count)
        Sensors.pop_back();
    while (Sensors.size() < count)
        Sensors.emplace_back();
    if (ShownSensor >= Sensors.size())
        ShownSensor = 0;
}
