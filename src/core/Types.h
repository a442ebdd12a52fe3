#pragma once

#include <cstdint>

// A colour in the 0x00BBGGRR layout the settings store keeps.
using TColor = std::uint32_t;

// One history record: the reading and the permitted range in force when it was taken.
struct Sample
{
    double T;
    double LoL;
    double HiL;
};

// Number of records the history holds (the chart shows every one of them).
inline constexpr int kHistorySize = 140;

// A reading of this value or more is a failed reading; it is the only failed value produced.
inline constexpr double kNoReading = 1000.0;

// The sensors' measuring range, used for defaults, checks and scaling.
inline constexpr double kSensorMin = -55.0;
inline constexpr double kSensorMax = 125.0;
// The least distance between the two ends of a chart or permitted range.
inline constexpr double kRangeGap = 1.0;

// The resolutions a DS18B20 and its kin take, in bits; the program sets the finest unless told otherwise.
inline constexpr std::uint8_t kLeastResolution = 9;
inline constexpr std::uint8_t kDefaultResolution = 12;

// The highest port number (COMn) the program offers.
inline constexpr int kMaxPort = 255;

// SensorType values.
inline constexpr std::uint8_t kSensorDS1820 = 1;
inline constexpr std::uint8_t kSensorDS18S20 = 2;
inline constexpr std::uint8_t kSensorDS18B20 = 3;
inline constexpr std::uint8_t kSensorUnknown = 255;

inline bool isFailedReading(double t)
{
    return t >= kNoReading;
}

// FileType: where the lines go.
enum class FileKind : std::uint8_t {
    Daily = 0,  // one file a day in the data folder, named after its date
    Chosen = 1, // the user's own file
};

// Save: whether readings are logged.
enum class Logging : std::uint8_t { Off = 0, On = 1 };

// FilePause: the handshake that keeps the measuring loop away from the data file while the
// user-interface thread closes or reopens it (FilePause.h).
enum class FilePauseStep : std::uint8_t {
    None = 0,     // the loop writes as usual
    Asked = 1,    // the user-interface thread asks the loop to keep away
    KeptAway = 2, // the loop has answered and writes nothing until None again
};
