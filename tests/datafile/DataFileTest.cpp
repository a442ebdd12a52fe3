#include "datafile/DataFile.h"
#include "FakeClock.h"
#include "LineReading.h"
#include "MessageAnswerer.h"
#include "TestFiles.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "datafile/AppendFile.h"
#include "datafile/DayIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {
class DataFileTest : public ::testing::Test
{
public:
    DataFileTest()
    {
        state.DataDir = dir.path() + QStringLiteral("/kp36/");
        file = makeFile();
    }

    std::unique_ptr<DataFile> makeFile()
    {
        auto f = std::make_unique<DataFile>(state, clock, messages);
        f->setFormats({QLocale::c(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("H:mm:ss")});
        f->setEndProgram([this] { ++ends; });
        f->setCloseMainWindow([this] { ++closes; });
        return f;
    }

    QString dataFolder() const { return state.DataDir + QStringLiteral("DATA/"); }
    QString dayFile(const char* name) const { return dataFolder() + QLatin1String(name); }

    QTemporaryDir dir;
    ProgramState state;
    FakeClock clock{QDateTime(QDate(2015, 12, 14), QTime(9, 5, 3))};
    MessageAnswerer messages;
    int ends = 0;
    int closes = 0;
    std::unique_ptr<DataFile> file;
};

TEST_F(DataFileTest, FirstStartCreatesTheDaysFileAndASecondStartAppends)
{
    state.FileSave = QStringLiteral("/stale/name.csv"); // the automatic name is made anew at every opening
    ASSERT_TRUE(file->openDataFile(true));
    const QString path = dayFile("14-12-2015.csv");
    EXPECT_EQ(state.FileSave, path);
    EXPECT_EQ(file->fileSave(), path);
    EXPECT_EQ(state.FileDate, QDate(2015, 12, 14));
    EXPECT_EQ(readAll(path), QByteArray());

    EXPECT_TRUE(file->writeLine(lineReading(23.25, -55.0, 125.0)));
    clock.advanceMs(751);
    // Each line is on disk as soon as it is written, with the file still open.
    EXPECT_TRUE(file->writeLine(lineReading(1000.0, -10.0, 30.5)));
    EXPECT_EQ(readAll(path), QByteArray("9:05:03,23.3,-55.0,125.0\r\n"
                                        "9:05:03,1000.0,-10.0,30.5\r\n"));
    file->close();

    clock.set(QDateTime(QDate(2015, 12, 14), QTime(17, 0, 0)));
    auto second = makeFile();
    ASSERT_TRUE(second->openDataFile(true));
    EXPECT_TRUE(second->writeLine(lineReading(-0.04, 0.0, 0.0)));
    EXPECT_EQ(readAll(path), QByteArray("9:05:03,23.3,-55.0,125.0\r\n"
                                        "9:05:03,1000.0,-10.0,30.5\r\n"
                                        "17:00:00,0.0,0.0,0.0\r\n"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DataFileTest, AppendingCutsAtTheFirstCtrlZAmongTheLast128BytesAndEndsAnUnfinishedLine)
{
    const QByteArray a150(150, 'a');
    // The file before, and what is kept of it in front of the new line.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"1:00:00,1.0,0.0,0.0\r\n\x1A", "1:00:00,1.0,0.0,0.0\r\n"},
        {"x\x1Ay\x1Az", "x\r\n"},
        {QByteArray(21, 'a') + '\x1A' + a150.left(127),
         QByteArray(21, 'a') + "\r\n"}, // 128th byte from the end
        {QByteArray(21, 'a') + '\x1A' + a150.left(128),
         QByteArray(21, 'a') + '\x1A' + a150.left(128) + "\r\n"},
        {"no mark\r\n", "no mark\r\n"},
        {"a writer died here: 7:13:41,25.1,-", "a writer died here: 7:13:41,25.1,-\r\n"},
        {"ends in CR\r", "ends in CR\r\n"},
        {"ends in LF\n", "ends in LF\n"},
        {"\x1A", ""},
    };
    const QString path = dayFile("14-12-2015.csv");
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    for (const auto& [before, kept] : cases) {
        writeFile(path, before);
        ASSERT_TRUE(file->openDataFile(true));
        ASSERT_TRUE(file->writeLine(lineReading(5.0, 1.0, 2.0)));
        file->close();
        EXPECT_EQ(readAll(path), kept + "9:05:03,5.0,1.0,2.0\r\n") << before.toStdString();
    }
}

// The first line after midnight opens the file again for the new day: the automatic name follows the
// date, the user's own file goes on.
// The user's own file holds times of day only: beside it an index notes where each day the program writes
// in begins, once a day, also when the file had lines before and across a restart.
TEST_F(DataFileTest, TheUsersOwnFileHasAnIndexOfWhereEachDayBegins)
{
    const QString mine = dir.path() + QStringLiteral("/mine.csv");
    const QByteArray old = "9:00:00,20.0,-55.0,125.0\r\n";
    writeFile(mine, old);
    state.FileType = FileKind::Chosen;
    state.FileSave = mine;
    clock.set(QDateTime(QDate(2015, 12, 14), QTime(8, 0, 0)));
    ASSERT_TRUE(file->openDataFile(true));
    ASSERT_TRUE(file->writeLine(lineReading(20.0, -55.0, 125.0)));
    clock.advanceMs(qint64{3600} * 1000);
    ASSERT_TRUE(file->writeLine(lineReading(20.0, -55.0, 125.0)));
    const qint64 secondDay = readAll(mine).size();
    clock.set(QDateTime(QDate(2015, 12, 15), QTime(14, 0, 0)));
    ASSERT_TRUE(file->writeLine(lineReading(20.0, -55.0, 125.0)));
    file->close();
    file = makeFile();
    ASSERT_TRUE(file->openDataFile(true));
    ASSERT_TRUE(file->writeLine(lineReading(20.0, -55.0, 125.0)));

    EXPECT_EQ(readAll(dayIndexPath(mine)), "2015-12-14," + QByteArray::number(old.size()) + "\n2015-12-15," +
                                               QByteArray::number(secondDay) + "\n");
    // Daily files know their dates: no index beside them.
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("*.days")}).isEmpty());
}

