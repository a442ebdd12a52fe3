#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// The surface of the main window's client area the display draws on (chart and indicator). It keeps the last
// chart and indicator images and paints them again on every expose, so an uncovered window shows what it
// showed.
class DisplaySurface : public QWidget
{
    Q_OBJECT
public:
    static constexpr QPoint kChartOrigin{17, 7};
    static constexpr QPoint kIndicatorOrigin{114, 250};

    explicit DisplaySurface(QWidget* parent = nullptr);
    // The chart's image, drawn over in place; chartDrawn() then repaints it.
    QImage& chartImage() { return m_chart; }
    void chartDrawn();
    void setIndicatorImage(const QImage& image);
    const QImage& indicatorImage() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_chart;
    QImage m_indicator;
};
