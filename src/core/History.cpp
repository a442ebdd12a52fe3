#include "core/History.h"

#include <algorithm>

void recordValidReading(ProgramState& state, double t)
{
    const Sample sample{t, state.LoL.load(), state.HiL.load()};
    std::lock_guard lock(state.HistoryLock);
    auto& samples = state.History.Samples;
    std::move_backward(samples.begin(), samples.end() - 1, samples.end());
    samples[0] = sample;
    state.History.SensorError = 0;
}

void recordSensorError(ProgramState& state)
{
    std::lock_guard lock(state.HistoryLock);
    state.History.SensorError = 1;
}

void advanceStatistics(ProgramState& state)
{
    std::lock_guard lock(state.HistoryLock);
    HistoryGroup& h = state.History;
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

void resetHistory(ProgramState& state)
{
    std::lock_guard lock(state.HistoryLock);
    HistoryGroup& h = state.History;
    for (Sample& s : h.Samples)
        s.T = kNoReading;
    h.Phase = 0;
    h.SampleCount = 0;
    h.TMax = kSensorMax;
    h.TMin = kSensorMin;
}
