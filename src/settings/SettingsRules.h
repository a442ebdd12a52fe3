#pragma once

#include "core/Colors.h"
#include "core/Types.h"
#include "settings/RegValue.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

struct ProgramState;

// How a key is stored: a flag as REG_SZ "0"/"1", or as REG_DWORD 0/1 (DwordFlag, the publishing
// section's way); a byte or an integer as REG_DWORD (REG_SZ when it already is one), a byte taken
// modulo 256 when read; a double as an 8-byte REG_BINARY; a text as REG_SZ.
enum class SettingKind { Flag, DwordFlag, Byte, Integer, Double, Text };

// A setting's value between the store and the program: a flag, a byte or a colour as an integer, a
// range end as a double, the data file's name as a text.
using SettingValue = std::variant<std::uint32_t, double, QString>;

// Where a setting lives while the program runs: its field of the program state.
struct SettingPlace
{
    SettingValue (*get)(const ProgramState& state);
    void (*put)(ProgramState& state, const SettingValue& value);
};

// One stored setting and everything the program knows about it.
struct SettingRow
{
    const char* section;
    const char* name;
    SettingKind kind;
    // What a first start, a missing value and a value that cannot be read all give.
    SettingValue defaultValue;
    // The correction of the loaded value on its own, or nullptr when it is taken as read. The
    // corrections that need two values are checkSettings' own.
    void (*correct)(SettingValue& value);
    SettingPlace place;
};

// Every setting, in the order loading reads and saving writes them. Adding a setting is adding
// its row here (and its field to ProgramState).
extern const std::span<const SettingRow> kSettingTable;

// The value of every setting, one per row of kSettingTable in its order. Made with the defaults.
struct Settings
{
    std::vector<SettingValue> values;

    Settings();

    // The value of the setting of this name (the names differ across all sections); throws
    // std::out_of_range for a name no row has.
    SettingValue& operator[](std::string_view name);
    const SettingValue& operator[](std::string_view name) const;

    bool operator==(const Settings&) const = default;
};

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

// A range read from the store made sane: an end outside the sensor's range gives that end's default,
// swapped ends are put in order, ends closer than kRangeGap give the whole range.
void checkRange(double& lo, double& hi);

// Reads every row's key in order, then applies checkSettings.
Settings readSettings(const StoredValue& stored);

// The corrections after loading, in order: each row's own in the table's order (the port: 0 or
// above 128 gives 1; the logging period: made even, at most 30, 0 gives 1), then the two that need
// two values: the chart range and the permitted range.
void checkSettings(Settings& s);

// Writes every row's key in order; `stored` tells which values already exist and as what type.
void writeSettings(const Settings& s, const StoredValue& stored, const StoreValue& store);