TEST_F(DataFileTest, FirstLineAfterMidnightGoesWhereTheFileKindSays)
{
    const QString yesterday = dayFile("14-12-2015.csv");
    const QString today = dayFile("15-12-2015.csv");
    const QString mine = dir.path() + QStringLiteral("/mine.csv");
    const QByteArray before = "23:59:59,20.0,-55.0,125.0\r\n";
    const QByteArray after = "0:00:01,19.5,-55.0,125.0\r\n";
    struct Case
    {
        const char* what;
        FileKind fileType;
        QString fileSave;                                  // the user's file; automatic names are made anew
        QString written;                                   // the file after midnight, and FileSave
        std::vector<std::pair<QString, QByteArray>> files; // what each file holds afterwards
        QString released;                                  // a file let go, if any
    };
    const Case cases[] = {
        // A new file for the new day; yesterday's is let go, so another writer could lock it now.
        {"automatic name",
         FileKind::Daily,
         QString(),
         today,
         {{yesterday, before}, {today, after}},
         yesterday},
        {"user's own file", FileKind::Chosen, mine, mine, {{mine, before + after}}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
        state.FileType = c.fileType;
        state.FileSave = c.fileSave;
        clock.set(QDateTime(QDate(2015, 12, 14), QTime(23, 59, 59)));
        ASSERT_TRUE(file->openDataFile(true));
        ASSERT_TRUE(file->writeLine(lineReading(20.0, -55.0, 125.0)));
        clock.advanceMs(2000);
        ASSERT_TRUE(file->writeLine(lineReading(19.5, -55.0, 125.0)));

        for (const auto& [path, lines] : c.files)
            EXPECT_EQ(readAll(path), lines) << path.toStdString();
        EXPECT_EQ(state.FileSave, c.written);
        EXPECT_EQ(state.FileDate, QDate(2015, 12, 15));
        EXPECT_EQ(AppendFile::open(c.written), nullptr); // held
        if (!c.released.isEmpty()) {
            EXPECT_NE(AppendFile::open(c.released), nullptr);
        }
        EXPECT_TRUE(QDir(dataFolder()).exists()); // the data folder is made whatever the file kind
        EXPECT_TRUE(messages.shown.empty());
        file->close();
    }
}

struct FailureCase
{
    const char* what;
    std::function<void(DataFileTest&, std::unique_ptr<AppendFile>& holder)> arrange;
    std::function<QString(DataFileTest&)> message;
};

TEST_F(DataFileTest, EachFailureShowsItsMessageThenEndsOrCloses)
{
    const auto folderMessage = [](DataFileTest& t) { return Texts::DataFolderFailed.arg(t.dataFolder()); };
    const auto fileMessage = [](DataFileTest& t) { return Texts::DataFileFailed.arg(t.state.FileSave); };
    const FailureCase cases[] = {
        {"folder cannot be made",
         [](DataFileTest& t, auto&) {
             const QString plain = t.dir.path() + QStringLiteral("/plain-file");
             writeFile(plain, "x");
             t.state.DataDir = plain + QStringLiteral("/kp36/");
         },
         folderMessage},
        {"user's file with an empty name",
         [](DataFileTest& t, auto&) {
             t.state.FileType = FileKind::Chosen;
             t.state.FileSave.clear();
         },
         fileMessage},
        {"a folder in the file's place",
         [](DataFileTest& t, auto&) { ASSERT_TRUE(QDir().mkpath(t.dayFile("14-12-2015.csv"))); },
         fileMessage},
        {"file held by another writer",
         [](DataFileTest& t, auto& holder) {
             ASSERT_TRUE(QDir().mkpath(t.dataFolder()));
             holder = AppendFile::open(t.dayFile("14-12-2015.csv"));
             ASSERT_NE(holder, nullptr);
         },
         fileMessage},
    };

    int run = 0;
    for (const auto& c : cases) {
        for (const bool halt : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (halt ? " / halt" : " / close"));
            state.DataDir = dir.path() + QStringLiteral("/run%1/kp36/").arg(++run);
            state.FileType = FileKind::Daily;
            messages.shown.clear();
            ends = closes = 0;
            std::unique_ptr<AppendFile> holder;
            c.arrange(*this, holder);

            EXPECT_FALSE(file->openDataFile(halt));
            EXPECT_FALSE(file->isOpen());
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.message(*this));
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
            EXPECT_EQ(messages.shown[0].buttons, QList<MsgButton>{MsgButton::Ok});
            EXPECT_EQ(messages.shown[0].caption, QStringLiteral("KP36"));
            EXPECT_EQ(ends, halt ? 1 : 0);
            EXPECT_EQ(closes, halt ? 0 : 1);
        }
    }
}

