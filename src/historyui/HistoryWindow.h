#pragma once

#include "core/Types.h"
#include "history/CsvExport.h"
#include "history/HistoryReader.h"
#include "history/HistorySeries.h"
#include "history/LiveFollower.h"
#include "history/LoggedSensors.h"
#include "historyui/BackgroundRead.h"
#include "historyui/HistoryChartImage.h"

#include <QPointer>
#include <QSet>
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
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTableWidget;
struct ProgramState;

// The window that charts the logged readings: spans ending now or between two dates, the chart with its
// zoom and pan, the day table, the exports, and the following of the data file while the span ends now.
// With files of several sensors, a list of them with a check box each: the chart overlays the checked
// ones, the day table is the chosen one's, and the readings export as one table of them all.
// Non-modal; closing it hides it and lets its readings go. Its place and size live in the program state.
// The files are read on a thread of their own, never on this one: the measuring thread waits for this one
// to show each reading, so a slow or stuck read here would hold up the logging.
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
    // The chart's marks, the day table's figures and its headers in the unit the program shows (°C or °F);
    // open() and the main window, when the unit changes, call it.
    void showUnits();

    // The span of the last hour, 12 hours, day, week or month, followed while it ends now.
    void showRecent(Recent span);
    // The days from..to, whole.
    void showDays(const QDate& from, const QDate& to);
    // Whether the files of the span asked for are still being read (the window shows them once read).
    bool loading() const { return m_loading; }
    // Asks for a file and saves the chart as shown (PNG) or the shown readings (CSV): the chosen sensor's
    // alone, or the checked sensors' with a line per reading (long) or a column per sensor (wide).
    void saveImage();
    void saveData();
    void saveLongData();
    void saveWideData();
    // At most this many sensors are checked at a time: a month of each is some 28 MB.
    static constexpr int kMaxChecked = 8;
    // Replaces the save-file chooser: returns the chosen path, empty when cancelled.
    using Chooser = std::function<QString(const QString& caption, const QString& filter)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    // Reads what the followed file gained; runs by itself every second while the span ends now.
    void follow();

    // Parts the tests look at.
    HistoryChart& chart() { return *m_chart; }
    QTableWidget& dayTable() { return *m_table; }
    // The chosen sensor's readings.
    const HistorySeries& series() const;
    // The list of the sensors (hidden while there is only one).
    QListWidget& sensorList() { return *m_sensorList; }
    QDate fromDate() const;
    QDate toDate() const;
    // The span button shown pressed, nothing when none is.
    std::optional<Recent> checkedRecent() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    // The main chart's colours for the curve and the permitted range, the user's locale for the labels.
    HistoryChartStyle chartStyle() const;
    // Starts reading the files of the current kind for [from, to), shown whole once read.
    // `keepShown`: the zoom and pan stay as they are (another sensor checked or chosen).
    void load(WallSeconds from, WallSeconds to, bool live, bool keepShown = false);
    // Reads the span shown again, for a sensor checked or chosen whose files are not read yet.
    void reload();
    void showSensors();
    void showCurves();
    void onSensorChanged(QListWidgetItem* item);
    void onSensorChosen();
    // What keeps a sensor checked or chosen over the readings of other spans.
    static QString sensorKey(const LoggedSensor& sensor);
    using SensorsCsvWriter = bool (*)(const std::vector<CsvSeries>&, WallSeconds, WallSeconds, QIODevice&);
    void saveSensorsData(const QString& caption, SensorsCsvWriter write);
    void writeData(const QString& caption,
                   const std::function<bool(QIODevice&, WallSeconds, WallSeconds)>& write);
    void showLoaded();
    void cancelLoading();
    void uncheckRecentButtons();
    void setShownDates(const QDate& from, const QDate& to);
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
    // A sensor of the list and what was read of it.
    struct SensorView
    {
        LoggedSensor sensor;
        QString name;
        TColor color = 0;
        bool read = false; // its files of the span are read
        HistorySeries series;
        qint64 skipped = 0;
        std::unique_ptr<LiveFollower> follower;
    };
    std::vector<SensorView> m_sensors;
    std::size_t m_chosen = 0;
    // The sensors checked and the chosen one, by sensorKey, kept over the readings of other spans; none
    // before the first list (then the first kMaxChecked are).
    std::optional<QSet<QString>> m_checked;
    QString m_chosenKey;
    std::vector<FileNote> m_notes;
    bool m_listCut = false; // the folder held more sensors than the list
    // The span of the reading under way.
    struct Loading
    {
        WallSeconds from = 0;
        WallSeconds to = 0;
        bool live = false;
        bool keepShown = false;
        WallSeconds shownFrom = 0;
        WallSeconds shownTo = 0;
    };
    Loading m_load;
    bool m_loading = false;
    BackgroundRead m_reading;
    std::optional<Recent> m_recent; // the span ends now and follows the file
    bool m_followScheduled = false;
    Chooser m_chooser;
    QPointer<QFileDialog> m_openChooser; // the chooser while it is shown, for a close to dismiss it

    HistoryChart* m_chart = nullptr;
    QListWidget* m_sensorList = nullptr;
    QPushButton* m_saveDataButton = nullptr;
    QMenu* m_dataMenu = nullptr; // the data button's shapes, while there are several sensors
    QTableWidget* m_table = nullptr;
    QButtonGroup* m_recentButtons = nullptr;
    QDateEdit* m_fromEdit = nullptr;
    QDateEdit* m_toEdit = nullptr;
    QLabel* m_readingsLabel = nullptr;
    QLabel* m_skippedLabel = nullptr;
    QLabel* m_notesLabel = nullptr;
};
