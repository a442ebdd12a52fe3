#pragma once

#include <QApplication>

// One application object for a test program, created on first use; headless unless a platform is set.
inline QApplication& qtTestApp()
{
    static int argc = 1;
    static char name[] = "kp36-test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}
