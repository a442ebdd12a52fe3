#pragma once

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;
struct ProgramState;

// The program's icon in the system tray: its menu, its hint, the reading's digits, the sensor-error
// balloon, and the window's hiding to the tray and coming back.
class TrayIcon
{
public:
    // The icon shows `window`'s own icon; its menu starts with "Открыть" (the default item, also a
    // double click), which brings `window` back. The window adds its commands below.
    TrayIcon(QWidget& window, const ProgramState& state);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds an item below the others that runs `command`, with its caption, icon and enabled state but
    // without its shortcut: keys reach the main window, not the tray menu, so the item shows none.
    void addCommand(QAction& command);

    // Puts the program's icon in the tray.
    void show();
    // The hint over the icon.
    void setHint(const QString& text);
    // The program's own icon again, in place of the digits.
    void showProgramIcon();
    // A good reading: the sensor and the reading as the hint, its whole degrees as digits.
    void showReading(double t);
    // A reported failure: the program's icon and `hint`; with `balloon` (the first failure of a streak,
    // ReadingReactions) also the error balloon (each balloon is a new desktop notification).
    void showSensorError(const QString& hint, bool balloon);
    // The window was minimised: with HideInTray it hides, but only where a tray can bring it back.
    void windowMinimized();
    // Brings the window back from the tray or from the minimised state, raised and active.
    void restoreWindow();

    QSystemTrayIcon& icon() { return *m_icon; }
    QMenu& menu() { return *m_menu; }
    // Shows an error balloon: a desktop notification with a title and a text.
    using Balloon = std::function<void(const QString& title, const QString& text)>;
    // Replaces the desktop's notification (by default the tray icon's own message).
    void setBalloon(Balloon balloon) { m_balloon = std::move(balloon); }

private:
    QWidget& m_window;
    const ProgramState& m_state;
    // The window's children, as before the split; deleted with this object, before the window.
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    Balloon m_balloon;
};
