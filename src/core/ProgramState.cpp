#include "core/ProgramState.h"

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
        s.TempColor = first.TempColor;
        s.AlarmColor = first.AlarmColor;
        s.ControlT = first.ControlT.load();
        s.LoL = first.LoL.load();
        s.HiL = first.HiL.load();
    }
    return s;
}

bool ProgramState::removeSensor(const QString& rom)
{
    const std::optional<std::size_t> at = sensorIndex(rom);
    if (!at || *at == 0)
        return false;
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
    removeSensor(to);
    Sensor& moved = Sensors.at(*sensorIndex(from));
    moved.SerialNumber = to;
    moved.SensorFound = found;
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
