#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QMenu;

// The "Порт" menu: one checkable item per port the adapter library lists, or a disabled "no ports"
// item. A click asks for the port through `select`; the check mark only follows what the detection
// reports through check() and uncheckAll(). Lives on the user-interface thread.
class PortMenu : public QObject
{
    Q_OBJECT
public:
    PortMenu(QMenu& menu, std::function<void(std::uint8_t port)> select);

    // Fills the menu from the adapter's list ("COM1,COM3,...").
    void build(const QString& portList);
    // Removes the check mark from every item.
    void uncheckAll();
    // Checks the first item whose port number is port; none when no item has it.
    void check(std::uint8_t port);

private:
    QMenu& m_menu;
    std::function<void(std::uint8_t)> m_select;
};
