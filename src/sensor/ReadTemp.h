#pragma once

#include <QThread>

class Adapter;
class Clock;
class DataLineWriter;
class MeasureView;
struct ProgramState;

// The measuring thread: one reading per cycle of a little over 750 ms, from the sensor or, with no
// sensor found, from the demonstration wave. It keeps the history, writes data-file lines and has the
// user-interface thread refresh the display, waiting for each refresh.
class TReadTemp : public QThread
{
    Q_OBJECT
public:
    // Time a conversion needs before its result can be read.
    static constexpr int kConversionMs = 750;
    // Failed readings a run lets pass silently.
    static constexpr int kFailureAllowance = 2;

    // Starts the thread at once. `ui` lives on the user-interface thread and carries the synchronous
    // calls to `view`; `writer` may be null when there is no data file.
    TReadTemp(ProgramState& state, Adapter& adapter, Clock& clock, DataLineWriter* writer, MeasureView& view,
              QObject* ui);
    ~TReadTemp() override;

    // Waits until the thread has ended while the calling (user-interface) thread keeps serving the
    // thread's synchronous calls. Call after clearing Measuring.
    void waitServingCalls();

protected:
    void run() override;

private:
    double readSensor();
    template <typename F> void onUiThread(F&& call);

    ProgramState& m_state;
    Adapter& m_adapter;
    Clock& m_clock;
    DataLineWriter* m_writer;
    MeasureView& m_view;
    QObject* m_ui;
};
