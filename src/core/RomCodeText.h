#pragma once

#include <QString>

#include <algorithm>

// How many hex digits a ROM code has as the program shows it ("28FF0A1B2C3D4E5F").
inline constexpr qsizetype kRomCodeDigits = 16;

// Whether `rom` is a ROM code as text: 16 hex digits, nothing else. Where a ROM code names a file or a topic
// level, anything else (a slash, "..", "+", "#", an empty text) is refused before it becomes part of one.
inline bool isRomCodeText(const QString& rom)
{
    return rom.size() == kRomCodeDigits && std::all_of(rom.cbegin(), rom.cend(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
           });
}
