// The range editors as the main window runs them: keys, focus and arrows reach the values, and only
// the chart range refreshes the display.
#include "WindowTestBase.h"

#include "app/ArrowStepper.h"
#include "app/MainWindow.h"
#include "core/FormatTemp.h"
#include "core/History.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "ui_MainWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {
// The four range values: the chart range and the permitted range.
enum class End { LoT, HiT, LoL, HiL };

struct Values
{
    double LoT, HiT, LoL, HiL;
};
// What each test starts with.
constexpr Values kStart{0.0, 30.0, 10.0, 30.0};

class RangeEditorsTest : public WindowTestBase
{
protected:
    RangeEditorsTest()
    {
        window = std::make_unique<MainWindow>(state, adapter, clock, messages, sound, settings);
        // Both groups unlocked; the default settings check ControlT and AutoScale.
        ui().autoScaleCheckBox->click();
        setValues(kStart);
        // A reading is held but not yet shown: the next refresh changes the readouts, so they tell
        // whether a refresh ran.
        state.Measuring = 1;
        recordValidReading(state.shown(), 20.0);
        advanceStatistics(state.shown());
    }
    ~RangeEditorsTest() override { state.Measuring = 0; }

    Ui::MainWindow& ui() { return window->ui(); }
    bool refreshed()
    {
        return ui().maxReadout->text() != Texts::ReadoutNoReading.arg(unitSymbol(TempUnit::Celsius));
    }

    void setValues(const Values& v)
    {
        state.LoT = v.LoT;
        state.HiT = v.HiT;
        state.shown().LoL = v.LoL;
        state.shown().HiL = v.HiL;
        ui().chartLowEdit->setText(formatTemp(v.LoT));
        ui().chartHighEdit->setText(formatTemp(v.HiT));
        ui().permittedLowEdit->setText(formatTemp(v.LoL));
        ui().permittedHighEdit->setText(formatTemp(v.HiL));
    }

    QLineEdit* edit(End e)
    {
        QLineEdit* const edits[] = {ui().chartLowEdit, ui().chartHighEdit, ui().permittedLowEdit,
                                    ui().permittedHighEdit};
        return edits[static_cast<int>(e)];
    }
    ArrowStepper* arrows(End e)
    {
        ArrowStepper* const spins[] = {ui().chartLowStepper, ui().chartHighStepper, ui().permittedLowStepper,
                                       ui().permittedHighStepper};
        return spins[static_cast<int>(e)];
    }
    double value(End e) const
    {
        const double values[] = {state.LoT, state.HiT, state.shown().LoL.load(), state.shown().HiL.load()};
        return values[static_cast<int>(e)];
    }