TEST_F(DataFileTest, MessageTextsAreExact)
{
    EXPECT_EQ(Texts::DataFolderFailed.arg(QStringLiteral("/h/DATA/")),
              QStringLiteral("Невозможно создать каталог\n\n/h/DATA/"));
    EXPECT_EQ(Texts::DataFileFailed.arg(QStringLiteral("/h/a.csv")),
              QStringLiteral("Нет доступа к файлу\n/h/a.csv\n\nДальнейшая работа программы невозможна!"));
    EXPECT_EQ(
        Texts::DataWriteFailed.arg(QStringLiteral("/h/a.csv"), QStringLiteral("No space left on device")),
        QStringLiteral(
            "Ошибка записи в файл\n/h/a.csv\n\nNo space left on device\n\nИзмерение остановлено."));
}

TEST_F(DataFileTest, FailureAtMidnightOnTheMeasuringThreadIsShownLaterOnTheUserInterfaceThread)
{
    clock.set(QDateTime(QDate(2015, 12, 14), QTime(23, 59, 59)));
    ASSERT_TRUE(file->openDataFile(true));
    ASSERT_TRUE(QDir().mkpath(dayFile("15-12-2015.csv")));
    clock.advanceMs(2000);

    bool written = true;
    std::thread loop([&] { written = file->writeLine(lineReading(1.0, 0.0, 0.0)); });
    loop.join(); // returns without waiting for the user-interface thread
    EXPECT_FALSE(written);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(closes, 0);

    QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, Texts::DataFileFailed.arg(dayFile("15-12-2015.csv")));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ends, 0);

    // Asked to end the program instead, it does so after the message, on the same thread.
    std::thread([&] { file->openDataFile(true); }).join();
    EXPECT_EQ(ends, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(closes, 1);
}

