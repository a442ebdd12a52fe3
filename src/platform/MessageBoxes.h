#pragma once

#include <QList>
#include <QString>

class QMessageBox;
class QWidget;

enum class MsgIcon { Error, Question, Warning, Information };
enum class MsgButton { Ok, Yes, No };

// Every message box of the program goes through this, so tests can answer them. The caption is
// always the application title.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal message and returns the button pressed.
    virtual MsgButton show(MsgIcon icon, const QString& text,
                           const QList<MsgButton>& buttons = {MsgButton::Ok},
                           MsgButton defaultButton = MsgButton::Ok) = 0;
    // Closes every box now open as if cancelled (see cancelAnswer): a close request does not wait
    // for an answer.
    virtual void dismissOpen() = 0;
    // From now on no box is shown: its text goes to standard error and it is answered as if
    // cancelled. For a close that nobody watches (a termination signal, the end of the session).
    virtual void setUnattended() = 0;
};

// The answer of a box closed without a choice: No when it asks a question, otherwise OK.
MsgButton cancelAnswer(const QList<MsgButton>& buttons);

// Writes a message to standard error, prefixed with the application title. What an unattended or a windowless
// program does instead of a box.
void printMessage(const QString& text);

// The messages of a program without a window: every one goes to standard error and is answered as if
// cancelled.
class ConsoleMessages : public MessageBoxes
{
public:
    MsgButton show(MsgIcon /*icon*/, const QString& text, const QList<MsgButton>& buttons = {MsgButton::Ok},
                   MsgButton /*defaultButton*/ = MsgButton::Ok) override
    {
        printMessage(text);
        return cancelAnswer(buttons);
    }
    void dismissOpen() override {}
    void setUnattended() override {}
};

// The real message boxes, modal over the given parent (or the application's active window).
class QtMessageBoxes : public MessageBoxes
{
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    MsgButton show(MsgIcon icon, const QString& text, const QList<MsgButton>& buttons = {MsgButton::Ok},
                   MsgButton defaultButton = MsgButton::Ok) override;
    void dismissOpen() override;
    void setUnattended() override;

private:
    QWidget* m_parent;
    QList<QMessageBox*> m_open; // boxes shown now, innermost last
    bool m_unattended = false;
};
