#pragma once

#include <QColor>

#include <functional>

class QWidget;

// Asks the user for a colour, preset to `initial`; an invalid colour when the user cancels. The colour
// settings dialog asks through this, so tests can answer in the user's place.
using ColorChooser = std::function<QColor(const QColor& initial, QWidget* parent)>;

// The desktop's colour selection dialog, shown modally over parent.
QColor chooseColorOnDesktop(const QColor& initial, QWidget* parent);
