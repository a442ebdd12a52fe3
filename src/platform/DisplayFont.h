#pragma once

#include <QFont>
#include <QString>

// The condensed display face of the About window: "Yanone Kaffeesatz" Bold (SIL Open Font Licence
// 1.1), built into the program so it shows the same on every desktop.
inline const QString kDisplayFontFamily = QStringLiteral("Yanone Kaffeesatz");

// Makes the display face available to the program: when no installed family has its name, the copy
// built into the program is registered from memory, so no file is written and several running copies
// never share one. True when the family is available afterwards (the labels otherwise fall back to
// another face). displayFont calls it the first time; it needs the application object.
bool installDisplayFont();

// Registers the built-in copy from memory whatever is installed; the application font id, or -1 when
// the copy cannot be read or is not a font.
int registerBuiltInDisplayFont();

// The display face, bold, at a pixel size; installs it first, once.
QFont displayFont(int pixelSize);
