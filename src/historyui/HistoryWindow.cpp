#include "historyui/HistoryWindow.h"

#include "core/Clock.h"
#include "core/Colors.h"
#include "core/FormatTemp.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "core/Units.h"
#include "history/CsvExport.h"
#include "history/DaySummary.h"
#include "historyui/HistoryChart.h"
#include "platform/MessageBoxes.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {
// The size a first showing gets: the chart some 860 pixels wide, the table a week's rows high.
constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 640;
// How often the followed file is looked at while the span ends now: about one logged line per look.
constexpr int kFollowMs = 1000;

struct RecentSpan
{
    HistoryWindow::Recent span;
    const Text& caption;
    WallSeconds length;
};
const std::array<RecentSpan, 5> kRecentSpans = {{
    {HistoryWindow::Recent::Hour, Texts::HistoryHour, kSecondsPerHour},
    {HistoryWindow::Recent::HalfDay, Texts::HistoryHalfDay, 12 * kSecondsPerHour},
    {HistoryWindow::Recent::Day, Texts::HistoryDay, kSecondsPerDay},
    {HistoryWindow::Recent::Week, Texts::HistoryWeek, 7 * kSecondsPerDay},
    {HistoryWindow::Recent::Month, Texts::HistoryMonth, 31 * kSecondsPerDay},
}};

WallSeconds lengthOf(HistoryWindow::Recent span)
{
    return kRecentSpans.at(static_cast<std::size_t>(span)).length;
}

enum DayColumn { DayDate, DayLowest, DayAverage, DayHighest, DayOutside, DayFailures, DayColumnCount };

QString hoursAndMinutes(WallSeconds seconds)
{
    const WallSeconds minutes = (seconds + kSecondsPerMinute / 2) / kSecondsPerMinute;
    return Texts::HistoryHoursMinutes.arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString noteText(const FileNote& note)
{
    const QString path = QDir::toNativeSeparators(note.path);
    switch (note.kind) {
    case FileNote::Kind::NotRegular:
        return Texts::HistoryNotRegular.arg(path);
    case FileNote::Kind::TooLarge:
        return Texts::HistoryTooLarge.arg(path).arg(kMaxFileBytes >> 20);
    case FileNote::Kind::Failed:
        break;
    }
    return Texts::HistoryReadFailed.arg(path, note.reason);
}

// The colour swatch beside a sensor's name in the list.
constexpr int kSwatchSize = 12;
// The list of sensors beside the chart is no wider than this: a name, not a path.
constexpr int kSensorListWidth = 200;

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}
} // namespace

