#include "settings/SettingsRules.h"

#include "core/ProgramState.h"

#include <atomic>
#include <bit>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace {
using K = SettingKind;
using PS = ProgramState;

// The longest logging period a start accepts, in readings.
constexpr std::uint8_t kMaxLoadedPeriod = 30;

// A port the menu cannot offer gives port 1.
void correctPort(SettingValue& value)
{
    auto& port = std::get<std::uint32_t>(value);
    if (port == 0 || port > kMaxPort)
        port = 1;
}

// A logging period is an even number of readings up to the longest a start accepts; a period
// that comes out as 0 gives 1.
void correctPeriod(SettingValue& value)
{
    auto& period = std::get<std::uint32_t>(value);
    period &= ~std::uint32_t{1};
    if (period > kMaxLoadedPeriod)
        period = kMaxLoadedPeriod;
    if (period == 0)
        period = 1;
}

// A broker's port outside the TCP range gives the usual plain port.
void correctMqttPort(SettingValue& value)
{
    auto& port = std::get<std::uint32_t>(value);
    if (port == 0 || port > std::uint32_t{MqttSettings::kMaxTcpPort})
        port = MqttSettings::kPlainPort;
}

// The base topic is one or more topic levels a reading is published under: an empty one, or one with a
// wildcard or an empty level (which no broker accepts in a published topic), gives the default.
void correctBaseTopic(SettingValue& value)
{
    auto& topic = std::get<QString>(value);
    topic = topic.trimmed();
    if (!MqttSettings::isPublishableTopic(topic))
        topic = MqttSettings::defaultBaseTopic();
}

// The discovery prefix follows the base topic's rule, with its own default.
void correctDiscoveryPrefix(SettingValue& value)
{
    auto& prefix = std::get<QString>(value);
    prefix = prefix.trimmed();
    if (!MqttSettings::isPublishableTopic(prefix))
        prefix = MqttSettings::kDefaultDiscoveryPrefix;
}

// The birth topic is listened to: the same rule (no wildcard, which would hear every topic below), with
// its own default.
void correctBirthTopic(SettingValue& value)
{
    auto& topic = std::get<QString>(value);
    topic = topic.trimmed();
    if (!MqttSettings::isPublishableTopic(topic))
        topic = MqttSettings::kDefaultBirthTopic;
}

// The export's port outside the TCP range gives its default one.
void correctMetricsPort(SettingValue& value)
{
    auto& port = std::get<std::uint32_t>(value);
    if (port == 0 || port > std::uint32_t{MetricsSettings::kMaxTcpPort})
        port = MetricsSettings::kDefaultPort;
}

// The export's address without spaces; an empty one gives the default (this computer only).
void correctMetricsAddress(SettingValue& value)
{
    auto& address = std::get<QString>(value);
    address = address.trimmed();
    if (address.isEmpty())
        address = QString::fromLatin1(MetricsSettings::kDefaultAddress);
}

// Puts a low/high pair back inside the sensors' range with the minimal gap between its ends.

