/*
 * Turns texts, integers and doubles into typed little-endian bytes and reads texts and integers
 * back, with the same byte order on every machine.
 */
#include "settings/RegValue.h"

#include <QtEndian>

#include <bit>

RegValue RegValue::fromText(const QString& text, std::uint32_t type)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    // Low byte first: U+0416 becomes 16 04. A character beyond U+FFFF goes through as its two
    // surrogates.
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return {type, bytes};
}

RegValue RegValue::fromDword(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return {RegType::Dword, bytes};
}

RegValue RegValue::fromDouble(double value)
{
    QByteArray bytes(8, '\0');
    // The bits are moved as an integer so that their order is fixed: 1.0 ends in F0 3F.
    qToLittleEndian(std::bit_cast<std::uint64_t>(value), bytes.data());
    return {RegType::Binary, bytes};
}

RegValue RegValue::fromBinary(const QByteArray& bytes)
{
    return {RegType::Binary, bytes};
}

QString RegValue::text() const
{
    QString result;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    // Testing i + 1 keeps both bytes inside the data; 5 bytes give the units at 0 and 2.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
        if (unit == 0)
            break;
        result.append(QChar(unit));
    }
    return result;
}

std::optional<std::uint32_t> RegValue::dword() const
{
    if (data.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<std::uint32_t>(data.constData());
}