    static void key(QLineEdit* edit, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QCoreApplication::sendEvent(edit, &press);
    }
    // Types over the whole text, one key per character; Delete comes with the text X11 gives it.
    static void type(QLineEdit* edit, const QString& chars)
    {
        edit->selectAll();
        key(edit, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        for (QChar c : chars)
            key(edit, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
    static void enter(QLineEdit* edit) { key(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }
    static void leave(QLineEdit* edit, Qt::FocusReason reason = Qt::TabFocusReason)
    {
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(edit, &out);
    }

    std::unique_ptr<MainWindow> window;
};

// A table of cases, each run on a window of its own.
template <class Case>
class RangeEditorsTable : public RangeEditorsTest, public ::testing::WithParamInterface<Case>
{
};

const auto caseName = [](const auto& info) { return std::string(info.param.name); };
} // namespace

namespace {
struct EnterCase
{
    const char* name;
    End end;
    const char* typed;
    double stored;
    const char* shown;
    bool refreshes;
};

const EnterCase kEnterCases[] = {
    // In a chart edit the completed text is stored and shown, and the display is redrawn on it.
    {"ChartEdit", End::LoT, "12.", 12.0, "12.0", true},
    // In a permitted-range edit the value is rounded to one decimal; the display waits for the next
    // reading.
    {"PermittedEdit", End::HiL, "15.25", 15.2, "15.2", false},
};

using EnterInAnEdit = RangeEditorsTable<EnterCase>;
} // namespace

TEST_P(EnterInAnEdit, StoresAndShowsTheValueSelected)
{
    const EnterCase& c = GetParam();
    QLineEdit* e = edit(c.end);
    type(e, QString::fromLatin1(c.typed));
    EXPECT_EQ(e->text(), QString::fromLatin1(c.typed)) << "typing alone changes nothing";
    enter(e);
    EXPECT_EQ(value(c.end), c.stored);
    EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(e->selectedText(), QString::fromLatin1(c.shown));
    EXPECT_EQ(refreshed(), c.refreshes);
}

INSTANTIATE_TEST_SUITE_P(Edits, EnterInAnEdit, ::testing::ValuesIn(kEnterCases), caseName);

TEST_F(RangeEditorsTest, OtherCharactersAreDiscarded)
{
    type(ui().permittedLowEdit, QStringLiteral("1,5a-"));
    EXPECT_EQ(ui().permittedLowEdit->text(), QStringLiteral("15-"));
    EXPECT_EQ(state.shown().LoL.load(), 10.0);
}

TEST_F(RangeEditorsTest, PastedTextIsValidatedWhenFocusMovesOn)
{
    ui().permittedLowEdit->selectAll();
    ui().permittedLowEdit->insert(QStringLiteral("12,5")); // what Paste does
    EXPECT_EQ(ui().permittedLowEdit->text(), QStringLiteral("12,5"));
    leave(ui().permittedLowEdit, Qt::ActiveWindowFocusReason); // another program activated: nothing yet
    EXPECT_EQ(ui().permittedLowEdit->text(), QStringLiteral("12,5"));
    leave(ui().permittedLowEdit);
    EXPECT_EQ(ui().permittedLowEdit->text(), QStringLiteral("10.0"));
    EXPECT_EQ(state.shown().LoL.load(), 10.0);

    ui().permittedLowEdit->selectAll();
    ui().permittedLowEdit->insert(QStringLiteral("12.5"));
    leave(ui().permittedLowEdit);
    EXPECT_EQ(state.shown().LoL.load(), 12.5);
    EXPECT_FALSE(refreshed());
}

namespace {
// An arrow key in the edit, or the upper button of the arrows beside it.
enum class Press { UpKey, DownKey, UpButton };

struct ArrowCase
{
    const char* name;
    Values start;
    End end;
    const char* typed; // text in the edit, not yet applied; null: the value's own
    Press press;
    Qt::KeyboardModifiers modifiers;
    double value;
    const char* shown;
    bool refreshes;
};

const ArrowCase kArrowCases[] = {
    // An arrow key with Shift or Control held is no step.
    {"ShiftUpKey", kStart, End::LoT, nullptr, Press::UpKey, Qt::ShiftModifier, 0.0, "0.0", false},
    {"ControlDownKey", kStart, End::LoT, nullptr, Press::DownKey, Qt::ControlModifier, 0.0, "0.0", false},
    // A plain arrow key steps one degree; only a step of the chart range redraws the display.
    {"UpKeyInAChartEdit", kStart, End::LoT, nullptr, Press::UpKey, {}, 1.0, "1.0", true},
    {"DownKeyInAPermittedEdit", kStart, End::HiL, nullptr, Press::DownKey, {}, 29.0, "29.0", false},
    // A step into the 1-degree gap between the ends is taken back: nothing changes.
    {"IntoTheGap", {29.0, 30.0, 10.0, 30.0}, End::LoT, nullptr, Press::UpButton, {}, 29.0, "29.0", false},
    // The other end, stepping away from the gap, moves.
    {"AwayFromTheGap", {29.0, 30.0, 10.0, 30.0}, End::HiT, nullptr, Press::UpButton, {}, 31.0, "31.0", true},
    // At the top of the sensors' range the value stays, and its text is written out in full and the
    // display redrawn all the same.
    {"AtTheTop", {0.0, 125.0, 10.0, 30.0}, End::HiT, "125", Press::UpButton, {}, 125.0, "125.0", true},
};

using ArrowOnAnEdit = RangeEditorsTable<ArrowCase>;
} // namespace

TEST_P(ArrowOnAnEdit, StepsTheValue)
{
    const ArrowCase& c = GetParam();
    setValues(c.start);
    QLineEdit* e = edit(c.end);
    if (c.typed)
        e->setText(QString::fromLatin1(c.typed));
    switch (c.press) {
    case Press::UpKey:
        key(e, Qt::Key_Up, c.modifiers);
        break;
    case Press::DownKey:
        key(e, Qt::Key_Down, c.modifiers);
        break;
    case Press::UpButton:
        emit arrows(c.end)->clicked(ArrowStepper::Button::Next);
        break;
    }
    EXPECT_EQ(value(c.end), c.value);
    EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(refreshed(), c.refreshes);
}

INSTANTIATE_TEST_SUITE_P(Arrows, ArrowOnAnEdit, ::testing::ValuesIn(kArrowCases), caseName);

namespace {
struct LockCase
{
    const char* name;
    QCheckBox* Ui::MainWindow::*box;
    std::array<End, 2> locked, unlocked;
    bool refreshes;
};

const LockCase kLockCases[] = {
    // ControlT off: no limits are watched, so the permitted range is locked; the display waits.
    {"ControlT", &Ui::MainWindow::watchPermittedCheckBox, {End::LoL, End::HiL}, {End::LoT, End::HiT}, false},
    // AutoScale on: the chart range follows the readings, so it is locked, and the display is redrawn
    // on the new scale.
    {"AutoScale", &Ui::MainWindow::autoScaleCheckBox, {End::LoT, End::HiT}, {End::LoL, End::HiL}, true},
};

using CheckBoxClick = RangeEditorsTable<LockCase>;
} // namespace

TEST_P(CheckBoxClick, LocksItsGroupOnly)
{
    const LockCase& c = GetParam();
    (ui().*c.box)->click();
    for (End end : c.locked) {
        EXPECT_FALSE(edit(end)->isEnabled()) << edit(end)->objectName().toStdString();
        EXPECT_FALSE(arrows(end)->isEnabled()) << arrows(end)->objectName().toStdString();
    }
    for (End end : c.unlocked) {
        EXPECT_TRUE(edit(end)->isEnabled()) << edit(end)->objectName().toStdString();
        EXPECT_TRUE(arrows(end)->isEnabled()) << arrows(end)->objectName().toStdString();
    }
    EXPECT_EQ(refreshed(), c.refreshes);
}

INSTANTIATE_TEST_SUITE_P(Boxes, CheckBoxClick, ::testing::ValuesIn(kLockCases), caseName);

TEST_F(RangeEditorsTest, InFahrenheitTheUserTypesDegreesFahrenheitAndTheStoreKeepsCelsius)
{
    state.Units = TempUnit::Fahrenheit;
    ui().permittedLowEdit->setText(formatTemp(state.shown().LoL.load(), TempUnit::Fahrenheit));
    EXPECT_EQ(ui().permittedLowEdit->text(), QStringLiteral("50.0"));
    // Left as shown: the stored end does not move.
    leave(ui().permittedLowEdit);
    EXPECT_EQ(state.shown().LoL.load(), 10.0);
    ui().permittedLowEdit->selectAll();
    ui().permittedLowEdit->insert(QStringLiteral("68"));
    leave(ui().permittedLowEdit);
    EXPECT_EQ(state.shown().LoL.load(), 20.0);
    EXPECT_EQ(ui().permittedLowEdit->text(), QStringLiteral("68.0"));
    // Over the upper end less the gap (30 °C = 86 °F): refused, the value stays.
    ui().permittedLowEdit->selectAll();
    ui().permittedLowEdit->insert(QStringLiteral("85"));
    leave(ui().permittedLowEdit);
    EXPECT_EQ(state.shown().LoL.load(), 20.0);
    EXPECT_EQ(ui().permittedLowEdit->text(), QStringLiteral("68.0"));
}