std::optional<std::int32_t> parseDecimal(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

// The settings that are the two ends of a range, corrected as pairs after every row's own
// correction and in this order: the chart range, then the permitted range.
struct RangeEnds
{
    std::string_view low;
    std::string_view high;
};
constexpr std::array<RangeEnds, 2> kRanges = {{{"LoT", "HiT"}, {"LoL", "HiL"}}};

// The type a program-state field holds, an atomic one's included.
template <class T> struct Held
{
    using type = T;
};
template <class T> struct Held<std::atomic<T>>
{
    using type = T;
};

template <class T> SettingValue toValue(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return std::uint32_t{value ? 1u : 0u};
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return static_cast<std::uint32_t>(value);
    else
        return value;
}

template <class T> T fromValue(const SettingValue& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return std::get<std::uint32_t>(value) != 0;
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return static_cast<T>(std::get<std::uint32_t>(value));
    else
        return std::get<T>(value);
}

// A field of the program state or of a record in it, as a setting and back.
template <auto field> SettingValue fieldValue(const auto& owner)
{
    using T = typename Held<std::remove_cvref_t<decltype(owner.*field)>>::type;
    return toValue(static_cast<T>(owner.*field));
}

template <auto field> void setField(auto& owner, const SettingValue& value)
{
    using T = typename Held<std::remove_cvref_t<decltype(owner.*field)>>::type;
    owner.*field = fromValue<T>(value);
}

template <auto field> SettingValue getField(const ProgramState& state)
{
    return fieldValue<field>(state);
}

template <auto field> void putField(ProgramState& state, const SettingValue& value)
{
    setField<field>(state, value);
}

// A setting kept in a field of the program state.
template <auto field> constexpr SettingPlace inState{getField<field>, putField<field>};

// A sensor's setting: the store's one key holds the first sensor's value.
template <auto field> SettingValue getSensorField(const ProgramState& state)
{
    return fieldValue<field>(state.Sensors.front());
}

template <auto field> void putSensorField(ProgramState& state, const SettingValue& value)
{
    setField<field>(state.Sensors.front(), value);
}

// A setting kept in the first sensor's record.
template <auto field> constexpr SettingPlace inSensor{getSensorField<field>, putSensorField<field>};

template <auto field> SettingValue getMqttField(const ProgramState& state)
{
    return toValue(state.Mqtt.*field);
}

template <auto field> void putMqttField(ProgramState& state, const SettingValue& value)
{
    using T = std::remove_cvref_t<decltype(state.Mqtt.*field)>;
    state.Mqtt.*field = fromValue<T>(value);
}

// A setting kept in the publishing settings of the program state.
template <auto field> constexpr SettingPlace inMqtt{getMqttField<field>, putMqttField<field>};

template <auto field> SettingValue getMetricsField(const ProgramState& state)
{
    return toValue(state.Metrics.*field);
}

template <auto field> void putMetricsField(ProgramState& state, const SettingValue& value)
{
    using T = std::remove_cvref_t<decltype(state.Metrics.*field)>;
    state.Metrics.*field = fromValue<T>(value);
}

// A setting kept in the export settings of the program state.
template <auto field> constexpr SettingPlace inMetrics{getMetricsField<field>, putMetricsField<field>};

// The rows of kSettingTable.
const SettingRow kRows[] = {
    {"GENERAL", "SignalUse", K::Flag, 1u, nullptr, inState<&PS::SignalUse>},
    {"GENERAL", "ControlT", K::Flag, 1u, nullptr, inSensor<&Sensor::ControlT>},
    {"GENERAL", "AutoScale", K::Flag, 1u, nullptr, inState<&PS::AutoScale>},
    {"GENERAL", "AutoRun", K::Flag, 0u, nullptr, inState<&PS::AutoRun>},
    {"GENERAL", "PORT", K::Byte, 1u, correctPort, inState<&PS::Port>},
    {"COLORS", "TempColor", K::Integer, Colors::DefaultTempColor, nullptr, inSensor<&Sensor::TempColor>},
    {"COLORS", "TempValueColor", K::Integer, Colors::DefaultTempValueColor, nullptr,
     inState<&PS::TempValueColor>},
    {"COLORS", "NormalColor", K::Integer, Colors::DefaultNormalColor, nullptr, inState<&PS::NormalColor>},
    {"COLORS", "StopColor", K::Integer, Colors::DefaultStopColor, nullptr, inState<&PS::StopColor>},
    {"COLORS", "ErrorColor", K::Integer, Colors::DefaultErrorColor, nullptr, inState<&PS::ErrorColor>},
    {"COLORS", "LoTColor", K::Integer, Colors::DefaultLoTColor, nullptr, inState<&PS::LoTColor>},
    {"COLORS", "HiTColor", K::Integer, Colors::DefaultHiTColor, nullptr, inState<&PS::HiTColor>},
    {"COLORS", "LPTColor", K::Integer, Colors::DefaultLPTColor, nullptr, inState<&PS::LPTColor>},
    {"COLORS", "HPTColor", K::Integer, Colors::DefaultHPTColor, nullptr, inState<&PS::HPTColor>},
    {"LIMITS", "LoT", K::Double, kSensorMin, nullptr, inState<&PS::LoT>},
    {"LIMITS", "HiT", K::Double, kSensorMax, nullptr, inState<&PS::HiT>},
    {"LEVELS", "LoL", K::Double, kSensorMin, nullptr, inSensor<&Sensor::LoL>},
    {"LEVELS", "HiL", K::Double, kSensorMax, nullptr, inSensor<&Sensor::HiL>},
    {"OPTIONS", "Save", K::Flag, 1u, nullptr, inState<&PS::Save>},
    {"OPTIONS", "PeriodSave", K::Byte, 1u, correctPeriod, inState<&PS::PeriodSave>},
    {"OPTIONS", "FileType", K::Flag, 0u, nullptr, inState<&PS::FileType>},
    {"OPTIONS", "FileSave", K::Text, QString(), nullptr, inState<&PS::FileSave>},
    {"OPTIONS", "HideInTray", K::Flag, 1u, nullptr, inState<&PS::HideInTray>},
    {"OPTIONS", "HideForAutoRun", K::Flag, 1u, nullptr, inState<&PS::HideForAutoRun>},
    {"OPTIONS", "ShowTempInTray", K::Flag, 1u, nullptr, inState<&PS::ShowTempInTray>},
    {"OPTIONS", "AlarmCommand", K::Text, QString(), nullptr, inState<&PS::AlarmCommand>},
    {"MQTT", "Use", K::DwordFlag, 0u, nullptr, inMqtt<&MqttSettings::Use>},
    {"MQTT", "Host", K::Text, QString(), nullptr, inMqtt<&MqttSettings::Host>},
    {"MQTT", "Port", K::Integer, std::uint32_t{MqttSettings::kPlainPort}, correctMqttPort,
     inMqtt<&MqttSettings::Port>},
    {"MQTT", "TLS", K::DwordFlag, 0u, nullptr, inMqtt<&MqttSettings::TLS>},
    {"MQTT", "CAFile", K::Text, QString(), nullptr, inMqtt<&MqttSettings::CAFile>},
    {"MQTT", "User", K::Text, QString(), nullptr, inMqtt<&MqttSettings::User>},
    {"MQTT", "BaseTopic", K::Text, MqttSettings::defaultBaseTopic(), correctBaseTopic,
     inMqtt<&MqttSettings::BaseTopic>},
    {"MQTT", "DiscoveryPrefix", K::Text, QString::fromLatin1(MqttSettings::kDefaultDiscoveryPrefix),
     correctDiscoveryPrefix, inMqtt<&MqttSettings::DiscoveryPrefix>},
    {"MQTT", "BirthTopic", K::Text, QString::fromLatin1(MqttSettings::kDefaultBirthTopic), correctBirthTopic,
     inMqtt<&MqttSettings::BirthTopic>},
    // The export for Prometheus; its own key names, as a row is found by its name alone.
    {"PROMETHEUS", "Export", K::DwordFlag, 0u, nullptr, inMetrics<&MetricsSettings::Use>},
    {"PROMETHEUS", "Address", K::Text, QString::fromLatin1(MetricsSettings::kDefaultAddress),
     correctMetricsAddress, inMetrics<&MetricsSettings::Address>},
    {"PROMETHEUS", "ListenPort", K::Integer, std::uint32_t{MetricsSettings::kDefaultPort}, correctMetricsPort,
     inMetrics<&MetricsSettings::Port>},
    {"PROMETHEUS", "TextFile", K::Text, QString(), nullptr, inMetrics<&MetricsSettings::TextFile>},
    {"HISTORY", "Left", K::Integer, 0u, nullptr, inState<&PS::HistoryLeft>},
    {"HISTORY", "Top", K::Integer, 0u, nullptr, inState<&PS::HistoryTop>},
    {"HISTORY", "Width", K::Integer, 0u, nullptr, inState<&PS::HistoryWidth>},
    {"HISTORY", "Height", K::Integer, 0u, nullptr, inState<&PS::HistoryHeight>},
    // Beside the keys above, which hold the primary sensor's values: which sensor that is.
    {"SENSORS", "PrimarySN", K::Text, QString(), nullptr, inState<&PS::PrimarySN>},
};

std::size_t rowOf(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (name == kRows[i].name)
            return i;
    throw std::out_of_range("no setting named " + std::string(name));
}

// A row's value read from the store, or its default.
SettingValue readValue(const SettingRow& row, const std::optional<RegValue>& value)
{
    const SettingValue& d = row.defaultValue;
    switch (row.kind) {
    case K::Flag:
    case K::DwordFlag:
        return std::uint32_t{readFlag(value, static_cast<std::uint8_t>(std::get<std::uint32_t>(d)))};
    case K::Byte:
        // A byte keeps the low 8 bits of the stored integer, that is the integer modulo 256.
        return static_cast<std::uint32_t>(
            readInteger(value, static_cast<std::int32_t>(std::get<std::uint32_t>(d))) & 0xFF);
    case K::Integer:
        return static_cast<std::uint32_t>(
            readInteger(value, static_cast<std::int32_t>(std::get<std::uint32_t>(d))));
    case K::Double:
        return readDouble(value, std::get<double>(d));
    case K::Text:
        return readText(value, std::get<QString>(d));
    }
    return d;
}

// A row's value as it is written; `existing` is what the store holds under its key now.
RegValue storedValue(const SettingRow& row, const SettingValue& value,
                     const std::optional<RegValue>& existing)
{
    switch (row.kind) {
    case K::Flag:
        return RegValue::fromText(std::get<std::uint32_t>(value) ? QStringLiteral("1") : QStringLiteral("0"));
    case K::DwordFlag:
        return integerValue(std::get<std::uint32_t>(value) != 0 ? 1 : 0, existing);
    case K::Byte:
    case K::Integer:
        return integerValue(static_cast<std::int32_t>(std::get<std::uint32_t>(value)), existing);
    case K::Double:
        return RegValue::fromDouble(std::get<double>(value));
    case K::Text:
        return RegValue::fromText(std::get<QString>(value));
    }
    return {};
}
} // namespace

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

