// The history window over several sensors, through the mouse: the list of those with files, their check
// boxes putting their curves on the chart and taking them off, the chosen one's day table, and the exports
// of the checked ones.
#include "PixelTest.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "WindowTestBase.h"

#include "core/Colors.h"
#include "core/FormatTemp.h"
#include "core/Texts.h"
#include "datafile/DataFileFormat.h"
#include "historyui/HistoryChart.h"
#include "historyui/HistoryChartImage.h"
#include "historyui/HistoryWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString kPrimaryRom = QStringLiteral("2800000000000001");
const QString kKnownRom = QStringLiteral("28FF0A1B2C3D4E5F");
const QString kUnknownRom = QStringLiteral("42000000000000AB");
constexpr TColor kKnownColor = 0x80FFFF;

class HistorySensorsTest : public WindowTestBase
{
protected:
    HistorySensorsTest()
    {
        state.DataDir = dataDir.path() + u'/';
        state.FileType = FileKind::Daily;
        // The primary found first, in the colour the settings give it (not the plot's black).
        state.addSensor(kPrimaryRom, kSensorDS18B20).TempColor = Colors::DefaultTempColor;
        Sensor& known = state.addSensor(kKnownRom, kSensorDS18B20);
        known.Name = QStringLiteral("Улица");
        known.TempColor = kKnownColor;
        // The primary at 20 °C, the one the program knows at 30 °C, one removed since at 10 °C, each
        // with readings a minute apart over yesterday and today, and two folders that are no sensor's.
        writeDays({QString(), true}, 20.0, 15.0, 25.0);
        writeDays({kKnownRom, false}, 30.0, 28.0, 32.0);
        writeDays({kUnknownRom, false}, 10.0, 5.0, 15.0);
        for (const QString& garbage : {QStringLiteral("notasensor"), QStringLiteral("28FF0A1B2C3D4E5")})
            QDir().mkpath(dailyFolder(state.DataDir) + garbage);
    }

    void writeDays(const LineSensor& sensor, double t, double lo, double hi)
    {
        const DataFileFormats formats = DataFileFormats::system();
        const QString folder = sensorDailyFolder(state.DataDir, sensor);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QDateTime now = clock.now();
        for (QDate day = now.date().addDays(-1); day <= now.date(); day = day.addDays(1)) {
            QByteArray bytes;
            for (QTime at(0, 0); QDateTime(day, at) <= now && at >= QTime(0, 0); at = at.addSecs(60)) {
                bytes += formatDataLine(formats.locale.toString(at, formats.time), t, lo, hi);
                if (at == QTime(23, 59))
                    break;
            }
            writeFile(dailyFilePath(folder, formats, day), bytes);
        }
    }

    // Whether the chart as shown has a pixel of the colour in its plot.
    bool chartShows(TColor color)
    {
        const QImage image = history.chart().image();
        const QRect plot = historyPlotRect(image.size());
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x)
                if (pixelAt(image, x, y) == color)
                    return true;
        return false;
    }

    // Clicks an item's check box, at the left of its line.
    void clickCheckBox(int row)
    {
        QListWidget& list = history.sensorList();
        const QRect line = list.visualItemRect(list.item(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          QPoint(line.left() + line.height() / 2, line.center().y()));
    }

    void clickName(int row)
    {
        QListWidget& list = history.sensorList();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }

    bool loaded()
    {
        return waitFor([this] { return !history.loading(); });
    }

    QTemporaryDir dataDir;
    HistoryWindow history{state, clock, messages};
};
} // namespace

