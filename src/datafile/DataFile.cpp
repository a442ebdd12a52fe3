#include "DataFile.h"

#include "AppendFile.h"
#include "Clock.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Texts.h"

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

bool DataFile::openFromDialog()
{
    return open(OnFailure::GoOn);
}

bool DataFile::open(OnFailure onFailure)
{
    close();

    const QString folder = m_state.DataDir + QStringLiteral("DATA/");
    if (!makeDataFolder(folder)) {
        fail(Texts::DataFolderFailed.arg(folder), onFailure);
        return false;
    }

    const QDate today = m_clock.today();
    m_state.FileDate = today;
    if (fileType() == 0)
        setFileSave(folder + dataFileDateName(m_formats.locale, today, m_formats.shortDate) +
                    QStringLiteral(".csv"));

    const QString path = fileSave();
    // A relative name would land wherever the program happened to be started.
    if (QDir::isAbsolutePath(path))
        m_file = AppendFile::open(path);
    if (!m_file) {
        fail((onFailure == OnFailure::GoOn ? Texts::DataFileNoAccess : Texts::DataFileFailed).arg(path),
             onFailure);
        return false;
    }
    return true;
}

bool DataFile::writeLine(double t, double lo, double hi)
{
    // One reading of the clock for both the date check and the time field, so a line stamped
    // 00:00:00 never lands in the previous day's file.
    const QDateTime now = m_clock.now();
    // Lines written to a file no longer at its path would be lost with it.
    if (!m_file || now.date() != m_state.FileDate || !m_file->isStillAtPath()) {
        close();
        if (!openDataFile(false))
            return false;
    }

    const QByteArray line = formatDataLine(m_formats.locale.toString(now.time(), m_formats.time), t, lo, hi);
    if (m_file->writeLine(line))
        return true;
    fail(Texts::DataWriteFailed.arg(m_file->path(), qt_error_string(m_file->error())),
         OnFailure::StopMeasuring);
    return false;
}

void DataFile::close()
{
    // Lines reach the system as they are written, so there is nothing left to lose here.
    m_file.reset();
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

std::uint8_t DataFile::fileType() const
{
    std::lock_guard lock(m_fileSaveLock);
    return m_state.FileType;
}

void DataFile::setFileKind(std::uint8_t fileType, const QString& fileSave)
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
