#pragma once

#include "TestFiles.h"

#include "datafile/DataFileFormat.h"
#include "history/HistoryReader.h"

#include <QTemporaryDir>
#include <QTime>

// A data folder of the test's own, with daily files written the way the logging writes them.
class HistoryFiles
{
public:
    explicit HistoryFiles(DataFileFormats formats) : formats(std::move(formats)), reader(this->formats) {}

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString dailyPath(const QDate& day) const { return dailyFilePath(folder(), formats, day); }

    // One line as the logging writes it.
    QByteArray line(const QTime& time, double t, double lo = -55.0, double hi = 125.0) const
    {
        return formatDataLine(formats.locale.toString(time, formats.time), t, lo, hi);
    }

    void append(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QTemporaryDir dir;
    DataFileFormats formats;
    HistoryReader reader;
};

inline DataFileFormats russianFormats()
{
    return {QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("dd.MM.yyyy"),
            QStringLiteral("H:mm:ss")};
}
