#pragma once

#include "core/Colors.h"

#include <QImage>

// The colour of one pixel of a composed image, as TColor; kTransparent where nothing was drawn.
inline constexpr TColor kTransparent = 0xFF000000;

inline TColor pixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    if (qAlpha(p) == 0)
        return kTransparent;
    return tcolorFromRgb(qRed(p), qGreen(p), qBlue(p));
}