TEST_F(DataFileTest, FullDiskKeepsWholeLinesThenStopsMeasuringAndSaysWhy)
{
    const QString disk = dir.path() + QStringLiteral("/disk");
    const SmallDisk small(disk);
    if (!small.mounted())
        GTEST_SKIP() << "mounting a small tmpfs takes root";
    state.DataDir = disk + QStringLiteral("/kp36/");
    int shownAtStop = -1;
    file->setStopMeasuring([&] { shownAtStop = int(messages.shown.size()); });
    ASSERT_TRUE(file->openDataFile(true));

    // 26-byte lines do not divide the disk's 16 KiB: the last one only partly fits.
    constexpr int kMoreThanFit = 1000;
    int written = 0;
    std::thread loop([&] {
        while (written < kMoreThanFit && file->writeLine(lineReading(23.25, -55.0, 125.0)))
            ++written;
    });
    loop.join(); // returns without waiting for the user-interface thread
    ASSERT_LT(written, kMoreThanFit);
    EXPECT_GT(written, 0);
    const QString path = dayFile("14-12-2015.csv");
    EXPECT_EQ(readAll(path), QByteArray("9:05:03,23.3,-55.0,125.0\r\n").repeated(written));
    EXPECT_EQ(shownAtStop, -1);
    EXPECT_TRUE(messages.shown.empty());

    QCoreApplication::processEvents();
    EXPECT_EQ(shownAtStop, 0); // measuring stopped before the message
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, Texts::DataWriteFailed.arg(path, qt_error_string(ENOSPC)));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(closes + ends, 0); // the window stays, the program goes on
    EXPECT_TRUE(file->isOpen());
}

TEST_F(DataFileTest, FileGoneFromItsPathIsOpenedThereAgain)
{
    const QString path = dayFile("14-12-2015.csv");
    const QString moved = path + QStringLiteral(".old");
    const auto renameOver = [](const QString& from, const QString& to) {
        ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    const QByteArray first = "9:05:03,1.0,0.0,0.0\r\n";
    const QByteArray second = "9:05:04,2.0,0.0,0.0\r\n";
    struct Case
    {
        const char* what;
        std::function<void()> act;
        QByteArray atPath;  // after the second line
        QByteArray atMoved; // after the second line
    };
    const Case cases[] = {
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(path)); }, second, "<missing>"},
        {"renamed", [&] { renameOver(path, moved); }, second, first},
        {"data folder deleted", [&] { ASSERT_TRUE(QDir(dataFolder()).removeRecursively()); }, second,
         "<missing>"},
        {"replaced by another file",
         [&] {
             writeFile(moved, "another\r\n");
             renameOver(moved, path);
         },
         "another\r\n" + second, "<missing>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
        clock.set(QDateTime(QDate(2015, 12, 14), QTime(9, 5, 3)));
        ASSERT_TRUE(file->openDataFile(true));
        ASSERT_TRUE(file->writeLine(lineReading(1.0, 0.0, 0.0)));
        c.act();
        clock.advanceMs(1000);
        EXPECT_TRUE(file->writeLine(lineReading(2.0, 0.0, 0.0)));
        EXPECT_EQ(readAll(path), c.atPath);
        EXPECT_EQ(readAll(moved), c.atMoved);
        EXPECT_EQ(AppendFile::open(path), nullptr); // the new file is held
        file->close();
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(closes + ends, 0);
}

