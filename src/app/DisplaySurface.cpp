#include "app/DisplaySurface.h"

#include <QPainter>

DisplaySurface::DisplaySurface(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void DisplaySurface::chartDrawn()
{
    update(QRect(kChartOrigin, m_chart.size()));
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
