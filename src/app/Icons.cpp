#include "app/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// The icons live in the static resource library, which is brought in by name (at file scope, as the
// macro declares the initialiser where it stands).
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {
constexpr int kSize = 16;

QPixmap canvas(int size = kSize)
{
    QPixmap pm(size, size);
    // A new pixmap holds undefined pixels, so it is cleared before anything is painted on it.
    pm.fill(Qt::transparent);
    return pm;
}

// Leaves its pen and brush set in the painter. AlarmOff sets its own red pen afterwards and
// strikes the bell through.
void bell(QPainter& p)
{
    QPainterPath path;
    path.moveTo(3, 12);
    path.cubicTo(5, 10, 4, 3, 8, 3);
    path.cubicTo(12, 3, 11, 10, 13, 12);
    path.closeSubpath();
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(250, 200, 40));
    p.drawPath(path);
    p.drawEllipse(QPointF(8, 13.5), 1.5, 1.5);
}

// The reset arrow's arc: 280 degrees from 60 of the circle in (3, 3, 10, 10), as the four cubic curves
// QPainter::drawArc makes of it, written out (the same pixels). drawArc works them out with sines and
// cosines, and reading the maths library's tables for them costs the window about 150 KB of memory for
// the one icon.
QPainterPath resetArc()
{
    // A quarter circle's control points lie 5 x 0.5522847498 from its ends' centre lines.
    constexpr qreal nearLow = 5.2385762509999996; // 8 - 5 x 0.5522847498
    constexpr qreal nearHigh = 10.761423749;      // 8 + 5 x 0.5522847498
    QPainterPath path;
    path.moveTo(10.500605952612625, 3.669261557715731);
    path.cubicTo(9.7650356110406111, 3.2436194842332027, 8.9109679951751097, 3, 8, 3);
    path.cubicTo(nearLow, 3, 3, nearLow, 3, 8);
    path.cubicTo(3, nearHigh, nearLow, 13, 8, 13);
    path.cubicTo(10.160332500899647, 13, 12.000664896132486, 11.629916678183648, 12.699490199920401,
                 9.7112570203290538);
    return path;
}

} // namespace

QIcon Icons::picture(Picture which)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (which) {
    case Reset: {
        p.setPen(QPen(QColor(30, 90, 180), 2));
        p.strokePath(resetArc(), p.pen());
        p.setBrush(QColor(30, 90, 180));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(14, 3.5), QPointF(9, 6.5)}));
        break;
    }
    case StartStop:
        p.setPen(QPen(QColor(0, 100, 0), 1));
        p.setBrush(QColor(40, 170, 40));
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
        break;
    case Exit:
        p.setPen(QPen(QColor(90, 60, 30), 1));
        p.setBrush(QColor(180, 130, 70));
        p.drawRect(QRectF(3, 1.5, 8, 13));
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(QPointF(9, 8), QPointF(15, 8));
        p.drawLine(QPointF(12.5, 5.5), QPointF(15, 8));
        p.drawLine(QPointF(12.5, 10.5), QPointF(15, 8));
        break;
    case AlarmOn:
        bell(p);
        break;
    case AlarmOff:
        bell(p);
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(QPointF(2, 2), QPointF(14, 14));
        break;
    case Port:
        p.setPen(QPen(QColor(50, 50, 50), 1));
        p.setBrush(QColor(90, 110, 160));
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 2, 2);
        p.setBrush(Qt::white);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(4 + i * 2.7, 8), 0.9, 0.9);
        break;
    case Sensor:
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(30, 30, 30));
        p.drawRoundedRect(QRectF(3.5, 2.5, 9, 8), 2, 2);
        p.setPen(QPen(QColor(150, 150, 150), 1.2));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(5.5 + i * 2.5, 10.5), QPointF(5.5 + i * 2.5, 15));
        break;
    case Params:
        p.setPen(QPen(QColor(70, 70, 70), 1.5));
        for (int i = 0; i < 3; ++i) {
            const qreal y = 3.5 + i * 4.5;
            p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        }
        p.setBrush(QColor(60, 130, 220));
        p.setPen(QPen(QColor(30, 70, 140), 1));
        p.drawRect(QRectF(9, 1.5, 3, 4));
        p.drawRect(QRectF(3.5, 6, 3, 4));
        p.drawRect(QRectF(7, 10.5, 3, 4));
        break;
    case Open:
        p.setPen(QPen(QColor(40, 60, 110), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(60, 110, 200));
        p.drawRect(QRectF(1.5, 2.5, 13, 3));
        break;
    }
    p.end();
    return QIcon(pm);
}

QIcon Icons::windowIcon()
{
    // The program's own icon, the one the desktop's menu shows too. Only the sizes a title bar, a task
    // bar and a window switcher draw: the larger ones (in the icon theme, for the desktop's menu) would
    // be held decoded for the window's life.
    initIconResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/kp36-%1.png").arg(size), QSize(size, size));
    return icon;
}