TEST_F(DataFileTest, OnlyARegularFileIsOpened)
{
    const QString fifo = dir.path() + QStringLiteral("/fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toDevice = dir.path() + QStringLiteral("/to-device");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), toDevice));
    state.FileType = FileKind::Chosen;
    for (const QString& path : {fifo, QStringLiteral("/dev/null"), toDevice}) {
        SCOPED_TRACE(path.toStdString());
        state.FileSave = path;
        messages.shown.clear();
        closes = 0;
        EXPECT_FALSE(file->openDataFile(false));
        EXPECT_FALSE(file->isOpen());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, Texts::DataFileFailed.arg(path));
        EXPECT_EQ(closes, 1);
    }

    // A link to a regular file writes to that file, line after line.
    const QString target = dir.path() + QStringLiteral("/target.csv");
    state.FileSave = dir.path() + QStringLiteral("/to-file.csv");
    ASSERT_TRUE(QFile::link(target, state.FileSave)); // dangling until the file is made
    messages.shown.clear();
    ASSERT_TRUE(file->openDataFile(false));
    EXPECT_TRUE(file->writeLine(lineReading(1.0, 0.0, 0.0)));
    EXPECT_TRUE(file->writeLine(lineReading(2.0, 0.0, 0.0)));
    EXPECT_EQ(readAll(target), QByteArray("9:05:03,1.0,0.0,0.0\r\n9:05:03,2.0,0.0,0.0\r\n"));
    EXPECT_TRUE(QFileInfo(state.FileSave).isSymLink());
    EXPECT_TRUE(messages.shown.empty());
}

const LineSensor kPrimary{QStringLiteral("28FF0A1B2C3D4E5F"), true};
const LineSensor kSecond{QStringLiteral("10A1B2C3D4E5F6A7"), false};
const LineSensor kThird{QStringLiteral("22B0C1D2E3F40516"), false};

