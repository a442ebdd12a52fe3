#pragma once

#include "core/FormatTemp.h"
#include "core/ProgramState.h"
#include "sensor/MeasureView.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <vector>

// Records what the measuring loop asks of the user-interface thread. `afterEach` runs after every
// call, on that thread, so a test can stop the loop at an exact point.
class FakeMeasureView : public QObject, public MeasureView
{
public:
    struct Call
    {
        enum Kind { Refresh, Reading, Error } kind;
        double t;
        int sampleCount;
        bool onUiThread;
    };

    explicit FakeMeasureView(ProgramState& state) : m_state(state) {}

    void refreshDisplay() override { record(Call::Refresh, 0); }
    // The cycle's one call, recorded as the refresh and then the reading or the error it shows.
    void showCycle(std::span<const Reading> readings) override
    {
        cycleSizes.push_back(readings.size());
        record(Call::Refresh, 0);
        for (const Reading& r : readings) {
            cycleReadings.push_back(r);
            if (r.failed())
                record(Call::Error, kNoReading);
            else
                record(Call::Reading, r.t);
        }
    }

    void sensorsChanged() override { ++listChanges; }

    std::vector<Call> calls;
    std::vector<std::size_t> cycleSizes; // readings handed over by each cycle's refresh
    int listChanges = 0;
    std::vector<Reading> cycleReadings; // as the cycles handed them over
    std::function<void()> afterEach;

    int count(Call::Kind kind) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.kind == kind;
        return n;
    }
    std::vector<double> readings() const
    {
        std::vector<double> r;
        for (const Call& c : calls)
            if (c.kind == Call::Reading)
                r.push_back(c.t);
        return r;
    }

private:
    void record(Call::Kind kind, double t)
    {
        calls.push_back(
            {kind, t, m_state.shown().copyHistory().SampleCount, QThread::currentThread() == thread()});
        if (afterEach)
            afterEach();
    }
    ProgramState& m_state;
};
