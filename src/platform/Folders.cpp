#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString xdgFolder(const char* variable, const char* fallbackUnderHome)
{
    QString path = qEnvironmentVariable(variable);
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        const QString home = QDir::homePath();
        if (home.isEmpty())
            return {};
        path = home + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
    }
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QString Folders::programName()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? file.left(dot) : file;
}

QString Folders::userDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

QString Folders::userConfigFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}
