#include "historyui/HistoryChartImage.h"

#include "core/Colors.h"
#include "core/FormatTemp.h"
#include "core/UiFont.h"
#include "display/PixelPainter.h"
#include "history/Decimator.h"
#include "history/TimeAxis.h"
#include "historyui/HistoryChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace HistoryChartGeometry;

namespace {
// The labels use the 8-point user-interface font, as the main window's chart does.
constexpr int kLabelPoints = 8;

// A permitted limit at the sensors' own end is no limit the user set: it does not stretch the range.
bool isSetLimit(float v)
{
    return v > static_cast<float>(kSensorMin) && v < static_cast<float>(kSensorMax);
}

struct ValueRange
{
    double lo;
    double hi;
};

// The values the plot shows: the readings of the columns and the limits the user set in the span.
// Of several curves: the columns of each, the limits of one.
ValueRange valueRange(const std::vector<std::vector<Column>>& curves, const HistorySeries* series,
                      std::size_t first, std::size_t stop)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const std::vector<Column>& columns : curves) {
        for (const Column& c : columns) {
            if (!c.any)
                continue;
            lo = std::min<double>(lo, c.lowest);
            hi = std::max<double>(hi, c.highest);
        }
    }
    if (series && first < stop) {
        const auto from = static_cast<std::size_t>(&series->limitsAt(first) - series->limits.data());
        for (std::size_t s = from; s < series->limits.size() && series->limits[s].from < stop; ++s) {
            for (float v : {series->limits[s].lo, series->limits[s].hi}) {
                if (isSetLimit(v)) {
                    lo = std::min<double>(lo, v);
                    hi = std::max<double>(hi, v);
                }
            }
        }
    }
    if (lo > hi)
        return {0.0, kMinRange * 10}; // nothing to show: a plain scale
    lo -= kRangeMargin;
    hi += kRangeMargin;
    if (hi - lo < kMinRange) {
        const double mid = (lo + hi) / 2;
        lo = mid - kMinRange / 2;
        hi = mid + kMinRange / 2;
    }
    return {lo, hi};
}

// Maps temperatures to rows of the plot: lo on its bottom row, hi on its top row.
struct RowMap
{
    ValueRange range;
    QRect plot;
    int operator()(double v) const
    {
        const double share = (v - range.lo) / (range.hi - range.lo);
        const int row = plot.bottom() - static_cast<int>(std::lround(share * (plot.height() - 1)));
        return std::clamp(row, plot.top(), plot.bottom());
    }
    bool inside(double v) const { return v >= range.lo && v <= range.hi; }
};

void drawLimitLines(PixelPainter& painter, const HistorySeries& series, std::size_t first, std::size_t stop,
                    WallSeconds from, WallSeconds to, QSize size, const RowMap& row,
                    const HistoryChartStyle& style)
{
    if (first >= stop)
        return;
    const auto firstStep = static_cast<std::size_t>(&series.limitsAt(first) - series.limits.data());
    const int left = historyColumnOf(from, from, to, size) + row.plot.left();
    for (std::size_t s = firstStep; s < series.limits.size() && series.limits[s].from < stop; ++s) {
        const LimitStep& step = series.limits[s];
        const std::size_t startIndex = std::max(step.from, first);
        const bool last = s + 1 >= series.limits.size() || series.limits[s + 1].from >= stop;
        const int x0 =
            std::max(left, row.plot.left() + historyColumnOf(series.timeAt(startIndex), from, to, size));
        const int x1 = last ? row.plot.left() + historyColumnOf(series.timeAt(stop - 1), from, to, size) + 1
                            : row.plot.left() +
                                  historyColumnOf(series.timeAt(series.limits[s + 1].from), from, to, size);
        const std::pair<float, TColor> lines[] = {{step.lo, style.lower}, {step.hi, style.upper}};
        for (const auto& [value, color] : lines) {
            if (!row.inside(value))
                continue;
            painter.setPen(color, 1);
            painter.line(x0, row(value), std::max(x1, x0 + 1), row(value));
            // The step down or up to the next range, where it changes.
            if (!last) {
                const float next = value == step.lo ? series.limits[s + 1].lo : series.limits[s + 1].hi;
                if (row.inside(next) && next != value) {
                    const int y0 = row(value);
                    const int y1 = row(next);
                    painter.line(x1, std::min(y0, y1), x1, std::max(y0, y1) + 1);
                }
            }
        }
    }
}
} // namespace

QRect historyPlotRect(QSize size)
{
    const int width = std::max(kMinPlotWidth, size.width() - kLeftMargin - kRightMargin);
    const int height = std::max(kMinPlotHeight, size.height() - kTopMargin - kBottomMargin);
    return {kLeftMargin, kTopMargin, width, height};
}

int historyColumnOf(WallSeconds t, WallSeconds from, WallSeconds to, QSize size)
{
    const WallSeconds width = historyPlotRect(size).width();
    if (to <= from)
        return 0;
    return static_cast<int>(std::clamp<WallSeconds>((t - from) * width / (to - from), 0, width - 1));
}

