/*
 * Moves the per-sensor settings and the display unit between the registry document and the
 * program's structures. Reading walks the document's keys, takes those below SENSORS that are
 * named by a ROM code and builds one SensorSettings from each, with defaults in place of refused
 * values. Writing edits the document in place in three steps: it strips the place keys of
 * forgotten sensors, stores the unit, then writes the listed sensors, the first by a rule of its
 * own. Both directions share the key names below, so changing one would orphan values already
 * stored.
 */
#include "settings/SensorSections.h"

#include "core/ProgramState.h"
#include "core/RomCodeText.h"
#include "core/SensorName.h"
#include "settings/RegExport.h"
#include "settings/SettingsRules.h"

namespace {
const QString kSensorsSection = QStringLiteral("SENSORS");
const QString kDisplaySection = QStringLiteral("DISPLAY");
const QString kUnits = QStringLiteral("Units");
const QString kName = QStringLiteral("Name");
const QString kColor = QStringLiteral("TempColor");
const QString kWatched = QStringLiteral("ControlT");
const QString kLow = QStringLiteral("LoL");
const QString kHigh = QStringLiteral("HiL");
const QString kCalibration = QStringLiteral("Calibration");
const QString kOffset = QStringLiteral("Offset");
const QString kRaw1 = QStringLiteral("Raw1");
const QString kTrue1 = QStringLiteral("True1");
const QString kRaw2 = QStringLiteral("Raw2");
const QString kTrue2 = QStringLiteral("True2");
const QString kResolution = QStringLiteral("Resolution");

// The closing backslash keeps the SENSORS key itself, which holds PrimarySN, from matching as a
// sensor's section, and leaves the bare ROM code once the prefix is cut off.
QString sensorsPrefix(const QString& keyPath)
{
    return keyPath + u'\\' + kSensorsSection + u'\\';
}

std::optional<RegValue> valueOf(const RegDocument& store, const QString& path, const QString& name)
{
    if (const RegValue* v = store.find(path, name))
        return *v;
    return std::nullopt;
}

SensorSettings readSection(const RegDocument& store, const QString& path)
{
    SensorSettings s;
    s.hasPlace = false;
    const auto has = [&](const QString& name) { return store.find(path, name) != nullptr; };
    // One of these keys is enough to make a place; the missing ones take their defaults. With none
    // of them hasPlace stays false, which is how a section stripped to its probe's keys reads
    // back.
    if (has(kName) || has(kColor) || has(kWatched) || has(kLow) || has(kHigh)) {
        SensorSettings::Place place;
        place.name = readText(valueOf(store, path, kName), QString());
        if (!sensorNameRefusal(place.name).isEmpty())
            place.name.clear();
        place.color = static_cast<TColor>(readInteger(valueOf(store, path, kColor), 0));
        place.watched = readFlag(valueOf(store, path, kWatched), 1) != 0;
        place.low = readDouble(valueOf(store, path, kLow), kSensorMin);
        place.high = readDouble(valueOf(store, path, kHigh), kSensorMax);
        // readDouble accepts any 8 bytes, a NaN included, so the pair is checked here: a bad end
        // goes to the sensor's limit and a reversed pair is swapped.
        checkRange(place.low, place.high);
        s.place = place;
        s.hasPlace = true;
    }
    Calibration c;
    // A missing or malformed number becomes kNoReading and is left for calibrationRefusal to judge
    // with the rest.
    const auto number = [&](const QString& name) {
        return readDouble(valueOf(store, path, name), kNoReading);
    };
    switch (readInteger(valueOf(store, path, kCalibration), 0)) {
    case 1:
        c.kind = Calibration::Kind::Offset;
        c.offset = number(kOffset);
        break;
    case 2:
        c.kind = Calibration::Kind::TwoPoints;
        c.raw1 = number(kRaw1);
        c.true1 = number(kTrue1);
        c.raw2 = number(kRaw2);
        c.true2 = number(kTrue2);
        break;
    default:
        break;
    }
    // A calibration is taken whole or not at all; a refused one leaves the default in s.
    if (calibrationRefusal(c).isEmpty())
        s.calibration = c;
    // The check runs on the full integer, before narrowing: a stored 268 cast to a byte first
    // would become 12 and pass as a valid resolution.
    const std::int32_t bits = readInteger(valueOf(store, path, kResolution), kDefaultResolution);
    s.resolution = resolutionRefusal(bits).isEmpty() ? static_cast<std::uint8_t>(bits) : kDefaultResolution;
    return s;
}

// Writes just the numbers of the current kind. Those of an earlier kind stay in the store, where
// readSection ignores them because it goes by Calibration first.
void writeProbe(RegDocument& store, const QString& path, const SensorSettings& s)
{
    const Calibration& c = s.calibration;
    store.set(path, kCalibration, RegValue::fromDword(static_cast<std::uint32_t>(c.kind)));
    if (c.kind == Calibration::Kind::Offset) {
        store.set(path, kOffset, RegValue::fromDouble(c.offset));
    } else if (c.kind == Calibration::Kind::TwoPoints) {
        store.set(path, kRaw1, RegValue::fromDouble(c.raw1));
        store.set(path, kTrue1, RegValue::fromDouble(c.true1));
        store.set(path, kRaw2, RegValue::fromDouble(c.raw2));
        store.set(path, kTrue2, RegValue::fromDouble(c.true2));
    }
    store.set(path, kResolution, RegValue::fromDword(s.resolution));
}

// Compares key paths because find() needs a value name as well; a section without values counts as
// present too.
bool hasSection(const RegDocument& store, const QString& path)
{
    return std::ranges::any_of(
        store.keys(), [&](const RegKey& k) { return k.path.compare(path, Qt::CaseInsensitive) == 0; });
}
} // namespace

