#include "platform/ModalDialogs.h"

#include <QApplication>
#include <QDialog>

void rejectOpenDialogs(const QDialog* keep)
{
    // A native chooser is driven by a QDialog that Qt keeps visible but off the screen: rejecting it
    // closes the desktop's window too.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog != keep && dialog->isVisible())
            dialog->reject();
    }
}
