#include "datafile/SensorFileMove.h"

#include "core/DataLineWriter.h"
#include "core/Texts.h"
#include "datafile/DataFileFormat.h"
#include "datafile/DayIndex.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace {
QString withoutSlash(QString path)
{
    if (path.endsWith(u'/'))
        path.chop(1);
    return path;
}
} // namespace

QString moveSensorFiles(const QString& dataDir, const QString& userFile, const QString& from,
                        const QString& to, const QString& asideSuffix)
{
    const LineSensor oldSensor{from, false};
    const LineSensor newSensor{to, false};
    std::vector<std::pair<QString, QString>> moves; // from, to
    const QString oldFolder = withoutSlash(sensorDailyFolder(dataDir, oldSensor));
    const QString newFolder = withoutSlash(sensorDailyFolder(dataDir, newSensor));
    if (oldFolder.isEmpty() || newFolder.isEmpty())
        return Texts::ReplaceFilesNotMoved.arg(from, to);
    moves.emplace_back(oldFolder, newFolder);
    if (!userFile.isEmpty()) {
        const QString oldFile = userSensorFilePath(userFile, oldSensor);
        const QString newFile = userSensorFilePath(userFile, newSensor);
        moves.emplace_back(oldFile, newFile);
        moves.emplace_back(dayIndexPath(oldFile), dayIndexPath(newFile));
    }
    // Only what is there moves. A target already there (the new probe's own files) goes aside first.
    std::erase_if(moves, [](const auto& m) { return !QFileInfo::exists(m.first); });
    const auto present = [](const QString& path) {
        return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    };
    std::vector<std::pair<QString, QString>> asides;
    for (const auto& [source, target] : moves) {
        if (!present(target))
            continue;
        if (asideSuffix.isEmpty() || present(target + asideSuffix))
            return Texts::ReplaceTargetExists.arg(target);
        asides.emplace_back(target, target + asideSuffix);
    }
    moves.insert(moves.begin(), asides.begin(), asides.end());
    std::vector<std::pair<QString, QString>> done;
    for (const auto& [source, target] : moves) {
        if (!QFile::rename(source, target)) {
            // Back as it was, last first, so nothing is moved by half.
            for (; !done.empty(); done.pop_back())
                QFile::rename(done.back().second, done.back().first);
            return Texts::ReplaceMoveFailed.arg(source, target);
        }
        done.emplace_back(source, target);
    }
    return {};
}
