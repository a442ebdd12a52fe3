#pragma once

#include "core/HandOver.h"
#include "history/LoggedSensors.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// Reads the data files on a thread of its own, so the interface thread, which the measuring thread waits
// for, never waits on a file. Each reading hands its result over (HandOver.h) and the latest one's is
// announced.
class BackgroundRead : public QObject
{
    Q_OBJECT
public:
    // The reading; it ends early once `cancel` is set.
    using Work = std::function<LoggedRead(const std::atomic<bool>* cancel)>;

    explicit BackgroundRead(QObject* parent = nullptr) : QObject(parent) {}
    // Cancels what still runs and waits for it: a reading ends after the piece it is reading.
    ~BackgroundRead() override;
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    // Starts `work`, cancelling the reading under way, whose result is never announced.
    void start(Work work);
    // Cancels the reading under way.
    void cancel();
    // The latest reading's result, once finished() has announced it; nothing before.
    std::optional<LoggedRead> take();

signals:
    void finished();

private:
    struct Job
    {
        explicit Job(BackgroundRead* owner) : result(owner, "announce") {}
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        HandOver<std::optional<LoggedRead>> result;
    };

    // A reading has handed its result over: finished() when it is the latest one's.
    Q_INVOKABLE void announce();
    // Joins the threads whose reading is over.
    void reap();

    std::shared_ptr<Job> m_current;
    std::vector<std::pair<std::thread, std::shared_ptr<Job>>> m_runs;
};
