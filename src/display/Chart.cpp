#include "display/Chart.h"

#include "core/ChartGeometry.h"
#include "core/Colors.h"
#include "core/FormatTemp.h"
#include "core/UiFont.h"
#include "display/PixelPainter.h"

#include <algorithm>

using namespace ChartGeometry;

namespace {

// The labels use the 8-point user-interface font.
constexpr int kLabelPoints = 8;

QFont labelFont()
{
    return uiFontInPoints(kLabelPoints);
}

double fieldT(const Sample& s)
{
    return s.T;
}
double fieldLoL(const Sample& s)
{
    return s.LoL;
}
double fieldHiL(const Sample& s)
{
    return s.HiL;
}

// One curve, segment by segment from the oldest pair to the newest. Each segment runs from the newer
// sample's point to the older one's, moved offset pixels right. Sample s lies where sample s of
// `axisCount` held readings would (the curve's own count, or the shown sensor's for an overlay).
void drawCurve(PixelPainter& painter, const HistoryGroup& h, int n, const Range& range,
               double (*field)(const Sample&), int offset, int axisCount)
{
    for (int k = n - 1; k >= 1; --k) {
        painter.moveTo(sampleX(k - 1, axisCount), tempToY(field(h.Samples[k - 1]), range));
        painter.lineTo(sampleX(k, axisCount) + offset, tempToY(field(h.Samples[k]), range));
    }
}

int heldCount(const HistoryGroup& h)
{
    return std::min<int>(h.SampleCount, kHistorySize);
}

// The range: the shown sensor's, widened with auto-scaling to every overlay that holds readings.
Range rangeOf(const HistoryGroup& h, const ChartOptions& o)
{
    double TMin = h.TMin;
    double TMax = h.TMax;
    bool any = h.SampleCount > 0;
    for (const ChartOverlay& overlay : o.overlays) {
        if (overlay.history.SampleCount == 0)
            continue;
        TMin = any ? std::min(TMin, overlay.history.TMin) : overlay.history.TMin;
        TMax = any ? std::max(TMax, overlay.history.TMax) : overlay.history.TMax;
        any = true;
    }
    return chartRange(o.autoScale, TMin, TMax, o.LoT, o.HiT);
}

void draw(PixelPainter& painter, const HistoryGroup& h, const ChartOptions& o)
{
    const Range range = rangeOf(h, o);
    const int n = heldCount(h);

    // Background and plot area.
    painter.setPen(Colors::kButtonFace, 1);
    painter.setBrush(Colors::kButtonFace);
    painter.fillRect(0, 0, kWidth, kHeight);
    painter.setPenColor(Colors::kBlack);
    painter.setBrush(Colors::kBlack);
    painter.fillRect(kPlotLeft, kPlotTop, kWidth, kPlotBottom);

    // Grid.
    const int scroll = gridScroll(n, h.Phase);
    painter.setPen(Colors::kSilver, 1);
    for (int i = 1; i <= kGridCount; ++i) {
        if (i < kGridCount)
            painter.line(kPlotLeft, gridLineY(i), kWidth - 1, gridLineY(i));
        const int x = gridLineX(i, scroll);
        painter.line(x, kPlotTop, x, kPlotBottom);
    }

    // Labels and their tick marks.
    painter.setBrush(Colors::kButtonFace);
    painter.setPenColor(Colors::kBlack);
    const QFont font = labelFont();
    const int labelHeight = PixelPainter::textHeight(font);
    for (int i = 0; i < kLabelCount; ++i) {
        painter.line(kTickLeft, tickRow(i), kTickEnd, tickRow(i));
        if (!painter.textReaches(QRect(0, labelTop(i), kLabelRight + 1, labelHeight)))
            continue; // a strip of the chart without this label: its text is not even laid out
        const QString text = formatTemp(labelValue(i, range), o.units);
        const int w = PixelPainter::textWidth(font, text);
        painter.textOut(kLabelRight - w, labelTop(i), text, font, Colors::kBlack);
    }

    // Curves: the overlays, the temperature over them, then the limits over it. An overlay's newest
    // reading lies at the shown sensor's newest; its readings older than the shown one's oldest are
    // left out (they would lie left of the plot area). Its segments are not moved right: the shown
    // curve's 3-pixel pen covers that gap, the overlay's 2-pixel one would not.
    int frameWidth = 1; // the width the last curve of the shown sensor leaves (the grid's without one)
    for (const ChartOverlay& overlay : o.overlays) {
        const int own = heldCount(overlay.history);
        const int axis = n > 0 ? n : own;
        painter.setPen(overlay.color, kOverlayCurveWidth);
        drawCurve(painter, overlay.history, std::min(own, axis), range, fieldT, 0, axis);
    }
    if (n >= 2) {
        painter.setPen(o.TempColor, kTempCurveWidth);
        drawCurve(painter, h, n, range, fieldT, kTempCurveOffset, n);
        frameWidth = kTempCurveWidth;
        if (o.controlT) {
            painter.setPen(o.LPTColor, kLimitCurveWidth);
            drawCurve(painter, h, n, range, fieldLoL, 0, n);
            painter.setPen(o.HPTColor, kLimitCurveWidth);
            drawCurve(painter, h, n, range, fieldHiL, 0, n);
            frameWidth = kLimitCurveWidth;
        }
    }

    // Frame over rows 5 and 212 and column 39, in the pen width the shown sensor's last curve left: the
    // temperature curve's 3 pixels then also cover the plot area's outer rows and column.
    painter.setPen(Colors::kButtonFace, frameWidth);
    painter.moveTo(kFrameLeft, kFrameTop);
    painter.lineTo(kFrameRight, kFrameTop);
    painter.lineTo(kFrameRight, kFrameBottom);
    painter.lineTo(kFrameLeft, kFrameBottom);
    painter.lineTo(kFrameLeft, kFrameTop);
}

} // namespace

QImage drawChart(const HistoryGroup& h, const ChartOptions& o)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    PixelPainter painter(image);
    draw(painter, h, o);
    return image;
}

void drawChartRows(QImage& strip, int top, const ChartContent& content)
{
    PixelPainter painter(strip, QPoint(0, top));
    draw(painter, content.history, content.options);
}
