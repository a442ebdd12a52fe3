#pragma once

#include <QImage>
#include <QWidget>

// A drawing surface that keeps the last image it was given and paints it again on every expose.
class ImageSurface : public QWidget
{
    Q_OBJECT
public:
    explicit ImageSurface(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
