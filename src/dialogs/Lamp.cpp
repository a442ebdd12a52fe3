#include "dialogs/Lamp.h"

#include "core/Colors.h"

#include <QPainter>

Lamp::Lamp(QWidget* parent) : QWidget(parent), m_color(Colors::kButtonFace)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Lamp::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Lamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect(), toQColor(m_color));
    // Outline on the outermost pixels: an aliased one-pixel pen draws the rectangle's own edges.
    p.setPen(toQColor(Colors::kBlack));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
}
