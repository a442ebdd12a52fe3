#pragma once

#include <QApplication>
#include <QInputDevice>

// One application object for a test program, created on first use; headless unless a platform is set.
inline QApplication& qtTestApp()
{
    static int argc = 1;
    static char name[] = "kp36-test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A key event sent to a widget makes Qt create a default keyboard owned by the application, which
    // unregisters itself from Qt's device list when the application goes at exit. Touching the list
    // first makes it outlive the application.
    [[maybe_unused]] static const auto devices = QInputDevice::devices();
    static QApplication app(argc, argv);
    return app;
}
