#pragma once

#include "display/Chart.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

// The surface of the main window's client area the display draws on (chart and indicator). It keeps what
// the chart shows and the last indicator image, and paints them again on every expose, so an uncovered
// window shows what it showed.
class DisplaySurface : public QWidget
{
    Q_OBJECT
public:
    static constexpr QPoint kChartOrigin{17, 7};
    static constexpr QPoint kIndicatorOrigin{114, 250};

    explicit DisplaySurface(QWidget* parent = nullptr);
    void showChart(ChartContent content);
    // The chart as shown, in an image of its own (a null image before the first refresh).
    QImage chartImage() const;
    void setIndicatorImage(const QImage& image);
    const QImage& indicatorImage() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ChartContent> m_chart;
    QImage m_chartStrip;
    QImage m_indicator;
};
