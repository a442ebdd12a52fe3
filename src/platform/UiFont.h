#pragma once

#include <QFont>

// The program's interface face at a pixel size: Arial's metric twin when it is installed, so captions
// fit the places laid out for them, the desktop's own face otherwise.
QFont uiFont(int pixelSize, bool bold = false);