HistoryWindow::HistoryWindow(ProgramState& state, Clock& clock, MessageBoxes& messages, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_clock(clock), m_messages(messages),
      m_reader(DataFileFormats::system())
{
    build();
    connect(&m_reading, &BackgroundRead::finished, this, &HistoryWindow::showLoaded);
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::build()
{
    setWindowTitle(Texts::HistoryCaption);
    m_chart = new HistoryChart(chartStyle(), this);
    m_chart->setMinimumSize(400, 200);
    connect(m_chart, &HistoryChart::spanChanged, this, &HistoryWindow::showStatus);
    m_sensorList = new QListWidget(this);
    m_sensorList->setMaximumWidth(kSensorListWidth);
    m_sensorList->hide(); // until there is more than one sensor to choose from
    connect(m_sensorList, &QListWidget::itemChanged, this, &HistoryWindow::onSensorChanged);
    connect(m_sensorList, &QListWidget::currentRowChanged, this, &HistoryWindow::onSensorChosen);

    auto* top = new QHBoxLayout;
    m_recentButtons = new QButtonGroup(this);
    for (const RecentSpan& r : kRecentSpans) {
        auto* button = new QPushButton(r.caption, this);
        button->setCheckable(true);
        m_recentButtons->addButton(button, static_cast<int>(r.span));
        top->addWidget(button);
    }
    connect(m_recentButtons, &QButtonGroup::idClicked, this,
            [this](int id) { showRecent(static_cast<Recent>(id)); });

    top->addSpacing(16);
    m_fromEdit = new QDateEdit(this);
    m_toEdit = new QDateEdit(this);
    for (QDateEdit* edit : {m_fromEdit, m_toEdit}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
        connect(edit, &QDateEdit::dateChanged, this,
                [this] { showDays(m_fromEdit->date(), m_toEdit->date()); });
    }
    top->addWidget(new QLabel(Texts::HistoryFrom, this));
    top->addWidget(m_fromEdit);
    top->addWidget(new QLabel(Texts::HistoryTo, this));
    top->addWidget(m_toEdit);
    top->addStretch();
    auto* saveImageButton = new QPushButton(Texts::HistorySaveImage, this);
    m_saveDataButton = new QPushButton(Texts::HistorySaveData, this);
    connect(saveImageButton, &QPushButton::clicked, this, &HistoryWindow::saveImage);
    connect(m_saveDataButton, &QPushButton::clicked, this, [this] {
        if (!m_saveDataButton->menu())
            saveData();
    });
    // With several sensors the button offers the three shapes (showSensors gives it the menu).
    m_dataMenu = new QMenu(this);
    connect(m_dataMenu->addAction(Texts::HistorySaveChosen), &QAction::triggered, this,
            &HistoryWindow::saveData);
    connect(m_dataMenu->addAction(Texts::HistorySaveLong), &QAction::triggered, this,
            &HistoryWindow::saveLongData);
    connect(m_dataMenu->addAction(Texts::HistorySaveWide), &QAction::triggered, this,
            &HistoryWindow::saveWideData);
    top->addWidget(saveImageButton);
    top->addWidget(m_saveDataButton);

    m_table = new QTableWidget(0, DayColumnCount, this);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &HistoryWindow::onDaySelected);

    // The list beside the chart; hidden, it leaves the chart the whole width, as with one sensor.
    auto* chartPane = new QWidget(this);
    auto* chartRow = new QHBoxLayout(chartPane);
    chartRow->setContentsMargins(0, 0, 0, 0);
    chartRow->addWidget(m_sensorList);
    chartRow->addWidget(m_chart, 1);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(chartPane);
    splitter->addWidget(m_table);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_readingsLabel = new QLabel(this);
    m_skippedLabel = new QLabel(this);
    m_notesLabel = new QLabel(this);
    // A long path must not widen the window: the label shows what fits, its tooltip every note whole.
    m_notesLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(m_readingsLabel);
    status->addWidget(m_notesLabel, 1);
    status->addPermanentWidget(m_skippedLabel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addWidget(status);

    resize(kDefaultWidth, kDefaultHeight);
    showUnits();
}

HistoryChartStyle HistoryWindow::chartStyle() const
{
    return {m_state.primary().TempColor, m_state.LPTColor, m_state.HPTColor, QLocale::system(),
            m_state.Units};
}

void HistoryWindow::showUnits()
{
    const QString unit = unitSymbol(m_state.Units);
    m_table->setHorizontalHeaderLabels(
        {Texts::HistoryDayColumn, Texts::HistoryLowestColumn.arg(unit), Texts::HistoryAverageColumn.arg(unit),
         Texts::HistoryHighestColumn.arg(unit), Texts::HistoryOutsideColumn, Texts::HistoryFailuresColumn});
    m_chart->setStyle(chartStyle());
    showFigures();
}

void HistoryWindow::open()
{
    showUnits();
    if (!isVisible()) {
        if (m_state.HistoryWidth > 0 && m_state.HistoryHeight > 0) {
            resize(m_state.HistoryWidth, m_state.HistoryHeight);
            move(m_state.HistoryLeft, m_state.HistoryTop);
        }
        show();
    }
    raise();
    activateWindow();
    if (series().empty() && !m_recent)
        showRecent(Recent::Day);
}

void HistoryWindow::showRecent(Recent span)
{
    m_recentButtons->button(static_cast<int>(span))->setChecked(true);
    m_recent = span;
    const WallSeconds now = wallSeconds(m_clock.now());
    load(now - lengthOf(span), now, true);
}

void HistoryWindow::showDays(const QDate& from, const QDate& to)
{
    uncheckRecentButtons();
    m_recent.reset();
    const QDate last = std::max(from, to);
    load(wallSeconds(std::min(from, to)), wallSeconds(last.addDays(1)), false);
}

void HistoryWindow::uncheckRecentButtons()
{
    // A button's span is no longer the one shown.
    m_recentButtons->setExclusive(false);
    for (QAbstractButton* button : m_recentButtons->buttons())
        button->setChecked(false);
    m_recentButtons->setExclusive(true);
}

void HistoryWindow::setShownDates(const QDate& from, const QDate& to)
{
    const QSignalBlocker blockFrom(m_fromEdit);
    const QSignalBlocker blockTo(m_toEdit);
    m_fromEdit->setDate(from);
    m_toEdit->setDate(to);
}

void HistoryWindow::cancelLoading()
{
    m_reading.cancel();
    m_loading = false;
}

void HistoryWindow::load(WallSeconds from, WallSeconds to, bool live, bool keepShown)
{
    const ShownSpan& shown = m_chart->span();
    const Loading next{from, to, live, keepShown, shown.from(), shown.to()};
    cancelLoading();
    // The list stays while its sensors are read again; only what was read of them goes.
    for (SensorView& view : m_sensors) {
        view.follower.reset();
        view.series.clear();
        view.skipped = 0;
        view.read = false;
    }
    m_notes.clear();
    m_load = next;
    m_loading = true;
    showCurves();
    setShownDates(wallDate(from), wallDate(to - 1));
    m_chart->span().setWhole(from, to);
    if (keepShown)
        m_chart->span().show(next.shownFrom, next.shownTo);
    m_chart->redraw();
    showFigures();
    showStatus();

    // Everything the reading needs goes with it by value.
    const LoggedFiles files{m_state.FileType == FileKind::Daily, m_state.DataDir, m_state.FileSave};
    const std::optional<QSet<QString>> checked = m_checked;
    const QString chosen = m_chosenKey;
    m_reading.start([reader = m_reader, files, checked, chosen, from, to](const std::atomic<bool>* cancel) {
        // The checked ones and the chosen one (the first, when the chosen one's files are gone); the first
        // kMaxChecked before the user has checked any; a sensor alone always.
        const auto wanted = [&](const std::vector<LoggedSensor>& sensors, std::size_t index) {
            const auto keyOf = [&](std::size_t i) { return sensorKey(sensors[i]); };
            if (!checked || sensors.size() == 1)
                return index < kMaxChecked;
            const bool chosenListed = std::any_of(sensors.begin(), sensors.end(), [&](const LoggedSensor& s) {
                return sensorKey(s) == chosen;
            });
            return checked->contains(keyOf(index)) || keyOf(index) == chosen || (!chosenListed && index == 0);
        };
        return readLogged(reader, files, wallDate(from), wallDate(to - 1), wanted, cancel);
    });
}

QString HistoryWindow::sensorKey(const LoggedSensor& sensor)
{
    // No ROM code is empty: the primary's key never meets another's.
    return sensor.primary ? QString() : sensor.rom;
}

void HistoryWindow::reload()
{
    const ShownSpan& span = m_chart->span();
    load(span.wholeFrom(), span.wholeTo(), m_recent.has_value(), true);
}

void HistoryWindow::showLoaded()
{
    // A reading cancelled since (another span asked for, the window closed) shows nothing.
    std::optional<LoggedRead> taken = m_reading.take();
    if (!m_loading || !taken)
        return;
    m_loading = false;
    LoggedRead read = std::move(*taken);
    m_sensors.clear();
    m_sensors.resize(read.sensors.size());
    m_listCut = read.cut;
    for (std::size_t i = 0; i < read.sensors.size(); ++i) {
        SensorView& view = m_sensors[i];
        view.sensor = read.sensors[i];
        const std::optional<std::size_t> known =
            view.sensor.primary ? std::optional<std::size_t>(0) : m_state.sensorIndex(view.sensor.rom);
        if (known) {
            const Sensor& record = m_state.Sensors.at(*known);
            view.name = record.name();
            view.color = record.TempColor;
            if (view.sensor.primary)
                view.sensor.rom = record.romCode();
        } else {
            view.name = view.sensor.rom;
            view.color = Colors::SensorPalette.at(i % Colors::SensorPalette.size());
        }
        view.read = read.read[i];
        ReadResult& result = read.reads[i];
        view.series = std::move(result.series);
        view.skipped = result.skipped;
        m_notes.insert(m_notes.end(), result.notes.begin(), result.notes.end());
        if (m_load.live && view.read)
            view.follower = std::make_unique<LiveFollower>(m_reader, result.follow);
    }
    if (!m_checked) {
        m_checked.emplace();
        for (std::size_t i = 0; i < m_sensors.size() && i < kMaxChecked; ++i)
            m_checked->insert(sensorKey(m_sensors[i].sensor));
    }
    // A sensor alone has no list to check it in: it is shown.
    if (m_sensors.size() == 1)
        m_checked->insert(sensorKey(m_sensors.front().sensor));
    m_chosen = 0;
    for (std::size_t i = 0; i < m_sensors.size(); ++i)
        if (sensorKey(m_sensors[i].sensor) == m_chosenKey)
            m_chosen = i;
    m_chosenKey = m_sensors.empty() ? QString() : sensorKey(m_sensors[m_chosen].sensor);
    showSensors();
    showCurves();

    ShownSpan& span = m_chart->span();
    span.setWhole(m_load.from, m_load.to);
    if (m_load.keepShown)
        span.show(m_load.shownFrom, m_load.shownTo);
    m_chart->redraw();
    showFigures();
    showStatus();
    if (m_load.live)
        scheduleFollow();
}

// The list, by names and colours, the ROM code in the hint; shown only with more than one sensor, so with
// one the window is what it always was.
void HistoryWindow::showSensors()
{
    const QSignalBlocker block(m_sensorList);
    m_sensorList->clear();
    for (const SensorView& view : m_sensors) {
        QPixmap swatch(kSwatchSize, kSwatchSize);
        swatch.fill(toQColor(view.color));
        auto* item = new QListWidgetItem(QIcon(swatch), view.name, m_sensorList);
        item->setToolTip(view.sensor.rom);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_checked->contains(sensorKey(view.sensor)) ? Qt::Checked : Qt::Unchecked);
    }
    m_sensorList->setCurrentRow(static_cast<int>(m_chosen));
    const bool several = m_sensors.size() > 1;
    m_sensorList->setVisible(several);
    m_saveDataButton->setMenu(several ? m_dataMenu : nullptr);
}

// The chart's curves: the checked sensors read, the chosen one last (on top) and with its permitted range.
void HistoryWindow::showCurves()
{
    std::vector<ChartCurve> curves;
    std::size_t limitsOf = m_sensors.size(); // none, unless the chosen sensor's curve is shown
    for (std::size_t pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < m_sensors.size(); ++i) {
            const SensorView& view = m_sensors[i];
            const bool checked = m_checked && m_checked->contains(sensorKey(view.sensor));
            if (!view.read || !checked || (i == m_chosen) != (pass == 1))
                continue;
            if (i == m_chosen)
                limitsOf = curves.size();
            curves.push_back({&view.series, view.color});
        }
    }
    m_chart->setCurves(std::move(curves), limitsOf);
}

