#include "app/DisplaySurface.h"

#include "core/ChartGeometry.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {
const QSize kChartSize(ChartGeometry::kWidth, ChartGeometry::kHeight);
}

DisplaySurface::DisplaySurface(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void DisplaySurface::showChart(ChartContent content)
{
    m_chart = std::move(content);
    update(QRect(kChartOrigin, kChartSize));
}

QImage DisplaySurface::chartImage() const
{
    return m_chart ? drawChart(m_chart->history, m_chart->options) : QImage();
}

void DisplaySurface::setIndicatorImage(const QImage& image)
{
    m_indicator = image;
    update(QRect(kIndicatorOrigin, image.size()));
}

void DisplaySurface::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (m_chart) {
        // Only the strips the expose asks for are drawn.
        const QRect wanted =
            event->rect().intersected(QRect(kChartOrigin, kChartSize)).translated(-kChartOrigin);
        if (m_chartStrip.isNull())
            m_chartStrip = QImage(ChartGeometry::kWidth, kChartStripRows, QImage::Format_RGB32);
        for (int top = wanted.top() / kChartStripRows * kChartStripRows; top <= wanted.bottom();
             top += kChartStripRows) {
            drawChartRows(m_chartStrip, top, *m_chart);
            const int rows = std::min(kChartStripRows, ChartGeometry::kHeight - top);
            p.drawImage(kChartOrigin + QPoint(0, top), m_chartStrip,
                        QRect(0, 0, ChartGeometry::kWidth, rows));
        }
    }
    if (!m_indicator.isNull())
        p.drawImage(kIndicatorOrigin, m_indicator);
}
