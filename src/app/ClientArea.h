#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// The main window's client area. It keeps the last chart and indicator images and paints them again
// on every expose, so an uncovered window shows what it showed.
class ClientArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr QPoint kChartOrigin{17, 7};
    static constexpr QPoint kIndicatorOrigin{114, 250};

    explicit ClientArea(QWidget* parent = nullptr);
    void setChartImage(const QImage& image);
    void setIndicatorImage(const QImage& image);
    const QImage& indicatorImage() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_chart;
    QImage m_indicator;
};
