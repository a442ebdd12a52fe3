// The smallest program of the kind ours is: a main window, a tray icon and a sound effect, nothing else.
// It runs for the seconds given (60 by default) and prints its peak resident size (VmHWM) and the shared
// libraries it has mapped, as measure.sh prints them for the program. With --text the window also has a
// menu, a line of text and a status bar, which is what drawing any text costs (fonts, shaping).
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QSet>
#include <QSoundEffect>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {
QByteArray statusLine(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

QStringList mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QSet<QString> libraries;
    if (maps.open(QIODevice::ReadOnly))
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const qsizetype slash = line.indexOf('/');
            if (slash >= 0 && line.contains(".so"))
                libraries.insert(QString::fromLocal8Bit(line.mid(slash)));
        }
    QStringList sorted(libraries.begin(), libraries.end());
    sorted.sort();
    return sorted;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.size() > 1 ? args.at(1).toInt() : 60;

    QMainWindow window;
    window.resize(500, 400);
    if (args.contains(QStringLiteral("--text"))) {
        window.menuBar()->addMenu(QStringLiteral("Файл"))->addAction(QStringLiteral("Выход"));
        window.setCentralWidget(new QLabel(QStringLiteral("23.3 °C")));
        window.statusBar()->showMessage(QStringLiteral("Измерение"));
    }
    window.show();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.show();
    QSoundEffect effect;
    effect.setLoopCount(QSoundEffect::Infinite);

    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    QApplication::exec();

    const QStringList libraries = mappedLibraries();
    std::printf("VmHWM %s\nVmRSS %s\nlibraries %lld\n", statusLine("VmHWM").constData(),
                statusLine("VmRSS").constData(), static_cast<long long>(libraries.size()));
    if (qEnvironmentVariableIsSet("KP36_SHOW_MAPS"))
        for (const QString& library : libraries)
            std::printf("  %s\n", qPrintable(library));
    return 0;
}
