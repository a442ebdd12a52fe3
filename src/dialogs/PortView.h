#pragma once

#include <QString>

#include <cstdint>

// What port opening and the detection dialog change in the main window: the check marks of the
// port menu and the first two status bar panels.
class PortView
{
public:
    virtual ~PortView() = default;
    // Removes the check mark from every item of the port menu.
    virtual void uncheckAllPorts() = 0;
    // Checks the first port menu item whose port number is port; none when no item has it.
    virtual void checkPort(std::uint8_t port) = 0;
    // Status bar panel 0: the sensor model.
    virtual void setSensorPanel(const QString& text) = 0;
    // Status bar panel 1: the open port.
    virtual void setPortPanel(const QString& text) = 0;
};