void HistoryWindow::onSensorChanged(QListWidgetItem* item)
{
    const auto row = static_cast<std::size_t>(m_sensorList->row(item));
    if (row >= m_sensors.size() || !m_checked)
        return;
    const QString key = sensorKey(m_sensors[row].sensor);
    if (item->checkState() == Qt::Checked) {
        if (m_checked->size() >= kMaxChecked) {
            const QSignalBlocker block(m_sensorList);
            item->setCheckState(Qt::Unchecked);
            m_notesLabel->setText(Texts::HistoryTooManyChecked.arg(kMaxChecked));
            return;
        }
        m_checked->insert(key);
    } else {
        m_checked->remove(key);
    }
    if (!m_sensors[row].read && item->checkState() == Qt::Checked)
        return reload();
    showCurves();
    showStatus();
}

void HistoryWindow::onSensorChosen()
{
    const int row = m_sensorList->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_sensors.size())
        return;
    m_chosen = static_cast<std::size_t>(row);
    m_chosenKey = sensorKey(m_sensors[m_chosen].sensor);
    if (!m_sensors[m_chosen].read)
        return reload();
    showCurves();
    showFigures();
    showStatus();
}

const HistorySeries& HistoryWindow::series() const
{
    static const HistorySeries none;
    return m_chosen < m_sensors.size() ? m_sensors[m_chosen].series : none;
}

