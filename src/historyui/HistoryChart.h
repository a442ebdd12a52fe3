#pragma once

#include "history/HistorySeries.h"
#include "history/ShownSpan.h"
#include "historyui/HistoryChartImage.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

// The history chart on the screen: the mouse wheel zooms around the pointer, dragging pans, a double
// click shows the whole span again. The image is composed again only when the span, the readings or the
// size change.
class HistoryChart : public QWidget
{
    Q_OBJECT
public:
    explicit HistoryChart(HistoryChartStyle style, QWidget* parent = nullptr);

    // The curves shown, the last one on top, with the permitted range of the one at `limitsOf`; the series
    // they point to are the caller's and stay until the next call.
    void setCurves(std::vector<ChartCurve> curves, std::size_t limitsOf);

    // The colours may have changed in the colour settings since the chart was made.
    void setStyle(HistoryChartStyle style);
    ShownSpan& span() { return m_span; }
    const ShownSpan& span() const { return m_span; }
    // The readings or the span have changed: compose the image again.
    void redraw();
    // The image as last shown (composed at once when it is out of date).
    const QImage& image();
    // The time under a pixel column of the widget.
    WallSeconds timeAtX(int x) const;

signals:
    // The user zoomed, panned or went back to the whole span.
    void spanChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::vector<ChartCurve> m_curves;
    std::size_t m_limitsOf = 0;
    HistoryChartStyle m_style;
    ShownSpan m_span;
    QImage m_image;
    bool m_stale = true;
    // While dragging: where the drag started and the span then.
    std::optional<int> m_dragX;
    WallSeconds m_dragFrom = 0;
    WallSeconds m_dragTo = 0;
};
