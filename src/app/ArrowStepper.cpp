#include "app/ArrowStepper.h"

#include <QToolButton>

ArrowStepper::ArrowStepper(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(7, 7));
    }
    connect(m_up, &QToolButton::clicked, this, [this] { emit clicked(Button::Next); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit clicked(Button::Prev); });
}

void ArrowStepper::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}