TEST_F(HistorySensorsTest, CheckBoxesPutEachSensorsCurveOnTheChartInItsColour)
{
    history.open();
    ASSERT_TRUE(loaded());
    QListWidget& list = history.sensorList();
    ASSERT_TRUE(list.isVisible());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), state.primary().name());
    EXPECT_EQ(list.item(0)->toolTip(), kPrimaryRom);
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Улица"));
    EXPECT_EQ(list.item(1)->toolTip(), kKnownRom);
    EXPECT_EQ(list.item(2)->text(), kUnknownRom); // no record: its ROM code, a colour of the palette
    const TColor unknownColor = Colors::SensorPalette[2];
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list.item(row)->checkState(), Qt::Checked) << row;
    EXPECT_TRUE(chartShows(state.primary().TempColor));
    EXPECT_TRUE(chartShows(kKnownColor));
    EXPECT_TRUE(chartShows(unknownColor));

    clickCheckBox(2);
    EXPECT_EQ(list.item(2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(chartShows(unknownColor));
    EXPECT_TRUE(chartShows(kKnownColor));
    clickCheckBox(2);
    EXPECT_FALSE(history.loading()); // read already
    EXPECT_TRUE(chartShows(unknownColor));

    // The day table is the chosen sensor's; choosing it keeps the zoom.
    history.chart().span().zoom(history.chart().span().to(), 0.5);
    const WallSeconds shownFrom = history.chart().span().from();
    clickName(1);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(history.dayTable().item(0, 1)->text(), formatTemp(30.0));
    EXPECT_EQ(history.series().temps.front(), 30.0f);
    EXPECT_EQ(history.chart().span().from(), shownFrom);

    // A sensor left unchecked over another span is read once it is checked again.
    clickCheckBox(2);
    history.showRecent(HistoryWindow::Recent::Week);
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(chartShows(unknownColor));
    clickCheckBox(2);
    EXPECT_TRUE(history.loading());
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(chartShows(unknownColor));
    EXPECT_EQ(history.checkedRecent(), HistoryWindow::Recent::Week);
}

// With several sensors "Сохранить данные..." offers the chosen one's readings as before and the checked
// ones' in one table of either shape.
TEST_F(HistorySensorsTest, TheDataButtonOffersTheThreeShapes)
{
    history.open();
    ASSERT_TRUE(loaded());
    clickCheckBox(0); // the primary off: the tables hold the two others
    QPushButton* button = nullptr;
    for (auto* b : history.findChildren<QPushButton*>())
        if (b->text() == Texts::HistorySaveData)
            button = b;
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    const QList<QAction*> shapes = button->menu()->actions();
    ASSERT_EQ(shapes.size(), 3);

    QTemporaryDir out;
    QString name;
    history.setChooser([&](const QString&, const QString&) { return out.filePath(name); });
    const auto save = [&](int shape, const QString& file) {
        name = file;
        shapes[shape]->trigger();
        return readAll(out.filePath(file + QStringLiteral(".csv"))).split('\n');
    };
    const QList<QByteArray> one = save(0, QStringLiteral("one"));
    EXPECT_EQ(one.first(), Texts::HistoryCsvHeader.toUtf8() + '\r');
    EXPECT_TRUE(one[1].endsWith(",20.0,15.0,25.0\r")) << one[1].toStdString();
    const QList<QByteArray> longRows = save(1, QStringLiteral("long"));
    EXPECT_EQ(longRows.first(), Texts::HistoryLongCsvHeader.toUtf8() + '\r');
    EXPECT_TRUE(
        longRows[1].endsWith(QStringLiteral(",%1,\"Улица\",30.0,28.0,32.0\r").arg(kKnownRom).toUtf8()))
        << longRows[1].toStdString();
    EXPECT_TRUE(longRows[2].endsWith(QStringLiteral(",%1,\"%1\",10.0,5.0,15.0\r").arg(kUnknownRom).toUtf8()))
        << longRows[2].toStdString();
    const QList<QByteArray> wide = save(2, QStringLiteral("wide"));
    EXPECT_EQ(wide.first(), QStringLiteral("datetime,\"Улица\",\"%1\"\r").arg(kUnknownRom).toUtf8());
    EXPECT_TRUE(wide[1].endsWith(",30.0,10.0\r")) << wide[1].toStdString();
    EXPECT_TRUE(messages.shown.empty());
}

// Past kMaxChecked a check box stays unchecked and the status bar says why.
TEST_F(HistorySensorsTest, NoMoreThanTheBoundAreCheckedAtOnce)
{
    for (int i = 0; i < HistoryWindow::kMaxChecked; ++i)
        writeDays({QStringLiteral("43%1").arg(i, 14, 16, QLatin1Char('0')).toUpper(), false}, 11.0 + i, 0.0,
                  50.0);
    history.open();
    ASSERT_TRUE(loaded());
    QListWidget& list = history.sensorList();
    ASSERT_EQ(list.count(), 3 + HistoryWindow::kMaxChecked);
    int checked = 0;
    for (int row = 0; row < list.count(); ++row)
        checked += list.item(row)->checkState() == Qt::Checked ? 1 : 0;
    EXPECT_EQ(checked, HistoryWindow::kMaxChecked);
    const int last = list.count() - 1;
    clickCheckBox(last);
    EXPECT_EQ(list.item(last)->checkState(), Qt::Unchecked);
    const QString note = Texts::HistoryTooManyChecked.arg(HistoryWindow::kMaxChecked);
    EXPECT_TRUE(waitFor([&] {
        for (const QLabel* label : history.findChildren<QLabel*>())
            if (label->text() == note)
                return true;
        return false;
    }));
    // With one taken off, it can be; its colour is the one it takes over from the palette.
    const TColor lastColor =
        Colors::SensorPalette[static_cast<std::size_t>(last) % Colors::SensorPalette.size()];
    clickCheckBox(2);
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(chartShows(lastColor));
    clickCheckBox(last);
    EXPECT_EQ(list.item(last)->checkState(), Qt::Checked);
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(
        chartShows(Colors::SensorPalette[static_cast<std::size_t>(last) % Colors::SensorPalette.size()]));
}

// The other sensors' files gone (moved away) while the primary was unchecked and another chosen: the
// window the next span opens is the one-sensor window with the primary's curve and days.
TEST_F(HistorySensorsTest, ASensorLeftAloneIsShownWhateverWasCheckedBefore)
{
    history.open();
    ASSERT_TRUE(loaded());
    clickCheckBox(0);
    ASSERT_EQ(history.sensorList().item(0)->checkState(), Qt::Unchecked);
    clickName(1);
    ASSERT_TRUE(loaded());
    ASSERT_EQ(history.sensorList().currentRow(), 1);
    ASSERT_FALSE(chartShows(state.primary().TempColor));
    QDir(dailyFolder(state.DataDir) + kKnownRom).removeRecursively();
    QDir(dailyFolder(state.DataDir) + kUnknownRom).removeRecursively();
    history.showRecent(HistoryWindow::Recent::Week);
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(history.sensorList().isVisible());
    EXPECT_TRUE(chartShows(state.primary().TempColor));
    EXPECT_EQ(history.dayTable().item(0, 1)->text(), formatTemp(20.0));
}

// Without files of other sensors the window is the one-sensor window: no list, the button saves at once.
TEST_F(HistorySensorsTest, TheOneSensorWindowHasNoList)
{
    QDir(dailyFolder(state.DataDir) + kKnownRom).removeRecursively();
    QDir(dailyFolder(state.DataDir) + kUnknownRom).removeRecursively();
    history.open();
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(history.sensorList().isVisible());
    for (auto* b : history.findChildren<QPushButton*>())
        EXPECT_EQ(b->menu(), nullptr);
    EXPECT_TRUE(chartShows(state.primary().TempColor));
}

// Two sensors on one chart: each column keeps each sensor's own extremes in its own colour, on one scale
// that holds both; the failures of either are marked; the permitted range is the one curve's asked for.
TEST(HistoryOverlayTest, EachCurveKeepsItsOwnLowestAndHighestPerColumn)
{
    const WallSeconds day = wallSeconds(QDate(2026, 12, 15));
    const WallSeconds spike = day + 12 * kSecondsPerHour;
    const WallSeconds dip = day + 18 * kSecondsPerHour;
    const WallSeconds failed = day + 6 * kSecondsPerHour;
    HistorySeries a;
    HistorySeries b;
    for (WallSeconds t = day; t < day + kSecondsPerDay; t += 10) {
        a.append(t, t == spike ? 40.0f : 20.0f, 15.0f, 25.0f);
        b.append(t, t == dip ? -20.0f : (t == failed ? HistorySeries::kFailed : 0.0f), -5.0f, 5.0f);
    }
    constexpr TColor kA = 0x00FF00;
    constexpr TColor kB = 0xFF00FF;
    const HistoryChartStyle style{0, Colors::DefaultLPTColor, Colors::DefaultHPTColor,
                                  QLocale(QLocale::Russian)};
    const QSize size(500, 300);
    const QImage image = drawHistoryChart({{&a, kA}, {&b, kB}}, 0, day, day + kSecondsPerDay, size, style);
    const QRect plot = historyPlotRect(size);
    const auto x = [&](WallSeconds t) {
        return plot.left() + historyColumnOf(t, day, day + kSecondsPerDay, size);
    };
    // Whether the colour is in column cx between the rows top..bottom.
    const auto inColumn = [&](TColor color, int cx, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            if (pixelAt(image, cx, y) == color)
                return true;
        return false;
    };
    const int tenth = plot.height() / 10;
    EXPECT_TRUE(inColumn(kA, x(spike), plot.top(), plot.top() + tenth));
    EXPECT_FALSE(inColumn(kA, x(spike) - 3, plot.top(), plot.top() + 3 * tenth));
    EXPECT_FALSE(inColumn(kB, x(spike), plot.top(), plot.top() + 5 * tenth)); // B's column stays at 0
    EXPECT_TRUE(inColumn(kB, x(dip), plot.bottom() - tenth, plot.bottom()));
    EXPECT_FALSE(inColumn(kB, x(dip) + 3, plot.bottom() - 3 * tenth, plot.bottom()));
    EXPECT_FALSE(inColumn(kA, x(dip), plot.bottom() - 5 * tenth, plot.bottom()));
    EXPECT_EQ(pixelAt(image, x(failed), plot.bottom() + 2), Colors::HistoryFailureMark);
    EXPECT_NE(pixelAt(image, x(failed) + 3, plot.bottom() + 2), Colors::HistoryFailureMark);

    // The lower limit's line is A's alone: one row of its colour.
    const auto limitRows = [&](const QImage& chart) {
        int rows = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            rows += pixelAt(chart, plot.left() + plot.width() / 4, y) == style.lower ? 1 : 0;
        return rows;
    };
    EXPECT_EQ(limitRows(image), 1);
    EXPECT_EQ(limitRows(drawHistoryChart({{&a, kA}, {&b, kB}}, 2, day, day + kSecondsPerDay, size, style)),
              0);
}
