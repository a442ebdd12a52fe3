#include "historyui/HistoryChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {
// One notch of the wheel (120 eighths of a degree) narrows the span to this share of it.
constexpr double kZoomPerNotch = 0.8;
constexpr double kEighthsPerNotch = 120.0;
} // namespace

HistoryChart::HistoryChart(HistoryChartStyle style, QWidget* parent)
    : QWidget(parent), m_style(std::move(style))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
}

void HistoryChart::setStyle(HistoryChartStyle style)
{
    m_style = std::move(style);
    redraw();
}

void HistoryChart::setCurves(std::vector<ChartCurve> curves, std::size_t limitsOf)
{
    m_curves = std::move(curves);
    m_limitsOf = limitsOf;
    redraw();
}

void HistoryChart::redraw()
{
    m_stale = true;
    update();
}

const QImage& HistoryChart::image()
{
    if (m_stale || m_image.size() != size()) {
        m_image = drawHistoryChart(m_curves, m_limitsOf, m_span.from(), m_span.to(), size(), m_style);
        m_stale = false;
    }
    return m_image;
}

WallSeconds HistoryChart::timeAtX(int x) const
{
    const QRect plot = historyPlotRect(size());
    const double share = static_cast<double>(x - plot.left()) / plot.width();
    return m_span.from() +
           static_cast<WallSeconds>(std::llround(share * static_cast<double>(m_span.to() - m_span.from())));
}

void HistoryChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image());
}

void HistoryChart::resizeEvent(QResizeEvent* event)
{
    m_stale = true;
    QWidget::resizeEvent(event);
}

void HistoryChart::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / kEighthsPerNotch;
    if (notches == 0) {
        event->ignore();
        return;
    }
    m_span.zoom(timeAtX(static_cast<int>(event->position().x())), std::pow(kZoomPerNotch, notches));
    redraw();
    emit spanChanged();
    event->accept();
}

void HistoryChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragX = static_cast<int>(event->position().x());
    m_dragFrom = m_span.from();
    m_dragTo = m_span.to();
    setCursor(Qt::ClosedHandCursor);
}

void HistoryChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragX)
        return QWidget::mouseMoveEvent(event);
    const double secondsPerPixel =
        static_cast<double>(m_dragTo - m_dragFrom) / std::max(1, historyPlotRect(size()).width());
    const auto shift =
        static_cast<WallSeconds>(std::llround((*m_dragX - event->position().x()) * secondsPerPixel));
    m_span.show(m_dragFrom + shift, m_dragTo + shift);
    redraw();
    emit spanChanged();
}

void HistoryChart::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragX.reset();
    setCursor(Qt::OpenHandCursor);
    QWidget::mouseReleaseEvent(event);
}

void HistoryChart::mouseDoubleClickEvent(QMouseEvent*)
{
    m_span.reset();
    redraw();
    emit spanChanged();
}
