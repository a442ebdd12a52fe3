#include "platform/DisplayFont.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace {
// The face's file in the program's resources.
const QString kResourcePath = QStringLiteral(":/fonts/YanoneKaffeesatz-Bold.otf");

bool familyInstalled()
{
    // A family offered by several foundries is listed as "family [foundry]"; font names match
    // whatever their case.
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(), [](const QString& name) {
        return name.section(QStringLiteral(" ["), 0, 0).compare(kDisplayFontFamily, Qt::CaseInsensitive) == 0;
    });
}
} // namespace

int registerBuiltInDisplayFont()
{
    // The resources live in a static library: make sure they are registered.
    Q_INIT_RESOURCE(resources);
    QFile file(kResourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return QFontDatabase::addApplicationFontFromData(file.readAll());
}

bool installDisplayFont()
{
    if (familyInstalled())
        return true;
    return registerBuiltInDisplayFont() >= 0 && familyInstalled();
}

QFont displayFont(int pixelSize)
{
    // Installed the first time the face is asked for, when the About window first opens: a run that
    // never shows it keeps neither the copy nor the font list (about 110 KB).
    static const bool installed = installDisplayFont();
    Q_UNUSED(installed);
    QFont font(kDisplayFontFamily);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}
