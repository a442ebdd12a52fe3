// The main of every suite that needs a Qt application: composed images need fonts, and event loops,
// timers, queued calls and widgets need an application. One QApplication (it serves widget and image
// tests alike) is made before the first test, so before any QObject or pixmap, and the suites' fixtures
// never make one.
#include "platform/ApplicationTitle.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Headless unless a platform is set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application lives in this scope, so it is gone before the program's exit handlers run, while
    // what it tears down still exists: the default keyboard a key event makes for it unregisters from
    // Qt's device list, and with an application font registered its destructor still finds Qt's font
    // cache.
    QApplication app(argc, argv);
    // Message boxes take the product name as their caption.
    ApplicationTitle::set(QStringLiteral("KP36"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
