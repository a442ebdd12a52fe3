#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A command's standard error, read through a pipe of its own and only up to kReadLimitBytes: enough for
// its first line, whatever the command writes. At the limit the pipe is closed, not drained: draining
// would still read (and pay for) every byte a flooding command writes, and leaving the pipe unread would
// let the command block on it until its time limit. Closed, it costs nothing, and the command's next
// write fails at once (SIGPIPE, as under `| head`).
//
// Lives on one thread, whose event loop reads the pipe.
class CommandErrorOutput : public QObject
{
public:
    static constexpr qsizetype kReadLimitBytes = 4096;
    // The first line as it is shown, in characters, before an ellipsis.
    static constexpr qsizetype kLineChars = 200;

    explicit CommandErrorOutput(QObject* parent = nullptr);
    ~CommandErrorOutput() override;
    CommandErrorOutput(const CommandErrorOutput&) = delete;
    CommandErrorOutput& operator=(const CommandErrorOutput&) = delete;

    // Makes the pipe; false when the system refuses one (the command's error output then goes nowhere).
    bool open();
    // The pipe's writing end, to become the command's descriptor 2 in the child; -1 without a pipe.
    int writeEnd() const { return m_write; }
    // Once the command has started or failed to: this process's own copy of the writing end goes, so the
    // pipe ends with the command's copies.
    void closeWriteEnd();
    // The run has ended: what is in the pipe already is taken (within the limit), and the pipe closed.
    void finish();
    // The limit was reached and the pipe closed while the command could still write.
    bool cutOff() const { return m_cutOff; }
    // The first line with anything printable on it, as printable text (escape sequences and control
    // characters left out, a tab as a space, undecodable bytes as U+FFFD) of at most kLineChars
    // characters and an ellipsis where it was cut; empty when there is none.
    QString firstLine() const;

private:
    void readAvailable();
    void closeReadEnd();

    int m_read = -1;
    int m_write = -1;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_bytes;
    bool m_cutOff = false;
};
