#include "DataFile.h"

#include "AppendFile.h"
#include "Clock.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Texts.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>

DataFile::DataFile(ProgramState& state, Clock& clock, MessageBoxes& messages)
    : m_state(state), m_clock(clock), m_messages(messages), m_openDevice(&openAppendFile)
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

bool DataFile::OpenDataFile(bool HaltOnError)
{
    close();

    const QString folder = m_state.DataDir + QStringLiteral("DATA/");
    if (!makeDataFolder(folder)) {
        fail(Texts::DataFolderFailed.arg(folder), HaltOnError);
        return false;
    }

    const QDate today = m_clock.today();
    m_state.FileDate = today;
    if (m_state.FileType == 0)
        setFileSave(folder + dataFileDateName(m_formats.locale, today, m_formats.shortDate) +
                    QStringLiteral(".csv"));

    const QString path = fileSave();
    // A relative name would land wherever the program happened to be started.
    if (QDir::isAbsolutePath(path))
        m_device = m_openDevice(path);
    if (!m_device) {
        fail(Texts::DataFileFailed.arg(path), HaltOnError);
        return false;
    }
    return true;
}

bool DataFile::WriteDataLine(double t, double lo, double hi)
{
    // One reading of the clock for both the date check and the time field, so a line stamped
    // 00:00:00 never lands in the previous day's file.
    const QDateTime now = m_clock.now();
    if (!m_device || now.date() != m_state.FileDate) {
        close();
        if (!OpenDataFile(false))
            return false;
    }

    const QByteArray line = formatDataLine(m_formats.locale.toString(now.time(), m_formats.time), t, lo, hi);
    if (m_device->write(line) != line.size())
        return false;
    if (auto* file = qobject_cast<QFileDevice*>(m_device.get()))
        return file->flush();
    return true;
}

void DataFile::close()
{
    if (!m_device)
        return;
    // Lines reach the system as they are written, so there is nothing left to lose here.
    m_device->close();
    m_device.reset();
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

bool DataFile::makeDataFolder(const QString& folder) const
{
    if (!QDir::isAbsolutePath(folder))
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

void DataFile::fail(const QString& text, bool haltOnError)
{
    if (QThread::currentThread() == m_relay.thread())
        handleFailure({text, haltOnError});
    else
        m_relay.post({text, haltOnError}); // the measuring thread goes on (and ends its loop) at once
}

void DataFile::handleFailure(const FailureRelay::Failure& failure)
{
    m_messages.show(MsgIcon::Error, failure.text);
    if (failure.haltOnError)
        m_endProgram();
    else if (m_closeMainWindow)
        m_closeMainWindow();
}
