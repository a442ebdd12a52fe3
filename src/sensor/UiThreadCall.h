#pragma once

#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>

// Runs a function on the thread of a given object and waits until it has run: the measuring thread's
// synchronous calls to the user-interface thread. The hand-over goes through a standard mutex, so the
// thread sanitizer sees both directions of it.
class UiThreadCall : public QObject
{
    Q_OBJECT
public:
    // Serves calls on the thread `target` lives on.
    explicit UiThreadCall(QObject* target);

    // From another thread: runs f on the target's thread and returns once it has finished.
    void run(const std::function<void()>& f);

    // On the target's thread: runs the call that waits, if any. For a wait of that thread that may
    // sit inside the delivery of a queued event, where Qt holds back the queued events posted since.
    void servePending();

private:
    Q_INVOKABLE void serve() { servePending(); }

    std::mutex m_mutex;
    std::condition_variable m_finished;
    const std::function<void()>* m_pending = nullptr;
    bool m_done = false;
};
