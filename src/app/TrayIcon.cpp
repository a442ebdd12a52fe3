#include "app/TrayIcon.h"

#include "app/Icons.h"
#include "core/FormatTemp.h"
#include "core/ProgramState.h"
#include "core/SensorName.h"
#include "core/Texts.h"
#include "core/TrayGlyphs.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

TrayIcon::TrayIcon(QWidget& window, const ProgramState& state)
    : m_window(window), m_state(state), m_menu(std::make_unique<QMenu>(&window)),
      m_icon(std::make_unique<QSystemTrayIcon>(window.windowIcon(), &window)),
      m_balloon([this](const QString& title, const QString& text) {
          m_icon->showMessage(title, text, QSystemTrayIcon::Critical);
      })
{
    auto* open = new QAction(Icons::picture(Icons::Open), Texts::TrayOpen, m_menu.get());
    open->setObjectName(QStringLiteral("restoreAction"));
    QObject::connect(open, &QAction::triggered, m_icon.get(), [this] { restoreWindow(); });
    m_menu->addAction(open);
    m_menu->setDefaultAction(open);
    m_icon->setContextMenu(m_menu.get());
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick)
                             restoreWindow();
                     });
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::addCommand(QAction& command)
{
    auto* item = new QAction(command.icon(), command.text(), m_menu.get());
    item->setObjectName(command.objectName());
    item->setEnabled(command.isEnabled());
    QObject::connect(item, &QAction::triggered, &command, &QAction::trigger);
    QObject::connect(&command, &QAction::changed, item, [item, &command] {
        item->setText(command.text());
        item->setIcon(command.icon());
        item->setEnabled(command.isEnabled());
    });
    m_menu->addAction(item);
}

void TrayIcon::show()
{
    showProgramIcon();
    m_icon->show();
}

void TrayIcon::setHint(const QString& text)
{
    m_icon->setToolTip(text);
}

void TrayIcon::showProgramIcon()
{
    m_icon->setIcon(m_window.windowIcon());
}

void TrayIcon::showReading(double t)
{
    const TempUnit units = m_state.Units;
    setHint(Texts::MeasuringHint.arg(m_state.shown().name(), formatTemp(t, units), unitSymbol(units)));
    m_icon->setIcon(
        QIcon(QPixmap::fromImage(trayTemperatureImage(t, m_state.LPTColor, m_state.HPTColor, units))));
}

void TrayIcon::showSensorError(const QString& hint, bool balloon)
{
    showProgramIcon();
    setHint(hint);
    if (balloon)
        m_balloon(Texts::BalloonTitle, hint);
}

void TrayIcon::windowMinimized()
{
    // Hidden with no tray to bring it back from, the window would be lost: without a tray it stays.
    if (m_state.HideInTray && QSystemTrayIcon::isSystemTrayAvailable())
        QMetaObject::invokeMethod(&m_window, &QWidget::hide, Qt::QueuedConnection);
}

void TrayIcon::restoreWindow()
{
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
}
