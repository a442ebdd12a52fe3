// The sensor's own pages of "Параметры датчика" (the place, the calibration, the probe) and "Заменить
// датчик...", driven through the mouse and the keyboard, with stand-ins for the calibration rule and the
// bus whose answers the test gives when it chooses.
#include "dialogs/ReplaceSensorDialog.h"
#include "dialogs/SensorSettingsDialog.h"

#include "MessageAnswerer.h"
#include "SensorServicesStub.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "platform/ModalDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// The values in a failure's message.
static void PrintTo(const SensorSettingsModel& m, std::ostream* out)
{
    *out << qPrintable(
        QStringLiteral("{%1 type %2 \"%3\" colour %4 %5..%6 watched %7 -> \"%8\"; calibration %9 "
                       "offset %10 (%11, %12) (%13, %14); %15 bits}")
            .arg(m.rom)
            .arg(m.type)
            .arg(m.name)
            .arg(m.color, 6, 16)
            .arg(m.low)
            .arg(m.high)
            .arg(m.watched)
            .arg(m.replacement)
            .arg(static_cast<int>(m.calibration.kind))
            .arg(m.calibration.offset)
            .arg(m.calibration.raw1)
            .arg(m.calibration.true1)
            .arg(m.calibration.raw2)
            .arg(m.calibration.true2)
            .arg(m.resolutionBits));
}

namespace {
const QString kRom = QStringLiteral("28FF4A1B0116033C");

// Each test opens a dialog on `start`, drives its widgets by object name, and compares
// `settings()` with `start` or with an edited copy of it. The services handed to the dialog point
// at this fixture's members. `dialog` is declared last, so it is destroyed before the state,
// rules, actions and messages it works with.
struct SensorPagesTest : ::testing::Test
{
    ProgramState state;
    StubRules rules;
    StubActions actions;
    MessageAnswerer messages;
    // The baseline of every comparison: tests change a copy and leave this untouched, so "nothing
    // given back" can be written as equality with it.
    SensorSettingsModel start;
    std::unique_ptr<SensorSettingsDialog> dialog;

    SensorPagesTest()
    {
        // The tests' numbers lean on these values: the range 2..8 makes a lower limit of 7.5 too
        // narrow, the offset 0.5 turns 20.0625 into 20.5625, and 12 bits is the last entry of the
        // resolution list.
        start.rom = kRom;
        start.type = kSensorDS18B20;
        start.name = QStringLiteral("Погреб");
        start.color = 0x00FF00;
        start.low = 2.0;
        start.high = 8.0;
        start.watched = false;
        start.calibration.kind = ProbeCalibration::Kind::Offset;
        start.calibration.offset = 0.5;
        start.resolutionBits = 12;
    }

    void open(const SensorSettingsModel& values, bool withServices = true)
    {
        // The new dialog is built before the assignment destroys the previous one, so both exist
        // for a moment. Pointers that a test took from the earlier dialog are dead after this line
        // and must be looked up again. Without services the dialog gets an empty `Services`, and
        // the colour chooser answers with an invalid colour, which means cancelled.
        dialog = std::make_unique<SensorSettingsDialog>(
            state, values, QStringLiteral("4.5 °C"),
            withServices ? SensorSettingsDialog::Services{&rules, &actions, &messages}
                         : SensorSettingsDialog::Services{},
            [](const QColor&, QWidget*) { return QColor(); });
        dialog->show();
    }

    template <typename T> T* child(const char* name) const
    {
        // A missing widget is reported under its object name. This is an EXPECT because gtest's
        // ASSERT can only be used in a function returning void; the caller still receives the null
        // pointer.
        T* found = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* label) const { return child<QLabel>(label)->text(); }
    // Shown on its page, whichever page is in front.
    bool shown(const char* name) const
    {
        // `isVisible()` would be false for everything on a tab that is behind or in a closed
        // dialog. Asking relative to the parent tells only whether the widget itself was hidden,
        // so a label can be checked from any page and even after the dialog has closed.
        const QWidget* w = child<QWidget>(name);
        return w->isVisibleTo(w->parentWidget());
    }

