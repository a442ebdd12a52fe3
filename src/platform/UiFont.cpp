#include "UiFont.h"

#include <QFontDatabase>
#include <QGuiApplication>

QFont uiFont(int pixelSize, bool bold)
{
    static const QString kFamily = QStringLiteral("Liberation Sans");
    QFont font = QGuiApplication::font();
    if (QFontDatabase::hasFamily(kFamily))
        font.setFamily(kFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
