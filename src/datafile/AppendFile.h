#pragma once

#include <QIODevice>
#include <QString>

#include <memory>

// Opens path for appending, creating it when missing, and holds it with an exclusive advisory lock
// so that no second writer can open it. Each write reaches the operating system at once (no buffer
// in the program). A Ctrl+Z among the last kCtrlZSearchBytes bytes is cut off first, with
// everything after it. Returns null when the file cannot be opened, locked or cut.
std::unique_ptr<QIODevice> openAppendFile(const QString& path);
