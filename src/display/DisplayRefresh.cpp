#include "display/DisplayRefresh.h"

#include "core/FormatTemp.h"
#include "core/ReadingWatch.h"
#include "core/Texts.h"
#include "display/Alarm.h"
#include "display/Chart.h"
#include "display/TemperatureIndicator.h"
#include "display/Thermometer.h"

#include <utility>

namespace {
// Indicator font sizes in points: the temperature and the dashes, and the longer error text.
constexpr int kIndicatorPoints = 36;
constexpr int kErrorPoints = 12;
} // namespace

DisplayRefresh::DisplayRefresh(ProgramState& state, TemperatureIndicator& indicator, Alarm& alarm,
                               DisplayView& view)
    : m_state(state), m_indicator(indicator), m_alarm(alarm), m_view(view)
{
}

void DisplayRefresh::refreshDisplay()
{
    refresh(nullptr);
}

void DisplayRefresh::refreshDisplay(const ReadingReactions& reactions)
{
    refresh(&reactions);
}

void DisplayRefresh::refresh(const ReadingReactions* reactions)
{
    // The measuring thread may be recording a reading meanwhile: work on a copy taken under the lock.
    const HistoryGroup history = m_state.shown().copyHistory();
    // A new text colour shows with the text drawn below.
    m_indicator.setTextColor(m_state.TempValueColor);

    if (!m_state.Measuring.load() || history.SampleCount == 0) {
        // An alarm that is running goes on: only a refresh with a reading, or Stop, ends it.
        showPassive();
        showChart(history);
        return;
    }
    if (history.SensorError) {
        m_indicator.setSize(kErrorPoints);
        m_indicator.setColor(m_state.ErrorColor);
        m_indicator.setTemperatureText(Texts::IndicatorSensorError);
        decideAlarm(false, kNoReading, 0.0); // ReadingReactions::windowAlarm of a failed reading
        return;
    }
    // The permitted range as it stands now (the editors change it only on this thread).
    const double LoL = m_state.shown().LoL.load();
    const double HiL = m_state.shown().HiL.load();
    const double T = history.Samples[0].T;
    decideAlarm(reactions ? reactions->windowAlarm
                          : ReadingWatch::alarmStands(T, m_state.shown().ControlT != 0, LoL, HiL),
                T, LoL);
    showNormal(history, LoL, HiL);
    showChart(history);
}

void DisplayRefresh::showPassive()
{
    m_indicator.setSize(kIndicatorPoints);
    m_indicator.setColor(m_state.StopColor);
    const QString unit = unitSymbol(m_state.Units);
    m_indicator.setTemperatureText(Texts::IndicatorNoReading.arg(unit));
    m_view.showProductTitle();
    m_view.showThermometer(Thermometer::composePassive());
    const QString none = Texts::ReadoutNoReading.arg(unit);
    m_view.showReadouts(none, none, none);
}

TColor alarmColorOf(const ProgramState& state, double T, double LoL)
{
    return T >= LoL ? state.HiTColor : state.LoTColor;
}

void DisplayRefresh::decideAlarm(bool stands, double T, double LoL)
{
    if (stands)
        m_state.shown().AlarmColor = alarmColorOf(m_state, T, LoL);
    m_state.shown().WindowAlarm = stands;
    m_alarm.setIndicatorBlinks(stands);
    const bool due = (stands || m_alarmElsewhere) && m_state.SignalUse;
    if (due && !m_alarm.isActive())
        m_alarm.start();
    else if (!due && m_alarm.isActive())
        m_alarm.stop();
}

void DisplayRefresh::showNormal(const HistoryGroup& history, double LoL, double HiL)
{
    const double T = history.Samples[0].T;
    m_indicator.setSize(kIndicatorPoints);
    // While the alarm blinks the indicator the blink timer owns the background.
    if (!m_alarm.isActive() || !m_alarm.indicatorBlinks())
        m_indicator.setColor(m_state.NormalColor);
    const TempUnit units = m_state.Units;
    const QString unit = unitSymbol(units);
    m_indicator.setTemperatureText(Texts::IndicatorTemp.arg(formatTemp(T, units), unit));

    m_view.showReadouts(Texts::ReadoutTemp.arg(formatTemp(history.TMax, units), unit),
                        Texts::ReadoutTemp.arg(formatTemp(history.TMin, units), unit),
                        Texts::ReadoutTemp.arg(formatTemp((history.TMax + history.TMin) / 2, units), unit));
    m_view.showThermometer(Thermometer::composeNormal(T, m_state.shown().ControlT != 0, LoL, HiL));
}

void DisplayRefresh::showChart(const HistoryGroup& history)
{
    ChartContent content{history, {}};
    ChartOptions& options = content.options;
    options.autoScale = m_state.AutoScale != 0;
    options.controlT = m_state.shown().ControlT != 0;
    options.LoT = m_state.LoT;
    options.HiT = m_state.HiT;
    options.TempColor = m_state.shown().TempColor;
    options.LPTColor = m_state.LPTColor;
    options.units = m_state.Units;
    options.HPTColor = m_state.HPTColor;
    const Sensor& shown = m_state.shown();
    for (const Sensor& sensor : m_state.Sensors)
        if (sensor.ChartOverlay && sensor.found() && &sensor != &shown)
            options.overlays.push_back({sensor.copyHistory(), sensor.TempColor});
    m_view.showChart(std::move(content));
}