    void showPage(int index)
    {
        auto* tabs = child<QTabWidget>("sensorTabs");
        // The click needs a position in the tab bar's own coordinates, which is what `tabRect`
        // returns. The ASSERT below ends only this helper, not the test that called it.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }
    // Replaces a spin box's value as a user does: select all, type, Enter is not needed.
    void type(QDoubleSpinBox* edit, const QString& value)
    {
        edit->setFocus();
        // With the old text selected, the first typed character replaces it. The rest arrive key
        // by key, so the dialog sees intermediate values too: "40.5" passes through 4 and 40.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, value);
    }
    // A check box or a radio button, clicked on its indicator (a box wider than its text is not hit at
    // its middle).
    static void clickBox(QAbstractButton* box)
    {
        // Half the height from the left edge falls on the indicator however long the label beside
        // it is.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    }
    // Whether OK was accepted is left to the caller, because some tests expect it to be refused.
    void clickOk() { QTest::mouseClick(child<QPushButton>("okButton"), Qt::LeftButton); }
};
} // namespace

TEST_F(SensorPagesTest, ThePlaceIsEditedAndGivenBackOnlyByOk)
{
    // The spaces typed around the name have to be gone from the result, and the limits and the
    // watch box must come back together with it.
    open(start);
    showPage(0);
    auto* name = child<QLineEdit>("nameEdit");
    EXPECT_EQ(name->text(), start.name);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("  Fridge 2  ")); // QTest types Latin-1 only
    type(child<QDoubleSpinBox>("lowEdit"), QStringLiteral("-18.5"));
    type(child<QDoubleSpinBox>("highEdit"), QStringLiteral("-12"));
    clickBox(child<QCheckBox>("watchBox"));
    EXPECT_EQ(dialog->settings(), start) << "nothing is given back before OK";

    clickOk();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // Starting from a copy of `start` makes the comparison cover the fields that were not edited
    // as well: a colour, calibration or resolution changed by accident fails here.
    SensorSettingsModel expected = start;
    expected.name = QStringLiteral("Fridge 2");
    expected.low = -18.5;
    expected.high = -12.0;
    expected.watched = true;
    EXPECT_EQ(dialog->settings(), expected);
    EXPECT_EQ(dialog->probeRom(), kRom);

