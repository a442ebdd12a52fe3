#include "Indicator.h"

#include "GdiPainter.h"

void TTemp::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    Draw();
}

void TTemp::SetFontColor(TColor value)
{
    if (value == FFontColor)
        return;
    FFontColor = value;
    Draw();
}

void TTemp::SetSize(std::int32_t value)
{
    FSize = value;
}

void TTemp::SetT(const QString& value)
{
    FT = value;
    Draw();
}

void TTemp::Draw()
{
    const QImage image = compose();
    if (m_surface)
        m_surface(image);
}

QImage TTemp::compose() const
{
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    GdiPainter painter(image);
    painter.setBrush(FColor);
    painter.fillRect(0, 0, kImageWidth, kImageHeight);
    // Before the first refresh the size is still 0: nothing to write yet.
    if (FSize > 0 && !FT.isEmpty()) {
        const QFont font = GdiPainter::fontInPoints(kFontFamily, FSize, true);
        const int tw = GdiPainter::textWidth(font, FT) / 2;
        const int th = GdiPainter::textHeight(font) / 2;
        // A text larger than the image starts at a negative point and is cut on both sides.
        painter.textOut(kImageWidth / 2 - tw, kImageHeight / 2 - th, FT, font, FFontColor);
    }
    return image;
}
