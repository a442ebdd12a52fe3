#pragma once

#include "platform/ApplicationTitle.h"
#include "platform/MessageBoxes.h"

#include <QEventLoop>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// Answers message boxes from a queue (the default button when the queue is empty) and remembers them.
// With holdOpen set, a box waits, serving events, until dismissOpen() closes it: a user who does not
// answer. Boxes are shown on the user-interface thread only when holdOpen is used.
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
        {
            std::lock_guard lock(m_mutex);
            shown.push_back({icon, text, buttons, defaultButton, ApplicationTitle::text()});
            if (unattended) {
                ++toStandardError;
                return cancelAnswer(buttons);
            }
            if (!holdOpen) {
                if (answers.empty())
                    return defaultButton;
                const MsgButton b = answers.front();
                answers.pop_front();
                return b;
            }
        }
        QEventLoop loop;
        m_open.push_back(&loop);
        if (whileHeld)
            QMetaObject::invokeMethod(&loop, whileHeld, Qt::QueuedConnection);
        loop.exec();
        std::erase(m_open, &loop);
        ++dismissed;
        return cancelAnswer(buttons);
    }

    void dismissOpen() override
    {
        for (QEventLoop* loop : m_open)
            loop->quit();
    }

    void setUnattended() override
    {
        unattended = true;
        dismissOpen();
    }

    // Boxes waiting for an answer now.
    int openBoxes() const { return static_cast<int>(m_open.size()); }

    std::deque<MsgButton> answers;
    std::vector<Shown> shown;
    bool holdOpen = false;
    std::function<void()> whileHeld; // runs from the event loop of each held box, once it waits
    bool unattended = false;
    int dismissed = 0;       // held boxes closed by dismissOpen
    int toStandardError = 0; // boxes that went to standard error

private:
    std::mutex m_mutex;
    std::vector<QEventLoop*> m_open;
};
