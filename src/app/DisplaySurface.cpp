#include "app/DisplaySurface.h"

#include <QPainter>

DisplaySurface::DisplaySurface(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void DisplaySurface::setChartImage(const QImage& image)
{
    m_chart = image;
    update(QRect(kChartOrigin, image.size()));
}

void DisplaySurface::setIndicatorImage(const QImage& image)
{
    m_indicator = image;
    update(QRect(kIndicatorOrigin, image.size()));
}

void DisplaySurface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_chart.isNull())
        p.drawImage(kChartOrigin, m_chart);
    if (!m_indicator.isNull())
        p.drawImage(kIndicatorOrigin, m_indicator);
}
