#include "display/Thermometer.h"

#include "core/Colors.h"
#include "core/ThermometerGeometry.h"
#include "core/UiFont.h"
#include "display/PixelPainter.h"

#include <QPainter>
#include <QPainterPath>

using namespace ThermometerGeometry;

namespace {

// Premultiplied, the form the window's surface blends from: its pixels are opaque or wholly clear, the same
// in either form, and an image in another form would be converted on every paint (through threads of
// Qt's pool, which then stay for the run).
QImage blank()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void drawTrack(PixelPainter& painter)
{
    painter.setPen(Colors::ThermTrack, kTrackWidth);
    painter.line(kTubeX, kTrackBottom, kTubeX, kTubeTop);
}

// Picture colours: the glass outline, its highlight and the scale.
constexpr TColor kGlassEdge = 0x808080;
constexpr TColor kGlassFill = 0xFAFAFA;
constexpr TColor kScaleInk = 0x303030;
// Scale: a tick every 10 degrees, numbered every 30 from -30 up to 120.
constexpr int kMinorStep = 10;
constexpr int kLabelStep = 30;
constexpr int kScaleTop = 120;
constexpr int kScaleBottom = -50;
// The same span in °F (-58..248): a tick every 25, numbered every 50 from -50 up to 200.
constexpr int kMinorStepF = 25;
constexpr int kLabelStepF = 50;
constexpr int kScaleTopF = 225;
constexpr int kScaleBottomF = -50;
constexpr int kLabelPixels = 8;
constexpr double kTubeHalfWidth = 3.5;

} // namespace

namespace Thermometer {

QImage composePassive()
{
    QImage image = blank();
    PixelPainter painter(image);
    drawTrack(painter);
    painter.setPen(Colors::ThermShadow, 1);
    painter.setBrush(Colors::ThermShadow);
    painter.ellipse(kBulbLeft + kShadowOffset, kBulbTop + kShadowOffset, kBulbRight + kShadowOffset,
                    kBulbBottom + kShadowOffset);
    painter.setPenColor(Colors::ThermTrack);
    painter.setBrush(Colors::ThermTrack);
    painter.ellipse(kBulbLeft, kBulbTop, kBulbRight, kBulbBottom);
    return image;
}

QImage composeNormal(double T, bool controlT, double LoL, double HiL)
{
    QImage image = blank();
    PixelPainter painter(image);
    drawTrack(painter);
    const TColor color = columnColor(T, controlT, LoL, HiL);
    painter.setPen(color, 1);
    painter.setBrush(color);
    painter.ellipse(kBulbLeft, kBulbTop, kBulbRight, kBulbBottom);
    painter.setPenWidth(kColumnWidth);
    painter.line(kTubeX, kColumnBottom, kTubeX, columnTop(T));
    return image;
}

QImage picture(TempUnit unit)
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Paint-box coordinates, so the tube and the bulb sit exactly under the track and the bulb.
    p.translate(-kPictureX, -kPictureY);

    const double tubeX = kTubeX + 0.5;
    const double bulbCx = (kBulbLeft + kBulbRight) / 2.0;
    const double bulbCy = (kBulbTop + kBulbBottom) / 2.0;
    QPainterPath glass;
    glass.addRoundedRect(
        QRectF(tubeX - kTubeHalfWidth, kTubeTop - 5.5, 2 * kTubeHalfWidth, kBulbTop - kTubeTop + 8),
        kTubeHalfWidth, kTubeHalfWidth);
    glass.addEllipse(QPointF(bulbCx, bulbCy), (kBulbRight - kBulbLeft) / 2.0 + 1.5,
                     (kBulbBottom - kBulbTop) / 2.0 + 1.5);
    glass = glass.simplified();
    p.setPen(QPen(toQColor(kGlassEdge), 1.0));
    p.setBrush(toQColor(kGlassFill));
    p.drawPath(glass);

    // The scale left of the tube, on the rows the column reaches for each temperature.
    QFont font = uiFontInPoints(6);
    font.setPixelSize(kLabelPixels);
    p.setFont(font);
    p.setPen(QPen(toQColor(kScaleInk), 1.0));
    p.setRenderHint(QPainter::Antialiasing, false);
    const int tickRight = kTubeX - 6;
    const bool celsius = unit == TempUnit::Celsius;
    const int minorStep = celsius ? kMinorStep : kMinorStepF;
    const int labelStep = celsius ? kLabelStep : kLabelStepF;
    for (int t = celsius ? kScaleBottom : kScaleBottomF; t <= (celsius ? kScaleTop : kScaleTopF);
         t += minorStep) {
        const int row = scaleRow(fromShownUnit(t, unit));
        const bool labelled = t % labelStep == 0;
        p.drawLine(tickRight - (labelled ? 5 : 2), row, tickRight, row);
        if (labelled) {
            const QRect box(kPictureX, row - kLabelPixels, tickRight - 6 - kPictureX, 2 * kLabelPixels);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(t));
        }
    }
    // The unit above the scale.
    p.drawText(QRect(kPictureX, 0, tickRight - kPictureX, kLabelPixels + 2), Qt::AlignRight | Qt::AlignTop,
               unitSymbol(unit));
    return image;
}

} // namespace Thermometer
