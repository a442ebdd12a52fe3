#include "datafile/DataFile.h"

#include "core/Clock.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "datafile/AppendFile.h"
#include "datafile/DayIndex.h"
#include "datafile/FilePause.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>

DataFile::DataFile(ProgramState& state, Clock& clock, MessageBoxes& messages)
    : m_state(state), m_clock(clock), m_messages(messages)
{
}

DataFile::~DataFile()
{
    close();
}

void DataFile::endProgramNow()
{
    // No destructors, no closing sequence: the settings stay as they were on disk.
    std::fflush(nullptr);
    std::_Exit(1);
}

bool DataFile::openDataFile(bool HaltOnError)
{
    return open(HaltOnError ? OnFailure::EndProgram : OnFailure::CloseMainWindow);
}

bool DataFile::open(OnFailure onFailure)
{
    const QString problem = openFile(Texts::DataFileFailed);
    if (problem.isEmpty())
        return true;
    fail(problem, onFailure);
    return false;
}

QString DataFile::openFile(const QString& cannotOpen)
{
    close();

    const QString folder = dailyFolder(m_state.DataDir);
    if (!makeDataFolder(folder))
        return Texts::DataFolderFailed.arg(folder);

    const QDate today = m_clock.today();
    m_state.FileDate = today;
    if (fileType() == FileKind::Daily)
        setFileSave(dailyFilePath(folder, m_formats, today));

    const QString path = fileSave();
    // A relative name would land wherever the program happened to be started.
    if (QDir::isAbsolutePath(path))
        m_file = AppendFile::open(path);
    m_indexedDay = QDate();
    if (m_file && fileType() == FileKind::Chosen) {
        const std::vector<DayStart> starts = readDayIndex(dayIndexPath(path));
        if (!starts.empty())
            m_indexedDay = starts.back().day;
    }
    return m_file ? QString() : cannotOpen.arg(path);
}

QString DataFile::setLogging(bool on, const std::function<bool()>& threadEnded)
{
    if (!on) {
        if (m_state.Save == Logging::On) {
            pauseDataFile(m_state, threadEnded);
            close();
        }
        // FilePause stays as the loop answered: it keeps away from the file until logging is on again.
        m_state.Save = Logging::Off;
        return {};
    }
    if (m_state.Save == Logging::On)
        return {};
    // Logging is off, so the measuring loop does not touch the file while it is opened here.
    QString problem = openFile(Texts::DataFileNoAccess);
    if (!problem.isEmpty())
        return problem;
    resumeDataFile(m_state);
    m_state.Save = Logging::On;
    return {};
}

QString DataFile::userFilePathProblem(const QString& path)
{
    if (path.isEmpty())
        return Texts::DataPathEmpty;
    // A relative name would land wherever the program happened to be started.
    if (!QDir::isAbsolutePath(path))
        return Texts::DataPathNotAbsolute.arg(path);
    const QFileInfo file(path);
    if (path.endsWith(QLatin1Char('/')) || file.isDir())
        return Texts::DataPathIsFolder.arg(path);
    if (!QFileInfo(file.absolutePath()).isDir())
        return Texts::DataPathNoFolder.arg(path);
    // A FIFO would block the measuring thread once full, a device or terminal would receive the lines.
    if (file.exists() && !file.isFile())
        return Texts::DataPathNotFile.arg(path);
    return {};
}

DataFile::SwitchProblems DataFile::switchFile(FileKind type, const QString& path,
                                              const std::function<bool()>& threadEnded)
{
    SwitchProblems problems;
    if (type == FileKind::Chosen) {
        problems.refused = userFilePathProblem(path);
        if (!problems.refused.isEmpty())
            return problems;
    }
    // The path counts as changed at any difference, letter case included.
    if (type == fileType() && path == fileSave())
        return problems;
    if (m_state.Save == Logging::Off) {
        setFileKind(type, path); // opened when logging is switched on
        return problems;
    }
    pauseDataFile(m_state, threadEnded);
    const FileKind oldType = fileType();
    const QString oldPath = fileSave();
    close(); // first, so a new path naming the same file can take its lock
    setFileKind(type, path);
    // With the automatic kind the opening names today's file, whatever the path said.
    const QString problem = openFile(Texts::DataFileNoAccess);
    if (problem.isEmpty()) {
        resumeDataFile(m_state);
        return problems;
    }
    problems.failed << problem;
    // The old file at once, before anyone is told: the loop is held off only for the two openings.
    setFileKind(oldType, oldPath);
    const QString again = openFile(Texts::DataFileNoAccess);
    if (again.isEmpty()) {
        resumeDataFile(m_state);
    } else {
        problems.failed << again;
        m_state.Save = Logging::Off; // not even the old file opens: logging is off, the loop keeps away
    }
    return problems;
}

