#include "app/DisplayPanel.h"

#include "app/DisplaySurface.h"
#include "app/ImageSurface.h"

#include <QLabel>

DisplayPanel::DisplayPanel(ProgramState& state, const Widgets& widgets, AlarmSound& sound,
                           AlarmView& alarmView, std::function<void()> showProductTitle)
    : m_w(widgets), m_showProductTitle(std::move(showProductTitle))
{
    m_indicator.setSurface([this](const QImage& image) { m_w.displaySurface->setIndicatorImage(image); });
    m_alarm = std::make_unique<Alarm>(state, m_indicator, sound, alarmView);
    m_refresh = std::make_unique<DisplayRefresh>(state, m_indicator, *m_alarm, *this);
}

DisplayPanel::~DisplayPanel() = default;

void DisplayPanel::showReadouts(const QString& max, const QString& min, const QString& avg)
{
    m_w.maxReadout->setText(max);
    m_w.minReadout->setText(min);
    m_w.avgReadout->setText(avg);
}

void DisplayPanel::showThermometer(const QImage& image)
{
    m_w.thermometer->setImage(image);
}

void DisplayPanel::showChart(ChartContent content)
{
    m_w.displaySurface->showChart(std::move(content));
}