void HistoryWindow::scheduleFollow()
{
    if (m_followScheduled)
        return;
    m_followScheduled = true;
    m_clock.singleShot(kFollowMs, this, [this] {
        m_followScheduled = false;
        if (isVisible())
            follow();
    });
}

void HistoryWindow::follow()
{
    if (!m_recent || m_loading)
        return;
    const WallSeconds now = wallSeconds(m_clock.now());
    const QDate today = wallDate(now);
    const LoggedFiles files{m_state.FileType == FileKind::Daily, m_state.DataDir, m_state.FileSave};
    std::size_t added = 0;
    bool any = false;
    for (SensorView& view : m_sensors) {
        if (!view.follower)
            continue;
        any = true;
        // At midnight the logging goes on in the new day's file.
        if (files.daily && view.follower->point().day < today)
            view.follower->moveTo(dailyFilePath(files.dailyFolderOf(view.sensor), m_reader.formats(), today),
                                  today);
        const LiveFollower::Poll poll = view.follower->poll(view.series);
        if (poll.replaced) {
            // What was read of the file is not what it holds now: the span is read afresh.
            load(now - lengthOf(*m_recent), now, true);
            return;
        }
        added += poll.added;
    }
    if (!any)
        return;

    ShownSpan& span = m_chart->span();
    const bool whole = span.showsWhole();
    const WallSeconds from = span.from();
    const WallSeconds to = span.to();
    span.setWhole(now - lengthOf(*m_recent), now);
    if (!whole)
        span.show(from, to);
    m_chart->redraw();
    if (added > 0)
        showFigures();
    showStatus();
    scheduleFollow();
}

