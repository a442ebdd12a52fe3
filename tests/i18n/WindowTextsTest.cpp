// Every window and dialog in both languages: the texts come from the language installed, and none of
// them is cut off by the fixed size of the widget that shows it.
#include "FakeAdapter.h"
#include "FakeAlarmSound.h"
#include "FakeClock.h"
#include "ManualClock.h"
#include "MemoryPasswordStore.h"
#include "MessageAnswerer.h"
#include "PrivateDataHome.h"
#include "SensorServicesStub.h"

#include "app/MainWindow.h"
#include "core/CloneCheck.h"
#include "core/ProgramState.h"
#include "core/VersionInfo.h"
#include "datafile/DataFile.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/DetectionDialog.h"
#include "dialogs/MqttDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/ReplaceSensorDialog.h"
#include "dialogs/SensorSettingsDialog.h"
#include "historyui/HistoryWindow.h"
#include "platform/DisplayFont.h"
#include "platform/Language.h"
#include "sensor/SensorEeprom.h"
#include "settings/SettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// The language in a test's name.
static void PrintTo(Language language, std::ostream* out)
{
    *out << (language == Language::Russian ? "Russian" : "English");
}

namespace {
// What the windows are made of: fakes for the sensor, the clocks, the sound, the messages and the
// passwords, and settings in a folder of the test's own.
struct Surroundings
{
    PrivateDataHome dataHome;
    ProgramState state;
    FakeAdapter adapter;
    ManualClock clock;
    // The main window searches for the sensor when it is first shown: that search runs to its end.
    FakeClock searchClock{QDateTime(QDate(2026, 12, 15), QTime(9, 5, 3))};
    MessageAnswerer messages;
    FakeAlarmSound sound;
    MemoryPasswordStore passwords;
    StubRules rules;
    StubActions actions;
    DataFile dataFile{state, clock, messages};
    QTemporaryDir dir;
    SettingsLocation settings{dir.filePath(QStringLiteral("kp36/settings.reg")),
                              QStringLiteral("HKEY_CURRENT_USER\\Software\\kp36")};
};

// The sensor's dialog with its pages' services and `page` in front, its probe's reading shown.
std::unique_ptr<QWidget> sensorDialog(Surroundings& s, int page)
{
    SensorSettingsModel sensor;
    sensor.rom = QStringLiteral("28FF4A1B0116033C");
    sensor.type = kSensorDS18B20;
    sensor.name = QStringLiteral("Погреб");
    sensor.calibration.kind = ProbeCalibration::Kind::Offset;
    sensor.calibration.offset = -0.25;
    auto dialog = std::make_unique<SensorSettingsDialog>(
        s.state, sensor, QStringLiteral("4.3 °C"),
        SensorSettingsDialog::Services{&s.rules, &s.actions, &s.messages});
    dialog->showProbeReading(4.5625);
    dialog->findChild<QTabWidget*>()->setCurrentIndex(page);
    // The probe page with its answers: a save and the clone check of a clone that matched in part.
    dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    s.actions.saveDone(saveResultText({SaveOutcome::Ignored, 12, false, 0x7F}));
    dialog->findChild<QPushButton*>(QStringLiteral("cloneButton"))->click();
    CloneCheckResult clone;
    clone.applicable = true;
    clone.outcomes = {CheckOutcome::Mismatched, CheckOutcome::Matched, CheckOutcome::Mismatched,
                      CheckOutcome::Mismatched, CheckOutcome::NotChecked};
    s.actions.checkDone(cloneCheckText(clone));
    return dialog;
}

struct Screen
{
    const char* name;
    std::function<std::unique_ptr<QWidget>(Surroundings&)> make;
    // A text the window shows somewhere, Russian and English.
    const char* russian;
    const char* english;
};

const Screen kScreens[] = {
    {"main-window",
     [](Surroundings& s) {
         return std::make_unique<MainWindow>(s.state, s.adapter, s.searchClock, s.messages, s.sound,
                                             s.settings);
     },
     "Контролировать", "Watch"},
    {"detection",
     [](Surroundings& s) { return std::make_unique<DetectionDialog>(8, s.adapter, s.messages, s.clock); },
     "Поиск датчика на порте COM8...", "Searching for a sensor on COM8..."},
    {"options",
     [](Surroundings& s) {
         return std::make_unique<OptionsDialog>(s.state, s.dataFile, s.messages, [] { return true; });
     },
     "Сворачивать в трей", "Minimise to the tray"},
    {"color-settings",
     [](Surroundings& s) {
         return std::make_unique<SensorSettingsDialog>(s.state, QStringLiteral("23.5 °C"));
     },
     "Пониженная температура", "Low temperature"},
    // The sensor's own pages, each in front in turn, for a DS18B20 with a probe on the bus.
    {"sensor-place", [](Surroundings& s) { return sensorDialog(s, 0); }, "Заменить датчик...",
     "Replace probe..."},
    {"sensor-calibration", [](Surroundings& s) { return sensorDialog(s, 1); },
     "По двум точкам, °C:", "Two points, °C:"},
    {"sensor-probe", [](Surroundings& s) { return sensorDialog(s, 2); }, "Сохранить в датчике",
     "Save in the probe"},
    {"replace-probe",
     [](Surroundings& s) {
         return std::make_unique<ReplaceSensorDialog>(
             QStringLiteral("Погреб"), kSensorDS18B20,
             std::vector<SensorProbeActions::Candidate>{{QStringLiteral("28AB12340B000077"), kSensorDS18B20}},
             s.messages);
     },
     "Датчик, к которому перейдёт место «Погреб»:", "The probe the place “Погреб” moves to:"},
    {"about", [](Surroundings&) { return std::make_unique<AboutDialog>(VersionInfo()); }, "Сделано в России",
     "Made in Russia"},
    {"mqtt", [](Surroundings& s) { return std::make_unique<MqttDialog>(s.state, s.passwords, s.clock); },
     "Префикс обнаружения:", "Discovery prefix:"},
    {"history", [](Surroundings& s) { return std::make_unique<HistoryWindow>(s.state, s.clock, s.messages); },
     "Сохранить данные...", "Save data..."},
};

// Room for a button's text inside its frame, indicator or bevel.
int textRoom(const QAbstractButton* b)
{
    QStyleOptionButton option;
    option.initFrom(b);
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        contents = QStyle::SE_RadioButtonContents;
    return b->style()->subElementRect(contents, &option, b).width();
}

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(QString(line).remove(u'&')));
    return widest;
}

