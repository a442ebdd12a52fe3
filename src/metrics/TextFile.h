#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` with `text` whole: written to a temporary file in the same folder, then
// renamed over it, so a reader (node_exporter's textfile collector) sees the old text or the new one,
// never a part. Empty when done, else why not (the old file stays as it was).
QString replaceTextFile(const QString& path, const QByteArray& text);
