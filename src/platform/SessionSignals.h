#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a call on the user-interface thread, so the end of a session
// closes the program the normal way (settings written, files closed).
class SessionSignals : public QObject
{
    Q_OBJECT
public:
    explicit SessionSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SessionSignals() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
