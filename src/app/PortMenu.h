#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QActionGroup;
class QMenu;

// The "Порт" menu: one checkable item per port the adapter library lists, or a disabled "no ports"
// item. The list is read again each time the menu opens, so an adapter plugged in since shows up. A
// click asks for the port through `select`; the check mark only follows what the detection reports
// through check() and uncheckAll(), and stays on its port across a new list. Lives on the
// user-interface thread.
class PortMenu : public QObject
{
    Q_OBJECT
public:
    // `listPorts` asks the adapter library for its list ("COM1:COM3:..."); it is called only while the
    // menu is enabled, which it is not while a run's thread uses the library.
    PortMenu(QMenu& menu, std::function<QString()> listPorts, std::function<void(std::uint8_t port)> select);

    // Fills the menu from the adapter's list now.
    void rebuild();
    // Removes the check mark from every item.
    void uncheckAll();
    // Checks the first item whose port number is port; none when no item has it.
    void check(std::uint8_t port);

private:
    void build(const QString& portList);

    QMenu& m_menu;
    std::function<QString()> m_listPorts;
    std::function<void(std::uint8_t)> m_select;
    QActionGroup* m_group = nullptr; // the items' group, owned by the menu
    std::uint8_t m_checked = 0;      // the port whose item carries the mark, 0 for none
};
