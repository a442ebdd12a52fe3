#include "display/PixelPainter.h"

#include "core/Colors.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

QRgb toRgb(TColor c)
{
    return toQColor(c).rgba();
}
} // namespace

PixelPainter::PixelPainter(QImage& image, QPoint origin)
    : m_image(image), m_bits(reinterpret_cast<QRgb*>(image.bits())), m_stride(image.bytesPerLine() / 4),
      m_width(image.width()), m_height(image.height()), m_origin(origin)
{
    Q_ASSERT(image.depth() == 32);
}

void PixelPainter::setPen(TColor color, int width)
{
    m_pen = color;
    m_penWidth = width;
}

void PixelPainter::plot(int x, int y, QRgb color)
{
    x -= m_origin.x();
    y -= m_origin.y();
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_bits[y * m_stride + x] = color;
}

void PixelPainter::stamp(int x, int y, QRgb color)
{
    const int from = -(m_penWidth - 1) / 2;
    const int to = m_penWidth / 2;
    for (int dy = from; dy <= to; ++dy)
        for (int dx = from; dx <= to; ++dx)
            plot(x + dx, y + dy, color);
}

void PixelPainter::moveTo(int x, int y)
{
    m_x = x;
    m_y = y;
}

void PixelPainter::lineTo(int x, int y)
{
    // A line wholly outside the image (a strip of a drawing) leaves no pixel in it.
    const int from = -(m_penWidth - 1) / 2;
    const int to = m_penWidth / 2;
    const int left = std::min(m_x, x) + from - m_origin.x();
    const int right = std::max(m_x, x) + to - m_origin.x();
    const int top = std::min(m_y, y) + from - m_origin.y();
    const int bottom = std::max(m_y, y) + to - m_origin.y();
    if (right < 0 || bottom < 0 || left >= m_width || top >= m_height) {
        m_x = x;
        m_y = y;
        return;
    }
    // Bresenham along the major axis, stopping one step short of the end point.
    const QRgb color = toRgb(m_pen);
    const int dx = std::abs(x - m_x);
    const int dy = std::abs(y - m_y);
    const int sx = x > m_x ? 1 : -1;
    const int sy = y > m_y ? 1 : -1;
    int px = m_x;
    int py = m_y;
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0; i < dx; ++i) {
            stamp(px, py, color);
            px += sx;
            err -= dy;
            if (err < 0) {
                py += sy;
                err += dx;
            }
        }
    } else {
        int err = dy / 2;
        for (int i = 0; i < dy; ++i) {
            stamp(px, py, color);
            py += sy;
            err -= dx;
            if (err < 0) {
                px += sx;
                err += dy;
            }
        }
    }
    m_x = x;
    m_y = y;
}

void PixelPainter::fillRect(int left, int top, int right, int bottom)
{
    const QRgb color = toRgb(m_brush);
    left = std::max(left - m_origin.x(), 0);
    top = std::max(top - m_origin.y(), 0);
    right = std::min(right - m_origin.x(), m_width);
    bottom = std::min(bottom - m_origin.y(), m_height);
    if (left >= right || top >= bottom)
        return;
    if (left == 0 && top == 0 && right == m_width && bottom == m_height) {
        m_image.fill(color); // Qt's own fill is the fastest way over a whole image
        return;
    }
    for (int y = top; y < bottom; ++y)
        std::fill_n(m_bits + y * m_stride + left, right - left, color);
}

void PixelPainter::ellipse(int left, int top, int right, int bottom)
{
    const int w = right - left;
    const int h = bottom - top;
    if (w <= 0 || h <= 0)
        return;
    // A pixel belongs to the ellipse when its centre lies inside it; a member pixel with a
    // neighbour outside is an edge pixel and takes the pen colour.
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double rx = w / 2.0;
    const double ry = h / 2.0;
    auto inside = [&](int x, int y) {
        if (x < left || x >= right || y < top || y >= bottom)
            return false;
        const double nx = (x + 0.5 - cx) / rx;
        const double ny = (y + 0.5 - cy) / ry;
        return nx * nx + ny * ny <= 1.0;
    };
    const QRgb fill = toRgb(m_brush);
    const QRgb edge = toRgb(m_pen);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!inside(x, y))
                continue;
            const bool isEdge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            plot(x, y, isEdge ? edge : fill);
        }
}

void PixelPainter::textOut(int x, int y, const QString& text, const QFont& font, TColor color)
{
    const QFontMetrics metrics(font);
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    if (!textReaches(cell))
        return;
    fillRect(cell.left(), cell.top(), cell.left() + cell.width(), cell.top() + cell.height());
    QPainter painter(&m_image);
    painter.translate(-m_origin);
    painter.setFont(font);
    painter.setPen(toQColor(color));
    painter.drawText(x, y + metrics.ascent(), text);
}

bool PixelPainter::textReaches(const QRect& cell) const
{
    const int margin = cell.height();
    return cell.adjusted(-margin, -margin, margin, margin).intersects(QRect(m_origin, m_image.size()));
}

int PixelPainter::textWidth(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int PixelPainter::textHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}
