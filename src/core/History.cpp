#include "core/History.h"

#include <algorithm>

void recordValidReading(Sensor& sensor, double t)
{
    const Sample sample{t, sensor.LoL.load(), sensor.HiL.load()};
    std::lock_guard lock(sensor.HistoryLock);
    auto& samples = sensor.History.Samples;
    std::move_backward(samples.begin(), samples.end() - 1, samples.end());
    samples[0] = sample;
    sensor.History.SensorError = 0;
}

void recordSensorError(Sensor& sensor)
{
    std::lock_guard lock(sensor.HistoryLock);
    sensor.History.SensorError = 1;
}

void advanceStatistics(Sensor& sensor)
{
    std::lock_guard lock(sensor.HistoryLock);
    HistoryGroup& h = sensor.History;
    h.Phase = h.Phase + 1 >= kHistorySize ? 0 : h.Phase + 1;
    if (h.SampleCount < kHistorySize)
        ++h.SampleCount;
    h.TMax = h.Samples[0].T;
    h.TMin = h.Samples[0].T;
    for (int k = 1; k < h.SampleCount; ++k) {
        if (h.Samples[k].T > h.TMax)
            h.TMax = h.Samples[k].T;
        if (h.Samples[k].T < h.TMin)
            h.TMin = h.Samples[k].T;
    }
}

void resetHistory(Sensor& sensor)
{
    std::lock_guard lock(sensor.HistoryLock);
    HistoryGroup& h = sensor.History;
    for (Sample& s : h.Samples)
        s.T = kNoReading;
    h.Phase = 0;
    h.SampleCount = 0;
    h.TMax = kSensorMax;
    h.TMin = kSensorMin;
}
