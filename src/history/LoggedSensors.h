#pragma once

#include "core/DataLineWriter.h"
#include "history/HistoryReader.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

// A sensor whose logged files the history can read: the primary, whose files are a one-sensor program's,
// or another one, whose files are named by its ROM code (DataFileFormat.h decides where each one lives).
struct LoggedSensor
{
    QString rom;          // empty for the primary, whose files name no ROM code
    bool primary = false; // the files a one-sensor program keeps

    LineSensor line() const { return {rom, primary}; }
    bool operator==(const LoggedSensor&) const = default;
};

// A data folder or a user's file lists at most this many sensors: a folder filled by something else must
// not make a list, or a reading, without end.
inline constexpr std::size_t kMaxLoggedSensors = 100;
// The folder entries looked at while listing them.
inline constexpr int kMaxFolderEntries = 10000;

// Where the logged files are: the daily files under the program's data folder, or the user's own file.
struct LoggedFiles
{
    bool daily = true;
    QString dataDir;  // ProgramState::DataDir
    QString userFile; // ProgramState::FileSave

    // The sensors with logged files: the primary first (its files are where they always were), then every
    // other one whose folder (daily files) or file beside the user's (userSensorFilePath) is there, in the
    // order of their ROM codes. A name that is not 16 hex digits where the ROM code goes is passed over.
    // `cut` tells whether the list stopped at kMaxLoggedSensors or kMaxFolderEntries.
    std::vector<LoggedSensor> find(bool* cut = nullptr) const;
    // The sensor's readings of the days from..to (daily files) or of its whole file (the user's own).
    ReadResult read(const HistoryReader& reader, const LoggedSensor& sensor, const QDate& from,
                    const QDate& to, const std::atomic<bool>* cancel = nullptr) const;
    // The folder of the sensor's daily files; empty with the user's own file.
    QString dailyFolderOf(const LoggedSensor& sensor) const;
};

// What reading the logged files of a span gave: the sensors found and, beside each, its readings, read
// only for those asked for (the others stay empty and unread).
struct LoggedRead
{
    std::vector<LoggedSensor> sensors;
    std::vector<ReadResult> reads;
    std::vector<bool> read;
    bool cut = false; // more lay there than a list holds (LoggedFiles::find)
};

// Lists the sensors and reads those `wanted` says (called with the list and a place in it), one
// after another, each one's daily files side by side (HistoryReader::readDailyFiles). A set `cancel` ends
// it after the piece being read.
template <typename Wanted>
LoggedRead readLogged(const HistoryReader& reader, const LoggedFiles& files, const QDate& from,
                      const QDate& to, Wanted wanted, const std::atomic<bool>* cancel = nullptr)
{
    LoggedRead result;
    result.sensors = files.find(&result.cut);
    result.reads.resize(result.sensors.size());
    result.read.resize(result.sensors.size(), false);
    for (std::size_t i = 0; i < result.sensors.size(); ++i) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        if (!wanted(std::as_const(result.sensors), i))
            continue;
        result.reads[i] = files.read(reader, result.sensors[i], from, to, cancel);
        result.read[i] = true;
    }
    return result;
}
