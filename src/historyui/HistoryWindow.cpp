#include "historyui/HistoryWindow.h"

#include "core/Clock.h"
#include "core/FormatTemp.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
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
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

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
    m_chart = new HistoryChart(m_series, chartStyle(), this);
    m_chart->setMinimumSize(400, 200);
    connect(m_chart, &HistoryChart::spanChanged, this, &HistoryWindow::showStatus);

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
    auto* saveDataButton = new QPushButton(Texts::HistorySaveData, this);
    connect(saveImageButton, &QPushButton::clicked, this, &HistoryWindow::saveImage);
    connect(saveDataButton, &QPushButton::clicked, this, &HistoryWindow::saveData);
    top->addWidget(saveImageButton);
    top->addWidget(saveDataButton);

    m_table = new QTableWidget(0, DayColumnCount, this);
    m_table->setHorizontalHeaderLabels({Texts::HistoryDayColumn, Texts::HistoryLowestColumn,
                                        Texts::HistoryAverageColumn, Texts::HistoryHighestColumn,
                                        Texts::HistoryOutsideColumn, Texts::HistoryFailuresColumn});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &HistoryWindow::onDaySelected);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_chart);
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
}

HistoryChartStyle HistoryWindow::chartStyle() const
{
    return {m_state.shown().TempColor, m_state.LPTColor, m_state.HPTColor, QLocale::system()};
}

void HistoryWindow::open()
{
    m_chart->setStyle(chartStyle());
    if (!isVisible()) {
        if (m_state.HistoryWidth > 0 && m_state.HistoryHeight > 0) {
            resize(m_state.HistoryWidth, m_state.HistoryHeight);
            move(m_state.HistoryLeft, m_state.HistoryTop);
        }
        show();
    }
    raise();
    activateWindow();
    if (m_series.empty() && !m_recent)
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

void HistoryWindow::load(WallSeconds from, WallSeconds to, bool live)
{
    cancelLoading();
    m_follower.reset();
    m_series.clear();
    m_skipped = 0;
    m_notes.clear();
    m_load = {from, to, live};
    m_loading = true;
    setShownDates(wallDate(from), wallDate(to - 1));
    m_chart->span().setWhole(from, to);
    m_chart->redraw();
    showFigures();
    showStatus();

    // Everything the reading needs goes with it by value.
    const bool daily = m_state.FileType == FileKind::Daily;
    const QString folder = dailyFolder(m_state.DataDir);
    const QString userFile = m_state.FileSave;
    m_reading.start([reader = m_reader, daily, folder, userFile, from, to](const std::atomic<bool>* cancel) {
        if (daily)
            return reader.readDailyFiles(folder, wallDate(from), wallDate(to - 1), cancel);
        if (!userFile.isEmpty())
            return reader.readUserFile(userFile, cancel);
        return ReadResult{};
    });
}

void HistoryWindow::showLoaded()
{
    // A reading cancelled since (another span asked for, the window closed) shows nothing.
    std::optional<ReadResult> taken = m_reading.take();
    if (!m_loading || !taken)
        return;
    m_loading = false;
    ReadResult read = std::move(*taken);
    m_series = std::move(read.series);
    m_skipped = read.skipped;
    m_notes = std::move(read.notes);
    if (m_load.live)
        m_follower = std::make_unique<LiveFollower>(m_reader, read.follow);

    m_chart->span().setWhole(m_load.from, m_load.to);
    m_chart->redraw();
    showFigures();
    showStatus();
    if (m_load.live)
        scheduleFollow();
}

void HistoryWindow::scheduleFollow()
{
    if (m_followScheduled)
        return;
    m_followScheduled = true;
    m_clock.singleShot(kFollowMs, this, [this] {
        m_followScheduled = false;
        if (isVisible() && m_follower)
            follow();
    });
}

void HistoryWindow::follow()
{
    if (!m_follower || !m_recent)
        return;
    const WallSeconds now = wallSeconds(m_clock.now());
    const QDate today = wallDate(now);
    // At midnight the logging goes on in the new day's file.
    if (m_state.FileType == FileKind::Daily && m_follower->point().day < today)
        m_follower->moveTo(dailyFilePath(dailyFolder(m_state.DataDir), m_reader.formats(), today), today);
    const LiveFollower::Poll poll = m_follower->poll(m_series);
    if (poll.replaced) {
        // What was read of the file is not what it holds now: the span is read afresh.
        load(now - lengthOf(*m_recent), now, true);
        return;
    }

    ShownSpan& span = m_chart->span();
    const bool whole = span.showsWhole();
    const WallSeconds from = span.from();
    const WallSeconds to = span.to();
    span.setWhole(now - lengthOf(*m_recent), now);
    if (!whole)
        span.show(from, to);
    m_chart->redraw();
    if (poll.added > 0)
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
        summarizeDays(m_series, dayStart(span.wholeFrom()), dayStart(span.wholeTo() - 1) + kSecondsPerDay);
    const QLocale locale = QLocale::system();
    m_table->setRowCount(static_cast<int>(days.size()));
    for (int r = 0; r < static_cast<int>(days.size()); ++r) {
        const DaySummary& d = days[static_cast<std::size_t>(r)];
        auto* date = cell(locale.toString(d.day, QLocale::ShortFormat), Qt::AlignLeft | Qt::AlignVCenter);
        date->setData(Qt::UserRole, d.day);
        m_table->setItem(r, DayDate, date);
        const bool any = d.readings > 0;
        m_table->setItem(r, DayLowest, cell(any ? formatTemp(d.lowest) : QString()));
        m_table->setItem(r, DayAverage, cell(any ? formatTemp(d.average) : QString()));
        m_table->setItem(r, DayHighest, cell(any ? formatTemp(d.highest) : QString()));
        m_table->setItem(r, DayOutside, cell(hoursAndMinutes(d.outside)));
        m_table->setItem(r, DayFailures, cell(QString::number(d.failures)));
    }
}

void HistoryWindow::showStatus()
{
    const ShownSpan& span = m_chart->span();
    const std::size_t shown = m_series.lowerBound(span.to()) - m_series.lowerBound(span.from());
    if (m_loading)
        m_readingsLabel->setText(Texts::HistoryReading);
    else
        m_readingsLabel->setText(shown == 0 ? Texts::HistoryNoData : Texts::HistoryReadings.arg(shown));
    const qint64 skipped = m_skipped + (m_follower ? m_follower->skipped() : 0);
    m_skippedLabel->setText(Texts::HistorySkipped.arg(skipped));
    const QString first = m_notes.empty() ? QString() : noteText(m_notes.front());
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

void HistoryWindow::saveData()
{
    QString path = chooseFile(Texts::HistorySaveData, Texts::HistoryDataFilter);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    QSaveFile file(path);
    const ShownSpan& span = m_chart->span();
    if (!file.open(QIODevice::WriteOnly) || !writeCsv(m_series, span.from(), span.to(), file) ||
        !file.commit())
        reportSaveFailure(path, file.errorString());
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
    m_follower.reset();
    m_recent.reset();
    m_series.clear();
    m_table->setRowCount(0);
    event->accept();
}