ExtraSettings readExtraSettings(const RegDocument& store, const QString& keyPath)
{
    ExtraSettings extra;
    const QString prefix = sensorsPrefix(keyPath);
    int sections = 0;
    for (const RegKey& key : store.keys()) {
        if (!key.path.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rom = key.path.mid(prefix.size());
        if (!isRomCodeText(rom) || extra.sensors.contains(rom.toUpper()))
            continue;
        // Counted after the ROM code test, so unrelated keys do not use up the limit; the 257th
        // section ends the loop.
        if (++sections > kMostSensorSections)
            break;
        extra.sensors[rom.toUpper()] = readSection(store, key.path);
    }
    const std::int32_t units = readInteger(valueOf(store, keyPath + u'\\' + kDisplaySection, kUnits), 0);
    // Any number other than Fahrenheit's reads as Celsius, so no value outside the enum gets into
    // the state.
    extra.units =
        units == static_cast<std::int32_t>(TempUnit::Fahrenheit) ? TempUnit::Fahrenheit : TempUnit::Celsius;
    return extra;
}

void writeExtraSettings(const ProgramState& state, RegDocument& store, const QString& keyPath)
{
    // Places the user removed, unless their probe is listed again: the probe's keys alone stay.
    for (const QString& rom : state.ForgottenPlaces) {
        const auto known = state.KnownSensors.find(rom);
        // A sensor that is listed again is left to the loop below, which writes its place anew;
        // without known settings there is nothing to write for the probe.
        if (state.sensorIndex(rom) || !isRomCodeText(rom) || known == state.KnownSensors.end())
            continue;
        const QString path = sensorsPrefix(keyPath) + rom;
        for (const QString& place : {kName, kColor, kWatched, kLow, kHigh})
            store.remove(path, place);
        writeProbe(store, path, known->second);
    }

    const QString display = keyPath + u'\\' + kDisplaySection;
    // Once the unit is stored it must be kept up to date: after a switch back to Celsius, a
    // skipped write would leave the old Fahrenheit to be read at the next start.
    if (state.Units != TempUnit::Celsius || store.find(display, kUnits))
        store.set(display, kUnits, RegValue::fromDword(static_cast<std::uint32_t>(state.Units)));

    for (std::size_t i = 0; i < state.Sensors.size(); ++i) {
        const Sensor& sensor = state.Sensors[i];
        if (!isRomCodeText(sensor.SerialNumber))
            continue;
        // Lookups ignore case, so a section spelled in small letters is updated under its old
        // spelling rather than doubled.
        const QString path = sensorsPrefix(keyPath) + sensor.SerialNumber.toUpper();
        const SensorSettings s = sensorSettings(sensor);
        if (i == 0) {
            // The primary: its place is the store's own keys'.
            const bool ownName =
                !sensor.Name.isEmpty() &&
                sensor.Name != initialSensorName(sensor.SensorType, sensor.SerialNumber, true);
            // An existing section is written even when all is default, so that a cleared
            // calibration overwrites the stored one with 0.
            const bool probeSet = s.calibration.isSet() || s.resolution != kDefaultResolution;
            if (!ownName && !probeSet && !hasSection(store, path))
                continue;
            // The empty text replaces a name stored earlier, which would otherwise come back on
            // the next read.
            store.set(path, kName, RegValue::fromText(ownName ? sensor.Name : QString()));
            writeProbe(store, path, s);
            continue;
        }
        store.set(path, kName, RegValue::fromText(s.place.name));
        // The value now in the store decides the form: a colour held as text is written as decimal
        // text again, otherwise as a DWORD.
        store.set(path, kColor,
                  integerValue(static_cast<std::int32_t>(s.place.color), valueOf(store, path, kColor)));
        store.set(path, kWatched,
                  RegValue::fromText(s.place.watched ? QStringLiteral("1") : QStringLiteral("0")));
        store.set(path, kLow, RegValue::fromDouble(s.place.low));
        store.set(path, kHigh, RegValue::fromDouble(s.place.high));
        writeProbe(store, path, s);
    }
}
