#include "app/ImageSurface.h"

#include <QPainter>

ImageSurface::ImageSurface(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ImageSurface::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ImageSurface::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}
