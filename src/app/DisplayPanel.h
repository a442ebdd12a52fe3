#pragma once

#include "display/Alarm.h"
#include "display/DisplayRefresh.h"
#include "display/TemperatureIndicator.h"

#include <functional>
#include <memory>

class AlarmSound;
class DisplaySurface;
class ImageSurface;
class QLabel;
struct ProgramState;

// The main window's display: the temperature indicator and the chart in the client area, the
// thermometer and the three readouts, refreshed as one by the display refresh, with the alarm that
// blinks the indicator. User-interface thread only.
class DisplayPanel : public DisplayView
{
public:
    // The window's widgets the display shows in; they outlive the panel.
    struct Widgets
    {
        DisplaySurface* displaySurface;
        ImageSurface* thermometer;
        QLabel* maxReadout;
        QLabel* minReadout;
        QLabel* avgReadout;
    };

    // `showProductTitle` puts the product name back in the title when measuring stops.
    DisplayPanel(ProgramState& state, const Widgets& widgets, AlarmSound& sound, AlarmView& alarmView,
                 std::function<void()> showProductTitle);
    ~DisplayPanel() override;

    // The full display refresh.
    void refresh() { m_refresh->refreshDisplay(); }
    void refresh(const ReadingReactions& reactions) { m_refresh->refreshDisplay(reactions); }
    void setAlarmElsewhere(bool on) { m_refresh->setAlarmElsewhere(on); }
    TemperatureIndicator& indicator() { return m_indicator; }
    Alarm& alarm() { return *m_alarm; }
    const Alarm& alarm() const { return *m_alarm; }

    // DisplayView: what the display refresh shows.
    void showReadouts(const QString& max, const QString& min, const QString& avg) override;
    void showThermometer(const QImage& image) override;
    void showChart(ChartContent content) override;
    void showProductTitle() override { m_showProductTitle(); }

private:
    Widgets m_w;
    std::function<void()> m_showProductTitle;
    TemperatureIndicator m_indicator;
    std::unique_ptr<Alarm> m_alarm;
    std::unique_ptr<DisplayRefresh> m_refresh;
};
