#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Serves events until `done` holds or a generous guard time has passed; true when it holds.
inline bool waitFor(const std::function<bool()>& done, int guardMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