    // A name is bounded as it is typed.
    open(start);
    // The limit holds whether or not the old name was selected: 100 characters replacing it are
    // cut to 64, and after its 6 letters only 58 more would fit.
    QTest::keyClicks(child<QLineEdit>("nameEdit"), QString(100, u'x'));
    EXPECT_EQ(child<QLineEdit>("nameEdit")->text().size(), 64);
}

TEST_F(SensorPagesTest, ARefusedValueKeepsTheDialogOpenOnItsPageWithTheReason)
{
    // One refused edit: how to make it on the open dialog, and which label, page and words must
    // answer it. `edit` is given the fixture so that the table can use its helpers. Pages count
    // from 0: the place, the calibration, the probe.
    struct Case
    {
        const char* what;
        std::function<void(SensorPagesTest&)> edit;
        const char* problemLabel;
        int page;
        const char* reason;
    };
    // The tab and the line break go in through `insert`, as pasted text would, since pressing
    // those keys does not type them into a line edit. The narrow range is 7.5..8.0, half a degree
    // where a whole one is required.
    const Case cases[] = {
        {"a tab in the name (pasted)",
         [](SensorPagesTest& t) { t.child<QLineEdit>("nameEdit")->insert(QStringLiteral("\tB")); },
         "placeProblem", 0, "В названии есть управляющие символы."},
        {"a line break in the name",
         [](SensorPagesTest& t) { t.child<QLineEdit>("nameEdit")->insert(QStringLiteral("\nB")); },
         "placeProblem", 0, "В названии есть управляющие символы."},
        {"a range narrower than a degree",
         [](SensorPagesTest& t) { t.type(t.child<QDoubleSpinBox>("lowEdit"), QStringLiteral("7.5")); },
         "placeProblem", 0, "Нижний предел должен быть ниже верхнего хотя бы на 1.0 °C."},
        {"an offset over 10 °C",
         [](SensorPagesTest& t) {
             t.showPage(1);
             t.type(t.child<QDoubleSpinBox>("offsetEdit"), QStringLiteral("10.5"));
         },
         "calibrationProblem", 1, "offset too large"},
        {"two points with the same reading",
         [](SensorPagesTest& t) {
             // Equal readings leave no line to draw: the slope would divide by 20 - 20 = 0.
             t.showPage(1);
             t.clickBox(t.child<QRadioButton>("twoPointsButton"));
             t.type(t.child<QDoubleSpinBox>("raw1Edit"), QStringLiteral("20"));
             t.type(t.child<QDoubleSpinBox>("raw2Edit"), QStringLiteral("20"));
         },
         "calibrationProblem", 1, "same reading"},
        {"two points mapping the range outside the band",
         [](SensorPagesTest& t) {
             // The points (0, 0) and (1, 3) are corrected by only 0 and 2 degrees, but the line
             // through them has slope 3 and would turn a reading of 20 into 60. Checking the
             // points alone would not catch this.
             t.showPage(1);
             t.clickBox(t.child<QRadioButton>("twoPointsButton"));
             t.type(t.child<QDoubleSpinBox>("raw1Edit"), QStringLiteral("0"));
             t.type(t.child<QDoubleSpinBox>("true1Edit"), QStringLiteral("0"));
             t.type(t.child<QDoubleSpinBox>("raw2Edit"), QStringLiteral("1"));
             t.type(t.child<QDoubleSpinBox>("true2Edit"), QStringLiteral("3"));
         },
         "calibrationProblem", 1, "outside the band"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog for each case keeps one case's bad value from causing the next one's
        // refusal.
        open(start);
        c.edit(*this);
        // The calibration's reason shows as soon as it is typed; every reason at OK, on its page.
        showPage(2);
        // The probe's page is in front and no case expects it there, so the page check below
        // passes only if OK itself turned to the page with the problem.
        clickOk();
        EXPECT_TRUE(dialog->isVisible());
        // `Rejected` is also the result of a dialog that has not finished, so it takes the
        // visibility check above to tell a refusal from a cancel.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(child<QTabWidget>("sensorTabs")->currentIndex(), c.page);
        EXPECT_TRUE(shown(c.problemLabel));
        EXPECT_EQ(text(c.problemLabel), QString::fromUtf8(c.reason));
        EXPECT_EQ(dialog->settings(), start) << "nothing stored half";
        // The shared colours are written to the program state rather than returned by
        // `settings()`, so they need their own check that a refused OK left them alone.
        EXPECT_EQ(state.HPTColor, TColor{0}) << "nor the colours";
    }
}

TEST_F(SensorPagesTest, TheRawReadingIsShownBesideWhatTheEditedCalibrationMakesOfIt)
{
    open(start);
    auto* now = child<QLabel>("nowLabel");
    EXPECT_EQ(now->text(), QStringLiteral("Датчик: нет показания"));
    // The correction works on the full reading and only the display is rounded: 20.0625 shows as
    // 20.1, and 20.0625 + 0.5 = 20.5625 shows as 20.6.
    dialog->showProbeReading(20.0625);
    EXPECT_EQ(now->text(), QStringLiteral("Датчик: 20.1 °C  →  20.6 °C"));

    showPage(1);
    // No new reading is sent here, so the dialog has to remember the last one and recompute it:
    // 20.0625 - 1.25 = 18.8125, shown as 18.8.
    type(child<QDoubleSpinBox>("offsetEdit"), QStringLiteral("-1.25"));
    EXPECT_EQ(now->text(), QStringLiteral("Датчик: 20.1 °C  →  18.8 °C")) << "as it is typed";

    // Ice water read 0.5, the reference 0.0; at 40.5 the reference said 40.0... and 41.0: a slope.
    clickBox(child<QRadioButton>("twoPointsButton"));
    EXPECT_FALSE(child<QDoubleSpinBox>("offsetEdit")->isEnabled());
    type(child<QDoubleSpinBox>("raw1Edit"), QStringLiteral("0.5"));
    type(child<QDoubleSpinBox>("true1Edit"), QStringLiteral("0"));
    type(child<QDoubleSpinBox>("raw2Edit"), QStringLiteral("40.5"));
    type(child<QDoubleSpinBox>("true2Edit"), QStringLiteral("41"));
    // The line through (0.5, 0) and (40.5, 41) has slope 41 / 40 = 1.025. At 20.5 it gives 20 *
    // 1.025 = 20.5, so the reading is unchanged there, which also shows that the offset of -1.25
    // is no longer applied. At 40.5 it gives 40 * 1.025 = 41.
    dialog->showProbeReading(20.5); // the next reading
    EXPECT_EQ(now->text(), QStringLiteral("Датчик: 20.5 °C  →  20.5 °C"));
    dialog->showProbeReading(40.5);
    EXPECT_EQ(now->text(), QStringLiteral("Датчик: 40.5 °C  →  41.0 °C"));
    dialog->showProbeReading(kNoReading);
    EXPECT_EQ(now->text(), QStringLiteral("Датчик: нет показания"));

    // A refused calibration corrects nothing it would show.
    dialog->showProbeReading(20.0);
    // The second reading now equals the first, 0.5, so no corrected value exists and dashes take
    // its place while the raw reading stays. Typing 40.5 again must clear the reason at once,
    // without waiting for OK.
    type(child<QDoubleSpinBox>("raw2Edit"), QStringLiteral("0.5"));
    EXPECT_EQ(now->text(), QStringLiteral("Датчик: 20.0 °C  →  - - - °C"));
    type(child<QDoubleSpinBox>("raw2Edit"), QStringLiteral("40.5"));
    EXPECT_FALSE(shown("calibrationProblem"));

    clickOk();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // The offset of -1.25 typed before switching to two points is still given back, though this
    // kind does not use it.
    const ProbeCalibration expected{ProbeCalibration::Kind::TwoPoints, -1.25, 0.5, 0.0, 40.5, 41.0};
    EXPECT_EQ(dialog->settings().calibration, expected);

    // "Без калибровки" keeps the values typed, unused.
    open(start);
    clickBox(child<QRadioButton>("noCalibrationButton"));
    dialog->showProbeReading(20.0);
    EXPECT_EQ(child<QLabel>("nowLabel")->text(), QStringLiteral("Датчик: 20.0 °C  →  20.0 °C"));
    clickOk();
    EXPECT_EQ(dialog->settings().calibration.kind, ProbeCalibration::Kind::None);
}

TEST_F(SensorPagesTest, ResolutionIsOfferedWithItsTimesOnlyWhereTheModelHasIt)
{
    open(start);
    showPage(2);
    auto* box = child<QComboBox>("resolutionBox");
    ASSERT_TRUE(shown("resolutionBox"));
    EXPECT_FALSE(shown("resolutionNote"));
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // Each bit more doubles the conversion time, from 93.75 ms at 9 bits to 750 ms at 12.
    EXPECT_EQ(items.join(u'|'),
              QStringLiteral("9 бит, 93.75 мс|10 бит, 187.5 мс|11 бит, 375 мс|12 бит, 750 мс"));
    EXPECT_EQ(box->currentText(), QStringLiteral("12 бит, 750 мс"));
    EXPECT_EQ(text("busTimeLabel"), QStringLiteral("Преобразование на шине: 750 мс"));

    // With the keyboard: two steps down; the bus's time follows (the other probe's 375 ms now decides).
    box->setFocus();
    // Each Up key moves to the entry above without opening the list: 12, 11, then 10 bits. The bus
    // waits for its slowest probe, so the label shows the larger of 187.5 and 375 ms rather than
    // this probe's own time.
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->currentText(), QStringLiteral("10 бит, 187.5 мс"));
    EXPECT_EQ(text("busTimeLabel"), QStringLiteral("Преобразование на шине: 375 мс"));
    clickOk();
    EXPECT_EQ(dialog->settings().resolutionBits, 10);
    EXPECT_TRUE(actions.saves.empty()) << "OK never writes the EEPROM";

    // These models get a note in place of the list and the save button. The stored 12 bits must
    // pass through OK unchanged although the user is never shown them.
    for (const std::uint8_t type : {kSensorDS18S20, kSensorDS1820}) {
        SCOPED_TRACE(type);
        SensorSettingsModel s = start;
        s.type = type;
        open(s);
        EXPECT_FALSE(shown("resolutionBox"));
        EXPECT_FALSE(shown("saveButton"));
        EXPECT_TRUE(shown("resolutionNote"));
        EXPECT_EQ(text("resolutionNote"),
                  QStringLiteral("У этой модели разрешение не задаётся (преобразование 750 мс)."));
        clickOk();
        EXPECT_EQ(dialog->settings().resolutionBits, 12);
    }
}

TEST_F(SensorPagesTest, SaveToTheProbeRunsOnlyOnItsClickAndSaysWhatTheProbeDid)
{
    open(start);
    showPage(2);
    auto* box = child<QComboBox>("resolutionBox");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_TRUE(actions.saves.empty()) << "choosing writes nothing";

    auto* save = child<QPushButton>("saveButton");
    // A success and a refusal by the probe are handled alike: the text is shown as it came and the
    // buttons come back. The second round also proves that another write can start after the first
    // has been answered.
    for (const QString& answer : {QStringLiteral("Разрешение 11 бит сохранено в датчике."),
                                  QStringLiteral("Датчик не принимает разрешение: он остаётся на 12 бит.")}) {
        // Emptying the record makes the count below speak for this click alone.
        actions.saves.clear();
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_EQ(actions.saves.size(), 1u);
        // The 11 bits come from the list as it stands now, not from the 12 the dialog was opened
        // with.
        EXPECT_EQ(actions.saves[0], std::make_pair(kRom, 11));
        EXPECT_EQ(text("saveResult"), QStringLiteral("Запись в датчик…"));
        EXPECT_FALSE(save->isEnabled()) << "one write at a time";
        EXPECT_FALSE(child<QPushButton>("okButton")->isEnabled()) << "no OK while the bus answers";
        EXPECT_TRUE(child<QPushButton>("cancelButton")->isEnabled());

        // The stub holds the dialog's callback until this call, which is what lets the waiting
        // state above be examined.
        actions.saveDone(answer);
        EXPECT_EQ(text("saveResult"), answer);
        EXPECT_TRUE(save->isEnabled());
        EXPECT_TRUE(child<QPushButton>("okButton")->isEnabled());
    }

    // OK waits for neither procedure while both are under way.
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("cloneButton"), Qt::LeftButton);
    actions.saveDone(QStringLiteral("saved"));
    EXPECT_FALSE(child<QPushButton>("okButton")->isEnabled()) << "the clone check still runs";
    actions.checkDone(QStringLiteral("checked"));
    EXPECT_TRUE(child<QPushButton>("okButton")->isEnabled());
}