constinit const std::span<const SettingRow> kSettingTable{kRows};

Settings::Settings()
{
    values.reserve(kSettingTable.size());
    for (const SettingRow& row : kSettingTable)
        values.push_back(row.defaultValue);
}

SettingValue& Settings::operator[](std::string_view name)
{
    return values.at(rowOf(name));
}

const SettingValue& Settings::operator[](std::string_view name) const
{
    return values.at(rowOf(name));
}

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
    for (std::size_t i = 0; i < kSettingTable.size(); ++i) {
        const SettingRow& row = kSettingTable[i];
        s.values[i] = readValue(row, stored(QString::fromLatin1(row.section), QString::fromLatin1(row.name)));
    }
    checkSettings(s);
    return s;
}

void checkSettings(Settings& s)
{
    for (std::size_t i = 0; i < kSettingTable.size(); ++i)
        if (kSettingTable[i].correct)
            kSettingTable[i].correct(s.values[i]);
    for (const RangeEnds& range : kRanges)
        checkRange(std::get<double>(s[range.low]), std::get<double>(s[range.high]));
}

void writeSettings(const Settings& s, const StoredValue& stored, const StoreValue& store)
{
    for (std::size_t i = 0; i < kSettingTable.size(); ++i) {
        const SettingRow& row = kSettingTable[i];
        const QString section = QString::fromLatin1(row.section);
        const QString name = QString::fromLatin1(row.name);
        store(section, name, storedValue(row, s.values[i], stored(section, name)));
    }
}
