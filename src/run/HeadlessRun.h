#pragma once

#include "run/MeasuringRun.h"
#include "sensor/MeasureView.h"

#include <QObject>
#include <QStringList>

class Adapter;
class Clock;
class DataFile;
class MessageBoxes;
class ReadingSink;
class SensorSearch;
struct ProgramState;

// The program without a window: the sensor search on the stored port, then measuring, logging and
// handing on every sensor's readings until asked to stop. What a window would show goes nowhere; what a
// person must know (the search, failure streaks, alarms) goes to standard error through the sink and the
// messages. User-interface (main) thread only.
class HeadlessRun : public QObject, public MeasureView
{
    Q_OBJECT
public:
    HeadlessRun(ProgramState& state, Adapter& adapter, Clock& clock, MessageBoxes& messages,
                DataFile* dataFile, ReadingSink* sink, QObject* parent = nullptr);
    ~HeadlessRun() override;

    // Runs the sensor search on the stored port, serving events meanwhile, and says where it looks and
    // what it found on standard error; false (with the reason said) when none answers or the search
    // gave way.
    bool findSensor();
    // A stop request during the search: it ends at once, finding nothing.
    void giveWay();
    // Opens the data file when logging is on and starts measuring; false when the file cannot be opened.
    bool start();
    // Ends measuring and closes the data file and the port. Safe to call more than once.
    void finish();

    // MeasureView: nothing to show without a window.
    void refreshDisplay() override {}
    void showCycle(std::span<const Reading> /*readings*/) override {}
    // A sensor that joined the bus while measuring is said on standard error.
    void sensorsChanged() override;

private:
    ProgramState& m_state;
    Clock& m_clock;
    MessageBoxes& m_messages;
    Adapter& m_adapter;
    DataFile* m_dataFile;
    MeasuringRun m_run;
    SensorSearch* m_search = nullptr; // while findSensor() runs
    bool m_gaveWay = false;
    bool m_finished = false;
    QStringList m_listed; // ROM codes the journal has named
};