void HistoryWindow::showFigures()
{
    const QSignalBlocker block(m_table);
    const ShownSpan& span = m_chart->span();
    // Whole days, also those the span only begins or ends in: a day's figures are the day's.
    const std::vector<DaySummary> days =
        summarizeDays(series(), dayStart(span.wholeFrom()), dayStart(span.wholeTo() - 1) + kSecondsPerDay);
    const QLocale locale = QLocale::system();
    m_table->setRowCount(static_cast<int>(days.size()));
    for (int r = 0; r < static_cast<int>(days.size()); ++r) {
        const DaySummary& d = days[static_cast<std::size_t>(r)];
        auto* date = cell(locale.toString(d.day, QLocale::ShortFormat), Qt::AlignLeft | Qt::AlignVCenter);
        date->setData(Qt::UserRole, d.day);
        m_table->setItem(r, DayDate, date);
        const bool any = d.readings > 0;
        m_table->setItem(r, DayLowest, cell(any ? formatTemp(d.lowest, m_state.Units) : QString()));
        m_table->setItem(r, DayAverage, cell(any ? formatTemp(d.average, m_state.Units) : QString()));
        m_table->setItem(r, DayHighest, cell(any ? formatTemp(d.highest, m_state.Units) : QString()));
        m_table->setItem(r, DayOutside, cell(hoursAndMinutes(d.outside)));
        m_table->setItem(r, DayFailures, cell(QString::number(d.failures)));
    }
}

void HistoryWindow::showStatus()
{
    const ShownSpan& span = m_chart->span();
    std::size_t shown = 0;
    qint64 skipped = 0;
    for (const SensorView& view : m_sensors) {
        skipped += view.skipped + (view.follower ? view.follower->skipped() : 0);
        if (m_checked && m_checked->contains(sensorKey(view.sensor)))
            shown += view.series.lowerBound(span.to()) - view.series.lowerBound(span.from());
    }
    if (m_loading)
        m_readingsLabel->setText(Texts::HistoryReading);
    else
        m_readingsLabel->setText(shown == 0 ? Texts::HistoryNoData : Texts::HistoryReadings.arg(shown));
    m_skippedLabel->setText(Texts::HistorySkipped.arg(skipped));
    QString first = m_notes.empty() ? QString() : noteText(m_notes.front());
    if (m_listCut)
        first = Texts::HistoryListCut.arg(kMaxLoggedSensors) +
                (first.isEmpty() ? QString() : QStringLiteral("; ") + first);
    m_notesLabel->setText(m_notes.size() > 1 ? Texts::HistoryMoreNotes.arg(first).arg(m_notes.size() - 1)
                                             : first);
    QStringList all;
    for (const FileNote& note : m_notes)
        all << noteText(note);
    m_notesLabel->setToolTip(all.join(QLatin1Char('\n')));
}

