/*
 * Each setter queues a repaint of its image's rectangle, and paintEvent() draws the chart first,
 * then the indicator.
 */
#include "app/ClientArea.h"

#include <QPainter>

ClientArea::ClientArea(QWidget* parent) : QWidget(parent)
{
    // Qt fills the background before paintEvent(), which draws nothing but the images.
    setAutoFillBackground(true);
}

void ClientArea::setChartImage(const QImage& image)
{
    m_chart = image;
    update(QRect(kChartOrigin, image.size()));
}

void ClientArea::setIndicatorImage(const QImage& image)
{
    m_indicator = image;
    update(QRect(kIndicatorOrigin, image.size()));
}

void ClientArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_chart.isNull())
        p.drawImage(kChartOrigin, m_chart);
    if (!m_indicator.isNull())
        p.drawImage(kIndicatorOrigin, m_indicator);
}
