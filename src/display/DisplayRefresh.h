#pragma once

#include "core/ProgramState.h"
#include "core/ReadingReactions.h"
#include "display/Chart.h"

#include <QImage>
#include <QString>

class Alarm;
struct TemperatureIndicator;

// What the display refresh shows on the main window.
class DisplayView
{
public:
    virtual ~DisplayView() = default;
    // The texts of the MAX, MIN and AVG readouts.
    virtual void showReadouts(const QString& max, const QString& min, const QString& avg) = 0;
    // The thermometer paint box's image (73 x 157); the surface keeps its last image for every expose.
    virtual void showThermometer(const QImage& image) = 0;
    // What the chart (600 x 218) shows; the surface keeps it and draws the chart from it on every expose.
    virtual void showChart(ChartContent content) = 0;
    // The application title := the product name; the tray icon's hint := the title as read back.
    virtual void showProductTitle() = 0;
};

// The display refresh: brings the indicator, the readouts, the thermometer and the chart up to date
// from the program state in one pass, and on the way switches the alarm on or off.
class DisplayRefresh
{
public:
    DisplayRefresh(ProgramState& state, TemperatureIndicator& indicator, Alarm& alarm, DisplayView& view);

    // Passive (not measuring or nothing held), sensor error, or normal. In the sensor-error state
    // only the indicator changes; the other surfaces keep what they last showed. The alarm is judged
    // again for the newest reading by the one rule, since the range or its watch may have changed since.
    void refreshDisplay();
    // The measuring cycle's refresh: as above, the alarm doing what the reading's reactions say.
    void refreshDisplay(const ReadingReactions& reactions);
    // Another sensor's alarm stands (its reading's reactions said so): the alarm sounds for it too,
    // while the indicator blinks only for the shown sensor's own. Always false with one sensor.
    void setAlarmElsewhere(bool on) { m_alarmElsewhere = on; }

private:
    // With the reactions of the cycle's reading, or none for a refresh of the window's own.
    void refresh(const ReadingReactions* reactions);
    void showPassive();
    // The window's alarm sounds while `stands`, with the colour of the side T left the range by.
    void decideAlarm(bool stands, double T, double LoL);
    void showNormal(const HistoryGroup& history, double LoL, double HiL);
    void showChart(const HistoryGroup& history);

    ProgramState& m_state;
    TemperatureIndicator& m_indicator;
    Alarm& m_alarm;
    DisplayView& m_view;
    bool m_alarmElsewhere = false;
};

// The colour a sensor's alarm shows for reading T: the upper side's from LoL up, the lower side's below.
TColor alarmColorOf(const ProgramState& state, double T, double LoL);
