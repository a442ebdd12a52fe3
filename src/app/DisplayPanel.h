#pragma once

#include "Alarm.h"
#include "DisplayRefresh.h"
#include "SettingsUi.h"
#include "TemperatureIndicator.h"

#include <functional>
#include <memory>

class AlarmSound;
class ClientArea;
class PaintBox;
class QCheckBox;
class QLabel;
struct ProgramState;

// The main window's display: the temperature indicator and the chart in the client area, the
// thermometer, the three readouts and the two check boxes that shape the chart, refreshed as one by the
// display refresh, with the alarm that blinks the indicator. It also holds the stored settings that live
// in these widgets. User-interface thread only.
class DisplayPanel : public DisplayView, public SettingsUi
{
public:
    // The window's widgets the display shows in; they outlive the panel.
    struct Widgets
    {
        ClientArea* clientArea;
        PaintBox* thermometer;
        QLabel* maxReadout;
        QLabel* minReadout;
        QLabel* avgReadout;
        QCheckBox* controlT;  // "Контролировать"
        QCheckBox* autoScale; // "Автомасштабирование"
    };

    // `showProductTitle` puts the product name back in the title when measuring stops.
    DisplayPanel(ProgramState& state, const Widgets& widgets, AlarmSound& sound, AlarmView& alarmView,
                 std::function<void()> showProductTitle);
    ~DisplayPanel() override;

    // The full display refresh.
    void refresh() { m_refresh->refreshDisplay(); }
    TemperatureIndicator& indicator() { return m_indicator; }
    Alarm& alarm() { return *m_alarm; }
    const Alarm& alarm() const { return *m_alarm; }

    // DisplayView: what the display refresh reads and shows.
    bool controlT() const override;
    bool autoScale() const override;
    void showReadouts(const QString& max, const QString& min, const QString& avg) override;
    void showThermometer(const QImage& image) override;
    void showChart(const QImage& image) override;
    void showProductTitle() override { m_showProductTitle(); }

    // SettingsUi: the check boxes and the indicator's text colour.
    void setControlT(bool checked) override;
    void setAutoScale(bool checked) override;
    TColor fontColor() const override { return m_indicator.textColor(); }
    void setFontColor(TColor color) override { m_indicator.setTextColor(color); }

private:
    Widgets m_w;
    std::function<void()> m_showProductTitle;
    TemperatureIndicator m_indicator;
    std::unique_ptr<Alarm> m_alarm;
    std::unique_ptr<DisplayRefresh> m_refresh;
};