QDate HistoryWindow::fromDate() const
{
    return m_fromEdit->date();
}

QDate HistoryWindow::toDate() const
{
    return m_toEdit->date();
}

std::optional<HistoryWindow::Recent> HistoryWindow::checkedRecent() const
{
    const int id = m_recentButtons->checkedId();
    if (id < 0)
        return std::nullopt;
    return static_cast<Recent>(id);
}

void HistoryWindow::onDaySelected()
{
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    if (selected.isEmpty())
        return;
    const QDate day = m_table->item(selected.first()->row(), DayDate)->data(Qt::UserRole).toDate();
    // The day shown is the span the dates and the buttons say; the readings read stay, and with them the
    // table and, while the span read ends now, the following of the file.
    m_chart->span().show(wallSeconds(day), wallSeconds(day.addDays(1)));
    m_chart->redraw();
    setShownDates(day, day);
    uncheckRecentButtons();
    showStatus();
}

QString HistoryWindow::chooseFile(const QString& caption, const QString& filter)
{
    if (m_chooser)
        return m_chooser(caption, filter);
    QFileDialog dialog(this, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    m_openChooser = &dialog;
    const bool chosen = dialog.exec() == QDialog::Accepted;
    m_openChooser.clear();
    // The window may have been closed meanwhile: a close request dismisses the chooser and saves nothing.
    if (!chosen || !isVisible())
        return QString();
    return dialog.selectedFiles().value(0);
}

void HistoryWindow::reportSaveFailure(const QString& path, const QString& reason)
{
    m_messages.show(MsgIcon::Error, Texts::HistorySaveFailed.arg(path, reason));
}

void HistoryWindow::saveImage()
{
    QString path = chooseFile(Texts::HistorySaveImage, Texts::HistoryImageFilter);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    QImageWriter writer(path, "png");
    if (!writer.write(m_chart->image()))
        reportSaveFailure(path, writer.errorString());
}

void HistoryWindow::writeData(const QString& caption,
                              const std::function<bool(QIODevice&, WallSeconds, WallSeconds)>& write)
{
    QString path = chooseFile(caption, Texts::HistoryDataFilter);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    QSaveFile file(path);
    const ShownSpan& span = m_chart->span();
    if (!file.open(QIODevice::WriteOnly) || !write(file, span.from(), span.to()) || !file.commit())
        reportSaveFailure(path, file.errorString());
}

void HistoryWindow::saveData()
{
    writeData(Texts::HistorySaveData, [this](QIODevice& out, WallSeconds from, WallSeconds to) {
        return writeCsv(series(), from, to, out);
    });
}

void HistoryWindow::saveLongData()
{
    saveSensorsData(Texts::HistorySaveLong, writeLongCsv);
}

void HistoryWindow::saveWideData()
{
    saveSensorsData(Texts::HistorySaveWide, writeWideCsv);
}

void HistoryWindow::saveSensorsData(const QString& caption, SensorsCsvWriter write)
{
    std::vector<CsvSeries> sensors;
    for (const SensorView& view : m_sensors)
        if (view.read && m_checked && m_checked->contains(sensorKey(view.sensor)))
            sensors.push_back({view.sensor.rom, view.name, &view.series});
    writeData(caption, [&](QIODevice& out, WallSeconds from, WallSeconds to) {
        return write(sensors, from, to, out);
    });
}

void HistoryWindow::keepGeometry()
{
    if (!isVisible())
        return;
    m_state.HistoryLeft = pos().x();
    m_state.HistoryTop = pos().y();
    m_state.HistoryWidth = width();
    m_state.HistoryHeight = height();
}

void HistoryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    keepGeometry();
}

void HistoryWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    keepGeometry();
}

void HistoryWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    keepGeometry();
}

void HistoryWindow::closeEvent(QCloseEvent* event)
{
    keepGeometry();
    if (m_openChooser)
        m_openChooser->reject();
    // The readings go with the window: a month of them is some 28 MB.
    cancelLoading();
    m_recent.reset();
    m_sensors.clear();
    showCurves();
    m_table->setRowCount(0);
    event->accept();
}
