#pragma once

#include "core/Reading.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QLabel;
class QMenu;
class QTableWidget;
struct ProgramState;

// The sensors panel beside the display, shown with more than one sensor: one row per sensor with a check
// box (its curve drawn into the chart too), its colour and name, its newest reading, the MIN and MAX of
// its held readings and its alarm state; the shown sensor's row in bold, an alarming row blinking with
// the alarm's ticks. A click on a row shows that sensor; its context menu opens the sensor's settings,
// replaces its probe, removes a sensor that no longer answers, finds the probe warmed in hand and
// equalises the checked probes. Everything it shows is read from the program state; the commands go
// through the window. User-interface thread only.
class SensorsPanel : public QWidget
{
    Q_OBJECT
public:
    // What the panel's commands do; `replace` may be empty (the item is then disabled).
    struct Commands
    {
        std::function<void(const QString& rom)> show;
        std::function<void(const QString& rom)> settings;
        std::function<void(const QString& rom)> replace;
        std::function<void(const QString& rom)> remove;
        std::function<void()> equalise; // the checked sensors'
        std::function<void()> overlaysChanged;
    };

    SensorsPanel(ProgramState& state, Commands commands, QWidget* parent = nullptr);
    ~SensorsPanel() override;

    void setReplace(std::function<void(const QString& rom)> replace)
    {
        m_commands.replace = std::move(replace);
    }

    // The list of sensors changed: one row per sensor found, in the list's order.
    void rebuild();
    // Every row's texts and colours from the state now (after each cycle's refresh, a change of the
    // shown sensor, a tick of the alarm's blink).
    void refresh();
    // A cycle's readings: the search for the warmed probe follows them.
    void takeCycle(std::span<const Reading> readings);
    // The alarm's blink: alarming rows alternate between the alarm's colour and none. `blinking`: the
    // alarm runs (otherwise an alarming row shows its colour steadily).
    void setBlinking(bool blinking);

    // "Найти датчик": the search runs for kFindDuration (or until a click in the panel); the row of the
    // probe warmed fastest is highlighted once the rule names it.
    void startFind();
    void endFind();
    bool finding() const { return m_findTimer.isActive(); }
    std::optional<QString> foundSensor() const { return m_found; }
    const QTimer& findTimer() const { return m_findTimer; }

    // The sensors checked in their rows (ROM codes, the list's order).
    QStringList checkedSensors() const;

    // The row's context menu, built for sensor `rom` (tests open it without a mouse).
    std::unique_ptr<QMenu> contextMenu(const QString& rom);

    // Parts the tests look at.
    QTableWidget& table() { return *m_table; }
    QLabel& note() { return *m_note; }
    int rowOf(const QString& rom) const;

    static constexpr int kFindDurationMs = 60'000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Column { CheckColumn, NameColumn, ReadingColumn, MinColumn, MaxColumn, StateColumn, ColumnCount };

    QString romAt(int row) const;
    void onCellClicked(int row, int column);
    void onItemChanged(class QTableWidgetItem* item);
    void showNote();

    ProgramState& m_state;
    Commands m_commands;
    QTableWidget* m_table;
    QLabel* m_note;
    bool m_blinking = false;
    bool m_filling = false; // rows are being filled: their check boxes do not count as clicks
    QTimer m_findTimer;
    std::map<QString, std::vector<double>>
        m_findReadings; // each sensor's good readings since the search began
    std::optional<QString> m_found;
};
