#include "core/TrayGlyphs.h"

#include "core/Colors.h"

#include <QString>

#include <cmath>
#include <limits>

const std::array<std::uint16_t, kGlyphCount* kGlyphColumns> DigitGlyphs = {
    0x3FC, 0x3FE, 0x202, 0x3FE, 0x1FE, // 0
    0x208, 0x20C, 0x3FE, 0x3FE, 0x200, // 1
    0x38C, 0x3CE, 0x262, 0x23E, 0x21C, // 2
    0x104, 0x326, 0x222, 0x3FE, 0x1DC, // 3
    0x060, 0x078, 0x05C, 0x3FE, 0x3FE, // 4
    0x13E, 0x33E, 0x222, 0x3E2, 0x1C2, // 5
    0x1F8, 0x3FC, 0x216, 0x3F2, 0x1E2, // 6
    0x002, 0x382, 0x3E2, 0x07E, 0x01E, // 7
    0x1DC, 0x3FE, 0x222, 0x3FE, 0x1DC, // 8
    0x23C, 0x27E, 0x342, 0x1FE, 0x0FC, // 9
    0x020, 0x020, 0x020, 0x020, 0x020, // bar: the minus sign and anything else
};

namespace {
constexpr int kGlyphRows = 11;
constexpr int kTopRow = 3;    // glyph row 0 lands on icon row 3
constexpr int kCharPitch = 6; // five columns of glyph and one blank
constexpr int kBarGlyph = 10;

// Whole degrees toward zero, kept within a 32-bit integer.
std::int32_t wholeDegrees(double temp)
{
    if (std::isnan(temp))
        return 0;
    const double t = std::trunc(temp);
    if (t >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (t <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}
} // namespace

QImage trayTemperatureImage(double temp, TColor loColor, TColor hiColor, TempUnit unit)
{
    QImage image(kTrayIconSize, kTrayIconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    const std::int32_t value = wholeDegrees(toShownUnit(temp, unit));
    const QString text = QString::number(value);
    // Three digits start one column left; a minus sign shows only its last three columns.
    const int offset = value >= 100 ? -1 : value < 0 ? -2 : 0;
    const QRgb color = toQColor(wholeDegrees(temp) > 0 ? hiColor : loColor).rgb();

    for (int p = 0; p < text.size(); ++p) {
        const QChar c = text[p];
        const int glyph = c.isDigit() ? c.digitValue() : kBarGlyph;
        for (int col = 0; col < kGlyphColumns; ++col) {
            const int x = p * kCharPitch + col + offset;
            if (x < 0 || x >= kTrayIconSize)
                continue;
            const std::uint16_t bits = DigitGlyphs[glyph * kGlyphColumns + col];
            for (int row = 0; row < kGlyphRows; ++row)
                if (bits & (1u << row))
                    image.setPixel(x, row + kTopRow, color);
        }
    }
    return image;
}
