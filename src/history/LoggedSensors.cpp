#include "history/LoggedSensors.h"

#include "core/RomCodeText.h"
#include "datafile/DataFileFormat.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {
// The ROM codes `candidate` gives for the entries of `folder` (of the kind `filters` says) where the one
// rule of the files' places puts them: the entry's path is the one `pathOf(rom)` gives.
template <typename Candidate, typename PathOf>
std::vector<LoggedSensor> findIn(const QString& folder, QDir::Filters filters, Candidate candidate,
                                 PathOf pathOf, bool& cut)
{
    std::vector<LoggedSensor> found;
    QDirIterator entries(folder, filters | QDir::NoDotAndDotDot | QDir::Hidden);
    for (int looked = 0; entries.hasNext(); ++looked) {
        if (looked == kMaxFolderEntries || found.size() + 1 == kMaxLoggedSensors) {
            cut = true;
            break;
        }
        const QFileInfo entry = entries.nextFileInfo();
        const QString rom = candidate(entry.fileName());
        if (!isRomCodeText(rom) || pathOf(rom) != entry.filePath())
            continue;
        found.push_back({rom, false});
    }
    std::sort(found.begin(), found.end(),
              [](const LoggedSensor& a, const LoggedSensor& b) { return a.rom < b.rom; });
    return found;
}
} // namespace

std::vector<LoggedSensor> LoggedFiles::find(bool* cut) const
{
    bool stopped = false;
    std::vector<LoggedSensor> sensors{{QString(), true}};
    std::vector<LoggedSensor> others;
    if (daily) {
        const QString folder = dailyFolder(dataDir);
        others = findIn(
            folder, QDir::Dirs, [](const QString& name) { return name; },
            [this](const QString& rom) {
                QString path = sensorDailyFolder(dataDir, {rom, false});
                path.chop(1); // the folder's path without its "/"
                return path;
            },
            stopped);
    } else if (!userFile.isEmpty()) {
        const QFileInfo file(userFile);
        // The part of a name where userSensorFilePath puts a ROM code: after the user's name and "-".
        const QString sample =
            QFileInfo(userSensorFilePath(userFile, {QString(kRomCodeDigits, u'0'), false})).fileName();
        const qsizetype at = sample.indexOf(QString(kRomCodeDigits, u'0'), file.completeBaseName().size());
        others = findIn(
            file.absolutePath(), QDir::Files,
            [at](const QString& name) { return at < 0 ? QString() : name.mid(at, kRomCodeDigits); },
            [this, &file](const QString& rom) {
                return userSensorFilePath(file.absoluteFilePath(), {rom, false});
            },
            stopped);
    }
    sensors.insert(sensors.end(), others.begin(), others.end());
    if (cut)
        *cut = stopped;
    return sensors;
}

QString LoggedFiles::dailyFolderOf(const LoggedSensor& sensor) const
{
    return daily ? sensorDailyFolder(dataDir, sensor.line()) : QString();
}

ReadResult LoggedFiles::read(const HistoryReader& reader, const LoggedSensor& sensor, const QDate& from,
                             const QDate& to, const std::atomic<bool>* cancel) const
{
    if (daily) {
        const QString folder = dailyFolderOf(sensor);
        return folder.isEmpty() ? ReadResult{} : reader.readDailyFiles(folder, from, to, cancel);
    }
    const QString path = userSensorFilePath(userFile, sensor.line());
    return path.isEmpty() ? ReadResult{} : reader.readUserFile(path, cancel);
}
