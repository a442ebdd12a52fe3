#include "AppendFile.h"

#include "DataFileFormat.h"

#include <QFile>

#include <algorithm>

#include <sys/file.h>

std::unique_ptr<QIODevice> openAppendFile(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    // Unbuffered: a line written is a line handed to the system, so killing the program loses none.
    if (!file->open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return nullptr;
    // Lock before touching the contents: another writer's file is left exactly as it is.
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0)
        return nullptr;

    // A device such as a pipe has no end to search.
    if (file->isSequential())
        return file;
    const qint64 size = file->size();
    const qint64 tailStart = size - std::min(size, kCtrlZSearchBytes);
    if (!file->seek(tailStart))
        return nullptr;
    const QByteArray tail = file->read(size - tailStart);
    if (tail.size() != size - tailStart)
        return nullptr;
    if (const auto cut = ctrlZCutOffset(tail, tailStart); cut && !file->resize(*cut))
        return nullptr;
    return file;
}
