#include "metrics/TextFile.h"

#include <QSaveFile>

QString replaceTextFile(const QString& path, const QByteArray& text)
{
    // QSaveFile writes beside the target and renames on commit; a failed write leaves the target alone.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(text) != text.size()) {
        QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