bool DataFile::writeLine(const Reading& reading)
{
    const LineSensor sensor = lineSensor(reading);
    // One reading of the clock for both the date check and the time field, so a line stamped
    // 00:00:00 never lands in the previous day's file.
    const QDateTime now = m_clock.now();
    const auto line = [&] {
        return formatDataLine(m_formats.locale.toString(now.time(), m_formats.time), reading.t,
                              reading.loggedLow, reading.loggedHigh);
    };
    if (!sensor.primary)
        return writeSensorLine(sensor, now, line());
    // Lines written to a file no longer at its path would be lost with it.
    if (!m_file || now.date() != m_state.FileDate || !m_file->isStillAtPath()) {
        close();
        if (!openDataFile(false))
            return false;
    }

    if (m_file->writeLine(line())) {
        if (now.date() != m_indexedDay && fileType() == FileKind::Chosen)
            indexDay(*m_file, now.date(), m_indexedDay);
        return true;
    }
    fail(Texts::DataWriteFailed.arg(m_file->path(), qt_error_string(m_file->error())),
         OnFailure::StopMeasuring);
    return false;
}

bool DataFile::writeSensorLine(const LineSensor& sensor, const QDateTime& now, const QByteArray& line)
{
    SensorFile& f = m_sensorFiles[sensor.rom];
    if (!f.file || now.date() != f.date || !f.file->isStillAtPath()) {
        f.file.reset(); // first, so a new day's file at the same path (the user's own) can take its lock
        const QString problem = openSensorFile(sensor, now.date(), f);
        if (!problem.isEmpty()) {
            m_sensorFiles.erase(sensor.rom);
            fail(problem, OnFailure::StopMeasuring);
            return false;
        }
    }
    if (f.file->writeLine(line)) {
        if (now.date() != f.indexedDay && fileType() == FileKind::Chosen)
            indexDay(*f.file, now.date(), f.indexedDay);
        return true;
    }
    fail(Texts::DataWriteFailed.arg(f.file->path(), qt_error_string(f.file->error())),
         OnFailure::StopMeasuring);
    return false;
}

QString DataFile::openSensorFile(const LineSensor& sensor, const QDate& day, SensorFile& into)
{
    QString path;
    if (fileType() == FileKind::Daily) {
        const QString folder = sensorDailyFolder(m_state.DataDir, sensor);
        if (folder.isEmpty())
            return Texts::DataSensorFileFailed.arg(sensor.rom);
        if (!makeDataFolder(folder))
            return Texts::DataSensorFolderFailed.arg(folder);
        path = dailyFilePath(folder, m_formats, day);
    } else {
        path = userSensorFilePath(fileSave(), sensor);
    }
    // A relative name would land wherever the program happened to be started.
    if (!path.isEmpty() && QDir::isAbsolutePath(path))
        into.file = AppendFile::open(path);
    if (!into.file)
        return Texts::DataSensorFileFailed.arg(path.isEmpty() ? sensor.rom : path);
    into.date = day;
    into.indexedDay = QDate();
    if (fileType() == FileKind::Chosen) {
        const std::vector<DayStart> starts = readDayIndex(dayIndexPath(path));
        if (!starts.empty())
            into.indexedDay = starts.back().day;
    }
    return {};
}

void DataFile::indexDay(const AppendFile& file, const QDate& day, QDate& indexed)
{
    // Tried once a day: without the entry the day is still read by its times alone, so the logging goes on
    // and the journal says why.
    indexed = day;
    const QString index = dayIndexPath(file.path());
    if (const int error = appendDayStart(index, {day, file.lastLineStart()}))
        qWarning("%s", qPrintable(Texts::DataIndexFailed.arg(index, qt_error_string(error))));
}

void DataFile::closeSensorFile(const QString& rom)
{
    m_sensorFiles.erase(rom);
}

void DataFile::close()
{
    // Lines reach the system as they are written, so there is nothing left to lose here.
    m_file.reset();
    m_sensorFiles.clear();
}

QString DataFile::fileSave() const
{
    std::lock_guard lock(m_fileSaveLock);
    return m_state.FileSave;
}

void DataFile::setFileSave(const QString& path)
{
    std::lock_guard lock(m_fileSaveLock);
    m_state.FileSave = path;
}

FileKind DataFile::fileType() const
{
    std::lock_guard lock(m_fileSaveLock);
    return m_state.FileType;
}

void DataFile::setFileKind(FileKind fileType, const QString& fileSave)
{
    std::lock_guard lock(m_fileSaveLock);
    m_state.FileType = fileType;
    m_state.FileSave = fileSave;
}

bool DataFile::makeDataFolder(const QString& folder) const
{
    if (!QDir::isAbsolutePath(folder))
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

void DataFile::fail(const QString& text, OnFailure onFailure)
{
    if (QThread::currentThread() == m_relay.thread())
        handleFailure({text, onFailure});
    else
        m_relay.post({text, onFailure}); // the measuring thread goes on (and ends its loop) at once
}

void DataFile::handleFailure(const FailureRelay::Failure& failure)
{
    // Stopped first, so the window shows measuring stopped while the message is up.
    if (failure.then == OnFailure::StopMeasuring && m_stopMeasuring)
        m_stopMeasuring();
    m_messages.show(MsgIcon::Error, failure.text);
    if (failure.then == OnFailure::EndProgram)
        m_endProgram();
    else if (failure.then == OnFailure::CloseMainWindow && m_closeMainWindow)
        m_closeMainWindow();
}
