#pragma once

#include "core/Types.h"

#include <QWidget>

// A filled square with a one-pixel black outline: one lamp of the detection dialog.
class Lamp : public QWidget
{
    Q_OBJECT
public:
    explicit Lamp(QWidget* parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor m_color;
};
