// The history window as a user meets it: a week of daily files opened through the menu, its day table, its
// chart at a known spike and a known failed hour, its exports, and its closing with the program.
#include "MenuClicks.h"
#include "PixelTest.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "WindowTestBase.h"

#include "core/FormatTemp.h"
#include "core/Texts.h"
#include "history/HistoryReader.h"
#include "historyui/HistoryChart.h"
#include "historyui/HistoryChartImage.h"
#include "historyui/HistoryWindow.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {
// What the history window's status bar says, every part of it.
QString statusBarText(const HistoryWindow& h)
{
    QStringList parts;
    for (const QLabel* label : h.findChild<QStatusBar*>()->findChildren<QLabel*>())
        parts << label->text();
    return parts.join(QLatin1Char(' '));
}

// The week: one reading a minute, a daily wave, one spike and one failed hour.
const QDateTime kSpike(QDate(2026, 12, 12), QTime(12, 0, 0));
const QDate kFailedDay(2026, 12, 13);
constexpr int kFailedFromHour = 10;
constexpr float kSpikeValue = 60.0f;

double waveAt(const QDateTime& t)
{
    const int s = t.time().msecsSinceStartOfDay() / 1000;
    return std::round((20.0 + 5.0 * std::sin(s * 2 * M_PI / 86400)) * 10) / 10;
}

class MainWindowHistoryTest : public WindowTestBase
{
protected:
    MainWindowHistoryTest()
    {
        state.DataDir = dataDir.path() + QLatin1Char('/');
        state.FileType = FileKind::Daily;
        writeWeek();
    }

    // Writes the daily files of the week before the clock's now, as the logging would have.
    void writeWeek()
    {
        const DataFileFormats formats = DataFileFormats::system();
        const QDateTime now = clock.now();
        const QDateTime start(now.date().addDays(-8), QTime(0, 0), now.timeSpec());
        for (QDateTime t = start; t <= now; t = t.addSecs(60)) {
            double v = waveAt(t);
            if (t.date() == kSpike.date() && t.time() == kSpike.time())
                v = kSpikeValue;
            else if (t.date() == kFailedDay && t.time().hour() == kFailedFromHour)
                v = kNoReading;
            if (!isFailedReading(v)) {
                Figures& f = expected[t.date()];
                f.lowest = std::min(f.lowest, v);
                f.highest = std::max(f.highest, v);
            } else {
                ++expected[t.date()].failures;
            }
            days[t.date()] += formatDataLine(formats.locale.toString(t.time(), formats.time), v, 15.0, 25.0);
        }
        QDir().mkpath(state.DataDir + QStringLiteral("DATA"));
        for (const auto& [day, bytes] : days)
            writeFile(dailyFilePath(dataFolder(), formats, day), bytes);
    }

    HistoryWindow* historyWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<HistoryWindow*>(w))
                return h;
        return nullptr;
    }

    // The window once its files are read: they are read apart from the interface thread.
    HistoryWindow* openHistory()
    {
        clickItem(menuTitled(window, QStringLiteral("Действие")), QStringLiteral("История..."));
        HistoryWindow* h = historyWindow();
        if (h) {
            EXPECT_TRUE(waitFor([h] { return !h->loading(); }));
        }
        return h;
    }

    QString dataFolder() const { return dailyFolder(state.DataDir); }

    void clickButton(QWidget& parent, const QString& caption)
    {
        for (auto* b : parent.findChildren<QPushButton*>())
            if (b->text() == caption)
                return QTest::mouseClick(b, Qt::LeftButton);
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

    // The day table's row of a day, as texts.
    QStringList tableRow(HistoryWindow& h, const QDate& day)
    {
        QTableWidget& table = h.dayTable();
        for (int r = 0; r < table.rowCount(); ++r) {
            if (table.item(r, 0)->data(Qt::UserRole).toDate() != day)
                continue;
            QStringList texts;
            for (int c = 0; c < table.columnCount(); ++c)
                texts << table.item(r, c)->text();
            return texts;
        }
        return {};
    }

    struct Figures
    {
        double lowest = 1e9;
        double highest = -1e9;
        int failures = 0;
    };
    std::map<QDate, Figures> expected;
    std::map<QDate, QByteArray> days;
    QTemporaryDir dataDir;
    MainWindow window{state, adapter, clock, messages, sound, settings};
};
} // namespace

