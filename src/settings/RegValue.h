#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Value types of the settings store, numbered as in the registry export format ("hex(N):").
namespace RegType {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Sz = 1;
inline constexpr std::uint32_t ExpandSz = 2;
inline constexpr std::uint32_t Binary = 3;
inline constexpr std::uint32_t Dword = 4;
} // namespace RegType

// One stored value: its type and its raw bytes, laid out as the registry keeps them (texts in
// UTF-16LE with a terminating zero, a DWORD in 4 little-endian bytes). Keeping the raw bytes lets
// values of types the program does not know pass through untouched.
struct RegValue
{
    std::uint32_t type = RegType::None;
    QByteArray data;

    bool operator==(const RegValue&) const = default;

    static RegValue fromText(const QString& text, std::uint32_t type = RegType::Sz);
    static RegValue fromDword(std::uint32_t value);
    static RegValue fromDouble(double value);
    static RegValue fromBinary(const QByteArray& bytes);

    // The UTF-16LE text up to its first zero (an odd last byte is ignored), whatever the type.
    QString text() const;
    // The 4 bytes of a value of exactly that size, whatever the type.
    std::optional<std::uint32_t> dword() const;
};
