#include "core/Decoding.h"

#include "core/RoundHalfEven.h"
#include "core/SensorModels.h"
#include "core/Types.h"

#include <cmath>
#include <optional>

namespace {
// How far beyond the models' measuring range a decoded reading may lie and still be believed. The
// DS1820's COUNT_REMAIN correction puts a reading at either end of the range up to 0.75 °C past it,
// and a sensor a little past its range still converts; anything further is bytes no sensor reports
// (a wrongly taken sign, a stuck bus), however valid their CRC.
constexpr double kRangeMarginC = 1.0;

double withinRange(double t, const SensorModel& model)
{
    return t >= model.minC - kRangeMarginC && t <= model.maxC + kRangeMarginC ? t : kNoReading;
}
} // namespace

double decodeHalfDegrees(std::uint8_t b0, std::uint8_t b1, std::uint8_t countRemain, std::uint8_t countPerC)
{
    if (countPerC == 0)
        return kNoReading;
    // Half-degree count as a signed value; b1 is the sign byte.
    const int halfDegrees = b1 != 0 ? static_cast<int>(b0) - 256 : static_cast<int>(b0);
    // TEMP_READ: whole degrees with the half-degree bit dropped; an arithmetic shift floors
    // negative values too (-1 half-degree gives -1).
    const int tempRead = halfDegrees >> 1;
    const long double v = static_cast<long double>(tempRead) - 0.25L +
                          static_cast<long double>(countPerC - countRemain) / countPerC;
    return roundToTenth(static_cast<double>(v));
}

double decodeSixteenths(std::uint8_t b0, std::uint8_t b1, std::uint8_t /*b6*/, std::uint8_t /*b7*/)
{
    const int raw = b1 * 256 + b0;
    return b1 > 7 ? -(65536 - raw) / 16.0 : raw / 16.0;
}

double decodeReading(std::uint8_t SensorType, std::uint8_t b0, std::uint8_t b1, std::uint8_t b6,
                     std::uint8_t b7)
{
    const SensorModel& model = modelOf(SensorType);
    return withinRange(model.decode(b0, b1, b6, b7), model);
}

double decodeDS1820(std::uint8_t b0, std::uint8_t b1, std::uint8_t countRemain, std::uint8_t countPerC)
{
    return decodeReading(kSensorDS1820, b0, b1, countRemain, countPerC);
}

double decodeDS18B20(std::uint8_t b0, std::uint8_t b1)
{
    return decodeReading(kSensorDS18B20, b0, b1, 0, 0);
}

namespace {
// Strict hexadecimal: exactly the given characters, digits and letters only (no sign, blank or
// "0x" prefix, which QString::toInt would let through).
std::optional<int> parseHex(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}
} // namespace

std::uint8_t identifySensor(const QString& serial)
{
    const std::optional<int> family = serial.size() >= 2 ? parseHex(serial.left(2)) : std::nullopt;
    if (!family)
        return kSensorUnknown;
    const SensorModel& model = modelOfFamily(static_cast<std::uint8_t>(*family));
    // The DS1820 and the DS18S20 share their family code; the serial number tells them apart.
    if (model.family == modelOf(kSensorDS18S20).family) {
        const std::optional<int> next = serial.size() >= 6 ? parseHex(serial.mid(2, 4)) : std::nullopt;
        return next && *next >= 8 ? kSensorDS18S20 : kSensorDS1820;
    }
    return model.type;
}
