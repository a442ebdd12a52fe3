#include "display/TemperatureIndicator.h"

#include "core/UiFont.h"
#include "display/PixelPainter.h"

void TemperatureIndicator::setColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    draw();
}

void TemperatureIndicator::setTextColor(TColor value)
{
    if (value == m_textColor)
        return;
    m_textColor = value;
    draw();
}

void TemperatureIndicator::setSize(std::int32_t value)
{
    m_size = value;
}

void TemperatureIndicator::setTemperatureText(const QString& value)
{
    m_text = value;
    draw();
}

void TemperatureIndicator::draw()
{
    const QImage image = compose();
    if (m_surface)
        m_surface(image);
}

QImage TemperatureIndicator::compose() const
{
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    PixelPainter painter(image);
    painter.setBrush(m_color);
    painter.fillRect(0, 0, kImageWidth, kImageHeight);
    // Before the first refresh the size is still 0: nothing to write yet.
    if (m_size > 0 && !m_text.isEmpty()) {
        const QFont font = uiFontInPoints(m_size, true);
        const int tw = PixelPainter::textWidth(font, m_text) / 2;
        const int th = PixelPainter::textHeight(font) / 2;
        // A text larger than the image starts at a negative point and is cut on both sides.
        painter.textOut(kImageWidth / 2 - tw, kImageHeight / 2 - th, m_text, font, m_textColor);
    }
    return image;
}
