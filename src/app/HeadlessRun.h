#pragma once

#include "dialogs/DetectionDialog.h"
#include "sensor/MeasureView.h"

#include <QObject>

#include <cstdint>
#include <memory>

class Adapter;
class Clock;
class DataFile;
class MeasuringThread;
class MessageBoxes;
class ReadingSink;
struct ProgramState;

// The program without a window: the sensor search on the stored port, then measuring, logging and
// handing the readings on until asked to stop. What a window would show goes nowhere; what a person
// must know (the search, failure streaks, alarms) goes to standard error through the sink and the
// messages. User-interface (main) thread only.
class HeadlessRun : public QObject, public MeasureView
{
    Q_OBJECT
public:
    // The search asks as often, and waits as long after a miss, as the detection window does.
    static constexpr int kAttempts = DetectionDialog::kAttempts;
    static constexpr int kAfterMissMs = DetectionDialog::kAfterMissMs;

    HeadlessRun(ProgramState& state, Adapter& adapter, Clock& clock, MessageBoxes& messages,
                DataFile* dataFile, ReadingSink* sink, QObject* parent = nullptr);
    ~HeadlessRun() override;

    // Opens the port and asks it for a sensor up to three times, saying so on standard error; false
    // (with the reason said) when none answers.
    bool findSensor();
    // Opens the data file when logging is on and starts measuring; false when the file cannot be opened.
    bool start();
    // Ends measuring and closes the data file and the port. Safe to call more than once.
    void finish();

    // MeasureView: nothing to show without a window.
    void refreshDisplay() override {}
    void showReading(double /*t*/) override {}
    void showSensorError() override {}

private:
    ProgramState& m_state;
    Adapter& m_adapter;
    Clock& m_clock;
    MessageBoxes& m_messages;
    DataFile* m_dataFile;
    ReadingSink* m_sink;
    std::unique_ptr<MeasuringThread> m_thread;
    bool m_finished = false;
};
