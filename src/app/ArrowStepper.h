#pragma once

#include <QWidget>

class QToolButton;

// A pair of arrow buttons beside an edit: the upper one steps up, the lower one steps down.
class ArrowStepper : public QWidget
{
    Q_OBJECT
public:
    enum class Button { Next, Prev }; // upper arrow, lower arrow
    explicit ArrowStepper(QWidget* parent = nullptr);

signals:
    void clicked(ArrowStepper::Button button);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