// Three sensors across midnight, each with temperatures of its own (the third fails once and writes no line
// then; the second's file is deleted under it): each file holds its sensor's lines and no other's, and the
// primary's is byte for byte what it is when the primary is alone.
TEST_F(DataFileTest, EachSensorsLinesGoIntoItsOwnFileAndThePrimarysIsAsIfAlone)
{
    const QString mine = dir.path() + QStringLiteral("/mine.csv");
    const auto otherDay = [this](const LineSensor& s, const char* day) {
        return dataFolder() + s.rom + u'/' + QLatin1String(day);
    };
    const auto besideMine = [&](const LineSensor& s) { return dir.path() + "/mine-" + s.rom + ".csv"; };
    struct Case
    {
        const char* what;
        FileKind kind;
        // Where each sensor's lines land: day one, day two (the same file for the user's own).
        std::pair<QString, QString> primary, second, third;
    };
    const Case cases[] = {
        {"daily files",
         FileKind::Daily,
         {dayFile("14-12-2015.csv"), dayFile("15-12-2015.csv")},
         {otherDay(kSecond, "14-12-2015.csv"), otherDay(kSecond, "15-12-2015.csv")},
         {otherDay(kThird, "14-12-2015.csv"), otherDay(kThird, "15-12-2015.csv")}},
        {"user's own file",
         FileKind::Chosen,
         {mine, mine},
         {besideMine(kSecond), besideMine(kSecond)},
         {besideMine(kThird), besideMine(kThird)}},
    };
    // One pass of the measuring loop's lines; `alone`: the primary's only.
    const auto run = [&](bool alone) {
        clock.set(QDateTime(QDate(2015, 12, 14), QTime(23, 59, 58)));
        ASSERT_TRUE(file->openDataFile(true));
        ASSERT_TRUE(file->writeLine(lineReading(1.0, -55.0, 125.0, kPrimary)));
        if (!alone) {
            ASSERT_TRUE(file->writeLine(lineReading(2.0, -10.0, 30.0, kSecond)));
            ASSERT_TRUE(file->writeLine(lineReading(3.0, 0.0, 5.0, kThird)));
        }
        clock.advanceMs(1000);
        ASSERT_TRUE(file->writeLine(lineReading(1.5, -55.0, 125.0, kPrimary)));
        if (!alone) {
            ASSERT_TRUE(QFile::remove(state.FileType == FileKind::Daily ? otherDay(kSecond, "14-12-2015.csv")
                                                                        : besideMine(kSecond)));
            ASSERT_TRUE(file->writeLine(lineReading(2.5, -10.0, 30.0, kSecond)));
        }
        clock.advanceMs(2000);
        ASSERT_TRUE(file->writeLine(
            lineReading(1.2, -55.0, 125.0))); // the primary's, as the one-sensor program writes it
        if (!alone) {
            ASSERT_TRUE(file->writeLine(lineReading(2.2, -10.0, 30.0, kSecond)));
            ASSERT_TRUE(file->writeLine(lineReading(3.2, 0.0, 5.0, kThird)));
        }
        file->close();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
        QFile::remove(mine);
        state.FileType = c.kind;
        state.FileSave = mine;
        run(true);
        const QByteArray aloneFirst = readAll(c.primary.first);
        const QByteArray aloneSecond = readAll(c.primary.second);
        ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
        QFile::remove(mine);
        QFile::remove(dayIndexPath(mine));
        run(false);

        EXPECT_EQ(readAll(c.primary.first), aloneFirst);
        EXPECT_EQ(readAll(c.primary.second), aloneSecond);
        const QByteArray p1 = "23:59:58,1.0,-55.0,125.0\r\n23:59:59,1.5,-55.0,125.0\r\n";
        const QByteArray p2 = "0:00:01,1.2,-55.0,125.0\r\n";
        const QByteArray s1 = "23:59:59,2.5,-10.0,30.0\r\n"; // the first went with the deleted file
        const QByteArray s2 = "0:00:01,2.2,-10.0,30.0\r\n";
        const QByteArray t1 = "23:59:58,3.0,0.0,5.0\r\n";
        const QByteArray t2 = "0:00:01,3.2,0.0,5.0\r\n";
        if (c.kind == FileKind::Daily) {
            EXPECT_EQ(readAll(c.primary.first), p1);
            EXPECT_EQ(readAll(c.primary.second), p2);
            EXPECT_EQ(readAll(c.second.first), s1);
            EXPECT_EQ(readAll(c.second.second), s2);
            EXPECT_EQ(readAll(c.third.first), t1);
            EXPECT_EQ(readAll(c.third.second), t2);
            // The sensors' folders hold their daily files only.
            EXPECT_EQ(
                QDir(dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                (QStringList{"10A1B2C3D4E5F6A7", "14-12-2015.csv", "15-12-2015.csv", "22B0C1D2E3F40516"}));
        } else {
            EXPECT_EQ(readAll(mine), p1 + p2);
            EXPECT_EQ(readAll(c.second.first), s1 + s2);
            EXPECT_EQ(readAll(c.third.first), t1 + t2);
            // Each file has its own index of where its days begin.
            EXPECT_EQ(readAll(dayIndexPath(c.second.first)),
                      "2015-12-14,0\n2015-12-15," + QByteArray::number(s1.size()) + "\n");
            EXPECT_EQ(readAll(dayIndexPath(c.third.first)),
                      "2015-12-14,0\n2015-12-15," + QByteArray::number(t1.size()) + "\n");
            EXPECT_FALSE(QDir(dataFolder() + kSecond.rom).exists());
        }
        EXPECT_TRUE(messages.shown.empty());
    }
}

// A sensor's file beside the primary's fails as the primary's does when a line cannot be written: the loop
// is told to end at once, measuring stops, then the message names the file; the window stays. The primary's
// file and the other sensors' go on being written once measuring starts again.
TEST_F(DataFileTest, AFailureOnAnotherSensorsFileStopsMeasuringAndSaysWhich)
{
    const QString mine = dir.path() + QStringLiteral("/mine.csv");
    const QString secondsFolder = dataFolder() + kSecond.rom + u'/';
    const QString secondsFile = secondsFolder + QStringLiteral("14-12-2015.csv");
    const QString besideMine = dir.path() + QStringLiteral("/mine-") + kSecond.rom + QStringLiteral(".csv");
    struct Case
    {
        const char* what;
        FileKind kind;
        std::function<void(std::unique_ptr<AppendFile>& holder)> arrange;
        QString message;
    };
    const Case cases[] = {
        {"its folder cannot be made", FileKind::Daily,
         [&](auto&) {
             ASSERT_TRUE(QDir().mkpath(dataFolder()));
             writeFile(dataFolder() + kSecond.rom, "x");
         },
         Texts::DataSensorFolderFailed.arg(secondsFolder)},
        {"a folder in its file's place", FileKind::Daily,
         [&](auto&) { ASSERT_TRUE(QDir().mkpath(secondsFile)); },
         Texts::DataSensorFileFailed.arg(secondsFile)},
        {"its daily file held by another writer", FileKind::Daily,
         [&](auto& holder) {
             ASSERT_TRUE(QDir().mkpath(secondsFolder));
             holder = AppendFile::open(secondsFile);
             ASSERT_NE(holder, nullptr);
         },
         Texts::DataSensorFileFailed.arg(secondsFile)},
        {"its file beside the user's held by another writer", FileKind::Chosen,
         [&](auto& holder) {
             holder = AppendFile::open(besideMine);
             ASSERT_NE(holder, nullptr);
         },
         Texts::DataSensorFileFailed.arg(besideMine)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
        QFile::remove(mine);
        state.FileType = c.kind;
        state.FileSave = mine;
        messages.shown.clear();
        int shownAtStop = -1;
        file->setStopMeasuring([&] { shownAtStop = int(messages.shown.size()); });
        std::unique_ptr<AppendFile> holder;
        c.arrange(holder);
        ASSERT_TRUE(file->openDataFile(true));

        bool written[3] = {false, true, false};
        std::thread loop([&] {
            written[0] = file->writeLine(lineReading(1.0, 0.0, 0.0, kPrimary));
            written[1] = file->writeLine(lineReading(2.0, 0.0, 0.0, kSecond));
        });
        loop.join(); // returns without waiting for the user-interface thread
        EXPECT_TRUE(written[0]);
        EXPECT_FALSE(written[1]);
        EXPECT_TRUE(messages.shown.empty());
        QCoreApplication::processEvents();
        EXPECT_EQ(shownAtStop, 0); // measuring stopped before the message
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
        EXPECT_EQ(closes + ends, 0);
        EXPECT_TRUE(file->isOpen());

        // The others are not held up by it.
        EXPECT_TRUE(file->writeLine(lineReading(3.0, 0.0, 0.0, kThird)));
        EXPECT_TRUE(file->writeLine(lineReading(1.0, 0.0, 0.0, kPrimary)));
        const QString primaryFile = c.kind == FileKind::Daily ? dayFile("14-12-2015.csv") : mine;
        EXPECT_EQ(readAll(primaryFile), QByteArray("9:05:03,1.0,0.0,0.0\r\n").repeated(2));
        file->close();
    }
}

// A full disk under one sensor's folder: its lines stay whole, measuring stops with the file's name.
TEST_F(DataFileTest, AnotherSensorsFullDiskKeepsWholeLinesThenStopsMeasuring)
{
    const QString folder = dataFolder() + kSecond.rom;
    const SmallDisk small(folder);
    if (!small.mounted())
        GTEST_SKIP() << "mounting a small tmpfs takes root";
    int stops = 0;
    file->setStopMeasuring([&] { ++stops; });
    ASSERT_TRUE(file->openDataFile(true));
    constexpr int kMoreThanFit = 1000;
    int written = 0;
    while (written < kMoreThanFit && file->writeLine(lineReading(23.25, -55.0, 125.0, kSecond)))
        ++written;
    ASSERT_LT(written, kMoreThanFit);
    EXPECT_GT(written, 0);
    const QString path = folder + QStringLiteral("/14-12-2015.csv");
    EXPECT_EQ(readAll(path), QByteArray("9:05:03,23.3,-55.0,125.0\r\n").repeated(written));
    EXPECT_EQ(stops, 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, Texts::DataWriteFailed.arg(path, qt_error_string(ENOSPC)));
    EXPECT_EQ(closes + ends, 0);
    // The primary's file is elsewhere and goes on.
    EXPECT_TRUE(file->writeLine(lineReading(1.0, 0.0, 0.0)));
    file->close();
}
} // namespace
