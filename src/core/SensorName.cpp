#include "core/SensorName.h"

#include "core/Decoding.h"
#include "core/SensorModels.h"
#include "core/Texts.h"

namespace {
// Hex digits of the ROM code that follow the model in a further sensor's first name.
constexpr qsizetype kRomDigitsInName = 4;
} // namespace

QString sensorName(std::uint8_t sensorType)
{
    return *modelOf(sensorType).name;
}

QString initialSensorName(std::uint8_t sensorType, const QString& rom, bool primary)
{
    if (primary)
        return sensorName(sensorType);
    return Texts::FurtherSensorName.arg(sensorName(sensorType), rom.right(kRomDigitsInName).toUpper());
}

QString deviceName(const QString& rom)
{
    bool ok = false;
    const uint family = rom.left(2).toUInt(&ok, 16);
    if (!ok || rom.size() < 2 || !modelOfFamily(static_cast<std::uint8_t>(family)).family)
        return Texts::NotThermometer;
    return sensorName(identifySensor(rom));
}

QString sensorNameRefusal(const QString& name)
{
    if (name.size() > kMaxSensorNameLength)
        return Texts::NameTooLong.arg(kMaxSensorNameLength);
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return Texts::NameHasControls;
    return {};
}
