#pragma once

#include "Colors.h"
#include "RegValue.h"
#include "Types.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

// Every stored setting. The member initialisers are the defaults: a first start, a missing value
// and a value that cannot be read all give these.
struct Settings
{
    // GENERAL
    std::uint8_t SignalUse = 1;
    std::uint8_t ControlT = 1;  // check box "Контролировать"
    std::uint8_t AutoScale = 1; // check box "Автомасштабирование"
    std::uint8_t AutoRun = 0;
    std::uint8_t Port = 1;
    // COLORS
    TColor TempColor = Colors::DefaultTempColor;
    TColor TempValueColor = Colors::DefaultTempValueColor; // the indicator's text colour
    TColor NormalColor = Colors::DefaultNormalColor;
    TColor StopColor = Colors::DefaultStopColor;
    TColor ErrorColor = Colors::DefaultErrorColor;
    TColor LoTColor = Colors::DefaultLoTColor;
    TColor HiTColor = Colors::DefaultHiTColor;
    TColor LPTColor = Colors::DefaultLPTColor;
    TColor HPTColor = Colors::DefaultHPTColor;
    // LIMITS (chart range)
    double LoT = kSensorMin;
    double HiT = kSensorMax;
    // LEVELS (permitted range)
    double LoL = kSensorMin;
    double HiL = kSensorMax;
    // OPTIONS
    std::uint8_t Save = 1;
    std::uint8_t PeriodSave = 1;
    std::uint8_t FileType = 0;
    QString FileSave;
    std::uint8_t HideInTray = 1;
    std::uint8_t HideForAutoRun = 1;
    std::uint8_t ShowTempInTray = 1;

    bool operator==(const Settings&) const = default;
};

// How a key is stored: a flag as REG_SZ "0"/"1"; a byte or an integer as REG_DWORD (REG_SZ when it
// already is one), a byte taken modulo 256 when read; a double as an 8-byte REG_BINARY; a text as
// REG_SZ.
enum class SettingKind { Flag, Byte, Integer, Double, Text };

using SettingField =
    std::variant<std::uint8_t Settings::*, TColor Settings::*, double Settings::*, QString Settings::*>;

struct SettingKey
{
    const char* section;
    const char* name;
    SettingKind kind;
    SettingField field;
};

// Every key, in the order loading reads and saving writes them.
extern const std::array<SettingKey, 25> kSettingKeys;

// The store as the rules see it: the value under section and name, if there is one.
using StoredValue = std::function<std::optional<RegValue>(const QString& section, const QString& name)>;
// Writes one value under section and name.
using StoreValue = std::function<void(const QString& section, const QString& name, const RegValue& value)>;

// Readers of one value; a missing value or one that cannot be read as the kind gives the default.
// An integer comes from a REG_DWORD or from decimal text in a REG_SZ.
std::int32_t readInteger(const std::optional<RegValue>& value, std::int32_t defaultValue);
// A flag is an integer whose default is 0 or 1; it is set when the integer is not zero.
std::uint8_t readFlag(const std::optional<RegValue>& value, std::uint8_t defaultValue);
// A double comes only from a REG_BINARY of exactly 8 bytes.
double readDouble(const std::optional<RegValue>& value, double defaultValue);
// A text comes from a REG_SZ or REG_EXPAND_SZ, taken as it stands.
QString readText(const std::optional<RegValue>& value, const QString& defaultValue);

// The value an integer is written as: REG_SZ decimal text when the existing value is a REG_SZ,
// otherwise a REG_DWORD.
RegValue integerValue(std::int32_t value, const std::optional<RegValue>& existing);

// Reads every key in order, then applies checkSettings.
Settings readSettings(const StoredValue& stored);

// The corrections after loading, in order: the port (0 or above 128 gives 1), the logging period
// (made even, at most 30, 0 gives 1), then the chart range and the permitted range.
void checkSettings(Settings& s);

// Writes every key in order; `stored` tells which values already exist and as what type.
void writeSettings(const Settings& s, const StoredValue& stored, const StoreValue& store);
