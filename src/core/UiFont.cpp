#include "core/UiFont.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

namespace {
// The resolution the display was laid out for, and points per inch.
constexpr int kLayoutDpi = 96;
constexpr int kPointsPerInch = 72;
} // namespace

QFont uiFont(int pixelSize, bool bold)
{
    QFont font = QGuiApplication::font();
    if (QFontDatabase::hasFamily(kUiFontFamily))
        font.setFamily(kUiFontFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont uiFontInPoints(int points, bool bold)
{
    QFont font(kUiFontFamily);
    // Rounded as the layout's own conversion does.
    const int pixels = (points * kLayoutDpi + kPointsPerInch / 2) / kPointsPerInch;
    font.setPixelSize(std::max(pixels, 1));
    font.setBold(bold);
    return font;
}
