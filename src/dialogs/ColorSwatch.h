#pragma once

#include "core/Types.h"

#include <QWidget>

// One colour of the colour settings dialog: a small panel with a raised outer and a lowered inner
// bevel, its inside filled with the colour. A double click asks for another colour.
class ColorSwatch : public QWidget
{
    Q_OBJECT
public:
    // The bevel's width on each side; the colour fills everything inside it.
    static constexpr int kBevel = 2;

    explicit ColorSwatch(QWidget* parent = nullptr);

    TColor color() const { return m_color; }
    // Repaints when the colour changes.
    void setColor(TColor color);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TColor m_color = 0;
};