TEST_F(MainWindowHistoryTest, AWeekOpensThroughTheMenuWithItsDaysSpikeAndFailedHour)
{
    state.DataDir = dataDir.path() + QLatin1Char('/'); // the window's start-up named the user's folder
    clickItem(menuTitled(window, QStringLiteral("Действие")), QStringLiteral("История..."));
    HistoryWindow* h = historyWindow();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    clickButton(*h, Texts::HistoryWeek);
    ASSERT_TRUE(waitFor([h] { return !h->loading(); }));

    // The day table: every whole day's lowest and highest as the files have them, and the failures.
    for (const QDate& day : {kSpike.date(), kFailedDay, QDate(2026, 12, 10)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const QStringList row = tableRow(*h, day);
        ASSERT_EQ(row.size(), 6);
        const Figures& f = expected[day];
        EXPECT_EQ(row[1], formatTemp(f.lowest));
        EXPECT_EQ(row[3], formatTemp(f.highest));
        EXPECT_EQ(row[5], QString::number(f.failures));
    }
    EXPECT_EQ(tableRow(*h, kFailedDay)[5], QStringLiteral("60"));

    // The chart at the widest zoom: the spike's column reaches the top row, its neighbours stay low; the
    // failed hour's columns carry the failure mark under the plot.
    HistoryChart& chart = h->chart();
    const WallSeconds from = chart.span().from();
    const WallSeconds to = chart.span().to();
    const QImage image = chart.image();
    const QRect plot = historyPlotRect(image.size());
    const auto columnOf = [&](const QDateTime& t) {
        return plot.left() + historyColumnOf(wallSeconds(t), from, to, image.size());
    };
    const auto curveInTopRows = [&](int x) {
        for (int y = plot.top(); y < plot.top() + plot.height() / 10; ++y)
            if (pixelAt(image, x, y) == state.shown().TempColor)
                return true;
        return false;
    };
    const int spikeX = columnOf(kSpike);
    EXPECT_TRUE(curveInTopRows(spikeX));
    EXPECT_FALSE(curveInTopRows(spikeX - 3));
    EXPECT_FALSE(curveInTopRows(spikeX + 3));
    const int failedX = columnOf(QDateTime(kFailedDay, QTime(kFailedFromHour, 30)));
    EXPECT_EQ(pixelAt(image, failedX, plot.bottom() + 2), Colors::HistoryFailureMark);
    EXPECT_NE(
        pixelAt(image, columnOf(QDateTime(kFailedDay, QTime(kFailedFromHour + 2, 0))), plot.bottom() + 2),
        Colors::HistoryFailureMark);

    // The exports read back: the PNG is the chart as shown, the CSV has a header and the shown readings.
    QTemporaryDir out;
    h->setChooser([&](const QString& caption, const QString&) {
        return out.filePath(caption == Texts::HistorySaveImage ? QStringLiteral("chart")
                                                               : QStringLiteral("week.csv"));
    });
    clickButton(*h, Texts::HistorySaveImage);
    EXPECT_EQ(QImage(out.filePath(QStringLiteral("chart.png"))), image);
    clickButton(*h, Texts::HistorySaveData);
    const QList<QByteArray> lines = readAll(out.filePath(QStringLiteral("week.csv"))).split('\n');
    EXPECT_EQ(lines.first(), Texts::HistoryCsvHeader.toUtf8() + '\r');
    const QString spikeLine = kSpike.toString(Qt::ISODate) + QStringLiteral(",60.0,15.0,25.0\r");
    EXPECT_TRUE(lines.contains(spikeLine.toUtf8()));
    EXPECT_TRUE(messages.shown.empty());

    // Closing the program closes the history window too.
    window.close();
    EXPECT_FALSE(h->isVisible());
}

// Choosing a day in the table shows it, and the dates and the span buttons say so.
TEST_F(MainWindowHistoryTest, ItsFiguresAndMarksAreInTheUnitTheProgramShows)
{
    // In °F the day table's headers and figures and the chart's temperature marks are in °F (the files
    // and the exports stay in °C); back in °C, the open window follows.
    state.DataDir = dataDir.path() + QLatin1Char('/');
    state.Units = TempUnit::Fahrenheit;
    HistoryWindow* h = openHistory();
    ASSERT_NE(h, nullptr);
    clickButton(*h, Texts::HistoryWeek);
    ASSERT_TRUE(waitFor([h] { return !h->loading(); }));
    QTableWidget& table = h->dayTable();
    const auto heads = [&table] {
        return QStringList{table.horizontalHeaderItem(1)->text(), table.horizontalHeaderItem(2)->text(),
                           table.horizontalHeaderItem(3)->text()};
    };
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("Мин., °F"), QStringLiteral("Сред., °F"),
                                    QStringLiteral("Макс., °F")}));
    EXPECT_EQ(tableRow(*h, kSpike.date())[3], QStringLiteral("140.0")); // the 60.0 °C spike
    const QImage fahrenheit = h->chart().image();

    state.Units = TempUnit::Celsius;
    h->showUnits();
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("Мин., °C"), QStringLiteral("Сред., °C"),
                                    QStringLiteral("Макс., °C")}));
    EXPECT_EQ(tableRow(*h, kSpike.date())[3], QStringLiteral("60.0"));
    // The marks left of the plot differ, the curves inside it do not.
    const QImage celsius = h->chart().image();
    const QRect plot = historyPlotRect(celsius.size());
    ASSERT_EQ(celsius.size(), fahrenheit.size());
    EXPECT_NE(celsius.copy(0, 0, plot.left(), celsius.height()),
              fahrenheit.copy(0, 0, plot.left(), fahrenheit.height()));
    EXPECT_EQ(celsius.copy(plot), fahrenheit.copy(plot));
}

