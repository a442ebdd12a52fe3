#include "dialogs/ColorChooser.h"

#include <QColorDialog>

QColor chooseColorOnDesktop(const QColor& initial, QWidget* parent)
{
    return QColorDialog::getColor(initial, parent);
}
