#include "TemperatureIndicator.h"

#include "PixelPainter.h"

void TemperatureIndicator::setColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    Draw();
}

void TemperatureIndicator::setTextColor(TColor value)
{
    if (value == FFontColor)
        return;
    FFontColor = value;
    Draw();
}

void TemperatureIndicator::setSize(std::int32_t value)
{
    FSize = value;
}

void TemperatureIndicator::setTemperatureText(const QString& value)
{
    FT = value;
    Draw();
}

void TemperatureIndicator::Draw()
{
    const QImage image = compose();
    if (m_surface)
        m_surface(image);
}

QImage TemperatureIndicator::compose() const
{
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    PixelPainter painter(image);
    painter.setBrush(FColor);
    painter.fillRect(0, 0, kImageWidth, kImageHeight);
    // Before the first refresh the size is still 0: nothing to write yet.
    if (FSize > 0 && !FT.isEmpty()) {
        const QFont font = PixelPainter::fontInPoints(kFontFamily, FSize, true);
        const int tw = PixelPainter::textWidth(font, FT) / 2;
        const int th = PixelPainter::textHeight(font) / 2;
        // A text larger than the image starts at a negative point and is cut on both sides.
        painter.textOut(kImageWidth / 2 - tw, kImageHeight / 2 - th, FT, font, FFontColor);
    }
    return image;
}
