// The range editors as the main window runs them: keys, focus and arrows reach the values, and only
// the chart range refreshes the display.
#include "FakeAlarmSound.h"
#include "WindowTestBase.h"

#include "FormatTemp.h"
#include "History.h"
#include "MainWindow.h"
#include "ProgramState.h"
#include "Texts.h"
#include "UpDown.h"
#include "ui_MainWindow.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
class RangeEditorsTest : public WindowTestBase
{
protected:
    RangeEditorsTest()
    {
        window = std::make_unique<MainWindow>(state, adapter, clock, messages, sound, settings);
        // Both groups unlocked; the default settings check ControlT and AutoScale.
        ui().AutoScale->click();
        setValues(0.0, 30.0, 10.0, 30.0);
        // A reading is held but not yet shown: the next refresh changes the readouts, so they tell
        // whether a refresh ran.
        state.Measuring = 1;
        recordValidReading(state, 20.0);
        advanceStatistics(state);
    }
    ~RangeEditorsTest() override { state.Measuring = 0; }

    Ui::MainWindow& ui() { return window->ui(); }
    bool refreshed() { return ui().OutMAX->text() != Texts::ReadoutNoReading; }

    void setValues(double LoT, double HiT, double LoL, double HiL)
    {
        state.LoT = LoT;
        state.HiT = HiT;
        state.LoL = LoL;
        state.HiL = HiL;
        ui().edtLoT->setText(formatTemp(LoT));
        ui().edtHiT->setText(formatTemp(HiT));
        ui().edtLoL->setText(formatTemp(LoL));
        ui().edtHiL->setText(formatTemp(HiL));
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

    FakeAlarmSound sound;
    std::unique_ptr<MainWindow> window;
};
} // namespace

TEST_F(RangeEditorsTest, EnterInAChartEditStoresShowsAndRefreshes)
{
    type(ui().edtLoT, QStringLiteral("12."));
    enter(ui().edtLoT);
    EXPECT_EQ(state.LoT, 12.0);
    EXPECT_EQ(ui().edtLoT->text(), QStringLiteral("12.0"));
    EXPECT_EQ(ui().edtLoT->selectedText(), QStringLiteral("12.0"));
    EXPECT_TRUE(refreshed());
}

TEST_F(RangeEditorsTest, EnterInAPermittedEditStoresWithoutRefreshing)
{
    type(ui().edtHiL, QStringLiteral("15.25"));
    EXPECT_EQ(ui().edtHiL->text(), QStringLiteral("15.25"));
    enter(ui().edtHiL);
    EXPECT_EQ(state.HiL.load(), 15.2);
    EXPECT_EQ(ui().edtHiL->text(), QStringLiteral("15.2"));
    EXPECT_FALSE(refreshed());
}

TEST_F(RangeEditorsTest, OtherCharactersAreDiscarded)
{
    type(ui().edtLoL, QStringLiteral("1,5a-"));
    EXPECT_EQ(ui().edtLoL->text(), QStringLiteral("15-"));
    EXPECT_EQ(state.LoL.load(), 10.0);
}

TEST_F(RangeEditorsTest, PastedTextIsValidatedWhenFocusMovesOn)
{
    ui().edtLoL->selectAll();
    ui().edtLoL->insert(QStringLiteral("12,5")); // what Paste does
    EXPECT_EQ(ui().edtLoL->text(), QStringLiteral("12,5"));
    leave(ui().edtLoL, Qt::ActiveWindowFocusReason); // another program activated: nothing yet
    EXPECT_EQ(ui().edtLoL->text(), QStringLiteral("12,5"));
    leave(ui().edtLoL);
    EXPECT_EQ(ui().edtLoL->text(), QStringLiteral("10.0"));
    EXPECT_EQ(state.LoL.load(), 10.0);

    ui().edtLoL->selectAll();
    ui().edtLoL->insert(QStringLiteral("12.5"));
    leave(ui().edtLoL);
    EXPECT_EQ(state.LoL.load(), 12.5);
    EXPECT_FALSE(refreshed());
}

TEST_F(RangeEditorsTest, ArrowKeysStepOnlyWithoutModifiers)
{
    key(ui().edtLoT, Qt::Key_Up, Qt::ShiftModifier);
    key(ui().edtLoT, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(state.LoT, 0.0);
    EXPECT_FALSE(refreshed());

    key(ui().edtLoT, Qt::Key_Up);
    EXPECT_EQ(state.LoT, 1.0);
    EXPECT_EQ(ui().edtLoT->text(), QStringLiteral("1.0"));
    EXPECT_TRUE(refreshed());

    key(ui().edtHiL, Qt::Key_Down);
    EXPECT_EQ(state.HiL.load(), 29.0);
    EXPECT_EQ(ui().edtHiL->text(), QStringLiteral("29.0"));
}

TEST_F(RangeEditorsTest, ArrowIntoTheGapChangesNothing)
{
    setValues(29.0, 30.0, 10.0, 30.0);
    emit ui().SpinLoT->clicked(UpDown::Button::Next);
    EXPECT_EQ(state.LoT, 29.0);
    EXPECT_EQ(ui().edtLoT->text(), QStringLiteral("29.0"));
    EXPECT_FALSE(refreshed());

    emit ui().SpinHiT->clicked(UpDown::Button::Next);
    EXPECT_EQ(state.HiT, 31.0);
    EXPECT_TRUE(refreshed());
}

TEST_F(RangeEditorsTest, UpperArrowAtTheTopRewritesAndRefreshes)
{
    setValues(0.0, 125.0, 10.0, 30.0);
    ui().edtHiT->setText(QStringLiteral("125"));
    emit ui().SpinHiT->clicked(UpDown::Button::Next);
    EXPECT_EQ(state.HiT, 125.0);
    EXPECT_EQ(ui().edtHiT->text(), QStringLiteral("125.0"));
    EXPECT_TRUE(refreshed());
}

TEST_F(RangeEditorsTest, CheckBoxesLockTheirGroups)
{
    ui().ControlT->click();
    for (QWidget* w : {static_cast<QWidget*>(ui().edtLoL), static_cast<QWidget*>(ui().edtHiL),
                       static_cast<QWidget*>(ui().SpinLoL), static_cast<QWidget*>(ui().SpinHiL)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(refreshed());

    ui().AutoScale->click();
    for (QWidget* w : {static_cast<QWidget*>(ui().edtLoT), static_cast<QWidget*>(ui().edtHiT),
                       static_cast<QWidget*>(ui().SpinLoT), static_cast<QWidget*>(ui().SpinHiT)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(refreshed());
}