// How much of `w` its parents leave to be seen, up to `window`: a widget placed partly outside its frame
// is cut there.
QSize visibleSize(const QWidget* w, const QWidget& window)
{
    QRect r = w->rect();
    for (const QWidget* p = w; p != &window && p->parentWidget(); p = p->parentWidget())
        r = r.translated(p->pos()) & p->parentWidget()->rect();
    return r.size();
}

// The widgets of `window` whose text is wider or taller than the room they have.
QStringList cutTexts(const QWidget& window)
{
    QStringList cut;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        const QFontMetrics metrics = w->fontMetrics();
        QString text;
        int room = 0;
        int height = 0;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() || Qt::mightBeRichText(label->text()))
                continue;
            text = label->text();
            room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
            height = label->contentsRect().height();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            text = button->text();
            room = textRoom(button);
            height = button->height();
        } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
            text = group->title();
            room = group->width() - metrics.averageCharWidth() * 2;
            height = group->height();
        }
        if (text.isEmpty())
            continue;
        const QSize visible = visibleSize(w, window);
        room -= w->width() - visible.width();
        height -= w->height() - visible.height();
        const int lines = static_cast<int>(text.count(u'\n')) + 1;
        if (widestLine(metrics, text) > room || lines * metrics.height() > height)
            cut << QStringLiteral("%1 \"%2\"").arg(w->objectName(), text);
    }
    return cut;
}

// Every visible text of `window`, to find the expected one among them.
QStringList shownTexts(const QWidget& window)
{
    QStringList texts{window.windowTitle()};
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(w))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            texts << button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(w))
            texts << group->title();
    }
    return texts;
}

class WindowTextsTest : public ::testing::TestWithParam<Language>
{
protected:
    void SetUp() override { m_language = std::make_unique<InstalledLanguage>(GetParam()); }
    void TearDown() override { m_language.reset(); }

private:
    std::unique_ptr<InstalledLanguage> m_language;
};

TEST_P(WindowTextsTest, EveryWindowSpeaksTheLanguageAndFitsItsTexts)
{
    installDisplayFont();
    // KP36_SHOT_DIR: each window's picture is saved there, to compare the screens by eye or by pixel.
    const QString shots = qEnvironmentVariable("KP36_SHOT_DIR");
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Surroundings surroundings;
        const std::unique_ptr<QWidget> window = screen.make(surroundings);
        window->show();
        QApplication::processEvents();

        const QString expected =
            QString::fromUtf8(GetParam() == Language::Russian ? screen.russian : screen.english);
        EXPECT_TRUE(shownTexts(*window).contains(expected)) << qPrintable(shownTexts(*window).join(u'|'));
        EXPECT_EQ(cutTexts(*window).join(u'\n').toStdString(), "");
        if (!shots.isEmpty()) {
            const QString name =
                QStringLiteral("%1-%2.png")
                    .arg(GetParam() == Language::Russian ? QStringLiteral("ru") : QStringLiteral("en"),
                         QString::fromLatin1(screen.name));
            window->grab().save(QDir(shots).filePath(name));
        }
        window->close();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowTextsTest,
                         ::testing::Values(Language::Russian, Language::English), [](const auto& info) {
                             return std::string(info.param == Language::Russian ? "Russian" : "English");
                         });
} // namespace
