#pragma once

#include <QString>

// The application title: the product name, or the reading while measuring. It captions every message box
// and follows the main window's caption in the taskbar. Kept here rather than in Qt's application display
// name, which the X11 and Wayland platforms append to the title of every window, dialogs included: a
// dialog would read "Параметры — KP36   (23.3 °C)" with a reading frozen at its opening.
// User-interface thread only.
namespace ApplicationTitle {

QString text();
void set(const QString& title);

// A main window's title: its caption, then the application title after " — ", unless the caption
// already ends with it (the product name under the program's own caption is not said twice).
QString windowTitle(const QString& caption);

} // namespace ApplicationTitle