TEST_F(SensorPagesTest, TheCloneCheckRunsOnItsClickAndShowsItsFindings)
{
    open(start);
    showPage(2);
    EXPECT_EQ(child<QPlainTextEdit>("cloneResult")->toPlainText(), QString())
        << "no verdict before the check";
    QTest::mouseClick(child<QPushButton>("cloneButton"), Qt::LeftButton);
    // Comparing the whole list proves that there was exactly one check and that it was for this
    // probe.
    ASSERT_EQ(actions.checks, std::vector<QString>{kRom});
    EXPECT_EQ(child<QPlainTextEdit>("cloneResult")->toPlainText(), QStringLiteral("Проверка…"));
    EXPECT_FALSE(child<QPushButton>("cloneButton")->isEnabled());
    // The findings span several lines and must appear word for word, line breaks included.
    const QString findings = QStringLiteral("не совпало с подлинным:\n– байт 6\nне проверено:\n– 85.0");
    actions.checkDone(findings);
    EXPECT_EQ(child<QPlainTextEdit>("cloneResult")->toPlainText(), findings);
    EXPECT_TRUE(child<QPushButton>("cloneButton")->isEnabled());
}

TEST_F(SensorPagesTest, AProcedureAnsweringAfterTheDialogClosedIsIgnored)
{
    open(start);
    // Both callbacks are left pending on purpose. The clicks are delivered straight to the
    // buttons, so their page need not be brought to the front.
    QTest::mouseClick(child<QPushButton>("saveButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("cloneButton"), Qt::LeftButton);
    // A close request does not wait for the bus.
    rejectOpenDialogs();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->settings(), start);
    // The dialog is destroyed first and the answers come afterwards. There is nothing left to
    // compare: the test passes if the callbacks do not touch the destroyed dialog.
    dialog.reset();
    actions.saveDone(QStringLiteral("saved"));
    actions.checkDone(QStringLiteral("checked"));
}

TEST_F(SensorPagesTest, WithoutTheBusOrTheRulesTheirPartsAreNotOffered)
{
    // The services are all present here and only the probe is lacking; the second half has the
    // probe but no services. Either lack must disable what depends on it.
    SensorSettingsModel demo; // the demonstration: no probe
    open(demo);
    EXPECT_FALSE(child<QPushButton>("replaceButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cloneButton")->isEnabled());
    EXPECT_FALSE(shown("busTimeLabel"));

    open(start, false);
    EXPECT_FALSE(child<QPushButton>("replaceButton")->isEnabled());
    EXPECT_FALSE(child<QRadioButton>("offsetButton")->isEnabled());
    EXPECT_EQ(text("calibrationProblem"), QStringLiteral("Калибровка здесь недоступна."));
    clickOk();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // An unavailable calibration must not be reset to none: the offset of 0.5 survives an accepted
    // OK.
    EXPECT_EQ(dialog->settings().calibration, start.calibration) << "kept as it was";
}

namespace {
// Runs `act` on the modal dialog the next event loop shows (the replacement's), once it waits.
void onNextModal(std::function<void(QDialog&)> act)
{
    // The click that opens the replacement dialog does not return until that dialog closes, so
    // this has to be queued before the click; the timer then fires inside the modal event loop.
    // `act` must end by closing the dialog, or the click never returns. It is moved into the
    // lambda because this function has returned by the time it runs.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(modal, nullptr);
        ASSERT_EQ(modal->objectName(), QStringLiteral("ReplaceSensorDialog"));
        act(*modal);
    });
}

