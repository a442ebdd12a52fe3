#include "SettingsRules.h"

#include <bit>
#include <utility>

namespace {
using S = Settings;
using K = SettingKind;

// The highest port number the port menu can offer.
constexpr int kMaxPort = 128;
// The longest logging period a start accepts, in readings.
constexpr std::uint8_t kMaxLoadedPeriod = 30;

// Puts a low/high pair back inside the sensors' range with the minimal gap between its ends.
void checkRange(double& lo, double& hi)
{
    // Written so that a NaN fails the test as well.
    if (!(lo >= kSensorMin && lo <= kSensorMax - kRangeGap))
        lo = kSensorMin;
    if (!(hi >= kSensorMin + kRangeGap && hi <= kSensorMax))
        hi = kSensorMax;
    if (lo > hi)
        std::swap(lo, hi);
    if (hi - lo < kRangeGap) {
        lo = kSensorMin;
        hi = kSensorMax;
    }
}

std::optional<std::int32_t> parseDecimal(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}
} // namespace

const std::array<SettingKey, 25> kSettingKeys = {{
    {"GENERAL", "SignalUse", K::Flag, &S::SignalUse},
    {"GENERAL", "ControlT", K::Flag, &S::ControlT},
    {"GENERAL", "AutoScale", K::Flag, &S::AutoScale},
    {"GENERAL", "AutoRun", K::Flag, &S::AutoRun},
    {"GENERAL", "PORT", K::Byte, &S::Port},
    {"COLORS", "TempColor", K::Integer, &S::TempColor},
    {"COLORS", "TempValueColor", K::Integer, &S::TempValueColor},
    {"COLORS", "NormalColor", K::Integer, &S::NormalColor},
    {"COLORS", "StopColor", K::Integer, &S::StopColor},
    {"COLORS", "ErrorColor", K::Integer, &S::ErrorColor},
    {"COLORS", "LoTColor", K::Integer, &S::LoTColor},
    {"COLORS", "HiTColor", K::Integer, &S::HiTColor},
    {"COLORS", "LPTColor", K::Integer, &S::LPTColor},
    {"COLORS", "HPTColor", K::Integer, &S::HPTColor},
    {"LIMITS", "LoT", K::Double, &S::LoT},
    {"LIMITS", "HiT", K::Double, &S::HiT},
    {"LEVELS", "LoL", K::Double, &S::LoL},
    {"LEVELS", "HiL", K::Double, &S::HiL},
    {"OPTIONS", "Save", K::Flag, &S::Save},
    {"OPTIONS", "PeriodSave", K::Byte, &S::PeriodSave},
    {"OPTIONS", "FileType", K::Flag, &S::FileType},
    {"OPTIONS", "FileSave", K::Text, &S::FileSave},
    {"OPTIONS", "HideInTray", K::Flag, &S::HideInTray},
    {"OPTIONS", "HideForAutoRun", K::Flag, &S::HideForAutoRun},
    {"OPTIONS", "ShowTempInTray", K::Flag, &S::ShowTempInTray},
}};

std::int32_t readInteger(const std::optional<RegValue>& value, std::int32_t defaultValue)
{
    if (!value)
        return defaultValue;
    if (value->type == RegType::Dword) {
        if (const auto d = value->dword())
            return static_cast<std::int32_t>(*d);
        return defaultValue;
    }
    if (value->type == RegType::Sz)
        return parseDecimal(value->text()).value_or(defaultValue);
    return defaultValue;
}

std::uint8_t readFlag(const std::optional<RegValue>& value, std::uint8_t defaultValue)
{
    return readInteger(value, defaultValue) != 0 ? 1 : 0;
}

double readDouble(const std::optional<RegValue>& value, double defaultValue)
{
    if (!value || value->type != RegType::Binary || value->data.size() != 8)
        return defaultValue;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | static_cast<std::uint8_t>(value->data[i]);
    return std::bit_cast<double>(bits);
}

QString readText(const std::optional<RegValue>& value, const QString& defaultValue)
{
    if (!value || (value->type != RegType::Sz && value->type != RegType::ExpandSz))
        return defaultValue;
    return value->text();
}

RegValue integerValue(std::int32_t value, const std::optional<RegValue>& existing)
{
    if (existing && existing->type == RegType::Sz)
        return RegValue::fromText(QString::number(value));
    return RegValue::fromDword(static_cast<std::uint32_t>(value));
}

Settings readSettings(const StoredValue& stored)
{
    Settings s;
    for (const SettingKey& key : kSettingKeys) {
        const std::optional<RegValue> value =
            stored(QString::fromLatin1(key.section), QString::fromLatin1(key.name));
        switch (key.kind) {
        case K::Flag: {
            auto field = std::get<std::uint8_t S::*>(key.field);
            s.*field = readFlag(value, s.*field);
            break;
        }
        case K::Byte: {
            // A byte keeps the low 8 bits of the stored integer, that is the integer modulo 256.
            auto field = std::get<std::uint8_t S::*>(key.field);
            s.*field = static_cast<std::uint8_t>(readInteger(value, s.*field) & 0xFF);
            break;
        }
        case K::Integer: {
            auto field = std::get<TColor S::*>(key.field);
            s.*field = static_cast<TColor>(readInteger(value, static_cast<std::int32_t>(s.*field)));
            break;
        }
        case K::Double: {
            auto field = std::get<double S::*>(key.field);
            s.*field = readDouble(value, s.*field);
            break;
        }
        case K::Text: {
            auto field = std::get<QString S::*>(key.field);
            s.*field = readText(value, s.*field);
            break;
        }
        }
    }
    checkSettings(s);
    return s;
}

void checkSettings(Settings& s)
{
    if (s.Port == 0 || s.Port > kMaxPort)
        s.Port = 1;

    s.PeriodSave &= ~std::uint8_t{1};
    if (s.PeriodSave > kMaxLoadedPeriod)
        s.PeriodSave = kMaxLoadedPeriod;
    if (s.PeriodSave == 0)
        s.PeriodSave = 1;

    checkRange(s.LoT, s.HiT);
    checkRange(s.LoL, s.HiL);
}

void writeSettings(const Settings& s, const StoredValue& stored, const StoreValue& store)
{
    for (const SettingKey& key : kSettingKeys) {
        const QString section = QString::fromLatin1(key.section);
        const QString name = QString::fromLatin1(key.name);
        switch (key.kind) {
        case K::Flag:
            store(section, name,
                  RegValue::fromText(s.*std::get<std::uint8_t S::*>(key.field) ? QStringLiteral("1")
                                                                               : QStringLiteral("0")));
            break;
        case K::Byte:
            store(section, name,
                  integerValue(s.*std::get<std::uint8_t S::*>(key.field), stored(section, name)));
            break;
        case K::Integer:
            store(section, name,
                  integerValue(static_cast<std::int32_t>(s.*std::get<TColor S::*>(key.field)),
                               stored(section, name)));
            break;
        case K::Double:
            store(section, name, RegValue::fromDouble(s.*std::get<double S::*>(key.field)));
            break;
        case K::Text:
            store(section, name, RegValue::fromText(s.*std::get<QString S::*>(key.field)));
            break;
        }
    }
}
