#include "settings/StoreFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <optional>

namespace {
const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36\\GENERAL");

std::optional<RegValue> valueOf(const RegDocument& d, const char* name, const QString& key = kKey)
{
    if (const RegValue* v = d.find(key, QLatin1String(name)))
        return *v;
    return std::nullopt;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A document holding one of every kind of value the format can carry, awkward ones included.
RegDocument everyKind()
{
    RegDocument d;
    d.set(kKey, QStringLiteral("Text"), RegValue::fromText(QStringLiteral("C:\\data \"q\" тест")));
    d.set(kKey, QStringLiteral("Empty"), RegValue::fromText(QString()));
    d.set(kKey, QStringLiteral("Lines"), RegValue::fromText(QStringLiteral("one\ntwo")));
    d.set(kKey, QStringLiteral("NoZero"), RegValue{RegType::Sz, QByteArray("a\0", 2)});
    d.set(kKey, QStringLiteral("Dword"), RegValue::fromDword(0xDEADBEEF));
    d.set(kKey, QStringLiteral("ShortDword"), RegValue{RegType::Dword, QByteArray("\x01\x02", 2)});
    d.set(kKey, QStringLiteral("Double"), RegValue::fromDouble(-55.0));
    d.set(kKey, QStringLiteral("Long"), RegValue::fromBinary(QByteArray(100, '\xA5')));
    d.set(kKey, QStringLiteral("NoBytes"), RegValue::fromBinary({}));
    d.set(kKey, QStringLiteral("Expand"), RegValue::fromText(QStringLiteral("%HOME%\\x"), RegType::ExpandSz));
    d.set(kKey, QStringLiteral("Multi"), RegValue{7, QByteArray("a\0\0\0\0\0", 6)});
    d.set(kKey, QStringLiteral("Qword"), RegValue{0xb, QByteArray(8, '\x07')});
    d.set(kKey, QStringLiteral("Sz \"quoted\" \\ name"), RegValue::fromText(QStringLiteral("x")));
    d.set(kKey, QString(), RegValue::fromText(QStringLiteral("default value")));
    d.key(QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36")); // a key without values
    d.set(QStringLiteral("HKEY_CURRENT_USER\\Software\\other\\Ünïcode"), QStringLiteral("v"),
          RegValue::fromDword(1));
    return d;
}
} // namespace

TEST(RegExport, WritesTheRegistryExportFormat)
{
    RegDocument d;
    d.set(kKey, QStringLiteral("SignalUse"), RegValue::fromText(QStringLiteral("1")));
    d.set(kKey, QStringLiteral("PORT"), RegValue::fromDword(1));
    d.set(QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36\\LIMITS"), QStringLiteral("LoT"),
          RegValue::fromDouble(-55.0));
    EXPECT_EQ(formatRegExport(d).toStdString(), "Windows Registry Editor Version 5.00\n"
                                                "\n"
                                                "[HKEY_CURRENT_USER\\Software\\kp36\\GENERAL]\n"
                                                "\"SignalUse\"=\"1\"\n"
                                                "\"PORT\"=dword:00000001\n"
                                                "\n"
                                                "[HKEY_CURRENT_USER\\Software\\kp36\\LIMITS]\n"
                                                "\"LoT\"=hex:00,00,00,00,00,80,4b,c0\n"
                                                "\n");
}

TEST(RegExport, EveryKindSurvivesWritingAndReading)
{
    const RegDocument d = everyKind();
    const QByteArray text = formatRegExport(d);
    const RegParseResult back = parseRegExport(text);
    EXPECT_EQ(back.skippedLines, 0) << text.toStdString();
    EXPECT_TRUE(back.document == d) << text.toStdString();
    // Long byte lists are wrapped the way the format does it, and no line grows past 80 columns.
    EXPECT_TRUE(text.contains(",\\\n  a5,")) << text.toStdString();
    for (const QByteArray& line : text.split('\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

TEST(RegExport, ReadsWhatOtherWritersProduce)
{
    // UTF-16 with a byte-order mark and CR LF, as exported elsewhere, with a continued byte list,
    // the older header, comments, a name in other case and a doubled value (the last one counts).
    const QString text = QStringLiteral("REGEDIT4\r\n"
                                        "; exported by hand\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\kp36\\GENERAL]\r\n"
                                        "\"port\" = dword:12C\r\n"
                                        "\"Bytes\"=hex:01,02,\\\r\n"
                                        "  03,04\r\n"
                                        "\"Path\"=\"C:\\data\\\\x\"\r\n"
                                        "\"Twice\"=\"1\"\r\n"
                                        "\"Twice\"=\"2\"\r\n"
                                        "\r\n"
                                        "[hkey_current_user\\software\\KP36\\general]\r\n"
                                        "@=\"default\"\r\n");
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);

    const RegParseResult r = parseRegExport(bytes);
    EXPECT_EQ(r.skippedLines, 0);
    ASSERT_EQ(r.document.keys().size(), 1);
    const RegDocument& d = r.document;
    EXPECT_EQ(valueOf(d, "PORT"), RegValue::fromDword(300));
    EXPECT_EQ(valueOf(d, "Bytes"), RegValue::fromBinary(QByteArray("\x01\x02\x03\x04")));
    EXPECT_EQ(valueOf(d, "Path"), RegValue::fromText(QStringLiteral("C:\\data\\x")));
    EXPECT_EQ(valueOf(d, "Twice"), RegValue::fromText(QStringLiteral("2")));
    EXPECT_EQ(valueOf(d, ""), RegValue::fromText(QStringLiteral("default")));
}

TEST(RegExport, SkipsWhatItCannotRead)
{
    const QByteArray text = "Windows Registry Editor Version 5.00\n"
                            "[HKEY_CURRENT_USER\\Software\\kp36\\GENERAL]\n"
                            "\"A\"=\"1\"\n"
                            "\"B\"=dword:123456789\n"                       // nine digits
                            "\"C\"=hex:01,02,\\\n"                          // a byte list cut short
                            "\"D\"=\"2\"\n"                                 // not swallowed by C
                            "\"E\"=\"unterminated\n"                        // a cut line
                            "\"F\"=hex(zz):00\n"                            // not a type
                            "\"G\"=\"x\" trailing\n"                        // text after the value
                            "\"H\"=-\n"                                     // a deletion
                            "garbage \x01\x02\xff\n"                        // junk
                            "[HKEY_CURRENT_USER\\Software\\kp36\\OPTIONS\n" // a cut key line:
                            "\"I\"=\"3\"\n"                                 // its values belong to no key
                            "[HKEY_CURRENT_USER\\Software\\kp36\\LEVELS]\n"
                            "\"J\"=hex:00,00"; // the end, without a line break
    const RegParseResult r = parseRegExport(text);
    const RegDocument& d = r.document;
    EXPECT_EQ(valueOf(d, "A"), RegValue::fromText(QStringLiteral("1")));
    EXPECT_EQ(valueOf(d, "D"), RegValue::fromText(QStringLiteral("2")));
    for (const char* name : {"B", "C", "E", "F", "G", "H", "I"})
        EXPECT_EQ(d.find(kKey, QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(valueOf(d, "J", QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36\\LEVELS")),
              RegValue::fromBinary(QByteArray(2, '\0')));
    EXPECT_EQ(r.skippedLines, 9);
    EXPECT_EQ(d.keys().size(), 2); // GENERAL and LEVELS
}

// A store other programs share, as they might leave it: thousands of keys, a value written twice
// (the later one counts and stays in the earlier one's place, with the earlier spelling), keys
// opened again further down in other case and long byte lists continued over several lines.
TEST(RegExport, ALargeStoreKeepsItsOrderFindsEveryValueInOtherCaseAndRoundTrips)
{
    constexpr int kKeys = 3000;
    // Every so many keys get a value more in a second section at the end of the file.
    constexpr int kReopenEvery = 7;
    // Every so many keys hold a byte list long enough to be continued; 25 bytes go on a line.
    constexpr int kLongListEvery = 10;
    constexpr int kLongListBytes = 100;
    constexpr int kBytesPerLine = 25;
    const auto path = [](int i) {
        return QStringLiteral("HKEY_CURRENT_USER\\Software\\Vendor%1\\MixedCase").arg(i);
    };
    const auto name = [](int i) { return QStringLiteral("Name%1").arg(i); };

    QString text = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
    QList<RegKey> expected;
    for (int i = 0; i < kKeys; ++i) {
        const QByteArray bytes(i % kLongListEvery == 0 ? kLongListBytes : 3, static_cast<char>(i));
        QString hex;
        for (qsizetype b = 0; b < bytes.size(); ++b) {
            hex += QStringLiteral("%1").arg(static_cast<uchar>(bytes[b]), 2, 16, QLatin1Char('0'));
            if (b + 1 < bytes.size())
                hex +=
                    b % kBytesPerLine == kBytesPerLine - 1 ? QStringLiteral(",\\\n  ") : QStringLiteral(",");
        }
        text += u'[' + path(i) + QStringLiteral("]\n\"") + name(i) + QStringLiteral("\"=\"first\"\n") +
                QStringLiteral("\"Count\"=dword:%1\n").arg(i, 8, 16, QLatin1Char('0')) +
                QStringLiteral("\"Bytes\"=hex:") + hex + QStringLiteral("\n\"") + name(i).toUpper() +
                QStringLiteral("\"=\"second\"\n\n");
        expected.append(RegKey{path(i),
                               {{name(i), RegValue::fromText(QStringLiteral("second"))},
                                {QStringLiteral("Count"), RegValue::fromDword(static_cast<std::uint32_t>(i))},
                                {QStringLiteral("Bytes"), RegValue::fromBinary(bytes)}}});
    }
    for (int i = 0; i < kKeys; i += kReopenEvery) {
        text += u'[' + path(i).toLower() + QStringLiteral("]\n\"Late\"=\"%1\"\n\n").arg(i);
        expected[i].values.append({QStringLiteral("Late"), RegValue::fromText(QString::number(i))});
    }

    const RegParseResult r = parseRegExport(text.toUtf8());
    EXPECT_EQ(r.skippedLines, 0);
    ASSERT_EQ(r.document.keys().size(), kKeys);
    EXPECT_TRUE(r.document.keys() == expected);
    int notFound = 0;
    for (const RegKey& k : expected)
        for (const RegNamedValue& v : k.values)
            if (const RegValue* found = r.document.find(k.path.toUpper(), v.name.toLower());
                !found || *found != v.value)
                ++notFound;
    EXPECT_EQ(notFound, 0);
    EXPECT_EQ(r.document.find(path(1), QStringLiteral("Late")), nullptr);
    EXPECT_EQ(r.document.find(path(kKeys), QStringLiteral("Count")), nullptr);

    const QByteArray written = formatRegExport(r.document);
    const RegParseResult again = parseRegExport(written);
    EXPECT_EQ(again.skippedLines, 0);
    EXPECT_TRUE(again.document == r.document);
    EXPECT_EQ(formatRegExport(again.document), written);

    // A copy is changed on its own, in place.
    RegDocument copy = again.document;
    const RegValue third = RegValue::fromText(QStringLiteral("third"));
    copy.set(path(5).toLower(), name(5).toUpper(), third);
    EXPECT_EQ(copy.keys().size(), kKeys);
    EXPECT_EQ(copy.keys()[5].values.size(), 3);
    EXPECT_EQ(copy.keys()[5].values[0], (RegNamedValue{name(5), third}));
    EXPECT_EQ(*again.document.find(path(5), name(5)), RegValue::fromText(QStringLiteral("second")));
    EXPECT_FALSE(copy == again.document);
}

class StoreFileTest : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
    QString path(const QString& name = QStringLiteral("kp36/settings.reg")) const
    {
        return m_dir.filePath(name);
    }
};

TEST_F(StoreFileTest, SavesIntoANewFolderAndKeepsWhatItDoesNotOwn)
{
    StoreFile first(path());
    ASSERT_TRUE(first.load()); // no file yet: an empty store
    first.document() = everyKind();
    QString reason;
    ASSERT_TRUE(first.save(&reason)) << reason.toStdString();
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    StoreFile second(path());
    ASSERT_TRUE(second.load());
    second.document().set(kKey, QStringLiteral("Dword"), RegValue::fromDword(7));
    ASSERT_TRUE(second.save());

    StoreFile third(path());
    ASSERT_TRUE(third.load());
    RegDocument expected = everyKind();
    expected.set(kKey, QStringLiteral("Dword"), RegValue::fromDword(7));
    EXPECT_TRUE(third.document() == expected);
    EXPECT_EQ(third.skippedLines(), 0);
    EXPECT_EQ(entries(QFileInfo(path()).path()), QStringList{QStringLiteral("settings.reg")}); // no temp left
}

TEST_F(StoreFileTest, AnInterruptedWriteLeavesTheOldFileWhole)
{
    StoreFile store(path());
    store.document().set(kKey, QStringLiteral("PORT"), RegValue::fromDword(1));
    ASSERT_TRUE(store.save());
    const QByteArray old = readAll(path());

    // Stop just before the rename, as a crash or a power cut would: the new text is complete in
    // the temporary file beside the old one, and the old file is untouched.
    store.document().set(kKey, QStringLiteral("PORT"), RegValue::fromDword(2));
    QByteArray tempText;
    store.setRenameStep([&](const QByteArray& from, const QByteArray& to) {
        EXPECT_EQ(QFileInfo(QFile::decodeName(from)).path(), QFileInfo(QFile::decodeName(to)).path());
        tempText = readAll(QFile::decodeName(from));
        EXPECT_EQ(readAll(path()), old);
        QFile::copy(QFile::decodeName(from),
                    path(QStringLiteral("kp36/settings.reg.crash"))); // as a crash would leave it
        return EIO;
    });
    QString reason;
    EXPECT_FALSE(store.save(&reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(tempText, formatRegExport(store.document()));
    EXPECT_EQ(readAll(path()), old);

    // The next start reads the old file, and a later close writes normally beside the leftover.
    StoreFile next(path());
    ASSERT_TRUE(next.load());
    EXPECT_EQ(valueOf(next.document(), "PORT"), RegValue::fromDword(1));
    next.document().set(kKey, QStringLiteral("PORT"), RegValue::fromDword(3));
    ASSERT_TRUE(next.save());
    StoreFile last(path());
    last.load();
    EXPECT_EQ(valueOf(last.document(), "PORT"), RegValue::fromDword(3));
}

TEST_F(StoreFileTest, ADamagedFileIsKeptAsBackupBeforeItIsReplaced)
{
    QDir().mkpath(QFileInfo(path()).path());
    const QByteArray damaged = "[HKEY_CURRENT_USER\\Software\\kp36\\GENERAL]\n\"PORT\"=dword:00000003\n\"Sav";
    writeFile(path(), damaged);
    StoreFile store(path());
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.skippedLines(), 1);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(readAll(path() + QStringLiteral(".bak")), damaged);
    EXPECT_EQ(parseRegExport(readAll(path())).document, store.document());
}

TEST_F(StoreFileTest, UnwritablePlacesReportAReasonAndChangeNothing)
{
    const struct
    {
        const char* what;
        const char* blocker; // what is in the way, relative to the test's folder
        bool blockerIsFolder;
        const char* store;
        bool loads;
    } cases[] = {
        // A folder that cannot be created: its parent is a file. Nothing to read is an empty store.
        {"under a file", "plain", false, "plain/kp36/settings.reg", true},
        // A store that is a folder: nothing to read, and it cannot be replaced.
        {"a folder", "kp36/settings.reg", true, "kp36/settings.reg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString blocker = path(QString::fromLatin1(c.blocker));
        if (c.blockerIsFolder)
            ASSERT_TRUE(QDir().mkpath(blocker));
        else
            writeFile(blocker, "x");
        const QString where = path(QString::fromLatin1(c.store));
        StoreFile store(where);
        EXPECT_EQ(store.load(), c.loads);
        store.document().set(kKey, QStringLiteral("PORT"), RegValue::fromDword(1));
        QString reason;
        EXPECT_FALSE(store.save(&reason));
        EXPECT_FALSE(reason.isEmpty());
        // What was in the way is as it was, and no file was left behind.
        EXPECT_EQ(QFileInfo(blocker).isDir(), c.blockerIsFolder);
        if (!c.blockerIsFolder) {
            EXPECT_EQ(readAll(blocker), QByteArray("x"));
        }
        EXPECT_TRUE(entries(where).isEmpty());
        EXPECT_EQ(entries(QFileInfo(where).path()), QStringList());
    }
}

TEST_F(StoreFileTest, WritesThroughASymbolicLink)
{
    QDir().mkpath(path(QStringLiteral("dotfiles")));
    QDir().mkpath(path(QStringLiteral("kp36")));
    writeFile(path(QStringLiteral("dotfiles/settings.reg")), "");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("dotfiles/settings.reg")), path()));
    StoreFile store(path());
    store.document().set(kKey, QStringLiteral("PORT"), RegValue::fromDword(5));
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(readAll(path(QStringLiteral("dotfiles/settings.reg"))), formatRegExport(store.document()));
}
