#pragma once

#include "settings/RegExport.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The settings store: a text file in the registry export format, read whole and written whole.
class StoreFile
{
public:
    explicit StoreFile(QString path);

    // ${XDG_CONFIG_HOME:-~/.config}/<program name>/settings.reg; empty when no home folder is known.
    static QString standardPath();

    const QString& path() const { return m_path; }

    // Reads the file. A missing file is an empty store, and what cannot be understood is left out.
    // Returns false when a file exists but cannot be read (the store is then empty).
    bool load();

    RegDocument& document() { return m_document; }
    const RegDocument& document() const { return m_document; }
    // Lines the last load could not understand.
    int skippedLines() const { return m_skippedLines; }

    // Writes the document into a temporary file in the same folder, flushes it to the disk and
    // renames it over the old file, so the file on disk is always either the old or the new one.
    // A file the last load found damaged is first copied to "<file>.bak". A symbolic link is
    // written through. Creates the folder when needed. On failure returns false with the system's
    // reason in *reason and leaves the old file as it was.
    bool save(QString* reason = nullptr);

    // The last step of save(): renames from over to and returns 0 or an errno value. Tests replace
    // it to stop a write just before its end.
    using RenameStep = std::function<int(const QByteArray& from, const QByteArray& to)>;
    void setRenameStep(RenameStep step) { m_rename = std::move(step); }

private:
    QString m_path;
    RegDocument m_document;
    int m_skippedLines = 0;
    RenameStep m_rename;
};
