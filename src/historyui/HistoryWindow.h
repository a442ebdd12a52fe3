#pragma once

#include "history/HistoryReader.h"
#include "history/HistorySeries.h"
#include "history/LiveFollower.h"
#include "historyui/HistoryChartImage.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class HistoryChart;
class MessageBoxes;
class QButtonGroup;
class QDateEdit;
class QFileDialog;
class QLabel;
class QTableWidget;
struct ProgramState;

// The window that charts the logged readings: spans ending now or between two dates, the chart with its
// zoom and pan, the day table, the exports, and the following of the data file while the span ends now.
// Non-modal; closing it hides it and lets its readings go. Its place and size live in the program state.
class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    // The spans that end now, in the order of their buttons.
    enum class Recent { Hour, HalfDay, Day, Week, Month };

    HistoryWindow(ProgramState& state, Clock& clock, MessageBoxes& messages, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // Shows the window (raised when it is open already) with the last day, or with the span it had.
    void open();

    // The span of the last hour, 12 hours, day, week or month, followed while it ends now.
    void showRecent(Recent span);
    // The days from..to, whole.
    void showDays(const QDate& from, const QDate& to);
    // Asks for a file and saves the chart as shown (PNG) or the shown readings (CSV).
    void saveImage();
    void saveData();
    // Replaces the save-file chooser: returns the chosen path, empty when cancelled.
    using Chooser = std::function<QString(const QString& caption, const QString& filter)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    // Reads what the followed file gained; runs by itself every second while the span ends now.
    void follow();

    // Parts the tests look at.
    HistoryChart& chart() { return *m_chart; }
    QTableWidget& dayTable() { return *m_table; }
    const HistorySeries& series() const { return m_series; }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    // The main chart's colours for the curve and the permitted range, the user's locale for the labels.
    HistoryChartStyle chartStyle() const;
    // Reads the files of the current kind for [from, to) and shows them whole.
    void load(WallSeconds from, WallSeconds to, bool live);
    void showFigures();
    void showStatus();
    void onDaySelected();
    void scheduleFollow();
    void keepGeometry();
    QString chooseFile(const QString& caption, const QString& filter);
    void reportSaveFailure(const QString& path, const QString& reason);

    ProgramState& m_state;
    Clock& m_clock;
    MessageBoxes& m_messages;
    HistoryReader m_reader;
    HistorySeries m_series;
    qint64 m_skipped = 0;
    std::optional<Recent> m_recent; // the span ends now and follows the file
    std::unique_ptr<LiveFollower> m_follower;
    bool m_followScheduled = false;
    Chooser m_chooser;
    QPointer<QFileDialog> m_openChooser; // the chooser while it is shown, for a close to dismiss it

    HistoryChart* m_chart = nullptr;
    QTableWidget* m_table = nullptr;
    QButtonGroup* m_recentButtons = nullptr;
    QDateEdit* m_fromEdit = nullptr;
    QDateEdit* m_toEdit = nullptr;
    QLabel* m_readingsLabel = nullptr;
    QLabel* m_skippedLabel = nullptr;
};