QImage drawHistoryChart(const HistorySeries& series, WallSeconds from, WallSeconds to, QSize size,
                        const HistoryChartStyle& style)
{
    return drawHistoryChart({{&series, style.curve}}, 0, from, to, size, style);
}

QImage drawHistoryChart(const std::vector<ChartCurve>& curves, std::size_t limitsOf, WallSeconds from,
                        WallSeconds to, QSize size, const HistoryChartStyle& style)
{
    QImage image(size.expandedTo({kLeftMargin + kRightMargin + kMinPlotWidth,
                                  kTopMargin + kBottomMargin + kMinPlotHeight}),
                 QImage::Format_RGB32);
    const QSize imageSize = image.size();
    const QRect plot = historyPlotRect(imageSize);
    PixelPainter painter(image);
    painter.setBrush(Colors::kButtonFace);
    painter.fillRect(0, 0, imageSize.width(), imageSize.height());
    painter.setBrush(Colors::kBlack);
    painter.fillRect(plot.left(), plot.top(), plot.right() + 1, plot.bottom() + 1);

    // Each curve decimated on its own: a column keeps each sensor's extremes, never a mix of two.
    std::vector<std::vector<Column>> columns;
    columns.reserve(curves.size());
    for (const ChartCurve& curve : curves)
        columns.push_back(decimate(*curve.series, from, to, plot.width()));
    const HistorySeries* limits = limitsOf < curves.size() ? curves[limitsOf].series : nullptr;
    const std::size_t first = limits ? limits->lowerBound(from) : 0;
    const std::size_t stop = limits ? limits->lowerBound(to) : 0;
    const RowMap row{valueRange(columns, limits, first, stop), plot};
    const QFont font = uiFontInPoints(kLabelPoints);
    const int textHeight = PixelPainter::textHeight(font);

    // Temperature marks and the grid.
    painter.setBrush(Colors::kButtonFace);
    for (int i = 0; i <= kTemperatureParts; ++i) {
        const int y = plot.top() + i * (plot.height() - 1) / kTemperatureParts;
        const double value = row.range.hi - (row.range.hi - row.range.lo) * i / kTemperatureParts;
        painter.setPen(Colors::HistoryGrid, 1);
        if (i > 0 && i < kTemperatureParts)
            painter.line(plot.left(), y, plot.right() + 1, y);
        painter.setPen(Colors::kBlack, 1);
        painter.line(plot.left() - kTickLength, y, plot.left(), y);
        const QString text = formatTemp(value, style.units);
        painter.textOut(plot.left() - kTickLength - kLabelGap - PixelPainter::textWidth(font, text),
                        y - textHeight / 2, text, font, Colors::kBlack);
    }

    // Time marks and the grid.
    for (const TimeTick& tick : timeTicks(from, to, plot.width(), kMinTimeLabelSpacing, style.locale)) {
        const int x = plot.left() + historyColumnOf(tick.at, from, to, imageSize);
        painter.setPen(Colors::HistoryGrid, 1);
        painter.line(x, plot.top(), x, plot.bottom() + 1);
        painter.setPen(Colors::kBlack, 1);
        painter.line(x, plot.bottom() + kAxisTop, x, plot.bottom() + kAxisTop + kTickLength);
        const int w = PixelPainter::textWidth(font, tick.label);
        const int left = std::clamp(x - w / 2, 0, imageSize.width() - w);
        painter.textOut(left, plot.bottom() + kTimeLabelTop, tick.label, font, Colors::kBlack);
    }

    if (limits)
        drawLimitLines(painter, *limits, first, stop, from, to, imageSize, row, style);

    // The failure marks under the plot, of every curve.
    painter.setPen(Colors::HistoryFailureMark, 1);
    for (const std::vector<Column>& curve : columns) {
        for (std::size_t c = 0; c < curve.size(); ++c) {
            const int x = plot.left() + static_cast<int>(c);
            if (curve[c].failure)
                painter.line(x, plot.bottom() + 1, x, plot.bottom() + 1 + kFailureMarkHeight);
        }
    }

    // The curves: a stroke from the lowest to the highest reading of each column, joined to the column
    // before where the readings are.
    for (std::size_t k = 0; k < curves.size(); ++k) {
        painter.setPen(curves[k].color, 1);
        int previousX = -1;
        float previousLast = 0;
        for (std::size_t c = 0; c < columns[k].size(); ++c) {
            const Column& column = columns[k][c];
            if (!column.any)
                continue;
            const int x = plot.left() + static_cast<int>(c);
            if (column.joinsPrevious && previousX >= 0)
                painter.line(previousX, row(previousLast), x, row(column.first));
            painter.line(x, row(column.highest), x, row(column.lowest) + 1);
            previousX = x;
            previousLast = column.last;
        }
    }
    return image;
}
