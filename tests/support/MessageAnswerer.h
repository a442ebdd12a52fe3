#pragma once

#include "MessageBoxes.h"

#include <QGuiApplication>

#include <deque>
#include <mutex>
#include <vector>

// Answers message boxes from a queue (the default button when the queue is empty) and remembers them.
class MessageAnswerer : public MessageBoxes
{
public:
    struct Shown
    {
        MsgIcon icon;
        QString text;
        QList<MsgButton> buttons;
        MsgButton defaultButton;
        QString caption;
    };

    MsgButton show(MsgIcon icon, const QString& text, const QList<MsgButton>& buttons,
                   MsgButton defaultButton) override
    {
        std::lock_guard lock(m_mutex);
        shown.push_back({icon, text, buttons, defaultButton, QGuiApplication::applicationDisplayName()});
        if (answers.empty())
            return defaultButton;
        const MsgButton b = answers.front();
        answers.pop_front();
        return b;
    }

    std::deque<MsgButton> answers;
    std::vector<Shown> shown;

private:
    std::mutex m_mutex;
};
