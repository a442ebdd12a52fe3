#pragma once

#include <QFont>
#include <QString>

// The program's interface face and its two size conventions, in one place.
//
// The face is "Liberation Sans", Arial's metric twin, so captions and drawn labels fit the places laid
// out for them. Widgets (windows, dialogs) give their sizes in pixels; drawn text (the indicator, the
// chart's labels, the thermometer's scale) gives its sizes in points at the 96 dots per inch the display
// was laid out for, whatever the screen the program runs on.
inline const QString kUiFontFamily = QStringLiteral("Liberation Sans");

// The interface face at a pixel size, for widgets: the desktop's own face when it is not installed.
QFont uiFont(int pixelSize, bool bold = false);

// The interface face at a size in points at 96 dpi, for drawn text: 8 pt is 11 pixels, 36 pt is 48.
QFont uiFontInPoints(int points, bool bold = false);
