#include "events/ProcessGroup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <csignal>

namespace ProcessGroup {

bool signal(pid_t group, int signal)
{
    return group > 0 && ::kill(-group, signal) == 0;
}

bool hasRunningMember(pid_t group)
{
    if (group <= 0)
        return false;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : processes) {
        bool number = false;
        name.toInt(&number);
        if (!number)
            continue;
        QFile file(QStringLiteral("/proc/%1/stat").arg(name));
        if (!file.open(QIODevice::ReadOnly))
            continue; // ended meanwhile
        // "pid (name) state ppid pgrp ...": the name may hold anything, so the fields count from its end.
        const QByteArray stat = file.read(512);
        const qsizetype nameEnd = stat.lastIndexOf(')');
        if (nameEnd < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
        if (fields.size() < 3)
            continue;
        const QByteArray& state = fields[0];
        if (fields[2].toLongLong() == group && state != "Z" && state != "X")
            return true;
    }
    return false;
}

} // namespace ProcessGroup