TEST_F(MainWindowHistoryTest, ChoosingADayInTheTableSetsTheDatesAndClearsTheSpanButton)
{
    HistoryWindow* h = openHistory();
    ASSERT_NE(h, nullptr);
    clickButton(*h, Texts::HistoryWeek);
    ASSERT_TRUE(waitFor([h] { return !h->loading(); }));
    EXPECT_EQ(h->checkedRecent(), HistoryWindow::Recent::Week);

    QTableWidget& table = h->dayTable();
    int row = 0;
    while (row < table.rowCount() && table.item(row, 0)->data(Qt::UserRole).toDate() != kFailedDay)
        ++row;
    ASSERT_LT(row, table.rowCount());
    table.selectRow(row);
    EXPECT_EQ(h->fromDate(), kFailedDay);
    EXPECT_EQ(h->toDate(), kFailedDay);
    EXPECT_EQ(h->checkedRecent(), std::nullopt);
    EXPECT_EQ(h->chart().span().from(), wallSeconds(kFailedDay));
    EXPECT_EQ(h->chart().span().to(), wallSeconds(kFailedDay.addDays(1)));
    // The week's table stays, to choose another day from.
    EXPECT_GE(table.rowCount(), 7);
}

// A day written with hours of one digit before 10:00 (another desktop's form) shows all its 24 hours.
TEST_F(MainWindowHistoryTest, ADayOfOneDigitHoursShowsAllItsHours)
{
    const QDate day = kFailedDay.addDays(-2);
    QByteArray bytes;
    for (int s = 0; s < 86400; s += 600)
        bytes += QByteArray::number(s / 3600) + ':' + QByteArray::number(s / 60 % 60).rightJustified(2, '0') +
                 ':' + QByteArray::number(s % 60).rightJustified(2, '0') + ",20.0,15.0,25.0\r\n";
    writeFile(dailyFilePath(dataFolder(), DataFileFormats::system(), day), bytes);

    HistoryWindow* h = openHistory();
    ASSERT_NE(h, nullptr);
    h->showDays(day, day);
    ASSERT_TRUE(waitFor([h] { return !h->loading(); }));
    const HistorySeries& series = h->series();
    ASSERT_EQ(series.size(), 144u);
    std::set<WallSeconds> hours;
    for (std::size_t i = 0; i < series.size(); ++i)
        hours.insert((series.timeAt(i) - wallSeconds(day)) / kSecondsPerHour);
    EXPECT_EQ(hours.size(), 24u);
    EXPECT_TRUE(statusBarText(*h).contains(Texts::HistorySkipped.arg(0)));
}

// Today's file replaced by an identical copy (an editor's save) is read afresh: no reading shows twice.
TEST_F(MainWindowHistoryTest, TodaysFileReplacedByACopyIsReadAfresh)
{
    HistoryWindow* h = openHistory();
    ASSERT_NE(h, nullptr);
    const std::size_t before = h->series().size();
    ASSERT_GT(before, 0u);
    const QString today = dailyFilePath(dataFolder(), DataFileFormats::system(), clock.now().date());
    const QString copy = today + QStringLiteral(".saved");
    ASSERT_TRUE(QFile::copy(today, copy));
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(today).constData()), 0);

    h->follow();
    ASSERT_TRUE(waitFor([h] { return !h->loading(); }));
    EXPECT_EQ(h->series().size(), before);
    h->follow();
    EXPECT_EQ(h->series().size(), before);
}

// A pipe named like today's file opens the window at once, with the other days, and the status bar says why
// today is missing.
TEST_F(MainWindowHistoryTest, APipeInPlaceOfTodaysFileIsToldOfAndNotWaitedFor)
{
    const QString today = dailyFilePath(dataFolder(), DataFileFormats::system(), clock.now().date());
    ASSERT_TRUE(QFile::remove(today));
    ASSERT_EQ(::mkfifo(QFile::encodeName(today).constData(), 0600), 0);

    HistoryWindow* h = openHistory();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->series().empty()); // yesterday's part of the day
    EXPECT_TRUE(statusBarText(*h).contains(Texts::HistoryNotRegular.arg(QDir::toNativeSeparators(today))))
        << statusBarText(*h).toStdString();
    window.close();
}
