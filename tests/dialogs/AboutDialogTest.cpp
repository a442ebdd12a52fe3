/*
 * Builds the about dialog from chosen or default version and maker data, then checks it through
 * its child labels, which are found by object name. The version line is compared with the text
 * derived from a file version, and the two link labels are clicked while a catcher takes the place
 * of the desktop. The last test checks that the titles are really drawn in the built-in face, so
 * it installs that face before it creates a dialog.
 */
#include "dialogs/AboutDialog.h"

#include "BuildVersion.h"
#include "core/Texts.h"
#include "core/VersionInfo.h"
#include "platform/DisplayFont.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {
// Stands in for the desktop: takes the addresses the program asks to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

// The plus sign in the mail address has to reach the desktop unchanged; the link test compares the
// whole opened address with this text.
const MakerContacts kMaker{QStringLiteral("someone.else+kp36@mail.example.net"),
                           QStringLiteral("https://www.example.net/kp36/"), QStringLiteral("Заметка")};

VersionInfo withFileVersion(const QString& fileVersion)
{
    return VersionInfo(VersionTable::withStrings({{QStringLiteral("FileVersion"), fileVersion}}));
}

// Gives null for an unknown name, and callers use the result at once, so these names must match
// the object names set in the dialog.
QLabel* label(const AboutDialog& dialog, const char* name)
{
    return dialog.findChild<QLabel*>(QLatin1String(name));
}

// What a label reads on screen, whether its text is plain or a link.
QString shownText(const QLabel* label)
{
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}
} // namespace

TEST(AboutDialog, ShowsTheVersionAndTheMaker)
{
    const struct
    {
        QString fileVersion;
        QString line;
    } cases[] = {
        {QStringLiteral("2.1.0.15"), QStringLiteral("Версия: 2.1")},
        {QStringLiteral("5.10.2.116"), QStringLiteral("Версия: 5.10")},
        {QStringLiteral("7"), QStringLiteral("Версия: ???")},
    };
    for (const auto& c : cases) {
        const VersionInfo version = withFileVersion(c.fileVersion);
        const AboutDialog dialog(version, kMaker);
        EXPECT_EQ(label(dialog, "versionLabel")->text(), c.line) << c.fileVersion.toStdString();
    }

    // With neither a file version nor a maker passed in, the dialog is expected to show the
    // build's own version and the compiled-in contacts.
    const VersionInfo version;
    const AboutDialog dialog(version);
    EXPECT_EQ(dialog.windowTitle(), Texts::AboutCaption);
    EXPECT_EQ(dialog.size(), QSize(360, 271));
    EXPECT_EQ(label(dialog, "versionLabel")->text(),
              QStringLiteral("Версия: ") + QLatin1String(kBuildVersionShown));
    EXPECT_EQ(shownText(label(dialog, "mailLabel")), MakerContacts::compiledIn().mail);
    // Without this, an empty address would satisfy the comparison above.
    EXPECT_FALSE(MakerContacts::compiledIn().mail.isEmpty());
}

TEST(AboutDialog, LinksGoToTheDesktopExactly)
{
    UrlCatcher desktop;
    // Qt calls the handler by its name, so it has to be a slot. Handlers are registered for the
    // whole process.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &desktop, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "open");
    const VersionInfo version;
    AboutDialog dialog(version, kMaker);
    dialog.show();

    // With no point given, the click lands in the middle of the widget, so the link text must
    // cover the middle of its label.
    QTest::mouseClick(label(dialog, "mailLabel"), Qt::LeftButton);
    QTest::mouseClick(label(dialog, "webLabel"), Qt::LeftButton);
    // Other buttons and the labels around them open nothing.
    QTest::mouseClick(label(dialog, "mailLabel"), Qt::RightButton);
    QTest::mouseClick(label(dialog, "noticeLabel"), Qt::LeftButton);
    // Both handlers are removed before the assertion below, which can leave the test early while
    // the catcher is about to be destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    ASSERT_EQ(desktop.opened.size(), 2u);
    EXPECT_EQ(desktop.opened[0].toString(), QStringLiteral("mailto:") + kMaker.mail);
    EXPECT_EQ(desktop.opened[1].toString(), kMaker.web);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(AboutDialog, TitlesUseTheBuiltInDisplayFace)
{
    // Installed on this machine or registered from the built-in copy, as start-up does.
    ASSERT_TRUE(installDisplayFont());
    const VersionInfo version;
    const AboutDialog dialog(version);
    for (const char* name : {"productNameLabel", "descriptionLabel", "versionLabel"}) {
        const QLabel* title = label(dialog, name);
        // QFontInfo tells which font was matched, while the QFont itself would only repeat what
        // was asked for.
        const QFontInfo used(title->font());
        EXPECT_EQ(used.family(), kDisplayFontFamily) << name;
        EXPECT_EQ(used.weight(), QFont::Bold) << name;
        // Every letter of the title is in the face, Cyrillic included.
        const QFontMetrics metrics(title->font());
        for (const QChar ch : title->text())
            EXPECT_TRUE(ch.isSpace() || metrics.inFont(ch)) << name << " " << QString(ch).toStdString();
    }
    EXPECT_EQ(QFontInfo(label(dialog, "productNameLabel")->font()).pixelSize(), 37);

    // The copy built into the program is the face itself, whatever this machine has installed.
    const int id = registerBuiltInDisplayFont();
    ASSERT_GE(id, 0);
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{kDisplayFontFamily});
}

#include "AboutDialogTest.moc"
