#pragma once

#include "core/Types.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

// Draws on a QImage with the rules the display's coordinates were laid out for:
// - a line covers its start point but not its end point;
// - a filled rectangle covers its left and top edges but not its right and bottom ones;
// - a filled ellipse lies inside its bounding rectangle, right and bottom edges again exclusive;
// - a pen of width w paints a w x w square centred on each pixel of the one-pixel path, so a
//   width-3 line is 3 pixels thick, centred on its path, and joined segments overlap.
// Shapes are never antialiased. Colours are TColor; the current pen and fill colours and the pen
// width stay set until changed, like the state of a drawing surface.
// The image must have 32 bits per pixel (RGB32, ARGB32 or ARGB32 premultiplied). It may hold a part of the
// drawing only: its top-left pixel then stands at `origin`, and whatever falls outside it is left out, so a
// drawing made strip by strip is the drawing made at once.
class PixelPainter
{
public:
    explicit PixelPainter(QImage& image, QPoint origin = {});

    void setPen(TColor color, int width);
    void setPenColor(TColor color) { m_pen = color; }
    void setPenWidth(int width) { m_penWidth = width; }
    void setBrush(TColor color) { m_brush = color; }

    void moveTo(int x, int y);
    // Line in the pen from the current point to (x, y), which becomes the current point.
    void lineTo(int x, int y);
    void line(int x1, int y1, int x2, int y2)
    {
        moveTo(x1, y1);
        lineTo(x2, y2);
    }
    // Fills (left, top) to (right, bottom) with the fill colour, right and bottom exclusive.
    void fillRect(int left, int top, int right, int bottom);
    // Ellipse in the bounding rectangle (right and bottom exclusive): inside in the fill colour, its
    // edge pixels in the pen colour.
    void ellipse(int left, int top, int right, int bottom);
    // Text with its cell's top-left corner at (x, y), on an opaque background in the fill colour.
    void textOut(int x, int y, const QString& text, const QFont& font, TColor color);

    // Whether text in `cell` may leave ink in the image: false only well clear of it (a glyph may reach
    // past its cell), so a strip of a drawing can skip laying out text that cannot show in it.
    bool textReaches(const QRect& cell) const;

    // Width and height of a text's cell in a font.
    static int textWidth(const QFont& font, const QString& text);
    static int textHeight(const QFont& font);

private:
    void plot(int x, int y, QRgb color);
    void stamp(int x, int y, QRgb color);

    QImage& m_image;
    // The pixels, fetched once: drawing goes straight to memory.
    QRgb* m_bits;
    qsizetype m_stride; // pixels per row
    int m_width;
    int m_height;
    QPoint m_origin;
    TColor m_pen = 0;
    TColor m_brush = 0xFFFFFF;
    int m_penWidth = 1;
    int m_x = 0;
    int m_y = 0;
};