void chooseRow(QDialog& replace, int row)
{
    auto* list = replace.findChild<QListWidget*>(QStringLiteral("candidateList"));
    // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and not
    // to the list widget around it.
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

TEST_F(SensorPagesTest, ThePlaceMovesOnlyToAFreeProbeOfItsModel)
{
    // Row 0 is another model and row 1 matches the DS18B20 in `start`; the lambdas below choose by
    // these positions.
    actions.candidates = {{QStringLiteral("10AA00000800009B"), kSensorDS18S20},
                          {QStringLiteral("28AB12340B000077"), kSensorDS18B20}};
    open(start);
    auto* replaceButton = child<QPushButton>("replaceButton");

    // Another model is refused with a message, the list stays open; then the right one is chosen.
    onNextModal([&](QDialog& replace) {
        EXPECT_EQ(replace.findChild<QListWidget*>()->item(0)->text(),
                  QStringLiteral("10AA00000800009B  DS18S20"));
        auto* ok = replace.findChild<QPushButton*>(QStringLiteral("okButton"));
        EXPECT_FALSE(ok->isEnabled()) << "nothing chosen yet";
        chooseRow(replace, 0);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(replace.isVisible());
        // The warning goes through the message service, which records it, so no second modal box
        // interrupts the lambda.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_EQ(messages.shown[0].text,
                  QStringLiteral("Датчик 10AA00000800009B — это DS18S20, а место измерял DS18B20.\n\n"
                                 "Заменить можно только датчиком той же модели."));
        chooseRow(replace, 1);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // Everything in the lambda above runs during this click; when it returns the choice has been
    // made.
    QTest::mouseClick(replaceButton, Qt::LeftButton);
    EXPECT_TRUE(shown("replacementLabel"));
    EXPECT_EQ(text("replacementLabel"),
              QStringLiteral(
                  "После OK место перейдёт к датчику\n28AB12340B000077; калибровка останется у прежнего."));
    EXPECT_EQ(dialog->settings().replacement, QString()) << "only OK gives it back";
    clickOk();
    SensorSettingsModel expected = start;
    expected.replacement = QStringLiteral("28AB12340B000077");
    EXPECT_EQ(dialog->settings(), expected) << "the calibration given back is the old probe's, unchanged";

    // Cancelled, or closed by a close request: no replacement.
    for (const bool closeRequest : {false, true}) {
        SCOPED_TRACE(closeRequest);
        open(start);
        onNextModal([&](QDialog& replace) {
            // A valid candidate is chosen first, so that a missing replacement can only come from
            // the cancelling.
            chooseRow(replace, 1);
            if (closeRequest)
                rejectOpenDialogs();
            else
                QTest::keyClick(&replace, Qt::Key_Escape);
        });
        QTest::mouseClick(child<QPushButton>("replaceButton"), Qt::LeftButton);
        EXPECT_FALSE(shown("replacementLabel"));
        // Escape ends only the replacement dialog, while a close request also closes the settings
        // dialog beneath it.
        EXPECT_EQ(dialog->isVisible(), !closeRequest);
        EXPECT_EQ(dialog->settings().replacement, QString());
    }

    // No free probe: the list says so and nothing can be chosen.
    actions.candidates.clear();
    open(start);
    onNextModal([&](QDialog& replace) {
        EXPECT_EQ(replace.findChild<QLabel*>(QStringLiteral("promptLabel"))->text(),
                  QStringLiteral("На шине нет датчика без места."));
        EXPECT_FALSE(replace.findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled());
        // With OK disabled this is what ends the modal loop and lets the click below return.
        replace.reject();
    });
    QTest::mouseClick(child<QPushButton>("replaceButton"), Qt::LeftButton);
}
