#pragma once

#include "core/DataLineWriter.h"
#include "core/Types.h"
#include "datafile/DataFileFormat.h"
#include "datafile/FailureRelay.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class AppendFile;
class Clock;
class MessageBoxes;
struct ProgramState;

// The CSV data file: one line per logged reading, one file per day in DataDir + "DATA/" (or the
// user's own file, with its day index beside it: DayIndex.h), appended to across runs and held
// exclusively while open. That is the primary sensor's; every other sensor has a file of its own under
// the same rules (sensorDailyFolder, userSensorFilePath), opened at its first line and held from then on.
//
// Opening and closing happen on the user-interface thread (at start-up, from the options, at
// closing) and on the measuring thread (at the first line after midnight); the two never overlap
// because the user-interface thread touches the file while measuring only inside the FilePause
// handshake (FilePause.h). Construct it on the user-interface thread: failures met on the
// measuring thread are reported there.
class DataFile : public DataLineWriter
{
public:
    DataFile(ProgramState& state, Clock& clock, MessageBoxes& messages);
    ~DataFile() override;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Set-up, before the file is first opened.
    void setFormats(DataFileFormats formats) { m_formats = std::move(formats); }
    // Closes the main window (runs on the user-interface thread).
    void setCloseMainWindow(std::function<void()> close) { m_closeMainWindow = std::move(close); }
    // Ends the program at once; by default the process exits with code 1 and writes no settings.
    void setEndProgram(std::function<void()> end) { m_endProgram = std::move(end); }
    // Runs on the user-interface thread after a line could not be written, before the message about it.
    void setStopMeasuring(std::function<void()> stop) { m_stopMeasuring = std::move(stop); }

    // Creates the data folder, names the day's file when FileType is 0, opens it for appending (or
    // creates it) and records FileDate. On failure shows why, then with HaltOnError ends the
    // program; without it closes the main window. Called on another thread than the user
    // interface's, it returns at once and the message and what follows it run later on that thread.
    // Returns whether the file is open.
    bool openDataFile(bool HaltOnError);
    // Writes the reading's line (its value beside loggedLow..loggedHigh) into the file of its sensor
    // (lineSensor), moving to a new file first when the date has
    // changed and opening the file at its path again when the open one was deleted, renamed or
    // replaced. A line is written whole or not at all. False ends the measuring loop; a failed write
    // stops measuring and shows why (on the user-interface thread, as openDataFile does), the window
    // staying open. A sensor other than the primary has its file opened at its first line; when that
    // fails, measuring stops the same way (the primary's at midnight closes the window, as always).
    bool writeLine(const Reading& reading) override;
    // Closes the files, every sensor's; nothing happens when none is open.
    void close();
    // Closes the file of the sensor `rom` if one is open (not the primary's); it opens again at its next
    // line. On the user-interface thread while the measuring thread waits for its cycle's refresh (it
    // writes lines only before that) or while no run measures.
    void closeSensorFile(const QString& rom);
    // Whether the primary's file is open.
    bool isOpen() const { return m_file != nullptr; }

    // FileSave as it is now; safe on any thread (the measuring thread renames it at midnight).
    QString fileSave() const;
    // FileType as it is now; safe on any thread.
    FileKind fileType() const;

    // The options' changes, on the user-interface thread. Each carries the whole change out (the pause
    // handshake while measuring, closing, opening, going back to the old file) before it returns, and
    // returns what went wrong instead of showing it: the caller reports it once the lines go on again,
    // so no reading waits behind a message. `threadEnded`: no measuring thread runs, or its loop has
    // returned (a wait for its answer then ends).

    // Logging off: once the measuring loop keeps away from the file, closes it; the loop stays away
    // until logging is on again. Logging on: opens the file of the current kind and lets the loop
    // write. Returns why the file could not be opened (logging stays off), or nothing.
    QString setLogging(bool on, const std::function<bool()>& threadEnded);
    // What stopped a change of file: a path refused before anything was touched, or the openings that
    // failed, in order.
    struct SwitchProblems
    {
        QString refused;
        QStringList failed;
        bool any() const { return !refused.isEmpty() || !failed.isEmpty(); }
    };
    // Logs into the file of another kind and path from now on; with logging off they are only kept for
    // when it is switched on. A path of the user's own that cannot be used is refused and nothing
    // changes; the same kind and path change nothing either. When the new file cannot be opened the old one
    // is opened again at once (logging goes off when even that fails).
    SwitchProblems switchFile(FileKind fileType, const QString& path,
                              const std::function<bool()>& threadEnded);

    // Why a path of the user's own file cannot be used, as a message; empty when it can: an absolute
    // path in an existing folder, naming a regular file or nothing yet.
    static QString userFilePathProblem(const QString& path);

    // The process end used when no other is set.
    static void endProgramNow();

private:
    // What follows the message when the file cannot be opened.
    using OnFailure = FailureRelay::Then;

    bool open(OnFailure onFailure);
    // Opens the file of the current kind; returns why it could not be, with `cannotOpen` (a text taking
    // the path) when the file itself would not open.
    QString openFile(const QString& cannotOpen);
    // Changes FileType and FileSave together, so an opening on the measuring thread never sees the
    // one without the other.
    void setFileKind(FileKind fileType, const QString& fileSave);
    bool makeDataFolder(const QString& folder) const;
    void setFileSave(const QString& path);
    // A sensor's file other than the primary's, opened at its first line.
    struct SensorFile
    {
        std::unique_ptr<AppendFile> file;
        QDate date;       // the day it was opened for
        QDate indexedDay; // as m_indexedDay, for this file
    };
    bool writeSensorLine(const LineSensor& sensor, const QDateTime& now, const QByteArray& line);
    // Opens `sensor`'s file for `day` into `into`; returns why it could not be, or nothing.
    QString openSensorFile(const LineSensor& sensor, const QDate& day, SensorFile& into);
    // Notes in the user's own file's day index where a day's first line begins (DayIndex.h); `indexed`
    // remembers the day.
    void indexDay(const AppendFile& file, const QDate& day, QDate& indexed);
    void fail(const QString& text, OnFailure onFailure);
    void handleFailure(const FailureRelay::Failure& failure);

    ProgramState& m_state;
    Clock& m_clock;
    MessageBoxes& m_messages;
    DataFileFormats m_formats = DataFileFormats::system();
    std::function<void()> m_closeMainWindow;
    std::function<void()> m_endProgram = &DataFile::endProgramNow;
    std::function<void()> m_stopMeasuring;
    std::unique_ptr<AppendFile> m_file;
    // The other sensors' files by ROM code; touched by the same threads, under the same handshake, as
    // m_file.
    std::map<QString, SensorFile> m_sensorFiles;
    // The last day the open user's file's index has an entry for: a line of another day begins one.
    QDate m_indexedDay;
    // Guards FileType and FileSave, which the measuring thread reads and renames at midnight.
    mutable std::mutex m_fileSaveLock;
    // Lives on the user-interface thread; failures met on the measuring thread are queued to it.
    FailureRelay m_relay{[this](const FailureRelay::Failure& f) { handleFailure(f); }};
};
