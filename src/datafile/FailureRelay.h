#pragma once

#include "core/HandOver.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// Hands data-file failures met on another thread to the thread this object lives on (the
// user-interface thread) without waiting for them to be handled there: the measuring thread must
// not wait for the closing of the main window, which waits for it (HandOver.h).
class FailureRelay : public QObject
{
    Q_OBJECT
public:
    // What follows a failure besides telling the user.
    enum class Then {
        EndProgram,      // at once, without the closing sequence
        CloseMainWindow, // the normal way
        StopMeasuring,   // the window goes back to its stopped state (before the message)
    };
    struct Failure
    {
        QString text;
        Then then;
    };

    // `handle` runs on this object's thread, once per failure, in the order they were posted.
    explicit FailureRelay(std::function<void(const Failure&)> handle);

    // From any thread: queues the failure and returns at once.
    void post(Failure failure);

private:
    Q_INVOKABLE void deliver();

    std::function<void(const Failure&)> m_handle;
    HandOver<std::vector<Failure>> m_pending{this, "deliver"};
};
